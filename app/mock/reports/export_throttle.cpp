/*
 * Keeps two independent export budgets per persona, both timed by the request's clock: a rolling
 * window held in memory and a per-minute row in the mock database. Both read the export header
 * through one helper, but the rolling check takes "1" or "true" and the minute count only "1".
 */
#include "mock/reports/export_throttle.h"

#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"

namespace velto::mock::reports {

namespace {

std::optional<QString> exportHeader(const MockRequest &request)
{
    const api::ApiHeaders &headers = request.headers();
    auto found = headers.constFind(QStringLiteral("X-Velto-Export"));
    if (found == headers.constEnd())
        found = headers.constFind(QStringLiteral("x-velto-export"));
    return found != headers.constEnd() ? std::optional<QString>(*found) : std::nullopt;
}

bool isExport(const MockRequest &request)
{
    const std::optional<QString> value = exportHeader(request);
    // A missing header is an empty optional, which equals neither text.
    return value == QLatin1String("1") || value == QLatin1String("true");
}

} // namespace

void ExportThrottle::check(const MockRequest &request)
{
    if (!isExport(request))
        return;
    const qint64 now = request.nowMs();
    {
        // Pruning, counting and recording share one lock, so two threads cannot both take the last
        // slot. It is released before the refusal is built.
        const std::lock_guard lock(m_mutex);
        std::deque<qint64> &accepted = m_accepted[request.persona()];
        // An instant exactly one window old is dropped: at 100,000 ms, 40,000 goes and 40,001
        // stays.
        while (!accepted.empty() && accepted.front() <= now - kWindowMs)
            accepted.pop_front();
        if (int(accepted.size()) < kLimit) {
            accepted.push_back(now);
            return;
        }
    }
    request.fail(MockResponse::error(
        429,
        QStringLiteral("That is 10 exports in a minute. Give it a moment and try again — each one "
                       "reads the whole filtered dataset."),
        QStringLiteral("EXPORT_RATE_LIMITED")));
}

void countMinuteExport(const MockRequest &request)
{
    if (exportHeader(request) != QLatin1String("1"))
        return;
    // Whole clock minutes: 59,999 ms is minute 0 and 60,000 ms is minute 1, where counting starts
    // afresh.
    const qint64 minute = request.nowMs() / 60'000;
    const QString id = personaName(request.persona()) + QLatin1Char(':') + QString::number(minute);
    MockTable &budget = request.db().table(QStringLiteral("mock_export_budget"));
    std::int64_t count = 1;
    if (const MockRow row = budget.find(id)) {
        const boost::json::value *stored = row->if_contains("count");
        // A stored count that is missing or not an integer reads as 0.
        count += stored && stored->is_int64() ? stored->as_int64() : 0;
        (*row)["count"] = count;
        budget.changed();
    } else {
        budget.insert(boost::json::object{{"id", id.toStdString()}, {"count", count}}, false);
    }
    if (count > ExportThrottle::kLimit)
        request.fail(MockResponse::error(
            429, QStringLiteral("Too many exports just now. Try again in a minute."),
            QStringLiteral("EXPORT_RATE_LIMITED"), 60));
}

} // namespace velto::mock::reports
