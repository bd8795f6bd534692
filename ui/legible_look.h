#pragma once
// Legible texts, frames and focus rings in any palette, light or dark: the
// window's colours are moved just as far as readers' guidelines ask, and
// fields that only show a text look disabled while they can be focused.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <initializer_list>
#include <vector>

class QWidget;

namespace qor {

// The contrast ratio of two colours as readers' guidelines define it, 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The colour moved from colour towards black, or towards white on a dark
// background, until it stands at least ratio:1 against background (or has
// gone as far as it can).
QColor AwayFrom(const QColor &background, const QColor &colour, double ratio);

// What the window asks of each drawn colour. The guidelines ask for 4.5:1 for
// texts, but the small window font is drawn softened, so that only few pixels
// of a stroke reach the full colour (in a single digit hardly any): at 10:1 the
// bulk of each stroke stays above 4.5:1. A selected entry's white text on a
// colour is drawn fuller, and 7:1 keeps it there.
inline constexpr double kTextContrast = 10.0;
inline constexpr double kSelectionContrast = 7.0;
// Frames against the window and the grounds beside them: 3:1, and a little
// more for softened corners.
inline constexpr double kFrameContrast = 3.2;
// The ring is drawn over a control's own shading, which is lighter or darker
// than the window; against the window it stands further apart.
inline constexpr double kFocusRingContrast = 4.5;

// The palette with every text colour of every group (window, field, button,
// disabled) moved until it stands kTextContrast:1 against its background; for
// selected entries the highlight moves instead, to kSelectionContrast:1.
// Colours that stand far enough apart stay as they are.
QPalette LegiblePalette(QPalette palette);

// The colours the window's style draws group frames and focus rings in:
// frames kFrameContrast:1 against the window and each of grounds (what the
// style paints beside a frame: the tab page, a group's panel); the ring
// kFocusRingContrast:1 against the window, field and button backgrounds,
// kFrameContrast:1 against each of grounds, a button's shading and the
// border it replaces on lists, so that focused and unfocused differ.
QColor FrameColour(const QPalette &palette, std::initializer_list<QColor> grounds = {});
QColor FocusRingColour(const QPalette &palette, std::initializer_list<QColor> grounds = {});
// The border of fields, lists, check boxes and options: ratio:1 against the
// window, what fields are filled with and each of grounds; of buttons and
// choosers (buttons) also against what they are filled with.
QColor BorderColour(const QPalette &palette, std::initializer_list<QColor> grounds = {},
                    bool buttons = false, double ratio = kFrameContrast);

// Wraps the application's style (once) so that it draws group frames, the
// borders of controls and the keyboard focus ring in the colours above, and
// the borders of disabled buttons and of fields that cannot be edited broken.
// Fusion, the style the window is laid out for, and Windows' own style are
// changed; Windows' keeps its own look and marks of focus, with only its
// frames and borders drawn over and a ring added to fields and lists.
void UseLegibleFramesAndFocus();

// Keeps the window's palette legible (also when the desktop's palette changes)
// and gives fields that only show a text the look of a disabled field: its
// background and its (legible) greyed text. The fields stay read-only.
class LegibleLook : public QObject {
    Q_OBJECT
  public:
    LegibleLook(QWidget *window, std::vector<QWidget *> shownOnly);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Apply();
    QWidget *window_;
    std::vector<QWidget *> shownOnly_;
};

}  // namespace qor
