// The native core: store, service client, session slot, locale and active scope.
#pragma once

#include "velto-core/core_error.h"
#include "velto-core/net/net_client.h"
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

struct ActiveScope {
    std::optional<std::string> org_id;
    std::optional<std::string> branch_id;
    bool operator==(const ActiveScope &) const = default;
};

class Core {
public:
    static CoreResult<std::shared_ptr<Core>> open(const CoreConfig &config);
    // A core over an existing store (tests, in-memory use).
    Core(std::shared_ptr<Store> store, const CoreConfig &config);

    Store &store() { return *store_; }
    std::shared_ptr<Store> shared_store() { return store_; }
    NetClient &net() { return net_; }

    std::optional<SessionSnapshot> current_session() const;
    bool is_authenticated() const;
    bool has_permission(const std::string &resource, const std::string &action) const;
    // Reads "session:blob" and installs it; none when nothing readable is stored.
    std::optional<SessionSnapshot> restore_session_cached();
    void apply_login(SessionState state);
    // Signs in at "/auth/login" (email and password trimmed), reads the permission list and
    // installs the session. Awaited on a runtime; the core must outlive it.
    [[nodiscard]] base::Task<CoreResult<SessionSnapshot>> sign_in(std::string email, std::string password,
                                                                  std::optional<std::string> org_id);
    CoreResult<void> logout(bool clear_outbox);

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

    // Runs one relayed request: scope headers, token refresh on expiry. Awaited on a runtime;
    // the core must outlive it.
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> api_raw_execute(RawRequest request);

    // Adds X-Org-Id and X-Branch-Id from the active scope (trimmed, when not blank and not
    // already carried in any letter case).
    void add_scope_headers(RawRequest &request) const;

private:
    void migrate_and_mark_active_user(const std::string &user_id);

    std::shared_ptr<Store> store_;
    NetClient net_;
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
