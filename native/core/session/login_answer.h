// The service's sign-in answer and the user and tax policy records it carries, read by the
// record layer straight from the answer's text: unknown keys skipped, a repeated key refused,
// required and three-state members kept apart, the array form read. Plain values; any thread.
#pragma once

#include "core/ledger/till_brief.h"

#include "base/error.h"
#include "base/json_record.h"
#include "base/uuid.h"

#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

// Members in the byte order of their keys (the order of the array form too).
struct UserPublic
{
    base::json::Presence<base::Uuid> branch_id;
    base::json::Presence<std::string> email;
    base::Uuid id;
    bool is_active = false;
    std::string name;
    base::json::Presence<base::Uuid> org_id;
    base::json::Presence<std::string> phone;
    // Kept as text, not one of the six roles: a role the service adds later must not make every
    // sign-in fail. Read from a string or the one-member {"role":null} spelling.
    std::string role;
    friend bool operator==(const UserPublic &, const UserPublic &) = default;
};

// The rates are fractions, kept as read (no rounding, no range check).
struct TaxPolicyPublic
{
    double service_charge_rate = 0;
    bool service_charge_taxable = false;
    bool tax_inclusive = false;
    double tax_rate = 0;
    friend bool operator==(const TaxPolicyPublic &, const TaxPolicyPublic &) = default;
};

struct LoginResponse
{
    std::string currency_code;
    std::optional<TillBrief> open_till; // read and checked, not kept
    std::optional<bool> require_table_for_orders;
    TaxPolicyPublic tax_policy;
    double tax_rate = 0; // read and checked, not kept
    std::string token;
    UserPublic user;
    friend bool operator==(const LoginResponse &, const LoginResponse &) = default;
};

// Each from JSON text holding only that value; refusals carry the record layer's texts.
[[nodiscard]] base::Result<UserPublic> user_public_from_json(std::string_view text);
[[nodiscard]] base::Result<TaxPolicyPublic> tax_policy_public_from_json(std::string_view text);
[[nodiscard]] base::Result<LoginResponse> login_response_from_json(std::string_view text);

// A role's text from a string, or from an object whose one member is the role with null.
struct RoleText
{
    static constexpr std::string_view expecting = "string or map";
    template<class Src> static void read(Src &src, std::string &out)
    {
        using base::json::Kind;
        const Kind kind = src.peek();
        if (kind == Kind::String) {
            base::json::Codec<std::string>::read(src, out);
            return;
        }
        if (kind != Kind::Object)
            src.invalid_type(expecting);
        src.begin_object();
        bool first = true;
        std::string_view key;
        std::string scratch;
        if (!src.next_key(first, key, scratch))
            src.fail("invalid value: map, expected map with a single key");
        std::string name(key);
        if (src.peek() != Kind::Null)
            src.invalid_type("unit variant");
        src.read_null();
        if (src.next_key(first, key, scratch))
            src.fail("invalid value: map, expected map with a single key");
        out = std::move(name);
    }
    static void write(base::json::Writer &w, const std::string &v) { w.string(v); }
};

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::UserPublic>
{
    using T = core::UserPublic;
    static constexpr std::string_view name = "UserPublic";
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields = std::make_tuple(
        field("branch_id", &T::branch_id, kTri), field("email", &T::email, kTri),
        required("id", &T::id), required("is_active", &T::is_active), required("name", &T::name),
        field("org_id", &T::org_id, kTri), field("phone", &T::phone, kTri),
        custom_field<core::RoleText>("role", &T::role, true));
};

template<> struct Record<core::TaxPolicyPublic>
{
    using T = core::TaxPolicyPublic;
    static constexpr std::string_view name = "TaxPolicyPublic";
    static constexpr auto fields = std::make_tuple(
        required("service_charge_rate", &T::service_charge_rate),
        required("service_charge_taxable", &T::service_charge_taxable),
        required("tax_inclusive", &T::tax_inclusive), required("tax_rate", &T::tax_rate));
};

template<> struct Record<core::LoginResponse>
{
    using T = core::LoginResponse;
    static constexpr std::string_view name = "LoginResponse";
    static constexpr auto fields = std::make_tuple(
        required("currency_code", &T::currency_code),
        field("open_till", &T::open_till, Skip::IfAbsent),
        field("require_table_for_orders", &T::require_table_for_orders, Skip::IfAbsent),
        required("tax_policy", &T::tax_policy), required("tax_rate", &T::tax_rate),
        required("token", &T::token), required("user", &T::user));
};

} // namespace velto::base::json
