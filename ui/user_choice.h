#pragma once
// Tells when the user chooses an entry in one of the watched lists and
// drop-down choosers, with one signal for all of them:
// - in a list: a selection made with the keyboard or the mouse, and a click on
//   the entry that is already selected (once per click, also when the press
//   selected it); a press below the entries keeps the selection as it is;
// - in a chooser: an entry picked with the mouse, the arrow keys or type-ahead;
// - in both: Backspace, which counts as choosing the current entry again.
// Selections that the program makes, inside a ProgramChange, are no choice.

#include <QObject>

class QComboBox;
class QListView;
class QWidget;

class UserChoice : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void Watch(QListView *list);
    void Watch(QComboBox *chooser);

    // Marks list changes that the program makes while it lives.
    class ProgramChange {
      public:
        explicit ProgramChange(UserChoice &choice) : choice_(choice) { ++choice_.programChange_; }
        ~ProgramChange() { --choice_.programChange_; }
        ProgramChange(const ProgramChange &) = delete;
        ProgramChange &operator=(const ProgramChange &) = delete;

      private:
        UserChoice &choice_;
    };

  signals:
    void chosen(QWidget *where);  // the list or chooser

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void SelectionChanged(QListView *list);

    int programChange_ = 0;         // > 0 while the program itself changes a list
    bool selectedByPress_ = false;  // the click that follows must not count again
};
