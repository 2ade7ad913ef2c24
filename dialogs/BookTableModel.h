#pragma once

#include "history/HistoryStore.h"

#include <QAbstractTableModel>

#include <vector>

// The mistake book as the history window lists it (question, right values, last missed,
// times right since), read straight from the entries: a book of two hundred thousand
// questions costs nothing until its rows are shown.
class BookTableModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(std::vector<BookEntry> entries);
    const std::vector<BookEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<BookEntry> m_entries;
};
