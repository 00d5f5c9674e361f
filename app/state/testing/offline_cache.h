// An offline answer store in memory that answers as the native core's cache does: answers are
// saved per user once that user claimed the store; `recent` never gives an exact repeat, only an
// answer cut from a recent wider answer of a list with a date range ("/staff/attendance",
// "/staff-pool/drinks"), at most once per window; `saved` gives the exact answer, or one cut from
// a newer wider answer. The native cache also cuts summaries and instant ranges; this stand-in
// gives none for those, and writes cut answers from parsed elements rather than their source text.
#pragma once

#include "state/data/offline_cache.h"

#include <map>

namespace velto::state::testing {

class MemoryOfflineCache : public OfflineCache
{
public:
    void claim(const QString &userId) override;
    void wipe() override;
    void forgetRecent() override;
    [[nodiscard]] std::optional<QByteArray> recent(std::int64_t nowMs, const CacheRequest &request,
                                                   const CacheScope &scope,
                                                   const std::optional<QString> &zone) override;
    [[nodiscard]] std::optional<SavedAnswer> saved(const CacheRequest &request,
                                                   const CacheScope &scope,
                                                   const std::optional<QString> &zone) override;
    void save(std::int64_t nowMs, const QByteArray &body, const std::vector<ApiPair> &headers,
              const CacheRequest &request, const CacheScope &scope) override;
    [[nodiscard]] std::optional<PathZone> zoneOf(const QString &path) override;

    struct Entry
    {
        SavedAnswer answer;
        QString userId;
        QString prefix;
        std::vector<ApiPair> query;
    };
    // Stored answers by key (prefix and sorted query).
    std::map<QString, Entry> answers;
    std::int64_t recentWindowMs = 30'000;
    std::optional<QString> claimedBy;
    int wipes = 0;
    int forgets = 0;
    bool failSave = false;
    // The zones passed to recent and saved, in call order.
    std::vector<std::optional<QString>> zonesSeen;

private:
    void prune(std::int64_t nowMs);

    // Recent answers of the cut-able lists, and when a key was last answered by a cut.
    std::map<QString, Entry> m_recent;
    std::map<QString, std::int64_t> m_derived;
};

} // namespace velto::state::testing
