// The native core: store, service client, session slot, locale and active scope.
#pragma once

#include "velto-core/core_error.h"
#include "velto-core/net/net_api_raw.h"
#include "velto-core/net/net_branches.h"
#include "velto-core/net/net_client.h"
#include "velto-core/session/session_secrets.h"
#include "velto-core/session/session_state.h"
#include "velto-core/store/store.h"

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

namespace velto::native {

struct CoreConfig {
    std::string base_url;
    std::string env;
    std::string db_path;
    std::string lang;
    std::string client_version;  // already trimmed; "0.7.0" when none was given
};

class Core {
public:
    static CoreResult<std::shared_ptr<Core>> open(const CoreConfig &config);
    // A core over an existing store (tests, in-memory use).
    Core(std::shared_ptr<Store> store, const CoreConfig &config);
    // The same with the service client's limits, transports and the secret key's source given
    // (tests); the base URL, device id, client version and skew cell come from the core.
    Core(std::shared_ptr<Store> store, const CoreConfig &config, NetOptions net,
         std::unique_ptr<SecretKeySource> keys = nullptr);

    Store &store() { return *store_; }
    std::shared_ptr<Store> shared_store() { return store_; }
    NetClient &net() { return net_; }

    std::optional<SessionSnapshot> current_session() const;
    bool is_authenticated() const;
    bool has_permission(const std::string &resource, const std::string &action) const;
    // Reads "session:blob" and installs it; none when nothing readable is stored.
    std::optional<SessionSnapshot> restore_session_cached();
    void apply_login(SessionState state);
    // Signs in at "/auth/login": checks the input before any traffic, installs the token, reads
    // the permissions and the grants (each best effort) and stores the session. Sign-ins run one
    // at a time, so a token never pairs with another user's session. Awaited on a runtime; the
    // core must outlive it (session/session_sign_in.cpp).
    [[nodiscard]] base::Task<CoreResult<SessionSnapshot>> sign_in(std::string email, std::string password,
                                                                  std::optional<std::string> org_id);
    // Signs out in the fixed order of steps; only the outbox deletion, when asked for, can fail
    // the call (session/session_logout.cpp). Blocks on the store: a job, never the UI thread.
    CoreResult<void> logout(bool clear_outbox);
    // Probes the service, corrects the clock skew, recovers a refused session, drains the
    // outbox, pulls unless the realtime stream is live, completes the permissions; answers
    // whether the session is online. Never fails (session/session_reconnect.cpp).
    [[nodiscard]] base::Task<bool> reconnect();
    // The active branches of the session's organisation within five seconds
    // (net/net_branches.cpp).
    [[nodiscard]] base::Task<CoreResult<std::vector<BranchRow>>> list_branches();
    // After a failed answer to a call made with the session's token: an unauthenticated failure
    // outside "/public/" marks the session refused and logs the path.
    void note_dashboard_refusal(const ApiFailure &failure, bool had_token, const std::string &path);
    // The device's persistent LAN id, created on first use.
    std::string lan_device_id();
    // The sealing of "session:blob" and "staff:device" at rest.
    SecretBox &secrets() { return *secrets_; }
    // "session:blob" sealed and written, or read and opened (none when it does not open).
    void save_session_text(const std::string &text);
    std::optional<std::string> load_session_text();
    // "staff:device" sealed and written.
    void save_staff_device(const std::string &credential);

    // The stored signed authorisation snapshot ("authz:snapshot", keys under "authz:keys") when
    // it verifies for this device and branch and has not expired; otherwise none, silently.
    std::optional<authz::SnapshotBody> load_verified_snapshot(std::string_view branch_id,
                                                              std::string_view device_id,
                                                              std::int64_t now_unix_seconds) const;
    // Replaces the signed-in user's grants with the snapshot's when the snapshot verifies and
    // its epoch is not below `authz_epoch` (none is the lowest), and saves the session again.
    // True when the grants were replaced.
    bool refresh_authz_from_snapshot(std::string_view branch_id, std::string_view device_id,
                                     std::int64_t now_unix_seconds,
                                     std::optional<std::int64_t> authz_epoch);

    std::optional<ActiveScope> active_scope() const;
    void set_active_scope(ActiveScope scope);

    std::string locale() const;
    void set_locale(std::string locale);
    bool is_rtl() const;
    std::string tr(const std::string &key) const;


private:
    void migrate_and_mark_active_user(const std::string &user_id);

    std::shared_ptr<Store> store_;
    std::unique_ptr<SecretBox> secrets_;
    NetClient net_;
    base::AsyncMutex sign_in_gate_;  // held across a whole sign-in
    mutable std::shared_mutex session_lock_;
    std::optional<SessionState> session_;
    mutable std::mutex staff_device_lock_;
    std::optional<std::string> staff_device_;
    mutable std::shared_mutex locale_lock_;
    std::string locale_;
    mutable std::shared_mutex scope_lock_;
    std::optional<ActiveScope> scope_;
};

// The session a login answer describes (token, user with organisation and branch, money
// settings); Internal "decode: …" when the answer lacks a required member.
CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body);
// Adds the service's permission items (an array, or an object's "permissions" array) and marks
// the list loaded; any other body leaves the state as it was.
void add_permission_items(SessionState &state, const std::vector<uint8_t> &body);

// The stored form of the active scope: {"org_id":…,"branch_id":…}, compact.
std::string active_scope_json(const ActiveScope &scope);
std::optional<ActiveScope> active_scope_from_json(const std::string &text);
// Whether a locale's language is written right to left.
bool locale_is_rtl(const std::string &locale);
// The core's translation of a key; a key with no text comes back unchanged.
std::string core_translate(const std::string &locale, const std::string &key);

}  // namespace velto::native
