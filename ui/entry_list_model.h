#pragma once
// A list of entries (UTF-8 texts, all in one buffer) that list views and
// choosers show. An entry becomes a QString only when a view asks for its row,
// so loading or saving a long list converts nothing.
//
// The lists and the choosers show the start of an entry (Qt::DisplayRole), a
// screen reader reads the start of it (Qt::AccessibleTextRole); the whole
// entry is Qt::EditRole and at(). The lists are far narrower than the start
// shown, and laying out a very long entry in full would make the window
// sluggish, beyond about 130 million characters crash Qt's text layout.

#include <QAbstractListModel>
#include <string>
#include <string_view>

#include "places/entry_list.h"

class EntryListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // How a screen reader reads an entry (Qt::AccessibleTextRole); without it,
    // as it is shown.
    using Spoken = std::string (*)(std::string_view entry);

    // How many characters of an entry are shown and read.
    static constexpr qsizetype kShownCharacters = 1000;

    explicit EntryListModel(QObject *parent = nullptr, Spoken spoken = nullptr)
        : QAbstractListModel(parent), spoken_(spoken) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const qor::EntryList &entries() const { return entries_; }
    // Fails with "Listenindex überschreitet das Maximum (<row>)" for a row
    // outside the list, such as -1 for no selection.
    std::string_view at(int row) const;

    void assign(qor::EntryList entries);
    void append(std::string_view entry);
    // Fails as at() does for a row outside the list.
    void replace(int row, std::string_view entry);
    void remove(int row, int count = 1);

  private:
    qor::EntryList entries_;
    Spoken spoken_;
};
