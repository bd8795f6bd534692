#pragma once
// Pasting a coordinate pair such as "512|390", or a text that holds one such
// as "Dorf (13|14) K45", into either field of a pair of x and y fields fills
// both. Every other paste, and typing, is left to the field. Covers the paste
// shortcuts (Ctrl+V, Shift+Insert) and the paste entry of the field's context
// menu. Undo (Ctrl+Z or the menu) in either field takes back such a paste in
// both fields at once, and redo puts it back in both.

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

class QAction;
class QLineEdit;

class CoordinatePaste : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void AddPair(QLineEdit *x, QLineEdit *y);
    // An entry of its own at the end of the field's context menu.
    void AddMenuAction(QLineEdit *edit, QAction *action);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Fills the pair of edit from the clipboard when it holds a coordinate pair.
    bool PastePair(QLineEdit *edit);
    // Undoes or redoes the last pair paste in both fields when edit is one of
    // them and neither changed since; false otherwise.
    bool UndoPair(QLineEdit *edit, bool redo);
    void ShowContextMenu(QLineEdit *edit, QPoint globalPosition);

    // The last pair paste: its fields and their texts after it or after its
    // undo, whichever came last.
    struct LastPaste {
        QLineEdit *x = nullptr;
        QLineEdit *y = nullptr;
        QString xText;
        QString yText;
        bool undone = false;
    };

    std::vector<std::pair<QLineEdit *, QLineEdit *>> pairs_;
    std::vector<std::pair<QLineEdit *, QAction *>> menuActions_;
    LastPaste last_;
};
