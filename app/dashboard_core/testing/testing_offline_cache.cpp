/*
 * Keeps saved answers in a map keyed by request and scope, and serves them in two ways: recent()
 * only while they are fresh, saved() at whatever age. Time comes in as an argument, so a test
 * controls it fully. Zones and headers passed in are ignored.
 */
#include "dashboard_core/testing/testing_offline_cache.h"

#include <stdexcept>

namespace velto::core::fakes {

namespace {
// Joins method, path, query and scope, so users, organisations and branches do not see each
// other's answers. GET /reports with day=1 for user u1 in o1 without a branch gives "GET
// /reports?day=1&|u1|o1|".
QString offlineEntryKey(const CacheRequest &request, const CacheScope &scope)
{
    QString key = request.method + QLatin1Char(' ') + request.path + QLatin1Char('?');
    for (const auto &[name, value] : request.query)
        key += name + QLatin1Char('=') + value + QLatin1Char('&');
    key += QLatin1Char('|') + scope.userId + QLatin1Char('|') + scope.orgId.value_or(QString())
           + QLatin1Char('|') + scope.branchId.value_or(QString());
    return key;
}
} // namespace

void MemoryOfflineCache::forgetRecent()
{
    ++forgets;
    for (auto &[key, entry] : answers)
        entry.recent = false;
}

std::optional<QByteArray> MemoryOfflineCache::recent(std::int64_t nowMs, const CacheRequest &request,
                                                     const CacheScope &scope, const std::optional<QString> &)
{
    const auto it = answers.find(offlineEntryKey(request, scope));
    // The limit is inclusive: with the default window an answer 60000 ms old is still recent, one
    // of 60001 ms is not.
    if (it == answers.end() || !it->second.recent || nowMs - it->second.answer.savedAtMs > recentWindowMs)
        return std::nullopt;
    return it->second.answer.body;
}

std::optional<SavedAnswer> MemoryOfflineCache::saved(const CacheRequest &request, const CacheScope &scope,
                                                     const std::optional<QString> &)
{
    const auto it = answers.find(offlineEntryKey(request, scope));
    if (it == answers.end())
        return std::nullopt;
    return it->second.answer;
}

void MemoryOfflineCache::save(std::int64_t nowMs, const QByteArray &body, const std::vector<ApiPair> &,
                              const CacheRequest &request, const CacheScope &scope)
{
    // Throws before the map is touched, so an earlier answer for the same key survives.
    if (failSave)
        throw std::runtime_error("Cannot save the answer: store closed");
    // Replaces the answer under this key and makes it recent again, even after forgetRecent().
    answers[offlineEntryKey(request, scope)] = Entry{SavedAnswer{body, nowMs}, true};
}

std::optional<PathZone> MemoryOfflineCache::zoneOf(const QString &path)
{
    // A plain prefix test, so /reports/legal has a zone as well.
    if (path.startsWith(QLatin1String("/reports")))
        return PathZone{};
    return std::nullopt;
}

} // namespace velto::core::fakes
