/*
 * Reads a branch's stored sync rows and makes the signed-in user's permissions and grants from
 * them. Rows are copied out as text under the store lock and parsed after it is released; the
 * teller row whose id matches the session's user then yields permission entries and grants. These
 * replace the session's under the session lock, and the session is saved once that lock is free.
 * Last, the row's epoch goes to refresh_authz_from_snapshot, which may put the signed snapshot's
 * grants in their place.
 */
#include "core/session/authz_rows.h"

#include "core/session/core.h"
#include "core/store/store.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

#include <chrono>

namespace velto::core {

namespace json = boost::json;

namespace {

// A null pointer, which is what if_contains gives for an absent member, and a value that is not an
// array both give an empty list. Elements that are not texts are dropped: ["a", 3, "b"] gives a
// and b.
std::vector<std::string> texts_of(const json::value *value)
{
    std::vector<std::string> out;
    if (!value || !value->is_array())
        return out;
    for (const json::value &item : value->get_array())
        if (item.is_string())
            out.emplace_back(item.get_string());
    return out;
}

std::optional<int64_t> int64_of(const json::value *value)
{
    if (!value)
        return std::nullopt;
    // A number held as a double gives none even when it is whole, such as 10.0.
    if (value->is_int64())
        return value->get_int64();
    return std::nullopt; // a fraction, a text, or an unsigned past the signed range
}

} // namespace

CoreResult<std::vector<json::value>> sync_rows_of_type(Store &store, std::string_view branch_id,
                                                       std::string_view type)
{
    std::vector<std::pair<std::string, std::string>> texts;
    try {
        auto lock = store.lock();
        auto &st = lock.cached(
            "SELECT id, data FROM sync_rows WHERE branch_id = ?1 AND type = ?2 ORDER BY id");
        // The statement is cached and may still be mid-read if an earlier use threw, and SQLite
        // refuses to bind parameters until it is reset.
        st.reset();
        st.bind(1, std::string(branch_id));
        st.bind(2, std::string(type));
        while (st.executeStep())
            texts.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
        // Ends the read now; a cached statement left on a row would keep its read transaction
        // open.
        st.reset();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    std::vector<json::value> rows;
    rows.reserve(texts.size());
    for (const auto &[id, text] : texts) {
        json::error_code ec;
        json::value row = stored_json_parse(text, ec);
        if (!ec)
            rows.push_back(std::move(row));
        else
            store.log("warn", "synced rows: " + std::string(type) + " " + id
                                  + " skipped, it does not read: " + ec.message());
    }
    return rows;
}

// A value that is not an object gives default limits, not an error.
authz::Limits limits_from_json(const json::value &value)
{
    authz::Limits limits;
    const json::object *o = value.if_object();
    if (!o)
        return limits;
    limits.max_amount = int64_of(o->if_contains("max_amount"));
    limits.max_percent = int64_of(o->if_contains("max_percent"));
    limits.max_value = int64_of(o->if_contains("max_value"));
    limits.max_age_minutes = int64_of(o->if_contains("max_age_minutes"));
    const json::value *own = o->if_contains("own");
    limits.own = own && own->is_bool() && own->get_bool();
    return limits;
}

std::optional<authz::AuthzGrants> authz_grants_from_row(const json::object &row)
{
    // An empty array still gives grants, holding no capability, while a missing one gives none.
    // The difference matters in refresh_authz_at, where none can leave the session's earlier
    // grants in place.
    const json::value *capabilities = row.if_contains("capabilities");
    if (!capabilities || !capabilities->is_array())
        return std::nullopt;
    authz::AuthzGrants grants;
    grants.capabilities = texts_of(capabilities);
    grants.ask_manager = texts_of(row.if_contains("ask_manager"));
    if (const json::value *limits = row.if_contains("limits"); limits && limits->is_object())
        for (const auto &member : limits->get_object())
            grants.limits[std::string(member.key())] = limits_from_json(member.value());
    const json::value *owner = row.if_contains("is_owner");
    grants.owner = owner && owner->is_bool() && owner->get_bool();
    return grants;
}

// The action keeps any further colon: "orders:refund:own" gives resource "orders" and action
// "refund:own". Nothing checks for empty halves, so ":x" gives an empty resource.
std::vector<PermissionEntry> permission_entries_from_strings(const json::array &items)
{
    std::vector<PermissionEntry> out;
    for (const json::value &item : items) {
        if (!item.is_string())
            continue;
        const std::string_view text = item.get_string();
        const auto colon = text.find(':');
        if (colon == std::string_view::npos)
            continue;
        out.push_back(PermissionEntry{std::string(text.substr(0, colon)),
                                      std::string(text.substr(colon + 1)), true});
    }
    return out;
}

void Core::refresh_authz(std::string_view branch_id)
{
    refresh_authz_at(branch_id, std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
}

namespace {

// Whether the branch holds a synced row of that type and id, read or not.
CoreResult<bool> sync_row_present(Store &store, std::string_view branch_id, std::string_view type,
                                  const std::string &id)
{
    try {
        auto lock = store.lock();
        auto &st = lock.cached(
            "SELECT 1 FROM sync_rows WHERE branch_id = ?1 AND type = ?2 AND id = ?3 LIMIT 1");
        st.reset();
        st.bind(1, std::string(branch_id));
        st.bind(2, std::string(type));
        st.bind(3, id);
        const bool found = st.executeStep();
        st.reset();
        return found;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace

void Core::refresh_authz_at(std::string_view branch_id, int64_t now_unix_seconds)
{
    std::string user_id;
    {
        std::shared_lock g(session_lock_);
        if (!session_)
            return;
        // Copied so that the session lock is not held across the store reads; the id is compared
        // again before anything is installed.
        user_id = session_->snapshot.user_id;
    }
    std::optional<int64_t> row_epoch;
    // Without the rows nothing is known of the grants: nothing is written.
    const auto tellers = sync_rows_of_type(*store_, branch_id, "teller");
    // The snapshot step is skipped too: the row's epoch is unknown here, and passing none would
    // let a snapshot of any epoch through.
    if (!tellers)
        return;
    // Points into tellers, which must therefore outlive every use of it.
    const json::object *mine = nullptr;
    for (const json::value &row : *tellers) {
        const json::object *o = row.if_object();
        const json::value *id = o ? o->if_contains("id") : nullptr;
        if (id && id->is_string() && id->get_string() == user_id) {
            mine = o;
            break;
        }
    }
    std::optional<std::vector<PermissionEntry>> entries;
    std::optional<authz::AuthzGrants> grants;
    if (mine) {
        row_epoch = int64_of(mine->if_contains("authz_epoch"));
        grants = authz_grants_from_row(*mine);
        const json::value *permissions = mine->if_contains("permissions");
        if (permissions && permissions->is_array()) {
            entries = permission_entries_from_strings(permissions->get_array());
        } else {
            // Present but with no list that reads: as an empty list, and no grants kept from
            // before, or a revoked one would stay.
            entries.emplace();
            // Grants that did read from "capabilities" are kept even though the permission list
            // did not; only missing ones become empty.
            if (!grants)
                grants.emplace();
            log("warn", "permissions: the signed-in user's teller row gives no list; nothing "
                        "is granted from it");
        }
    } else if (auto present = sync_row_present(*store_, branch_id, "teller", user_id);
               present && *present) {
        // Reached when the row is stored but its text did not parse, or its own "id" member is not
        // the user's id. With no such row, or a failed lookup, entries stays unset and the session
        // keeps what it had.
        entries.emplace();
        grants.emplace();
        log("warn", "permissions: the signed-in user's teller row does not read; nothing is "
                    "granted from it");
    }
    if (entries) {
        std::string text;
        {
            std::unique_lock g(session_lock_);
            // A sign-out or another sign-in meanwhile leaves the new session alone.
            if (session_ && session_->snapshot.user_id == user_id) {
                session_->permissions = std::move(*entries);
                if (grants)
                    session_->authz = std::move(*grants);
                session_->snapshot.permissions_loaded = true;
                // Made under the lock so that the text matches the state just installed. It stays
                // empty when the session changed hands, and then nothing is saved.
                text = session_state_to_json(*session_);
            }
        }
        if (!text.empty())
            save_session_text(text);
    }
    (void)refresh_authz_from_snapshot(branch_id, lan_device_id(), now_unix_seconds, row_epoch);
}

} // namespace velto::core
