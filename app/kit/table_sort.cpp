/*
 * Holds the table's sort and the row order it gives. A header press becomes the next sort through
 * dashNextSort, setSort stores it and refreshes, and sortedRows makes the order again only when it
 * is stale or the row count has changed.
 */
#include "kit/table.h"

#include <numeric>

namespace velto::kit {

void DashDataTable::setSort(std::optional<DashSort> sort)
{
    if (sort == m_sort)
        return;
    m_sort = std::move(sort);
    // All state is set before the refresh, which may rebuild the rows at once or, in an open
    // batch, wait for its end.
    m_sortStale = true;
    // A new order starts from its first page.
    m_page = 0;
    m_pendingPage.reset();
    remember();
    refresh();
}

void DashDataTable::pressHeader(const QString &column)
{
    for (const DashColumn &candidate : m_columns)
        if (candidate.key == column && candidate.sortable
            && (candidate.sortKey || candidate.value)) {
            setSort(dashNextSort(m_sort, column));
            return;
        }
}

// A sort may name a column that is gone or cannot be sorted; null then means the rows' own order.
const DashColumn *DashDataTable::sortColumn() const
{
    if (!m_sort)
        return nullptr;
    for (const DashColumn &column : m_columns)
        if (column.key == m_sort->column && column.sortable && (column.sortKey || column.value))
            return &column;
    return nullptr;
}

const std::vector<int> &DashDataTable::sortedRows()
{
    // The count is checked as well, so an order made for another number of rows is never handed
    // out.
    if (!m_sortStale && int(m_sortedRows.size()) == std::max(0, m_rowCount))
        return m_sortedRows;
    m_sortStale = false;
    const int count = std::max(0, m_rowCount);
    const DashColumn *column = sortColumn();
    if (!column) {
        m_sortedRows.resize(std::size_t(count));
        std::iota(m_sortedRows.begin(), m_sortedRows.end(), 0);
        return m_sortedRows;
    }
    // Each row's key is read once and kept until the rows or columns are set again: pressing the
    // same header again, or coming back to a column, sorts the keys already read.
    if (!m_sortKeysRead || m_sortKeysColumn != column->key) {
        m_sortKeysRead = true;
        m_sortKeysColumn = column->key;
        m_sortKeys.clear();
        m_sortKeys.reserve(std::size_t(count));
        for (int row = 0; row < count; ++row) {
            if (column->sortKey) {
                m_sortKeys.push_back(column->sortKey(row));
                continue;
            }
            QString text = column->value(row);
            if (column->numeric) {
                // A numeric column's text without a figure, such as a dash, gets no key and so
                // sorts last both ways.
                if (const auto figure = dashFigureValue(text))
                    m_sortKeys.emplace_back(*figure);
                else
                    m_sortKeys.emplace_back(std::monostate{});
            } else {
                m_sortKeys.emplace_back(std::move(text));
            }
        }
    }
    // `m_sort` is set here, since sortColumn gives a column only when there is a sort.
    m_sortedRows = dashSortedRows(m_sortKeys, m_sort->order);
    return m_sortedRows;
}

} // namespace velto::kit
