#pragma once
// Pasting a coordinate pair such as "512|390" into either field of a pair of
// x and y fields fills both. Every other paste, and typing, is left to the
// field. Covers the paste shortcuts (Ctrl+V, Shift+Insert) and the paste entry
// of the field's context menu.

#include <QObject>
#include <utility>
#include <vector>

class QLineEdit;

class CoordinatePaste : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void AddPair(QLineEdit *x, QLineEdit *y);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Fills the pair of edit from the clipboard when it holds a coordinate pair.
    bool PastePair(QLineEdit *edit);
    void ShowContextMenu(QLineEdit *edit, QPoint globalPosition);

    std::vector<std::pair<QLineEdit *, QLineEdit *>> pairs_;
};
