#pragma once
// Lays out at most the start of an entry. The lists and the choosers' drop-down
// lists are far narrower than this many characters and cut the rest off anyway,
// but laying out the whole of a very long entry (a pasted text of many thousands
// of characters) on every repaint would make the window sluggish.

#include <QStyledItemDelegate>

class StartOfEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr qsizetype kShownCharacters = 1000;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
