// The signed-in session as the core keeps it and stores it under "session:blob".
#pragma once

#include "authz/snapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct SessionSnapshot
{
    std::string user_id;
    std::string display_name;
    std::string role;
    std::optional<std::string> org_id;
    std::optional<std::string> branch_id;
    std::string currency_code;
    double tax_rate = 0;
    bool tax_inclusive = false;
    double service_charge_rate = 0;
    bool service_charge_taxable = false;
    bool require_table_for_orders = false;
    bool online = false;
    bool permissions_loaded = false;
    bool operator==(const SessionSnapshot &) const = default;
};

struct PermissionEntry
{
    std::string resource;
    std::string action;
    bool granted = false;
    bool operator==(const PermissionEntry &) const = default;
};

struct SessionState
{
    SessionSnapshot snapshot;
    std::vector<PermissionEntry> permissions;
    std::optional<std::string> token;
    // The user's grants; none means no grants.
    std::optional<authz::AuthzGrants> authz;
};

std::string session_state_to_json(const SessionState &state);
// None when the text is not a valid session record (missing or mistyped key, a key given
// twice, or anything but white space after the object).
std::optional<SessionState> session_state_from_json(std::string_view text);
bool session_has_permission(const SessionState &state, std::string_view resource,
                            std::string_view action);

} // namespace velto::core
