#include "state/exports/gather.h"

#include "state/format/number_text.h"

namespace velto::state {

ExportTooLargeError::ExportTooLargeError(std::int64_t rows)
    : std::runtime_error("ExportTooLargeError(" + std::to_string(rows) + " rows)")
    , m_rows(rows)
{}

QString ExportTooLargeError::message(const Translator &translator) const
{
    const QString locale = QStringLiteral("en-US");
    TranslateOptions options;
    options.args["rows"] = icuDecimal(locale, double(m_rows)).toStdString();
    options.args["max"] = icuDecimal(locale, double(kExportMaxRows)).toStdString();
    options.defaultValue = QStringLiteral(
        "That is about {{rows}} rows, and a spreadsheet built in the browser tops out around "
        "{{max}}. Narrow the dates or the branch and try again.");
    return translator(QStringLiteral("export.tooLarge"), options);
}

ExportHeaderTransport::ExportHeaderTransport(api::ApiTransportPtr inner)
    : m_inner(std::move(inner))
{}

api::ApiRequest ExportHeaderTransport::marked(api::ApiRequest request)
{
    // Header names are case-insensitive: a differently cased copy must not travel beside ours.
    for (auto it = request.headers.begin(); it != request.headers.end();) {
        if (it.key().compare(kExportHeaderName, Qt::CaseInsensitive) == 0)
            it = request.headers.erase(it);
        else
            ++it;
    }
    request.headers.insert(kExportHeaderName, kExportHeaderValue);
    return request;
}

QCoro::Task<api::ApiResponse> ExportHeaderTransport::send(api::ApiRequest request)
{
    return m_inner->send(marked(std::move(request)));
}

api::ApiStream ExportHeaderTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(marked(std::move(request)));
}

std::unique_ptr<api::DashboardApi> apiWithHeaders(api::ApiTransportPtr transport)
{
    return std::make_unique<api::DashboardApi>(
        std::make_shared<ExportHeaderTransport>(std::move(transport)));
}

std::optional<QString> exportLogoUrl(const std::optional<api::PublicBrand> &brand)
{
    if (!brand || !brand->customBranding || !brand->logoUrl)
        return std::nullopt;
    QString trimmed = brand->logoUrl->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace velto::state
