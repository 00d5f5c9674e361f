/*
 * Builds the core over its store and keeps its session, grants, active scope and locale. Readers
 * copy or test state under a shared lock; writers swap it under a unique lock, with store writes
 * before or after, not inside. Session text is sealed by the secret box on its way to the store
 * and opened on its way back. A restored session comes in a fixed order: token and staff device to
 * the client, then the session itself, then the scheduler.
 */
#include "core/session/core.h"

#include "core/i18n/translate.h"
#include "core/session/capability.h"
#include "core/session/lifecycle.h"
#include "core/store/stored_json.h"

#include "authz/catalogue.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr const char *kScopeKey = "dashboard:active_scope";

// An empty stored id counts as none and is replaced. A failed write is ignored, so a later call
// would then make a different id; the result is empty when no UUID can be made.
std::string core_lan_device_id(Store &store)
{
    if (auto stored = store.kv_get("lan_device_id"); stored && *stored && !(*stored)->empty())
        return **stored;
    auto fresh = base::Uuid::new_v4();
    if (!fresh)
        return {};
    std::string id = fresh->hyphenated();
    (void)store.kv_put("lan_device_id", id);
    return id;
}

NetOptions core_net_options(Store &store, const CoreConfig &config, NetOptions net)
{
    net.base_url = config.base_url;
    net.client_version = config.client_version;
    std::string device = core_lan_device_id(store);
    // An empty id is passed as none, so that lan_device_id falls back on the store instead of
    // answering with an empty text.
    net.device_id = device.empty() ? std::nullopt : std::optional(std::move(device));
    int64_t skew = 0;
    if (auto stored = store.kv_get("clock_skew_secs"); stored && *stored)
        skew = clock_skew_from_text(**stored);
    net.clock_skew = std::make_shared<std::atomic<int64_t>>(skew);
    return net;
}

std::unique_ptr<SecretKeySource> core_key_source(const std::string &db_path)
{
    const std::string path = secret_key_path_for(db_path);
    if (path.empty())
        return std::make_unique<MemoryKeySource>();
    return std::make_unique<DesktopKeySource>(db_path);
}

