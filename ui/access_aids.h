#pragma once
// Aids for keyboard and screen-reader users that leave the window's look and
// behaviour for the mouse unchanged.

#include <QObject>
#include <QString>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QTabBar;

namespace qor {

// Keeps the one tab stop of a group of exclusive options on the checked option,
// or on the first option while none is checked. The arrow keys move within the
// group and Space checks the option that has the focus (Qt's own handling).
class OptionGroupTabStop : public QObject {
    Q_OBJECT
  public:
    OptionGroupTabStop(std::vector<QAbstractButton *> options, QObject *parent);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Apply();
    std::vector<QAbstractButton *> options_;
};

// How screen readers see the window's choosers and tab bars; call before any
// of them is shown.
// - A chooser that has an accessible name is called by that name (on some
//   platforms Qt would give it its current entry as name). Its current entry,
//   as the model reads it aloud (Qt::AccessibleTextRole, else its text), is
//   its value and its text, and is the selected entry of its list.
// - A tab bar offers its tabs only: the scroll buttons that Qt keeps hidden
//   beside them are left out.
void InstallAccessibleChoosersAndTabs();

// Keeps a chooser's current entry told: screen readers hear the new entry when
// it changes, and its list marks it as selected.
class SpokenChooser : public QObject {
    Q_OBJECT
  public:
    explicit SpokenChooser(QComboBox *chooser);

  private:
    void Changed();
    QComboBox *chooser_;
    QString spoken_;  // what was last told
};

// The text of the chooser's current entry as a screen reader reads it.
QString SpokenEntry(const QComboBox *chooser);

// At a scale that is not a whole number (150 %), the viewport of a list or
// memo is rounded onto the pixels of its 1-px frame and hides parts of it. A
// 1-px inner margin there keeps the frames whole; at whole scales nothing
// changes.
void KeepFramesWhole(const std::vector<QWidget *> &fields);

// Tells a screen reader in words what has changed, as a desktop notification
// is told: an invisible notification that shows for each message. It takes
// no room and draws nothing.
class Announcement : public QWidget {
    Q_OBJECT
  public:
    explicit Announcement(QWidget *parent = nullptr);
    void Say(const QString &message);
    QString Message() const { return message_; }

  signals:
    void said(const QString &message);

  private:
    QString message_;
};

// Gives a field that shows a result the description that a screen reader
// reads with it: the label's text and the field's ("Abmarsch um: 17.12.2026
// 08:30:00"), kept up to date.
void DescribeByLabel(QLineEdit *field, const QLabel *label);

// Tells the tab that is current when the tab bar takes the focus, so that a
// screen reader names the page, not only the bar.
class SpokenTabs : public QObject {
    Q_OBJECT
  public:
    explicit SpokenTabs(QTabBar *bar);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void TellCurrent();
    QTabBar *bar_;
};

// Shows the keyboard focus in the window from the start, not only once a
// key has moved it.
void ShowFocusFromTheStart(QWidget *window);

}  // namespace qor
