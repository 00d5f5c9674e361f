#include "core/session/sign_in.h"

#include "core/net/api_call.h"
#include "core/session/core.h"
#include "core/session/lifecycle.h"
#include "core/session/login_answer.h"
#include "core/store/stored_json.h"

#include "base/json_reader.h"
#include "base/text_utf8.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <array>

namespace velto::core {

namespace json = boost::json;

namespace {

std::vector<std::string> text_list_of(const json::object &o, const char *key)
{
    std::vector<std::string> out;
    if (const auto *v = o.if_contains(key); v && v->is_array())
        for (const auto &e : v->get_array())
            if (e.is_string())
                out.emplace_back(e.get_string());
    return out;
}

authz::Limits limits_of(const json::value &v)
{
    authz::Limits limits;
    if (!v.is_object())
        return limits;
    const auto &o = v.get_object();
    const std::pair<const char *, std::optional<int64_t> *> fields[]
        = {{"max_amount", &limits.max_amount},
           {"max_percent", &limits.max_percent},
           {"max_value", &limits.max_value},
           {"max_age_minutes", &limits.max_age_minutes}};
    for (const auto &[key, slot] : fields)
        if (const auto *m = o.if_contains(key); m && m->is_int64())
            *slot = m->get_int64();
    if (const auto *own = o.if_contains("own"); own && own->is_bool())
        limits.own = own->get_bool();
    return limits;
}

} // namespace

CoreResult<std::string> login_request_build(const std::string &email, const std::string &password,
                                            const std::optional<std::string> &org_id)
{
    const std::string e(base::trim_white_space(email));
    if (e.empty())
        return tl::unexpected(CoreError::invalid("email", "is required"));
    const std::string p(base::trim_white_space(password));
    if (p.empty())
        return tl::unexpected(CoreError::invalid("password", "is required"));
    std::optional<std::string> org;
    if (org_id) {
        const std::string trimmed(base::trim_white_space(*org_id));
        if (!trimmed.empty()) {
            const auto uuid = base::Uuid::parse(trimmed);
            if (!uuid)
                return tl::unexpected(CoreError::invalid("org_id", "not a valid uuid"));
            org = uuid->hyphenated();
        }
    }
    json::object body;
    body["email"] = e;
    if (org)
        body["org_id"] = *org;
    body["password"] = p;
    return json::serialize(body);
}

CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body)
{
    auto answer = login_response_from_json(
        std::string_view(reinterpret_cast<const char *>(body.data()), body.size()));
    if (!answer)
        return tl::unexpected(CoreError::internal("decode: " + answer.error().message()));
    SessionState state;
    state.token = std::move(answer->token);
    SessionSnapshot &s = state.snapshot;
    const UserPublic &user = answer->user;
    s.user_id = user.id.hyphenated();
    s.display_name = user.name;
    s.role = user.role;
    if (user.org_id.has_value())
        s.org_id = user.org_id.value().hyphenated();
    s.currency_code = std::move(answer->currency_code);
    const TaxPolicyPublic &policy = answer->tax_policy;
    s.service_charge_rate = policy.service_charge_rate;
    s.service_charge_taxable = policy.service_charge_taxable;
    s.tax_inclusive = policy.tax_inclusive;
    s.tax_rate = policy.tax_rate;
    s.require_table_for_orders = answer->require_table_for_orders.value_or(false);
    s.online = true;
    s.permissions_loaded = false;
    return state;
}

std::optional<authz::AuthzGrants> authz_grants_of_me(const json::value &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto &o = answer.get_object();
    const auto *caps = o.if_contains("capabilities");
    if (!caps || !caps->is_array())
        return std::nullopt;
    authz::AuthzGrants grants;
    grants.capabilities = text_list_of(o, "capabilities");
    grants.ask_manager = text_list_of(o, "ask_manager");
    if (const auto *limits = o.if_contains("limits"); limits && limits->is_object())
        for (const auto &member : limits->get_object())
            grants.limits[std::string(member.key())] = limits_of(member.value());
    if (const auto *owner = o.if_contains("owner"); owner && owner->is_bool())
        grants.owner = owner->get_bool();
    return grants;
}

base::Task<CoreResult<SessionSnapshot>> Core::sign_in(std::string email, std::string password,
                                                      std::optional<std::string> org_id)
{
    // Nothing leaves the device before the input is checked.
    auto body = login_request_build(email, password, org_id);
    if (!body)
        co_return tl::unexpected(body.error());
    // One sign-in at a time, so the token installed below always pairs with its own session.
    auto locking = sign_in_gate_.lock();
    auto gate = co_await std::move(locking);
    uint64_t sign_outs = 0;
    {
        std::lock_guard g(sign_out_lock_);
        sign_outs = sign_outs_;
    }
    RawRequest request{"POST", "/auth/login", {}, {}, std::move(*body)};
    auto sending = net_.send(std::move(request));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->status < 200 || answer->status > 299)
        co_return tl::unexpected(net_error_from_response(answer->status, answer->body));
    auto state = session_state_of_login(answer->body);
    if (!state)
        co_return tl::unexpected(state.error());
    {
        // A sign-out while the answer was awaited wins: its token is never installed.
        std::lock_guard g(sign_out_lock_);
        if (sign_outs_ != sign_outs)
            co_return tl::unexpected(CoreError::auth("signed out while signing in"));
        net_.replace_token(state->token);
    }
    set_token_refused(false);
    // From here on the sign-in succeeds: the permissions and the grants are best effort.
    auto asking = api_get_json(net_, net_.api_config(), "/auth/permissions", {},
                               "models::AuthPermissionsResponse");
    auto permissions = co_await std::move(asking);
    if (permissions && permissions->is_object()) {
        if (const auto *items = permissions->get_object().if_contains("permissions");
            items && items->is_array()) {
            state->permissions = permission_entries_from_items(items->get_array());
            state->snapshot.permissions_loaded = true;
        }
    }
    auto fetching = api_get_json(net_, net_.api_config(), "/authz/me", {}, "models::MyAuthz");
    auto me = co_await std::move(fetching);
    if (me)
        state->authz = authz_grants_of_me(*me);
    SessionSnapshot copy = state->snapshot;
    {
        std::lock_guard g(sign_out_lock_);
        if (sign_outs_ != sign_outs)
            co_return tl::unexpected(CoreError::auth(
                "signed out while signing in")); // the sign-out already took the token back
        apply_login(std::move(*state));
    }
    start_scheduler();
    co_return copy;
}

void add_permission_items(SessionState &state, const std::vector<uint8_t> &body)
{
    boost::json::error_code ec;
    auto v = stored_json_parse(
        std::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    const json::array *items = nullptr;
    if (!ec && v.is_array())
        items = &v.get_array();
    else if (!ec && v.is_object())
        if (const auto *listed = v.get_object().if_contains("permissions");
            listed && listed->is_array())
            items = &listed->get_array();
    if (!items)
        return;
    auto entries = permission_entries_from_items(*items);
    state.permissions.insert(state.permissions.end(), entries.begin(), entries.end());
    state.snapshot.permissions_loaded = true;
}

} // namespace velto::core