// The legacy (resource, action) permissions of the capabilities named, each once.
std::vector<PermissionEntry> legacy_permissions_of(const std::vector<std::string> &capabilities)
{
    // Entries keep the order in which they are first met. Three capabilities, two sharing a legacy
    // pair and one without a pair, give a single entry.
    std::vector<PermissionEntry> out;
    for (const auto &name : capabilities) {
        const auto pair = authz::cap_legacy_pair(authz::cap_from_name(name));
        if (!pair)
            continue;
        PermissionEntry entry{std::string(pair->resource), std::string(pair->action), true};
        if (std::find(out.begin(), out.end(), entry) == out.end())
            out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

std::string active_scope_json(const ActiveScope &scope)
{
    json::object o;
    // Both keys are written, null standing for an absent value, because active_scope_from_json
    // refuses a text that lacks either.
    o["org_id"] = scope.org_id ? json::value(*scope.org_id) : json::value(nullptr);
    o["branch_id"] = scope.branch_id ? json::value(*scope.branch_id) : json::value(nullptr);
    return json::serialize(o);
}

std::optional<ActiveScope> active_scope_from_json(const std::string &text)
{
    json::error_code ec;
    auto v = stored_json_parse(text, ec);
    if (ec || !v.is_object())
        return std::nullopt;
    ActiveScope scope;
    // Each key must be there as a text or null: {"org_id":"a","branch_id":null} gives a scope with
    // only the organisation, while {"org_id":"a"} gives none.
    for (const char *key : {"org_id", "branch_id"}) {
        auto it = v.get_object().find(key);
        if (it == v.get_object().end())
            return std::nullopt;
        std::optional<std::string> value;
        if (it->value().is_string())
            value = std::string(it->value().get_string());
        else if (!it->value().is_null())
            return std::nullopt;
        (std::string_view(key) == "org_id" ? scope.org_id : scope.branch_id) = value;
    }
    return scope;
}

bool locale_is_rtl(const std::string &locale)
{
    return is_rtl_locale(locale);
}

Core::Core(std::shared_ptr<Store> store, const CoreConfig &config)
    : Core(std::move(store), config, NetOptions{})
{}

// store_ has to be declared before net_ in the class, since members are initialised in that order
// and core_net_options reads the device id and clock skew through it. Without keys, the source is
// chosen from the database path.
Core::Core(std::shared_ptr<Store> store, const CoreConfig &config, NetOptions net,
           std::unique_ptr<SecretKeySource> keys)
    : store_(std::move(store))
    , secrets_(
          std::make_unique<SecretBox>(keys ? std::move(keys) : core_key_source(config.db_path)))
    , net_(core_net_options(*store_, config, std::move(net)))
    , locale_(config.lang)
{
    if (!config.db_path.empty()) {
        const auto parent = std::filesystem::path(config.db_path).parent_path();
        if (!parent.empty()) {
            images_dir_ = parent / "images";
            animations_dir_ = parent / "animations";
        }
    }
    // The last scope the app set survives a restart.
    if (auto stored = store_->kv_get(kScopeKey); stored && *stored)
        scope_ = active_scope_from_json(**stored);
    // What the ledger and sync note while they work under the store lock reaches the core's log.
    store_->set_log_sink(
        [this](std::string_view level, std::string_view message) { log(level, message); }, this);
}

Core::~Core()
{
    // Waits for a line being told: none reaches the core once it goes.
    store_->clear_log_sink(this);
    if (!scratch_dir_.empty()) {
        // With an error code, a folder that cannot be removed is ignored instead of throwing out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(scratch_dir_, ec);
    }
}

std::filesystem::path Core::scratch_dir()
{
    std::lock_guard g(scratch_lock_);
    if (!scratch_dir_.empty())
        return scratch_dir_;
    std::error_code ec;
    auto temporary = std::filesystem::temp_directory_path(ec);
    if (ec)
        temporary = "/tmp";
    // A fresh name of our own, private from the start: cores sharing a device id never meet.
    std::string pattern = (temporary / "velto-assets-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
    // buffer. On failure scratch_dir_ stays empty and the next call tries again.
    if (::mkdtemp(pattern.data()) != nullptr)
        scratch_dir_ = pattern;
    return scratch_dir_;
}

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
    return session_ && session_has_permission(*session_, resource, action);
}

void Core::migrate_and_mark_active_user(const std::string &user_id)
{
    // When this answers false, "till:active_user" keeps its earlier value.
    if (!session_migrate_current_shift(*store_))
        return;
    if (!user_id.empty())
        (void)store_->kv_put("till:active_user", user_id);
    else
        (void)store_->kv_delete("till:active_user");
}

void Core::save_session_text(const std::string &text)
{
    // Nothing is stored when the key cannot be had: the session then lives in memory only.
    if (auto sealed = secrets_->seal("session:blob", text))
        (void)store_->blob_put("session:blob", *sealed);
}

std::optional<std::string> Core::load_session_text()
{
    // A failed read and an absent blob look the same to the caller. The key must stay the one
    // save_session_text writes, or stored sessions are no longer found.
    auto blob = store_->blob_get("session:blob");
    if (!blob || !*blob)
        return std::nullopt;
    return secrets_->open("session:blob", **blob);
}

void Core::save_staff_device(const std::string &credential)
{
    if (auto sealed = secrets_->seal("staff:device", credential))
        (void)store_->blob_put("staff:device", *sealed);
}

std::optional<SessionSnapshot> Core::restore_session_cached()
{
    // A blob that does not open (another key, an old clear-text form, damage) is no session.
    auto text = load_session_text();
    if (!text)
        return std::nullopt;
    auto state = session_state_from_json(*text);
    if (!state)
        return std::nullopt;
    // Set before the session is installed and the scheduler started, so that their calls find the
    // token in place.
    net_.replace_token(state->token);
    // Only a failed read is skipped here: a successful read that finds nothing still passes its
    // empty value to the client.
    if (auto expiry = store_->kv_get("staff:token_expires_at"); expiry)
        net_.store_token_expiry(*expiry);
    if (auto device = store_->blob_get("staff:device"); device && *device) {
        // A credential that does not open is passed over, and the session is restored without it.
        if (auto credential = secrets_->open("staff:device", **device)) {
            (void)net_.replace_staff_device(*credential);
            std::lock_guard g(staff_device_lock_);
            // The move comes after the client has been given the credential, as it empties the
            // local one.
            staff_device_ = std::move(*credential);
        }
    }
    // Taken before the state is moved into session_, because both the user marker and the return
    // value need it.
    SessionSnapshot copy = state->snapshot;
    migrate_and_mark_active_user(copy.user_id);
    {
        std::unique_lock g(session_lock_);
        session_ = std::move(*state);
    }
    // Must follow the installation of the session, since the loop ends when it wakes and finds
    // nobody signed in.
    start_scheduler();
    return copy;
}

void Core::apply_login(SessionState state)
{
    // The text is made before the move below empties the state. Unlike restore_session_cached,
    // this sets no client token and starts no scheduler.
    save_session_text(session_state_to_json(state));
    migrate_and_mark_active_user(state.snapshot.user_id);
    std::unique_lock g(session_lock_);
    session_ = std::move(state);
}

std::optional<authz::SnapshotBody> Core::load_verified_snapshot(std::string_view branch_id,
                                                                std::string_view device_id,
                                                                std::int64_t now_unix_seconds) const
{
    const auto snapshot = store_->kv_get("authz:snapshot");
    const auto keys = store_->kv_get("authz:keys");
    if (!snapshot || !*snapshot || !keys || !*keys)
        return std::nullopt;
    return authz::verified_snapshot_body(**snapshot, **keys,
                                         {device_id, branch_id, now_unix_seconds});
}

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
    // With a row epoch of 7, a snapshot at 6 is refused and one at 7 is taken. Without a row
    // epoch, any snapshot that verifies passes.
    if (!body || (authz_epoch && body->org_epoch < *authz_epoch))
        return false;
    auto grants = authz::grants_from_snapshot_user(*body, user_id);
    // A snapshot that yields no grants for this user changes nothing, so what refresh_authz_at
    // installed from the row stands.
    if (!grants)
        return false;
    std::string text;
    {
        std::unique_lock g(session_lock_);
        // The session may have changed hands while the snapshot was read.
        if (!session_ || session_->snapshot.user_id != user_id)
            return false;
        // The legacy list follows the snapshot too: one kept from an older row would still
        // answer for a revoked permission.
        session_->permissions = legacy_permissions_of(grants->capabilities);
        // Moved only after legacy_permissions_of has read the capabilities; the other order would
        // read a list already emptied.
        session_->authz = std::move(*grants);
        session_->snapshot.permissions_loaded = true;
        text = session_state_to_json(*session_);
    }
    save_session_text(text);
    return true;
}

std::optional<ActiveScope> Core::active_scope() const
{
    std::shared_lock g(scope_lock_);
    return scope_;
}

// A failed store write is ignored: the new scope then holds in memory but is not there after a
// restart.
void Core::set_active_scope(ActiveScope scope)
{
    (void)store_->kv_put(kScopeKey, active_scope_json(scope));
    std::unique_lock g(scope_lock_);
    scope_ = std::move(scope);
}

void Core::clear_active_scope()
{
    (void)store_->kv_delete(kScopeKey);
    std::unique_lock g(scope_lock_);
    scope_.reset();
}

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

bool Core::is_rtl() const
{
    return locale_is_rtl(locale());
}

std::string Core::tr(const std::string &key) const
{
    // locale() returns a copy and releases its lock, so the translation runs without it.
    return core_translate(locale(), key);
}

void Core::note_dashboard_refusal(const ApiFailure &failure, bool had_token,
                                  const std::string &path)
{
    // The match is on "/public/" anywhere in the path, slashes included: "/v1/public/menu" is
    // passed over, a path ending in "/public" is not. A call made without a token says nothing
    // about the session.
    if (!had_token || failure.kind != ApiFailureKind::unauthenticated
        || path.find("/public/") != std::string::npos)
        return;
    // The token is kept: the reconnect call may still recover the session.
    set_token_refused(true);
    log("warn", "dashboard call refused the session: " + path);
}

std::string Core::lan_device_id()
{
    if (auto id = net_.device_id())
        return *id;
    return core_lan_device_id(*store_);
}

std::string Core::session_role() const
{
    std::shared_lock g(session_lock_);
    return session_ ? session_terminal_role(*session_) : std::string();
}

bool Core::has_capability(std::string_view key) const
{
    std::shared_lock g(session_lock_);
    // The check runs on the live session under the shared lock, so nothing it calls may take
    // session_lock_ again. The same holds for has_permission and session_role.
    return session_ && session_has_capability(*session_, key);
}

} // namespace velto::core
