#include "core/session/sign_in.h"

#include "core/session/authz_answers.h"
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

namespace {} // namespace

CoreResult<std::string> login_request_build(const std::string &email, const std::string &password,
                                            const std::optional<std::string> &org_id)
{
    const std::string e(base::trim_white_space(email));
    if (e.empty())
        return tl::unexpected(CoreError::invalid("email", "is required"));
    const std::string p(base::trim_white_space(password));
    if (p.empty())
        return tl::unexpected(CoreError::invalid("password", "is required"));
    // The organisation is not trimmed: " <uuid>" and "  " are no UUIDs; only an empty one is none.
    std::optional<std::string> org;
    if (org_id && !org_id->empty()) {
        const auto uuid = base::Uuid::parse(*org_id);
        if (!uuid)
            return tl::unexpected(CoreError::invalid("org_id", "not a valid uuid"));
        org = uuid->hyphenated();
    }
    json::object body;
    body["email"] = e;
    if (org)
        body["org_id"] = *org;
    body["password"] = p;
    return json::serialize(body);
}

CoreResult<std::string> login_request_build_pin(const std::optional<std::string> &name,
                                                const std::optional<std::string> &pin,
                                                const std::optional<std::string> &branch_id)
{
    const std::string n(name ? base::trim_white_space(*name) : std::string_view());
    const std::string p(pin ? base::trim_white_space(*pin) : std::string_view());
    if (p.empty())
        return tl::unexpected(CoreError::invalid("pin", "is required"));
    const std::string b(branch_id ? base::trim_white_space(*branch_id) : std::string_view());
    if (b.empty())
        return tl::unexpected(CoreError::invalid("branch_id", "is required"));
    const auto branch = base::Uuid::parse(b);
    if (!branch)
        return tl::unexpected(CoreError::invalid("branch_id", "not a valid uuid"));
    json::object body;
    body["branch_id"] = branch->hyphenated();
    if (!n.empty())
        body["name"] = n;
    body["pin"] = p;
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
    auto asking = get_my_permissions(net_, net_.api_config());
    auto permissions = co_await std::move(asking);
    if (permissions) {
        state->permissions = permission_entries_of(permissions->permissions);
        state->snapshot.permissions_loaded = true;
    }
    auto fetching = net_fetch_authz_grants(net_, std::nullopt);
    state->authz = co_await std::move(fetching);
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

} // namespace velto::core
