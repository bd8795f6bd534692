#pragma once
// A list of entries (UTF-8 texts) that list views and choosers show. An entry
// becomes a QString only when a view asks for its row, so loading or saving a
// long list converts nothing.

#include <QAbstractListModel>
#include <string>
#include <vector>

class EntryListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const std::vector<std::string> &entries() const { return entries_; }
    const std::string &at(int row) const { return entries_.at(static_cast<std::size_t>(row)); }

    void assign(std::vector<std::string> entries);
    void append(std::string entry);
    void replace(int row, std::string entry);
    void remove(int row, int count = 1);

  private:
    std::vector<std::string> entries_;
};
