/*
 * Judges from the platform name and the display variables whether a GUI start has a display, and
 * watches Qt's messages while the start runs. The watch holds back "qt.qpa" messages in variables
 * shared by the whole file, so two watches must not overlap. A fatal message ends the process with
 * one line if a held message told of an unreachable display; otherwise the held ones are released
 * before it. When the watch ends, the earlier handler returns and gets what is still held.
 */
#include "runtime/qt/display.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace qor
