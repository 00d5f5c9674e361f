// The financial report's two ways out: a workbook (with the shop's logo, a toast while it is made)
// and a CSV file of its first sheet, each named and headed by the scope's branch and period unless
// the sheets give a cover of their own. Neither throws: a failure ends as an error toast on the
// page.
#pragma once

#include "state/exports/excel.h"
#include "state/providers/export_cover.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace velto::reports {

using FinSheets = std::function<QCoro::Task<state::ExcelConfig>()>;

// The scope's period in its days; none for a period whose bounds do not read.
[[nodiscard]] std::optional<state::ExportDays>
finPeriodDays(platform::ProviderContainer &container);

// `done` runs once the export ended, while the page lives.
[[nodiscard]] QCoro::Task<> finExcel(QPointer<QWidget> page, platform::ProviderContainer *container,
                                     FinSheets sheets, std::function<void()> done = {});
[[nodiscard]] QCoro::Task<> finCsv(QPointer<QWidget> page, platform::ProviderContainer *container,
                                   FinSheets sheets);

} // namespace velto::reports
