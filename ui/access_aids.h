#pragma once
// Aids for keyboard and low-vision users that leave the window's look and
// behaviour for the mouse unchanged.

#include <QColor>
#include <QObject>
#include <vector>

class QAbstractButton;
class QEvent;
class QWidget;

namespace qor {

// Keeps the one tab stop of a group of exclusive options on the checked option,
// or on the first option while none is checked. The arrow keys move within the
// group and Space checks the option that has the focus (Qt's own handling).
class OptionGroupTabStop : public QObject {
  public:
    OptionGroupTabStop(std::vector<QAbstractButton *> options, QObject *parent);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Apply();
    std::vector<QAbstractButton *> options_;
};

// Makes screen readers call each chooser that has an accessible name by that
// name and read its current entry as its value (on some platforms Qt gives a
// chooser its current entry as its name). Call before any chooser is shown.
void NameChoosersByAccessibleName();

// At a scale that is not a whole number (150 %), the viewport of a list or
// memo is rounded onto the pixels of its 1-px frame and hides parts of it. A
// 1-px inner margin there keeps the frames whole; at whole scales nothing
// changes.
void KeepFramesWhole(const std::vector<QWidget *> &fields);

// The contrast ratio of two colours as readers' guidelines define it, 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// Darkens (or, on a dark background, lightens) the greyed text of a disabled
// field until it stands at least 4.5:1 against the field's background, so
// that a disabled result stays legible while it still looks disabled.
void KeepDisabledTextLegible(QWidget *field);

}  // namespace qor
