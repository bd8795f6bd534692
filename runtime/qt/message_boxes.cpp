/*
 * Builds the program's modal message boxes and prepares their texts. ShowNotice and ShowFailure
 * both go through ShowBox, which hands the text to the sink set by SendBoxesTo or, without a sink,
 * runs a box and keeps its text in boxOnScreen meanwhile. AskChoice runs its own box and returns
 * the button taken. A text for the screen is first shortened by BoxText, then broken into lines by
 * FitRuns. The sink and the text on screen are plain globals without a lock.
 */
#include "runtime/qt/message_boxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace qor {

namespace {

// A message box that places itself in the middle of the screen once its size
// is known (the size is settled while it is being shown).
class CentredBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        QScreen *screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return;
        const QRect area = screen->geometry();
        const QRect free = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // Centred, but never under a panel or beyond the screen's edge.
        const int x = area.x() + (area.width() - outer.width()) / 2;
        const int y = area.y() + (area.height() - outer.height()) / 2;
        // QRect's right() is the last column inside, hence the + 1: with free columns 0 to 1919, a
        // box 400 wide starts at 1520 at the latest. The outer max wins when the box is larger
        // than the free area, so its top left corner stays visible.
        move(std::max(free.left(), std::min(x, free.right() + 1 - outer.width())),
             std::max(free.top(), std::min(y, free.bottom() + 1 - outer.height())));
    }
};

// Breaks each run of characters without a blank that is wider than `width`
// into lines: the box cannot wrap such a run and would grow beyond the screen.
QString FitRuns(const QString &text, const QFontMetrics &metrics, int width) {
    // `run` holds what came since the last blank or break. If ten equal characters fit the width,
    // a run of 25 becomes lines of 10, 10 and 5.
    QString fitted;
    QString run;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and moved as one character, so a break never splits it.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (character.at(0).isSpace()) {
            fitted += run + character;
            // An empty run is never broken, so a single character wider than `width` still gets
            // its place and no empty line arises.
            run.clear();
        } else if (!run.isEmpty() && metrics.horizontalAdvance(run + character) > width) {
            fitted += run + u'\n';
            run = character;
        } else {
            run += character;
        }
    }
    return fitted + run;
}

// Null means that boxes are shown.
BoxSink boxSink = nullptr;
// The full text given to ShowBox, before shortening; empty while no such box is up.
QString boxOnScreen;

void ShowBox(QWidget *parent, const QString &objectName, QMessageBox::Icon icon,
             const QString &text) {
    if (boxSink != nullptr) {
        boxSink(icon == QMessageBox::Critical ? BoxKind::Failure : BoxKind::Notice, text);
        return;
    }
    CentredBox box(parent);
    box.setObjectName(objectName);
    box.setWindowTitle(ApplicationTitle());
    box.setIcon(icon);
    box.setTextFormat(Qt::PlainText);
    QScreen *screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // Half the free width, but at most 500 pixels: a screen 1920 wide gives 500, one 800 wide
    // gives 400.
    const int lineWidth =
        screen != nullptr ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
    box.setText(FitRuns(BoxText(text), box.fontMetrics(), lineWidth));
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop, in which a second box can open; each box puts back the text
    // of the one beneath it when it closes.
    const QString outer = std::exchange(boxOnScreen, text);
    box.exec();
    boxOnScreen = outer;
}

}  // namespace

QString ApplicationTitleOf(const QString &programPath) {
    QString name = QFileInfo(programPath).fileName();
    qsizetype point = name.indexOf(u'.');
    // Cuts at the first point, not the last: "/opt/LISTEN.v2.exe" gives "LISTEN" and then
    // "Listen". A name that begins with a point gives an empty title.
    if (point >= 0) name.truncate(point);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle() {
    QString path;
    if (QCoreApplication::instance() != nullptr) {
        path = QCoreApplication::applicationFilePath();
        if (path.isEmpty()) path = QCoreApplication::arguments().value(0);
    }
    // Reached when there is no application object yet or it knows no path; on Linux this link
    // leads to the running program.
    if (path.isEmpty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return ApplicationTitleOf(path);
}

namespace {

// The start of a text followed by "…", not between the two halves of a
// character beyond the basic plane.
QString StartOf(const QString &text, qsizetype length) {
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()) --length;
    return text.left(length) + QChar(0x2026);
}

}  // namespace

QString BoxText(const QString &text) {
    if (text.size() <= kBoxTextLimit) return text;
    // A message that quotes a text (a field's content) keeps its own words
    // and shortens the quoted text.
    const qsizetype open = text.indexOf(u'\'');
    // The last quote mark is taken, so quote marks inside the quoted content do not end it early.
    const qsizetype close = text.lastIndexOf(u'\'');
    if (open >= 0 && close > open) {
        // Counts everything outside the quoted text, both quote marks included. With 40 such
        // characters the quoted text keeps kBoxTextLimit - 40, and the "…" comes on top of the
        // limit. When the surrounding words fill half the limit or more, the whole text is cut at
        // its end instead.
        const qsizetype around = text.size() - (close - open - 1);
        if (around < kBoxTextLimit / 2) {
            const QString quoted = text.mid(open + 1, close - open - 1);
            return text.left(open + 1) + StartOf(quoted, kBoxTextLimit - around) + text.mid(close);
        }
    }
    return StartOf(text, kBoxTextLimit);
}

// Compares character codes: '.', '!' and ')' are not above '.' and stay as they are, while letters
// and digits get a full stop. A second pass changes nothing, which matters because ShowFailure's
// text reaches the sink already ended and DisplayLostMessage passes it through here again.
QString FailureDisplayText(const QString &message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

bool BoxesShown() {
    return boxSink == nullptr;
}

void SendBoxesTo(BoxSink sink) {
    boxSink = sink;
}

QString BoxOnScreen() {
    return boxOnScreen;
}

void ShowNotice(QWidget *parent, const QString &text) {
    ShowBox(parent, QStringLiteral("qorNotice"), QMessageBox::NoIcon, text);
}

int AskChoice(QWidget *parent, const QString &objectName, const QString &text,
              const QStringList &buttons, int defaultIndex, int escapeIndex) {
    CentredBox box(parent);
    box.setObjectName(objectName);
    box.setWindowTitle(ApplicationTitle());
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    QScreen *screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int lineWidth =
        screen != nullptr ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
    box.setText(FitRuns(BoxText(text), box.fontMetrics(), lineWidth));
    QList<QPushButton *> added;
    for (const QString &label : buttons) {
        QPushButton *button = box.addButton(label, QMessageBox::ActionRole);
        button->setObjectName(QStringLiteral("choice%1").arg(added.size()));
        added.append(button);
    }
    // An index outside the list, such as -1, sets no button and leaves the choice to Qt.
    if (defaultIndex >= 0 && defaultIndex < added.size()) box.setDefaultButton(added[defaultIndex]);
    if (escapeIndex >= 0 && escapeIndex < added.size()) box.setEscapeButton(added[escapeIndex]);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const int taken = static_cast<int>(added.indexOf(box.clickedButton()));
    // indexOf gives -1 when none of the added buttons was clicked; the caller then gets
    // escapeIndex just as it was passed, even if it names no button.
    return taken >= 0 ? taken : escapeIndex;
}

void ShowFailure(QWidget *parent, const QString &message) {
    ShowBox(parent, QStringLiteral("qorFailure"), QMessageBox::Critical,
            FailureDisplayText(message));
}

}  // namespace qor
