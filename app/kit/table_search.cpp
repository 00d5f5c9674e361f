/*
 * Tells whether a row matches the search, from the searchable columns' texts, read afresh on each
 * call or kept from one read. After dropSearchTexts, refreshRows queues a new read, and
 * searchFinds reads at once if a search comes first.
 */
#include "kit/table.h"

namespace velto::kit {

void DashDataTable::setSearchTextsKept(bool kept)
{
    m_keepSearchTexts = kept;
    dropSearchTexts();
}

void DashDataTable::dropSearchTexts()
{
    m_searchTextsRead = false;
    m_searchTexts.clear();
}

void DashDataTable::readSearchTexts()
{
    m_searchTexts.clear();
    const std::size_t count = std::size_t(std::max(0, m_rowCount));
    for (const DashColumn &column : m_columns) {
        if (!column.searchable || !column.value)
            continue;
        // One list per searchable column, indexed by row. Columns that are skipped leave no empty
        // list, so a place here is not a column's index.
        std::vector<QString> texts;
        texts.reserve(count);
        for (std::size_t row = 0; row < count; ++row)
            texts.push_back(column.value(int(row)));
        m_searchTexts.push_back(std::move(texts));
    }
    m_searchTextsRead = true;
}

bool DashDataTable::searchFinds(int row, const QString &needle)
{
    if (m_keepSearchTexts) {
        if (!m_searchTextsRead)
            readSearchTexts();
        // A row past the end of the kept texts counts as not found instead of reading out of
        // bounds.
        for (const std::vector<QString> &texts : m_searchTexts)
            if (std::size_t(row) < texts.size()
                && texts[std::size_t(row)].contains(needle, Qt::CaseInsensitive))
                return true;
        return false;
    }
    // Compared case-blind in place: a lowered copy of every searched cell was most of a
    // keystroke over a long table.
    for (const DashColumn &column : m_columns)
        if (column.searchable && column.value
            && column.value(row).contains(needle, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace velto::kit
