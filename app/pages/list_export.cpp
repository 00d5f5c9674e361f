#include "pages/list_export.h"

#include "pages/request_error.h"

#include "kit/toast.h"
#include "shell/services.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"

#include "platform/provider_async.h"

namespace velto::pages {

QCoro::Task<> exportWorkbook(QPointer<QWidget> page, platform::ProviderContainer *container,
                             state::ExcelConfig config)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        if (!page)
            co_return;
        config.logoUrl = state::exportLogoUrl(brand);
        auto toast = kit::DashToast::loading(page, t(QStringLiteral("excel.generating")));
        const auto exporter = container->read(state::exporterProvider);
        const state::ExportOutcome outcome = co_await exporter->exportToExcel(config);
        toast.update(outcome.succeeded() ? kit::DashToastKind::Success : kit::DashToastKind::Error,
                     outcome.message(t));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page, requestErrorText(error, t));
    }
}

} // namespace velto::pages
