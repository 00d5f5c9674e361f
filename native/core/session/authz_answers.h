// The service's answers about what the signed-in person may do: the permission items of
// "GET /auth/permissions" and the authorisation of "GET /authz/me", read by the record layer
// from the answer's text, the two calls over the call frame, and what the session keeps of
// them. Also the till report's order number range, a record of the same family. Plain values
// and tasks; any thread.
#pragma once

#include "core/net/api_call.h"
#include "core/session/state.h"

#include "authz/snapshot.h"
#include "base/async_runtime.h"
#include "base/error.h"
#include "base/json_record.h"
#include "base/uuid.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// Members of every record below in the byte order of their keys (the order of the array form).
struct UserPermissionItem
{
    std::string action;
    bool granted = false;
    std::string resource;
    friend bool operator==(const UserPermissionItem &, const UserPermissionItem &) = default;
};

struct LimitsView
{
    base::json::Presence<int64_t> max_age_minutes;
    base::json::Presence<int64_t> max_amount;
    base::json::Presence<int64_t> max_percent;
    base::json::Presence<int64_t> max_value;
    base::json::Presence<bool> own;
    friend bool operator==(const LimitsView &, const LimitsView &) = default;
};

struct OrderNumberRange
{
    base::json::Presence<std::string> device_code;
    base::json::Presence<int32_t> first;
    base::json::Presence<int32_t> last;
    friend bool operator==(const OrderNumberRange &, const OrderNumberRange &) = default;
};

struct AuthPermissionsResponse
{
    std::vector<UserPermissionItem> permissions;
    friend bool operator==(const AuthPermissionsResponse &, const AuthPermissionsResponse &)
        = default;
};

struct MyAuthz
{
    std::vector<std::string> ask_manager;
    std::optional<base::Uuid> branch_id;
    std::vector<std::string> capabilities;
    int64_t epoch = 0;
    std::optional<std::vector<std::string>> everywhere;
    std::map<std::string, LimitsView> limits; // a key given twice keeps the later value
    bool owner = false;
    bool platform = false;
    std::vector<std::string> role_kinds; // any text, not checked against the roles
    uint32_t spec_version = 0;
    base::Uuid user_id;
    friend bool operator==(const MyAuthz &, const MyAuthz &) = default;
};

// Each from JSON text holding only that value; refusals carry the record layer's texts.
[[nodiscard]] base::Result<std::vector<UserPermissionItem>>
user_permission_items_from_json(std::string_view text);
[[nodiscard]] base::Result<std::map<std::string, LimitsView>>
limits_map_from_json(std::string_view text);
[[nodiscard]] base::Result<OrderNumberRange> order_number_range_from_json(std::string_view text);
[[nodiscard]] base::Result<AuthPermissionsResponse>
auth_permissions_response_from_json(std::string_view text);
[[nodiscard]] base::Result<MyAuthz> my_authz_from_json(std::string_view text);

// "GET /auth/permissions" and "GET /authz/me" (with "branch_id" only when given), sent once.
[[nodiscard]] base::Task<CallResult<AuthPermissionsResponse>> get_my_permissions(NetClient &net,
                                                                                 ApiConfig config);
[[nodiscard]] base::Task<CallResult<MyAuthz>> get_my_authz(NetClient &net, ApiConfig config,
                                                           std::optional<std::string> branch_id);
// The grants of the authorisation call; none on any failure of it.
[[nodiscard]] base::Task<std::optional<authz::AuthzGrants>>
net_fetch_authz_grants(NetClient &net, std::optional<std::string> branch_id);

// What the session keeps: the items in their order, none dropped; the capabilities, the asks
// for a manager, the owner flag and the limits (null bounds absent, "own" true only for true).
[[nodiscard]] std::vector<PermissionEntry>
permission_entries_of(const std::vector<UserPermissionItem> &items);
[[nodiscard]] authz::AuthzGrants authz_grants_of(const MyAuthz &answer);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::UserPermissionItem>
{
    using T = core::UserPermissionItem;
    static constexpr std::string_view name = "UserPermissionItem";
    static constexpr auto fields
        = std::make_tuple(required("action", &T::action), required("granted", &T::granted),
                          required("resource", &T::resource));
};

template<> struct Record<core::LimitsView>
{
    using T = core::LimitsView;
    static constexpr std::string_view name = "LimitsView";
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields = std::make_tuple(
        field("max_age_minutes", &T::max_age_minutes, kTri),
        field("max_amount", &T::max_amount, kTri), field("max_percent", &T::max_percent, kTri),
        field("max_value", &T::max_value, kTri), field("own", &T::own, kTri));
};

template<> struct Record<core::OrderNumberRange>
{
    using T = core::OrderNumberRange;
    static constexpr std::string_view name = "OrderNumberRange";
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields
        = std::make_tuple(field("device_code", &T::device_code, kTri),
                          field("first", &T::first, kTri), field("last", &T::last, kTri));
};

template<> struct Record<core::AuthPermissionsResponse>
{
    using T = core::AuthPermissionsResponse;
    static constexpr std::string_view name = "AuthPermissionsResponse";
    static constexpr auto fields = std::make_tuple(required("permissions", &T::permissions));
};

template<> struct Record<core::MyAuthz>
{
    using T = core::MyAuthz;
    static constexpr std::string_view name = "MyAuthz";
    static constexpr auto fields = std::make_tuple(
        required("ask_manager", &T::ask_manager), in_array("branch_id", &T::branch_id),
        required("capabilities", &T::capabilities), required("epoch", &T::epoch),
        in_array("everywhere", &T::everywhere), required("limits", &T::limits),
        required("owner", &T::owner), required("platform", &T::platform),
        required("role_kinds", &T::role_kinds), required("spec_version", &T::spec_version),
        required("user_id", &T::user_id));
};

} // namespace velto::base::json
