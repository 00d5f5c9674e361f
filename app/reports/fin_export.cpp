/*
 * Exports the financial report through two coroutines that share one path: the translator and the
 * cover are read first, then the sheets are awaited, a missing cover is filled in, and the config
 * goes to the workbook export or to the CSV exporter. The page can be closed during any wait, so
 * it is held by QPointer and tested again before it is used. Errors thrown inside the try blocks
 * end as toasts.
 */
#include "reports/fin_export.h"

#include "pages/list_export.h"

#include "kit/toast.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/providers/exporter.h"

namespace velto::reports {

std::optional<state::ExportDays> finPeriodDays(platform::ProviderContainer &container)
{
    // An unreadable period arrives as std::invalid_argument; other exceptions pass through to the
    // caller.
    try {
        return state::scopePeriodDays(container);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

namespace {

// A report covers the scope's branch and period unless its export says otherwise; taken as the
// export starts. A period whose bounds do not read: the file is named by its branch and its day.
std::optional<state::ExportCover> finCover(platform::ProviderContainer *container)
{
    return state::scopeCover(*container, finPeriodDays(*container));
}

} // namespace

QCoro::Task<> finExcel(QPointer<QWidget> page, platform::ProviderContainer *container,
                       FinSheets sheets, std::function<void()> done)
{
    const state::Translator t = container->read(state::tProvider);
    const std::optional<state::ExportCover> cover = finCover(container);
    try {
        state::ExcelConfig config = co_await sheets();
        // A cover set by the sheets wins over the scope's.
        if (!config.cover)
            config.cover = cover;
        if (page)
            co_await pages::exportWorkbook(page, container, std::move(config));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page, state::requestErrorText(error, t));
    }
    // Placed after the try block, so it runs after a failure too; `done` may be empty.
    if (page && done)
        done();
}

QCoro::Task<> finCsv(QPointer<QWidget> page, platform::ProviderContainer *container,
                     FinSheets sheets)
{
    const state::Translator t = container->read(state::tProvider);
    const std::optional<state::ExportCover> cover = finCover(container);
    try {
        state::ExcelConfig config = co_await sheets();
        if (!config.cover)
            config.cover = cover;
        if (!page)
            co_return;
        const auto exporter = container->read(state::exporterProvider);
        const state::ExportOutcome outcome = co_await exporter->exportToCsv(std::move(config));
        // The page may have closed while the export was awaited.
        if (!page)
            co_return;
        // Null when the outcome is not a finished export; its message is then told as an error.
        const auto *done = outcome.as<state::ExportDone>();
        // A cancelled save dialog says nothing.
        if (done && !done->path)
            co_return;
        if (done)
            kit::DashToast::success(page, outcome.message(t));
        else
            kit::DashToast::error(page, outcome.message(t));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page, state::requestErrorText(error, t));
    }
}

} // namespace velto::reports
