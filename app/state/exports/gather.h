// Gathering whole lists for an export: paged reads within the workbook's row limit, the marker
// header every export read carries, and the workbook's logo address.
#pragma once

#include "api/client/facade.h"
#include "api/client/links_page.h"
#include "api/transport.h"
#include "state/data/header_transport.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::state {

inline constexpr int kExportPageSize = 500;
inline constexpr std::int64_t kExportMaxRows = 50'000;
inline const QString kExportHeaderName = QStringLiteral("X-Velto-Export");
inline const QString kExportHeaderValue = QStringLiteral("1");

template<typename T> struct ExportPage
{
    QList<T> items{};
    std::optional<std::int64_t> total{}; // the count the service reports, when it does
};

// The list is too large for a workbook; pages show message() instead of exporting.
class ExportTooLargeError : public std::runtime_error
{
public:
    explicit ExportTooLargeError(std::int64_t rows);

    [[nodiscard]] std::int64_t rows() const { return m_rows; }
    [[nodiscard]] QString message(const Translator &translator) const;

private:
    std::int64_t m_rows;
};

// The person stopped the export; nothing is written.
class ExportStoppedError : public std::runtime_error
{
public:
    ExportStoppedError()
        : std::runtime_error("ExportStoppedError")
    {}
};

template<typename T>
using ExportPageFetch = std::function<QCoro::Task<ExportPage<T>>(int offset, int limit)>;

// What a long export shows and how it is stopped: progress gets the rows read so far and the
// total when the pages carry one; stopped is asked after every page.
struct ExportGatherWatch
{
    std::function<void(std::int64_t read, std::optional<std::int64_t> total)> progress{};
    std::function<bool()> stopped{};
};

// Every item of the list, in order. Throws ExportTooLargeError past the row limit, and
// ExportStoppedError when the watch says stop (within one page); a failing fetch ends the
// gathering with its own error and the rows read so far are dropped.
template<typename T>
[[nodiscard]] QCoro::Task<QList<T>> fetchAllPages(ExportPageFetch<T> fetch,
                                                  ExportGatherWatch watch = {})
{
    // The pages are joined once at the end, into room made for all of them: appended one by
    // one, the list grew again and again and moved every row it held each time.
    QList<QList<T>> pages;
    qsizetype read = 0;
    const auto joined = [&pages, &read] {
        QList<T> result;
        result.reserve(read);
        for (QList<T> &items : pages)
            result.append(std::move(items));
        return result;
    };
    int offset = 0;
    while (true) {
        if (watch.stopped && watch.stopped())
            throw ExportStoppedError();
        ExportPage<T> page = co_await fetch(offset, kExportPageSize);
        if (watch.stopped && watch.stopped())
            throw ExportStoppedError();
        if (page.total && *page.total > kExportMaxRows)
            throw ExportTooLargeError(*page.total);
        const int received = int(page.items.size());
        read += received;
        if (received > 0)
            pages.append(std::move(page.items));
        if (watch.progress)
            watch.progress(read, page.total);
        if (received == 0)
            co_return joined();
        if (page.total && read >= *page.total)
            co_return joined();
        if (read > kExportMaxRows)
            throw ExportTooLargeError(read);
        offset += received;
    }
}

// A transport that marks every request it forwards with the export header, replacing any value
// the request already had for it.
class ExportHeaderTransport : public HeaderTransport
{
public:
    explicit ExportHeaderTransport(api::ApiTransportPtr inner)
        : HeaderTransport(std::move(inner), kExportHeaderName, kExportHeaderValue)
    {}

    [[nodiscard]] static api::ApiRequest marked(api::ApiRequest request)
    {
        return withHeader(std::move(request), kExportHeaderName, kExportHeaderValue);
    }
};

// A client facade whose every operation is marked as an export read.
[[nodiscard]] std::unique_ptr<api::DashboardApi> apiWithHeaders(api::ApiTransportPtr transport);

// The logo for the workbook header: only for an organisation with custom branding, and only a
// logo address that is not blank once trimmed.
[[nodiscard]] std::optional<QString> exportLogoUrl(const std::optional<api::PublicBrand> &brand);

} // namespace velto::state
