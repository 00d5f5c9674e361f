#include "mock/reports/export_throttle.h"

#include "mock/request.h"
#include "mock/response.h"

namespace velto::mock::reports {

namespace {

bool isExport(const MockRequest &request)
{
    const api::ApiHeaders &headers = request.headers();
    auto found = headers.constFind(QStringLiteral("X-Velto-Export"));
    if (found == headers.constEnd())
        found = headers.constFind(QStringLiteral("x-velto-export"));
    return found != headers.constEnd()
           && (*found == QLatin1String("1") || *found == QLatin1String("true"));
}

} // namespace

void ExportThrottle::check(const MockRequest &request)
{
    if (!isExport(request))
        return;
    const qint64 now = request.nowMs();
    {
        const std::lock_guard lock(m_mutex);
        std::deque<qint64> &accepted = m_accepted[request.persona()];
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

} // namespace velto::mock::reports
