/*
 * Feeds the entries of the mistake book to a Qt table view, one row to an entry. SetEntries swaps
 * the whole list, and data() makes the text of a cell only when the view asks for it.
 */
#include "dialogs/BookTableModel.h"

#include "history/HistoryCsv.h"

namespace {
constexpr int kColumns = 4;
}

void BookTableModel::SetEntries(std::vector<BookEntry> entries)
{
    // The list may change only between these two calls, so that views drop the indexes they hold
    // into the old rows.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int BookTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent gets 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int BookTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant BookTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= m_entries.size())
        return {};
    const BookEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return entry.question.text;
    case 1:
        return RightValuesText(entry.question);
    case 2:
        return DateText(entry.missedAt);
    // Column 3, the last of kColumns.
    default:
        return QString::number(entry.rightCount);
    }
}

QVariant BookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{QStringLiteral("题目"), QStringLiteral("正确答案"),
                                     QStringLiteral("最近做错"), QStringLiteral("练对次数")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return headers.at(section);
    // Row numbers and the other roles are left to Qt's defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
}
