/*
 * Words the refusal of a list too large for a workbook, wraps a transport so that a client's
 * requests carry the export header, and picks the logo for the workbook.
 */
#include "state/exports/gather.h"

#include "state/format/number_text.h"

namespace velto::state {

ExportTooLargeError::ExportTooLargeError(std::int64_t rows)
    : std::runtime_error("ExportTooLargeError(" + std::to_string(rows) + " rows)")
    , m_rows(rows)
{}

QString ExportTooLargeError::message(const Translator &translator) const
{
    // The locale is fixed, so both figures are written in the same form whatever language the
    // translator uses for the sentence around them.
    const QString locale = QStringLiteral("en-US");
    TranslateOptions options;
    options.args["rows"] = icuDecimal(locale, double(m_rows)).toStdString();
    options.args["max"] = icuDecimal(locale, double(kExportMaxRows)).toStdString();
    options.defaultValue = QStringLiteral(
        "That is about {{rows}} rows, and a spreadsheet built in the browser tops out around "
        "{{max}}. Narrow the dates or the branch and try again.");
    return translator(QStringLiteral("export.tooLarge"), options);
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
    // The trimmed text is also what gets returned, so spaces around a stored address never reach
    // the caller.
    QString trimmed = brand->logoUrl->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace velto::state
