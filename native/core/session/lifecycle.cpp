/*
 * Moves the legacy till entry to its new key, turns service items into permission entries and
 * decides what a session may do. A capability comes from the session's grants, else from its
 * permissions or role. The terminal role rests on those capability checks once grants or
 * permissions are in, and on the role's name before that.
 */
#include "core/session/lifecycle.h"

#include "authz/catalogue.h"
#include "core/ledger/local_till.h"
#include "core/ledger/queries.h"
#include "core/ledger/till_record.h"
#include "core/session/capability.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

bool session_migrate_current_shift(Store &store)
{
    auto entry = store.kv_get("current_shift");
    if (!entry)
        return false;
    // No entry means nothing to move, so running this again after a success does no harm.
    if (!*entry)
        return true;
    // "null", or text that is no till record, only goes.
    if (auto record = till_record_from_text(**entry); record && !record->id.empty()) {
        // A till the ledger lacks (a failed read counts as lacking) is kept there first: the
        // entry was the device's only copy of it.
        auto held = ledger_read_till_row(store, record->id);
        if ((!held || !*held) && !ledger_store_local_till(store, *record))
            return false;
        // Written before the old entry is deleted: a failure here leaves that entry, so a later
        // run can start over from it.
        if (!record->teller_id.empty()
            && !store.kv_put("device_till:" + record->teller_id, record->id))
            return false;
    }
    return store.kv_delete("current_shift").has_value();
}

std::vector<PermissionEntry> permission_entries_from_items(const boost::json::array &items)
{
    std::vector<PermissionEntry> entries;
    for (const auto &item : items) {
        if (!item.is_object())
            continue;
        const auto &o = item.get_object();
        const auto *resource = o.if_contains("resource");
        const auto *action = o.if_contains("action");
        const auto *granted = o.if_contains("granted");
        if (!resource || !resource->is_string() || !action || !action->is_string())
            continue;
        entries.push_back({std::string(resource->get_string()), std::string(action->get_string()),
                           granted && granted->is_bool() && granted->get_bool()});
    }
    return entries;
}

std::optional<LegacyRole> legacy_role_parse(std::string_view text)
{
    if (text == "org_admin")
        return LegacyRole::org_admin;
    if (text == "branch_manager")
        return LegacyRole::branch_manager;
    if (text == "teller")
        return LegacyRole::teller;
    if (text == "waiter")
        return LegacyRole::waiter;
    if (text == "kitchen")
        return LegacyRole::kitchen;
    return std::nullopt;
}

bool session_has_capability(const SessionState &session, std::string_view key)
{
    const authz::Cap code = authz::cap_from_name(key);
    // An unknown key is refused even if the session's grants list it.
    if (code == 0)
        return false;
    // Grants, once present, decide alone: a key missing from them is refused without falling back
    // to permissions or role.
    if (session.authz) {
        const auto &held = session.authz->capabilities;
        return std::find(held.begin(), held.end(), key) != held.end();
    }
    if (const auto legacy = authz::cap_legacy_pair(code))
        return session_has_permission(session, legacy->resource, legacy->action);
    if (!session.snapshot.permissions_loaded)
        return false;
    const auto role = legacy_role_parse(session.snapshot.role);
    // One bit per role, at its enum value: a role of value 2 passes mask 4 (4 >> 2 is 1) and fails
    // mask 3 (3 >> 2 is 0).
    return role && (authz::cap_legacy_roles(code) >> static_cast<int>(*role)) & 1;
}

std::string session_terminal_role(const SessionState &session)
{
    if (session.authz || session.snapshot.permissions_loaded) {
        if (session_has_capability(session, "payments.take")
            || session_has_capability(session, "till.open"))
            return "teller";
        // Reached only without payments.take and till.open; a display reader that may also create
        // orders falls through to waiter.
        if (session_has_capability(session, "kitchen.display.read")
            && !session_has_capability(session, "orders.create"))
            return session_has_capability(session, "tickets.open") ? "waiter" : "kitchen";
        return "waiter";
    }
    if (session.snapshot.role == "waiter")
        return "waiter";
    if (session.snapshot.role == "kitchen")
        return "kitchen";
    // Before anything is loaded, other role names, such as org_admin, count as teller.
    return "teller";
}

} // namespace velto::core
