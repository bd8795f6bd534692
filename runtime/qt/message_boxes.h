#pragma once
// The program's notice, the failure display and the guard every handler runs in.

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

class QWidget;

namespace qor {

// The program file's name without directory, cut at its first point, letters
// after the first in lower case ("qor").
QString ApplicationTitle();
// The same rule applied to a given program path.
QString ApplicationTitleOf(const QString &programPath);

// What a box shows of a text: the text itself up to kBoxTextLimit characters.
// Beyond that, the start of the quoted text between the first and the last
// "'" (or of the whole text, when it quotes nothing) followed by "…", so the
// box shows at once and stays on the screen. (The box also breaks a run
// without blanks that is wider than half the screen.)
inline constexpr qsizetype kBoxTextLimit = 400;
QString BoxText(const QString &text);

// Modal box captioned with the application title, no icon, one "OK" button.
void ShowNotice(QWidget *parent, const QString &text);

// Where the boxes' texts go while no box can be shown (the display is gone):
// a box is then not shown, and the sink gets its kind and full text instead.
// nullptr (the default) shows boxes again.
enum class BoxKind { Notice, Failure };
using BoxSink = void (*)(BoxKind kind, const QString &text);
void SendBoxesTo(BoxSink sink);

// The text of the box on the screen now (the innermost one), empty for none.
QString BoxOnScreen();

// Whether boxes are shown (no sink takes their texts): somebody can answer.
bool BoxesShown();

// A warning box (named objectName) with text and one button per text of
// buttons (mnemonics with "&"), in that order, each named "choice<index>";
// Enter takes the button defaultIndex, Escape the button escapeIndex.
// Returns the index of the button taken.
int AskChoice(QWidget *parent, const QString &objectName, const QString &text,
              const QStringList &buttons, int defaultIndex, int escapeIndex);

// The stop-icon box for a failure; adds a full stop when the last character's
// code is above that of ".".
void ShowFailure(QWidget *parent, const QString &message);
QString FailureDisplayText(const QString &message);

// Runs a handler; a failure (any exception) is shown in the failure display and
// never reaches Qt.
template <class Handler>
void RunGuarded(QWidget *parent, Handler &&handler) noexcept {
    try {
        handler();
    } catch (const std::exception &e) {
        ShowFailure(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowFailure(parent, QStringLiteral("Unbekannter Fehler"));
    }
}

}  // namespace qor
