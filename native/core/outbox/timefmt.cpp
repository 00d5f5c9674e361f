#include "core/outbox/timefmt.h"

#include "core/obs/obs.h"
#include "core/outbox/support.h"
#include "core/store/store.h"

#include "base/time_rfc3339.h"

#include <atomic>

namespace velto::core {

namespace {

const date::time_zone *synced_branch_zone(Store &store, std::string_view branch_id)
{
    if (branch_id.empty())
        return nullptr;
    CoreResult<std::vector<boost::json::value>> branches;
    {
        auto l = store.lock();
        branches = sulvane_table_rows(l.db(), "sulvane_branches");
    }
    if (!branches)
        return nullptr;
    for (const auto &branch : *branches) {
        const auto *object = branch.if_object();
        if (!object)
            continue;
        const auto *id = object->if_contains("id");
        if (!id || !id->is_string() || id->get_string() != branch_id)
            continue;
        const auto *zone = object->if_contains("timezone");
        return zone && zone->is_string() ? base::find_zone(zone->get_string()) : nullptr;
    }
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
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        (void)obs_record_event("timefmt.fallback_tz", 2,
                               "no cached branch timezone; using Africa/Cairo");
    return base::find_zone("Africa/Cairo");
}

} // namespace velto::core
