// A list's rows out to a workbook through the exporter: the organisation's logo when it has
// one, a toast while the workbook is made and one for how it ended.
#pragma once

#include "state/exports/excel.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace velto::pages {

// Never throws: a failure ends as an error toast on the page.
[[nodiscard]] QCoro::Task<> exportWorkbook(QPointer<QWidget> page,
                                           platform::ProviderContainer *container,
                                           state::ExcelConfig config);

// One sheet of the rows under the columns, named and titled `title`.
template<typename Row>
[[nodiscard]] state::ExcelConfig listWorkbook(const QString &title, const QString &filePrefix,
                                              QList<state::ExcelColumn<Row>> columns,
                                              QList<Row> rows)
{
    state::ExcelSheetData<Row> data{title, title};
    data.columns = std::move(columns);
    data.rows = std::move(rows);
    state::ExcelConfig config;
    config.filePrefix = filePrefix;
    config.sheets = {state::ExcelSheet(std::move(data))};
    return config;
}

} // namespace velto::pages
