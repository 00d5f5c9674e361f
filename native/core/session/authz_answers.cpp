/*
 * Turns the service's permission and authorisation answers into the values the session keeps. The
 * text readers and the two calls both rely on the record descriptions in the header for which
 * members must be present. A grants fetch runs the authorisation call, then reduces its answer to
 * grants. No state is kept between calls.
 */
#include "core/session/authz_answers.h"

namespace velto::core {

base::Result<std::vector<UserPermissionItem>> user_permission_items_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<UserPermissionItem>>(text);
}

base::Result<std::map<std::string, LimitsView>> limits_map_from_json(std::string_view text)
{
    return base::json::read_text<std::map<std::string, LimitsView>>(text);
}

base::Result<OrderNumberRange> order_number_range_from_json(std::string_view text)
{
    return base::json::read_text<OrderNumberRange>(text);
}

base::Result<AuthPermissionsResponse> auth_permissions_response_from_json(std::string_view text)
{
    return base::json::read_text<AuthPermissionsResponse>(text);
}

base::Result<MyAuthz> my_authz_from_json(std::string_view text)
{
    return base::json::read_text<MyAuthz>(text);
}

// The task holds the client by reference, so the client must outlive it; the config is its own
// copy.
base::Task<CallResult<AuthPermissionsResponse>> get_my_permissions(NetClient &net, ApiConfig config)
{
    auto asking = api_call_record<AuthPermissionsResponse>(
        net, std::move(config), "/auth/permissions", {}, "models::AuthPermissionsResponse");
    co_return co_await std::move(asking);
}

base::Task<CallResult<MyAuthz>> get_my_authz(NetClient &net, ApiConfig config,
                                             std::optional<std::string> branch_id)
{
    std::vector<TextPair> query;
    // An engaged but empty string is still sent as a parameter.
    if (branch_id)
        query.emplace_back("branch_id", std::move(*branch_id));
    auto asking = api_call_record<MyAuthz>(net, std::move(config), "/authz/me", std::move(query),
                                           "models::MyAuthz");
    co_return co_await std::move(asking);
}

base::Task<std::optional<authz::AuthzGrants>>
net_fetch_authz_grants(NetClient &net, std::optional<std::string> branch_id)
{
    auto asking = get_my_authz(net, net.api_config(), std::move(branch_id));
    auto answer = co_await std::move(asking);
    // The error is dropped here, so a caller can't tell a refusal from a lost connection, but can
    // tell either from an answer that grants nothing.
    if (!answer)
        co_return std::nullopt;
    co_return authz_grants_of(*answer);
}

std::vector<PermissionEntry> permission_entries_of(const std::vector<UserPermissionItem> &items)
{
    std::vector<PermissionEntry> entries;
    entries.reserve(items.size());
    // The entry is filled by position, resource first, unlike the item's own order: action "read",
    // granted false, resource "orders" becomes {"orders", "read", false}.
    for (const auto &item : items)
        entries.push_back({item.resource, item.action, item.granted});
    return entries;
}

authz::AuthzGrants authz_grants_of(const MyAuthz &answer)
{
    authz::AuthzGrants grants;
    grants.capabilities = answer.capabilities;
    grants.ask_manager = answer.ask_manager;
    grants.owner = answer.owner;
    for (const auto &[key, view] : answer.limits) {
        // Indexing creates the entry, so a key whose view has no bounds still appears in the
        // grants.
        authz::Limits &limit = grants.limits[key];
        limit.max_age_minutes = view.max_age_minutes.get();
        limit.max_amount = view.max_amount.get();
        limit.max_percent = view.max_percent.get();
        limit.max_value = view.max_value.get();
        limit.own = view.own.get().value_or(false);
    }
    return grants;
}

} // namespace velto::core
