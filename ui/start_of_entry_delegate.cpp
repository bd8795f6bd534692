/*
 * Shortens the option's text after the base class has filled it; the model's text stays whole.
 */
#include "ui/start_of_entry_delegate.h"

void StartOfEntryDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.size() > kShownCharacters) option->text.truncate(kShownCharacters);
}
