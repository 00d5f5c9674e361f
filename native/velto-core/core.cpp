/*
 * Keeps the signed-in session, the active scope and the locale in memory, and drives the store and
 * the network client around them. Signing in decodes the login answer, adds the permission list,
 * saves the session as a blob and only then publishes it; a later start reads the same blob back,
 * and logout clears memory, client and store. Raw requests take their scope headers from the
 * active scope and may refresh the token on the way. Session, scope, locale and staff device each
 * have their own lock, and no lock is held across a store call or a co_await.
 */
#include "velto-core/core.h"

#include "velto-core/store/store_core_open.h"

#include "velto-core/i18n/i18n_translate.h"

#include <boost/json.hpp>

#include <chrono>
#include <filesystem>
#include <system_error>

// GCC 12 at -O2 takes Asio's own coroutine frame allocator and its sized delete for a
// mismatched pair (a false positive); the frames are allocated and freed by Asio alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace velto::native {

namespace json = boost::json;

namespace {

// The constructor reads this key and set_active_scope writes it; a changed value would leave
// scopes already saved on devices unread.
constexpr const char *kScopeKey = "dashboard:active_scope";

// Strips ASCII whitespace from both ends and keeps what lies inside: for "  a b " the first kept
// index is 2 and the last is 4, so substr(2, 3) gives "a b". Blank or empty input gives an empty
// string.
std::string core_trim(const std::string &s)
{
    const auto a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(a, b - a + 1);
}

// Wall-clock time, so the token expiry checks that use it follow the device clock, including any
// jump when that clock is changed.
int64_t core_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Both keys are written even when unset, for example {"org_id":"o1","branch_id":null}, because
// active_scope_from_json refuses text that lacks either one.
std::string active_scope_json(const ActiveScope &scope)
{
    json::object o;
    o["org_id"] = scope.org_id ? json::value(*scope.org_id) : json::value(nullptr);
    o["branch_id"] = scope.branch_id ? json::value(*scope.branch_id) : json::value(nullptr);
    return json::serialize(o);
}

// Strict reader for the form above: bad JSON, a missing key, or a value that is neither string nor
// null discards the whole scope instead of yielding half of it. {"org_id":"o1"} alone is refused.
// Additional keys are ignored.
std::optional<ActiveScope> active_scope_from_json(const std::string &text)
{
    // With an error code passed in, parse reports malformed text through ec instead of throwing,
    // which matters because the Core constructor calls this on stored text.
    json::error_code ec;
    auto v = json::parse(text, ec);
    if (ec || !v.is_object())
        return std::nullopt;
    ActiveScope scope;
    for (const char *key : {"org_id", "branch_id"}) {
        auto it = v.get_object().find(key);
        if (it == v.get_object().end())
            return std::nullopt;
        // Stays empty for a JSON null, which is how an unset id comes back from storage.
        std::optional<std::string> value;
        if (it->value().is_string())
            value = std::string(it->value().get_string());
        else if (!it->value().is_null())
            return std::nullopt;
        (std::string_view(key) == "org_id" ? scope.org_id : scope.branch_id) = value;
    }
    return scope;
}

bool locale_is_rtl(const std::string &locale) { return is_rtl_locale(locale); }

// The body must use the member store_, since the parameter has already been moved from. Stored
// text that does not parse leaves scope_ empty, the same as no stored scope. No lock is taken
// because no other thread can hold the object yet.
Core::Core(std::shared_ptr<Store> store, const CoreConfig &config)
    : store_(std::move(store)), net_(config.base_url, config.client_version), locale_(config.lang)
{
    // The last scope the app set survives a restart.
    if (auto stored = store_->kv_get(kScopeKey); stored && *stored)
        scope_ = active_scope_from_json(**stored);
}

CoreResult<std::shared_ptr<Core>> Core::open(const CoreConfig &config)
{
    if (!config.db_path.empty()) {
        std::error_code ec;
        // A bare file name such as "a.db" has an empty parent, so there is no directory to create.
        // The error-code overload keeps create_directories from throwing on a file system error;
        // whether open succeeds is decided by opening the store.
        const auto parent = std::filesystem::path(config.db_path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
    }
    // The store makes its files owner-only: the session and the offline answers are the
    // user's alone.
    auto store = core_open_store(config.db_path);
    if (!store)
        return tl::unexpected(store.error());
    return std::make_shared<Core>(std::move(*store), config);
}

// Hands out a copy made under the lock, so the caller can keep it while another thread signs out.
// The token lives in SessionState beside the snapshot and is not part of what is returned.
std::optional<SessionSnapshot> Core::current_session() const
{
    std::shared_lock g(session_lock_);
    if (!session_)
        return std::nullopt;
    return session_->snapshot;
}

bool Core::is_authenticated() const
{
    std::shared_lock g(session_lock_);
    return session_.has_value();
}

bool Core::has_permission(const std::string &resource, const std::string &action) const
{
    std::shared_lock g(session_lock_);
    // The test of session_ comes first, so a signed-out core answers false and never dereferences
    // an empty optional.
    return session_ && session_has_permission(*session_, resource, action);
}

// Called on both restore and login, before the session is published. Despite its name, migrated
// also becomes true when the read succeeds and no legacy value exists, so a store with nothing to
// move still gets its active user recorded. A failed read, put or delete leaves the active user
// key untouched.
void Core::migrate_and_mark_active_user(const std::string &user_id)
{
    // Legacy "current_shift" moves to a "device_till:" key, then goes.
    bool migrated = false;
    if (auto shift = store_->kv_get("current_shift"); shift) {
        migrated = true;
        if (*shift) {
            // The copy is written before the old key is deleted, so a failure between the two
            // leaves the value in place and the next call tries again.
            if (!store_->kv_put("device_till:current_shift", **shift) ||
                !store_->kv_delete("current_shift"))
                migrated = false;
        }
    }
    if (!migrated)
        return;
    if (!user_id.empty())
        (void)store_->kv_put("till:active_user", user_id);
    else
        (void)store_->kv_delete("till:active_user");
}

// Rebuilds the session from the saved blob without a network request. A missing or undecodable
// blob returns nullopt before the client or the in-memory session is touched. Otherwise the client
// gets its token and device first and session_ is set last, so a reader that sees the restored
// session finds the client already prepared.
std::optional<SessionSnapshot> Core::restore_session_cached()
{
    auto blob = store_->blob_get("session:blob");
    if (!blob || !*blob)
        return std::nullopt;
    const std::vector<uint8_t> &bytes = **blob;
    (void)store_->blob_put("session:blob", bytes);
    auto state = session_state_from_json(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    if (!state)
        return std::nullopt;
    net_.replace_token(state->token);
    if (auto device = store_->blob_get("staff:device"); device && *device) {
        std::string text((**device).begin(), (**device).end());
        (void)net_.replace_staff_device(text);
        std::lock_guard g(staff_device_lock_);
        staff_device_ = text;
    }
    if (net_.staff_device()) {
        auto expiry = store_->kv_get("staff:token_expires_at");
        // A failed read and an absent key both reach the client as nullopt.
        net_.store_token_expiry(expiry ? *expiry : std::nullopt);
    }
    // Copied before the state is moved into session_ below; the caller gets this copy without
    // needing the lock again.
    SessionSnapshot copy = state->snapshot;
    migrate_and_mark_active_user(copy.user_id);
    std::unique_lock g(session_lock_);
    session_ = std::move(*state);
    return copy;
}

void Core::apply_login(SessionState state)
{
    // Serialized before the move at the end, which leaves state unusable. The same text format is
    // read back by restore_session_cached.
    const std::string text = session_state_to_json(state);
    (void)store_->blob_put("session:blob", std::vector<uint8_t>(text.begin(), text.end()));
    migrate_and_mark_active_user(state.snapshot.user_id);
    std::unique_lock g(session_lock_);
    session_ = std::move(state);
}

// Drops the session in memory first, so is_authenticated turns false before the slower store work
// begins. The inner blocks release each lock before the client or the store is called.
CoreResult<void> Core::logout(bool clear_outbox)
{
    {
        std::unique_lock g(session_lock_);
        session_.reset();
    }
    net_.replace_token(std::nullopt);
    (void)net_.replace_staff_device(std::nullopt);
    {
        std::lock_guard g(staff_device_lock_);
        staff_device_.reset();
    }
    (void)store_->blob_delete("session:blob");
    (void)store_->blob_delete("staff:device");
    (void)store_->kv_put("staff:token_expires_at", "");
    (void)store_->kv_delete("till:active_user");
    // This core keeps no command outbox of its own, so there is nothing to clear.
    (void)clear_outbox;
    // The deleted token must not outlive the sign-out in the write-ahead log.
    (void)store_->checkpoint();
    // The results of the store calls above are discarded, so callers get success even when a
    // delete did not go through.
    return {};
}

// Needs both the stored snapshot and the stored keys; a failed read or an absent value of either
// gives nullopt, as does a snapshot that verified_snapshot_body does not accept.
std::optional<authz::SnapshotBody> Core::load_verified_snapshot(std::string_view branch_id,
                                                                std::string_view device_id,
                                                                std::int64_t now_unix_seconds) const
{
    const auto snapshot = store_->kv_get("authz:snapshot");
    const auto keys = store_->kv_get("authz:keys");
    if (!snapshot || !*snapshot || !keys || !*keys)
        return std::nullopt;
    // The braces take the device before the branch, the reverse of this method's own parameters.
    // Both are string views, so swapping them would still compile.
    return authz::verified_snapshot_body(**snapshot, **keys,
                                         {device_id, branch_id, now_unix_seconds});
}

// Replaces the session's grants with those the stored snapshot holds for the same user. The user
// id is copied under a shared lock, the snapshot is read with no lock held, and the session is
// checked again before it is changed. False means that the grants were left as they were.
bool Core::refresh_authz_from_snapshot(std::string_view branch_id, std::string_view device_id,
                                       std::int64_t now_unix_seconds,
                                       std::optional<std::int64_t> authz_epoch)
{
    std::string user_id;
    {
        std::shared_lock g(session_lock_);
        if (!session_)
            return false;
        user_id = session_->snapshot.user_id;
    }
    const auto body = load_verified_snapshot(branch_id, device_id, now_unix_seconds);
    // The epoch is a lower bound: with authz_epoch 5, a snapshot at org_epoch 4 is refused and one
    // at 5 or 6 passes. Without authz_epoch the check is skipped.
    if (!body || (authz_epoch && body->org_epoch < *authz_epoch))
        return false;
    auto grants = authz::grants_from_snapshot_user(*body, user_id);
    if (!grants)
        return false;
    std::string text;
    {
        std::unique_lock g(session_lock_);
        // The session may have changed hands while the snapshot was read.
        if (!session_ || session_->snapshot.user_id != user_id)
            return false;
        session_->authz = std::move(*grants);
        // Serialized while the lock is still held, so the text matches exactly the session that
        // was just changed; the store write waits until the lock is released.
        text = session_state_to_json(*session_);
    }
    (void)store_->blob_put("session:blob", std::vector<uint8_t>(text.begin(), text.end()));
    return true;
}

std::optional<ActiveScope> Core::active_scope() const
{
    std::shared_lock g(scope_lock_);
    return scope_;
}

// The new scope takes effect in memory even if the store write fails; in that case it is not there
// to be loaded at the next start.
void Core::set_active_scope(ActiveScope scope)
{
    (void)store_->kv_put(kScopeKey, active_scope_json(scope));
    std::unique_lock g(scope_lock_);
    scope_ = std::move(scope);
}

// Returns a copy, so is_rtl and tr work on their own string and do not hold the lock while they
// look things up.
std::string Core::locale() const
{
    std::shared_lock g(locale_lock_);
    return locale_;
}

void Core::set_locale(std::string locale)
{
    std::unique_lock g(locale_lock_);
    locale_ = std::move(locale);
}

bool Core::is_rtl() const { return locale_is_rtl(locale()); }

std::string Core::tr(const std::string &key) const { return core_translate(locale(), key); }

// Adds X-Org-Id and X-Branch-Id from the active scope. A header the caller has already set wins,
// whatever its case: "x-org-id" in the request suppresses X-Org-Id. With no active scope the
// request is left unchanged.
void Core::add_scope_headers(RawRequest &request) const
{
    const auto scope = active_scope();
    if (!scope)
        return;
    auto has_header = [&request](std::string_view name) {
        for (const auto &[k, v] : request.headers) {
            // The size test has to come first, because this form of std::equal gets no end for
            // name and would read past a shorter one.
            if (k.size() == name.size() &&
                std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                    // std::tolower is undefined for negative values other than EOF, so a plain
                    // char has to go through unsigned char.
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                return true;
        }
        return false;
    };
    if (scope->org_id) {
        // An id of " 42 " is sent as "42", and a blank one sends no header at all rather than an
        // empty one.
        const std::string v = core_trim(*scope->org_id);
        if (!v.empty() && !has_header("X-Org-Id"))
            request.headers.emplace_back("X-Org-Id", v);
    }
    if (scope->branch_id) {
        const std::string v = core_trim(*scope->branch_id);
        if (!v.empty() && !has_header("X-Branch-Id"))
            request.headers.emplace_back("X-Branch-Id", v);
    }
}

// Takes the request by value so that the coroutine frame owns it across each suspension. It sends
// once, or twice when a staff token was refused as expired, and an HTTP error status comes back as
// an ordinary answer.
base::Task<CoreResult<RawAnswer>> Core::api_raw_execute(RawRequest request)
{
    add_scope_headers(request);
    // Refreshes ahead of time when the token is known to have expired. The outcome is ignored on
    // purpose of flow: the request is sent either way, and the server's answer decides.
    if (net_.token_expired(core_now_ms())) {
        auto refreshing = net_.refresh_token(net_.token(), core_now_ms());
        (void)co_await std::move(refreshing);
    }
    // Read before sending, because another request may replace the client's token while this one
    // is in flight; the refresh below must name the token that was actually refused.
    const std::optional<std::string> sent_token = net_.token();
    auto sending = net_.send(request);
    auto answer = co_await std::move(sending);
    // A token refused as expired is refreshed once and the request sent again; when the
    // refresh fails the first answer stands.
    if (answer && answer->status == 401 && net_.staff_device()
        && error_body_code(answer->body) == "TOKEN_EXPIRED") {
        // Reached only for a 401 with a staff device set and the code TOKEN_EXPIRED. Any other
        // 401, such as one for missing rights, goes back to the caller unchanged.
        auto refreshing = net_.refresh_token(sent_token, core_now_ms());
        if (co_await std::move(refreshing)) {
            // The request can be moved now, as this is its last use. The second answer is returned
            // as it is, even if it is another 401, so there is no retry loop.
            auto resending = net_.send(std::move(request));
            co_return co_await std::move(resending);
        }
    }
    co_return answer;
}

// Blank credentials are refused before anything is sent. A failure up to and including decoding
// the login answer leaves the current session and token as they were.
base::Task<CoreResult<SessionSnapshot>> Core::sign_in(std::string email, std::string password,
                                                      std::optional<std::string> org_id)
{
    const std::string e = core_trim(email);
    if (e.empty())
        co_return tl::unexpected(CoreError::invalid("email", "is required"));
    const std::string p = core_trim(password);
    if (p.empty())
        co_return tl::unexpected(CoreError::invalid("password", "is required"));
    json::object body;
    body["email"] = e;
    // A missing or blank organisation is left out of the body instead of being sent as an empty
    // string.
    if (org_id && !core_trim(*org_id).empty())
        body["org_id"] = core_trim(*org_id);
    body["password"] = p;
    // Goes straight to net_.send rather than through api_raw_execute, so a login carries no scope
    // headers and triggers no token refresh.
    RawRequest request{"POST", "/auth/login", {}, {}, json::serialize(body)};
    auto sending = net_.send(std::move(request));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->status < 200 || answer->status > 299)
        co_return tl::unexpected(net_error_from_response(answer->status, answer->body));
    auto state = session_state_of_login(answer->body);
    if (!state)
        co_return tl::unexpected(state.error());
    // Must come before the permissions request, which belongs to the new sign-in and not to
    // whatever token the client held before.
    net_.replace_token(state->token);
    // The permission list is best effort: a failure leaves the built-in set in force.
    RawRequest perms{"GET", "/auth/permissions", {}, {}, {}};
    auto asking = net_.send(std::move(perms));
    auto permissions = co_await std::move(asking);
    if (permissions && permissions->status >= 200 && permissions->status <= 299)
        add_permission_items(*state, permissions->body);
    // Taken after the permissions step so that it carries permissions_loaded, and before the move
    // that empties state. Other threads first see the session in apply_login, with its permissions
    // already in it.
    SessionSnapshot copy = state->snapshot;
    apply_login(std::move(*state));
    co_return copy;
}

// Decodes a login answer in which token, currency_code and the user's id, name and role are
// required. For these, at and the as_ accessors throw on a missing key or wrong type, and the
// catch turns that into a "decode: " error, so no half-filled state is returned. The find checks
// mark the optional parts.
CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body)
{
    json::error_code ec;
    auto v = json::parse(json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    // ec is clear when the text is valid JSON of another kind, so an answer of [] is reported as
    // "decode: not an object".
    if (ec || !v.is_object())
        return tl::unexpected(CoreError::internal("decode: " + (ec ? ec.message() : std::string("not an object"))));
    try {
        const auto &o = v.get_object();
        const auto &user = o.at("user").as_object();
        SessionState state;
        state.token = std::string(o.at("token").as_string());
        SessionSnapshot &s = state.snapshot;
        s.user_id = std::string(user.at("id").as_string());
        s.display_name = std::string(user.at("name").as_string());
        s.role = std::string(user.at("role").as_string());
        if (auto it = user.find("org_id"); it != user.end() && it->value().is_string())
            s.org_id = std::string(it->value().get_string());
        // A pinned teller or branch manager keeps the branch even when the later "me" fails.
        if (auto it = user.find("branch_id"); it != user.end() && it->value().is_string())
            s.branch_id = std::string(it->value().get_string());
        s.currency_code = std::string(o.at("currency_code").as_string());
        // The policy as a whole may be absent or null, but once it is an object all four of its
        // fields are required, and a missing one fails the login.
        if (auto it = o.find("tax_policy"); it != o.end() && it->value().is_object()) {
            const auto &tp = it->value().get_object();
            // to_number also accepts a rate written as a JSON integer, such as 14, where as_double
            // would throw.
            s.tax_rate = tp.at("tax_rate").to_number<double>();
            s.tax_inclusive = tp.at("tax_inclusive").as_bool();
            s.service_charge_rate = tp.at("service_charge_rate").to_number<double>();
            s.service_charge_taxable = tp.at("service_charge_taxable").as_bool();
        }
        if (auto it = o.find("require_table_for_orders"); it != o.end() && it->value().is_bool())
            s.require_table_for_orders = it->value().get_bool();
        s.online = true;
        return state;
    } catch (const std::exception &ex) {
        return tl::unexpected(CoreError::internal(std::string("decode: ") + ex.what()));
    }
}

// Accepts either a bare array or an object with a "permissions" array. Entries are appended to
// those already in state, with no check for duplicates.
void add_permission_items(SessionState &state, const std::vector<uint8_t> &body)
{
    json::error_code ec;
    auto v = json::parse(json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    // Points into v, so v has to stay alive and unmodified until the loop is done.
    const json::array *items = nullptr;
    if (!ec && v.is_array())
        items = &v.get_array();
    else if (!ec && v.is_object() && v.get_object().contains("permissions")
             && v.get_object().at("permissions").is_array())
        items = &v.get_object().at("permissions").get_array();
    // An unreadable body returns here with permissions_loaded untouched, so it stays distinct from
    // a list that was read and found empty.
    if (!items)
        return;
    for (const auto &item : *items) {
        if (!item.is_object())
            continue;
        const auto &io = item.get_object();
        auto r = io.find("resource"), a = io.find("action"), g = io.find("granted");
        if (r == io.end() || a == io.end() || !r->value().is_string() || !a->value().is_string())
            continue;
        // A missing "granted" counts as granted, while a present one must be the boolean true:
        // false, null and "yes" all give false.
        const bool granted = g == io.end() || (g->value().is_bool() && g->value().get_bool());
        state.permissions.push_back({std::string(r->value().get_string()), std::string(a->value().get_string()),
                                     granted});
    }
    state.snapshot.permissions_loaded = true;
}

}  // namespace velto::native

#pragma GCC diagnostic pop
