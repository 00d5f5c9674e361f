/*
 * Lists the sheet's column types in column order, keeping an empty entry for an untyped column.
 */
#include "state/exports/excel.h"

namespace velto::state {

QList<std::optional<ExcelColumnType>> ExcelSheet::columnTypes() const
{
    QList<std::optional<ExcelColumnType>> types;
    types.reserve(m_columns.size());
    for (const ExcelColumnInfo &column : m_columns)
        types.append(column.type);
    return types;
}

} // namespace velto::state
