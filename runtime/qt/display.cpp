#include "runtime/qt/display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "runtime/qt/message_boxes.h"
#include "runtime/save_guard.h"

namespace qor {

bool DisplayFound(const QString &platform, const QString &x11Display,
                  const QString &waylandDisplay) {
    // "xcb", "xcb:option=value" or a list "wayland;xcb": the first one counts.
    const QString name = platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    // Wayland alone does not help here: "xcb" with an empty DISPLAY is not found even if
    // WAYLAND_DISPLAY is set.
    if (name == QLatin1String("xcb")) return !x11Display.isEmpty();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (name.isEmpty()) return !x11Display.isEmpty() || !waylandDisplay.isEmpty();
#endif
    return true;
}

bool DisplayFound(int argc, const char *const *argv) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The bound skips a last "-platform" that has no value. A later one replaces an earlier one,
    // and either replaces QT_QPA_PLATFORM.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    return DisplayFound(platform, qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("WAYLAND_DISPLAY"));
}

std::string UnreachableDisplayMessage(const QString &x11Display, const QString &waylandDisplay) {
    const std::string x11 = "DISPLAY=" + x11Display.toStdString();
    const std::string wayland = "WAYLAND_DISPLAY=" + waylandDisplay.toStdString();
    std::string named;
    if (!x11Display.isEmpty() && !waylandDisplay.isEmpty()) {
        named = "weder " + x11 + " noch " + wayland + " ist erreichbar";
    } else {
        named = (x11Display.isEmpty() ? wayland : x11) + " ist nicht erreichbar";
    }
    return "qor: Keine Anzeige gefunden (" + named + ").";
}

namespace {

// A message of the GUI platform, held back while the start is watched.
struct HeldMessage {
    QtMsgType type;
    // A copy, since the message is kept longer than the handler call whose context points to the
    // category.
    QByteArray category;
    QString text;
};

QtMessageHandler earlierHandler = nullptr;
QList<HeldMessage> held;
bool displayUnreachable = false;

// What the GUI platforms say when their display does not answer.
bool TellsOfAnUnreachableDisplay(const QString &text) {
    return text.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive);
}

void Pass(QtMsgType type, const char *category, const QString &text) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    if (earlierHandler != nullptr) earlierHandler(type, context, text);
}

void WatchMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    // Comes first, so the held messages are dropped. _Exit runs no destructors and avoids the
    // abort that follows a fatal message.
    if (type == QtFatalMsg && displayUnreachable) {
        const std::string line =
            UnreachableDisplayMessage(qEnvironmentVariable("DISPLAY"),
                                      qEnvironmentVariable("WAYLAND_DISPLAY")) +
            "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const char *category = context.category != nullptr ? context.category : "default";
    if (type != QtFatalMsg && std::strncmp(category, "qt.qpa", 6) == 0) {
        if (TellsOfAnUnreachableDisplay(text)) displayUnreachable = true;
        held.append({type, QByteArray(category), text});
        return;
    }
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message, so the watch's destructor would not run; the held
        // messages go out now, in their order.
        for (const HeldMessage &message : held) {
            Pass(message.type, message.category.constData(), message.text);
        }
        held.clear();
    }
    if (earlierHandler != nullptr) earlierHandler(type, context, text);
}

}  // namespace

DisplayStartWatch::DisplayStartWatch() {
    displayUnreachable = false;
    earlierHandler = qInstallMessageHandler(WatchMessage);
}

DisplayStartWatch::~DisplayStartWatch() {
    // Restored before the loop, so a message logged meanwhile is not appended to the list being
    // walked.
    qInstallMessageHandler(earlierHandler);
    for (const HeldMessage &message : held) {
        Pass(message.type, message.category.constData(), message.text);
    }
    held.clear();
}

bool TellsOfALostDisplay(const QString &text) {
    // The X11 platform's two lines (from its event loop and from the X
    // library's error handler) and the Wayland platform's.
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

std::string DisplayLostMessage(const QString &fileName, const QStringList &failures,
                               const QStringList &notices) {
    const std::string lost = "qor: Die Verbindung zur Anzeige ist abgebrochen";
    std::string text;
    if (failures.isEmpty()) {
        text = lost + "; die Listen wurden in „" + fileName.toStdString() + "“ gespeichert.\n";
    } else {
        for (const QString &failure : failures) {
            text += lost + ". " + FailureDisplayText(failure).toStdString() + "\n";
        }
    }
    for (const QString &notice : notices) text += "qor: " + notice.toStdString() + "\n";
    return text;
}

std::string DisplayLostAfterCloseMessage(const QString &boxOnScreen) {
    std::string text =
        "qor: Die Verbindung zur Anzeige ist abgebrochen, als das Fenster schon geschlossen "
        "wurde.\n";
    if (!boxOnScreen.isEmpty()) text += "qor: " + boxOnScreen.toStdString() + "\n";
    return text;
}

namespace {

// The watch of the running window (one at a time).
struct LossWatch {
    LossWatch(std::function<void()> saveNow, QString name)
        : save(std::move(saveNow)), fileName(std::move(name)) {}
    std::function<void()> save;
    QString fileName;
    QtMessageHandler earlierHandler = nullptr;
    QStringList failures;
    QStringList notices;
};
std::unique_ptr<LossWatch> lossWatch;
std::atomic<bool> lossHandling{false};

void CollectBox(BoxKind kind, const QString &text) {
    if (lossWatch == nullptr) return;
    (kind == BoxKind::Failure ? lossWatch->failures : lossWatch->notices).append(text);
}

bool OnGuiThread() {
    const QCoreApplication *application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

[[noreturn]] void SaveAndEnd() {
    const QString shown = BoxOnScreen();
    const int savesBefore = SavesBegun();
    SendBoxesTo(CollectBox);
    lossWatch->save();
    // No save now: the window had saved at its close, and the box on the
    // screen is what came of it.
    const std::string message =
        SavesBegun() != savesBefore
            ? DisplayLostMessage(lossWatch->fileName, lossWatch->failures, lossWatch->notices)
            : DisplayLostAfterCloseMessage(shown);
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    // The platform would end the process with exit(), whose clean-up of the
    // GUI can still touch the dead connection: the lists are saved, so the
    // process ends here.
    std::_Exit(1);
}

void WatchForLoss(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (lossWatch != nullptr && TellsOfALostDisplay(text)) {
        if (OnGuiThread()) {
            // Once: a box or the save itself may run into the dead connection
            // again, and lands here.
            if (!lossHandling.exchange(true)) SaveAndEnd();
            return;
        }
        // Another thread saw it first: the GUI thread sees the broken
        // connection as well and saves; this thread must not end the
        // process meanwhile.
        using namespace std::chrono_literals;
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < giveUp || lossHandling || SaveRunning()) {
            std::this_thread::sleep_for(10ms);
        }
    }
    if (lossWatch != nullptr && lossWatch->earlierHandler != nullptr) {
        lossWatch->earlierHandler(type, context, text);
    }
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> save, QString fileName) {
    lossWatch = std::make_unique<LossWatch>(std::move(save), std::move(fileName));
    lossWatch->earlierHandler = qInstallMessageHandler(WatchForLoss);
}

DisplayLossWatch::~DisplayLossWatch() {
    qInstallMessageHandler(lossWatch->earlierHandler);
    lossWatch.reset();
}

}  // namespace qor
