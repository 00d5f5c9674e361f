#include "core/outbox/timefmt.h"

#include "core/obs/obs.h"
#include "core/store/store.h"
#include "core/store/stored_json.h"

#include "base/time_rfc3339.h"

#include <atomic>
#include <string>
#include <vector>

namespace velto::core {

namespace {

std::atomic<bool> fallback_told{false};

// The zone a synced row names, when it names one the database knows.
const date::time_zone *zone_of_row(const std::string &text)
{
    const auto row = stored_json_read(text);
    const auto *object = row ? row->if_object() : nullptr;
    const auto *zone = object ? object->if_contains("timezone") : nullptr;
    return zone && zone->is_string() ? base::find_zone(zone->get_string()) : nullptr;
}

// From the rows the core syncs for the branch: its own settings row, then its tills (each
// carries its branch's zone), newest first; twenty tills are enough to find one.
const date::time_zone *synced_branch_zone(Store &store, std::string_view branch_id)
{
    if (branch_id.empty())
        return nullptr;
    std::vector<std::string> texts;
    try {
        auto l = store.lock();
        auto &st = l.cached(
            "SELECT data FROM (SELECT 0 AS source, seq, data FROM sync_rows WHERE branch_id=?1 "
            "AND type='branch_settings' AND id=?1 UNION ALL SELECT 1, seq, data FROM sync_rows "
            "WHERE branch_id=?1 AND type='till') ORDER BY source, seq DESC LIMIT 21");
        st.reset();
        st.bind(1, std::string(branch_id));
        while (st.executeStep())
            texts.push_back(st.getColumn(0).getString());
        st.reset();
    } catch (const std::exception &) {
        return nullptr;
    }
    for (const auto &text : texts)
        if (const auto *zone = zone_of_row(text))
            return zone;
    return nullptr;
}

} // namespace

const date::time_zone *timefmt_branch_tz(Store &store, std::string_view branch_id)
{
    if (const auto *zone = synced_branch_zone(store, branch_id))
        return zone;
    if (auto name = store.kv_get("branch_tz"); name && *name)
        if (const auto *zone = base::find_zone(**name))
            return zone;
    if (!fallback_told.exchange(true))
        (void)obs_record_event("timefmt.fallback_tz", 2,
                               "no cached branch timezone; using Africa/Cairo");
    return base::find_zone("Africa/Cairo");
}

void timefmt_fallback_reset_for_tests()
{
    fallback_told.store(false);
}

} // namespace velto::core
