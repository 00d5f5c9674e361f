// An offline answer store in memory: answers saved within the recent window are recent until
// forgetRecent(); every answer stays saved until wipe().
#pragma once

#include "dashboard_core/data/data_offline_cache.h"

#include <map>
#include <tuple>

namespace velto::core::fakes {

// Its state is public so that tests can seed answers, force failures and read the counters
// directly.
class MemoryOfflineCache : public OfflineCache
{
public:
    // Only records the user; answers saved earlier stay, since the scope in their key already
    // separates users.
    void claim(const QString &userId) override { claimedBy = userId; }
    void wipe() override
    {
        // Only the answers go: claimedBy and the other settings keep their values.
        answers.clear();
        ++wipes;
    }
    void forgetRecent() override;
    [[nodiscard]] std::optional<QByteArray> recent(std::int64_t nowMs, const CacheRequest &request,
                                                   const CacheScope &scope,
                                                   const std::optional<QString> &zone) override;
    [[nodiscard]] std::optional<SavedAnswer> saved(const CacheRequest &request, const CacheScope &scope,
                                                   const std::optional<QString> &zone) override;
    void save(std::int64_t nowMs, const QByteArray &body, const std::vector<ApiPair> &headers,
              const CacheRequest &request, const CacheScope &scope) override;
    [[nodiscard]] std::optional<PathZone> zoneOf(const QString &path) override;

    struct Entry
    {
        SavedAnswer answer;
        // Cleared by forgetRecent(); the answer then remains available through saved() only.
        bool recent = true;
    };
    std::map<QString, Entry> answers;
    // Compared with the nowMs the caller passes, not with a clock of its own.
    std::int64_t recentWindowMs = 60'000;
    // Empty until the first claim, so a test can tell that no claim was made.
    std::optional<QString> claimedBy;
    int wipes = 0;
    int forgets = 0;
    // Makes save() throw while set; reading is unaffected.
    bool failSave = false;
};

} // namespace velto::core::fakes
