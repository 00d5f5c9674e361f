// The native core: store, service client, session slot, locale and active scope. Declared here,
// under the layers that take a core (ledger operations, outbox, mesh, sync); the opening of a
// core and its sign-out, which reach the carts and every layer, are free functions of the
// facade over it.
#pragma once

#include "core/error.h"
#include "core/net/client.h"
#include "core/session/api_raw.h"
#include "core/session/branches.h"
#include "core/session/core_state.h"
#include "core/session/secrets.h"
#include "core/session/state.h"
#include "core/store/alerts.h"
#include "core/store/store.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

namespace velto::base {
class CancelSource;
}

namespace velto::core {

class LanCloudSink;
class LanPeerMesh;
using CartScope = std::optional<std::string>;

struct CoreConfig
{
    std::string base_url;
    std::string env;
    std::string db_path;
    std::string lang;
    std::string client_version; // already trimmed; "0.7.0" when none was given
    // How long after the opening the store's integrity check starts (shorter in tests).
    std::chrono::milliseconds integrity_wait = std::chrono::seconds(20);
};

// The organisation and branch that report calls are for.
struct ReportScope
{
    std::string org_id;
    std::optional<std::string> branch_id;
    bool operator==(const ReportScope &) const = default;
};

// Session and active scope sit under two separate reader-writer locks; no operation holds both,
// and each is held only to copy or replace. Store writes happen after the lock is released.
class Core : public std::enable_shared_from_this<Core>
{
public:
    // A core over an existing store (tests, in-memory use).
    Core(std::shared_ptr<Store> store, const CoreConfig &config);
    // The same with the service client's limits, transports and the secret key's source given
    // (tests); the base URL, device id, client version and skew cell come from the core.
    Core(std::shared_ptr<Store> store, const CoreConfig &config, NetOptions net,
         std::unique_ptr<SecretKeySource> keys = nullptr);
    // Takes the core's log back from the store, which may outlive it.
    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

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
    // core must outlive it (session/sign_in.cpp).
    [[nodiscard]] base::Task<CoreResult<SessionSnapshot>>
    sign_in(std::string email, std::string password, std::optional<std::string> org_id);
    // The session part of a sign-out: counts it (a sign-in under way then installs nothing),
    // drops the token, the session, the staff device and the token's expiry, in memory and
    // stored, and stops the realtime stream. Each stored deletion is best effort.
    void forget_session();
    // The media folders beside the database file ("images", "animations"); none in memory or
    // when the file names no parent folder.
    [[nodiscard]] const std::optional<std::filesystem::path> &images_dir() const
    {
        return images_dir_;
    }
    [[nodiscard]] const std::optional<std::filesystem::path> &animations_dir() const
    {
        return animations_dir_;
    }
    // A private folder in the temporary folder for what a core with no database folder keeps
    // on disk (asset files): made on first use and removed, with everything in it, when the
    // core goes; empty when it cannot be made.
    [[nodiscard]] std::filesystem::path scratch_dir();
    // Serialises cart work that must not overlap (sign-out hand-over, held-order clean-up).
    std::mutex &cart_lock() { return cart_lock_; }

    // --- The realtime stream's slots (session/realtime_slots.cpp) ---
    // The running stream: cancelling the source ends it.
    void set_realtime_task(std::shared_ptr<base::CancelSource> task);
    void set_realtime_sink(std::shared_ptr<LanCloudSink> sink);
    [[nodiscard]] std::shared_ptr<LanCloudSink> realtime_sink() const;
    // The running local-network mesh; empty from open, and nothing in the product fills it.
    void set_lan_mesh(std::shared_ptr<LanPeerMesh> mesh);
    [[nodiscard]] std::shared_ptr<LanPeerMesh> lan_mesh() const;
    [[nodiscard]] bool realtime_running() const;
    // Takes the task out of its slot and cancels it.
    void stop_realtime();
    // Probes the service, corrects the clock skew, recovers a refused session, drains the
    // outbox, pulls unless the realtime stream is live, completes the permissions; answers
    // whether the session is online. Never fails (session/reconnect.cpp).
    [[nodiscard]] base::Task<bool> reconnect();
    // The active branches of the session's organisation within five seconds
    // (session/branches.cpp).
    [[nodiscard]] base::Task<CoreResult<std::vector<BranchRow>>> list_branches();
    // After a failed answer to a call made with the session's token: an unauthenticated failure
    // outside "/public/" marks the session refused and logs the path.
    void note_dashboard_refusal(const ApiFailure &failure, bool had_token, const std::string &path);
    // The session's terminal role ("teller", "waiter" or "kitchen"); empty when signed out.
    std::string session_role() const;
    // Whether the signed-in person holds a capability (by its catalogue key).
    bool has_capability(std::string_view key) const;
    // The device's persistent LAN id, created on first use.
    std::string lan_device_id();
    // The sealing of "session:blob" and "staff:device" at rest.
    SecretBox &secrets() { return *secrets_; }
    // What the store tells the app unasked (a failed integrity check).
    StoreAlerts &store_alerts() { return store_alerts_; }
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

    // Refreshes the signed-in user's permissions and grants from the branch's synced teller
    // row, then from the signed snapshot when it is valid and not older than the row. Every
    // failure leaves the grants as they were (session/authz_rows.cpp).
    void refresh_authz(std::string_view branch_id);
    void refresh_authz_at(std::string_view branch_id, int64_t now_unix_seconds);

    std::optional<ActiveScope> active_scope() const;
    void set_active_scope(ActiveScope scope);
    // Forgets the organisation and branch, in memory and in the store: a later sign-in sends
    // none of the ended session's.
    void clear_active_scope();

    std::string locale() const;
    void set_locale(std::string locale);
    bool is_rtl() const;
    std::string tr(const std::string &key) const;

    // --- Session and scope (session/core_session.cpp) ---
    // A full copy of the signed-in session (token and grants included); none when signed out.
    [[nodiscard]] std::optional<SessionState> session_state() const;
    // Forgets the token the service refused: the client's, then the session's, and saves the
    // session. The user stays signed in. A failed store write is ignored.
    void session_clear_token();
    // Saves the client's current token into the session (and its expiry under
    // "staff:token_expires_at") when it differs from the session's; nothing when signed out.
    void session_persist_if_token_changed();
    // Records whether a server call reached the service; the second failure in a row clears
    // the session's online flag, a success sets it and resets the count.
    void note_online(bool reached);
    // Takes the organisation's money settings into the session when any differs, then saves
    // the session and "org_config". Nothing is written when nothing changed or signed out.
    void apply_org_config(double tax_rate, bool tax_inclusive, double service_charge_rate,
                          bool service_charge_taxable, bool require_table_for_orders);
    // Auth "not signed in"; Invalid org_id "no organization selected"; else the active scope's
    // organisation and branch, each falling back on the session's.
    [[nodiscard]] CoreResult<ReportScope> report_scope() const;
    // The session's branch: Auth "not signed in" or Invalid branch_id "session has no branch".
    [[nodiscard]] CoreResult<std::string> require_branch_id() const;
    // The session's branch, or the empty text when signed out or the session has none: the
    // branch the sync pulls for (the signed-in branch, none given as the empty text).
    [[nodiscard]] std::string session_branch_id() const;
    // The sync step under way ("pulling", "applying"), replaced by the pull as it goes.
    void update_sync_phase(std::string phase);
    [[nodiscard]] std::string sync_phase() const;
    [[nodiscard]] bool shared_flag() const { return facade_.shared_flag->load(); }
    [[nodiscard]] std::shared_ptr<std::atomic<bool>> shared_flag_cell() const
    {
        return facade_.shared_flag;
    }
    [[nodiscard]] bool token_refused() const { return facade_.token_refused.load(); }
    // Cleared again by a successful sign-in.
    void set_token_refused(bool refused) { facade_.token_refused.store(refused); }
    [[nodiscard]] uint32_t failure_count() const { return facade_.failures.load(); }

    // --- Diagnostic log: the newest 200 entries (session/core_session.cpp) ---
    void log(std::string_view level, std::string_view message);
    [[nodiscard]] std::vector<CoreLogEntry> log_entries() const;

    // --- Background requests (session/core_background.cpp); none blocks ---
    // The runtime background tasks start on; requests made on any other thread start nothing.
    void attach_runtime(boost::asio::io_context *runtime);
    // The pool the core's tasks hand their long store work to (the bridge's job pool), so that
    // it never holds the runtime's runner; none (the work then runs in the task) in tests.
    void attach_jobs(base::BlockingPool *jobs);
    [[nodiscard]] base::BlockingPool *jobs() const;
    void set_sync_timer(std::shared_ptr<SyncTimer> timer);
    void set_background_steps(BackgroundSteps steps);
    // One round 250 ms after the first request; requests meanwhile are absorbed.
    void request_sync();
    // A request after `delay`, from a task that holds only a weak reference to the core.
    void request_sync_after(std::chrono::nanoseconds delay);
    // Starts the periodic scheduler loop unless it runs; from any thread, once a runtime is
    // attached.
    void start_scheduler();
    // The scheduler loop (BackgroundSteps::scheduler_loop): a pass (the outbox drain, then the
    // pull) every 5 to 60 s, 5 s after a pass that brought changes, twice the last wait (at
    // most 60 s) after one that brought none or failed, 60 s as the base while the slow-poll
    // flag is set. Ends when the core is gone or nobody is signed in at a wake.
    static base::Task<void> run_scheduler_loop(std::weak_ptr<Core> core);
    // Starts the run of pending queued commands for the topics of a local write.
    void start_op_run(std::vector<std::string> topics);
    // What runs after every complete pull of a branch, on the pull's thread: the selling
    // caches' rebuild, which the facade installs when it opens a core. None until installed.
    using AfterPull = void (*)(Core &core, const std::string &branch_id);
    void set_after_pull(AfterPull hook);
    void run_after_pull(const std::string &branch_id);
    [[nodiscard]] uint64_t sync_requests() const { return facade_.sync_requests.load(); }
    [[nodiscard]] uint64_t sync_rounds() const { return facade_.sync_rounds.load(); }
    [[nodiscard]] bool round_scheduled() const { return facade_.round_scheduled.load(); }
    [[nodiscard]] bool scheduler_running() const { return facade_.scheduler_running.load(); }

private:
    void migrate_and_mark_active_user(const std::string &user_id);

    std::shared_ptr<Store> store_;
    std::unique_ptr<SecretBox> secrets_;
    StoreAlerts store_alerts_;
    NetClient net_;
    base::AsyncMutex sign_in_gate_; // held across a whole sign-in
    // Counts sign-outs, so that a sign-in that awaited across one installs nothing. A sign-in
    // checks it and installs its token or its session under the lock; a sign-out counts
    // under it before it clears anything.
    std::mutex sign_out_lock_;
    uint64_t sign_outs_ = 0; // guarded by sign_out_lock_
    mutable std::shared_mutex session_lock_;
    std::optional<SessionState> session_;
    mutable std::mutex staff_device_lock_;
    std::optional<std::string> staff_device_;
    mutable std::shared_mutex locale_lock_;
    std::string locale_;
    mutable std::shared_mutex scope_lock_;
    std::optional<ActiveScope> scope_;
    CoreFacadeState facade_;
    std::mutex cart_lock_;
    std::optional<std::filesystem::path> images_dir_;
    std::optional<std::filesystem::path> animations_dir_;
    std::mutex scratch_lock_;
    std::filesystem::path scratch_dir_; // guarded by scratch_lock_
    mutable std::mutex sync_phase_lock_;
    std::string sync_phase_; // guarded by sync_phase_lock_
    mutable std::mutex realtime_lock_;
    std::shared_ptr<base::CancelSource> realtime_task_; // guarded by realtime_lock_
    mutable std::mutex realtime_sink_lock_;
    std::shared_ptr<LanCloudSink> realtime_sink_; // guarded by realtime_sink_lock_
    mutable std::mutex lan_slot_lock_;
    std::shared_ptr<LanPeerMesh> lan_slot_; // guarded by lan_slot_lock_

    // The runtime background tasks start on, when the caller runs on it.
    boost::asio::io_context *current_runtime() const;
    std::shared_ptr<SyncTimer> sync_timer() const;
    std::shared_ptr<const BackgroundSteps> background_steps() const;
    static base::Task<void> sync_round_task(std::shared_ptr<Core> core);
    static base::Task<void> scheduler_task(std::weak_ptr<Core> core,
                                           std::shared_ptr<const BackgroundSteps> steps);
    // Whether the loop goes on at a wake: a session is held, or one came while the loop let go
    // of its flag and no other loop has taken it.
    bool scheduler_keeps_running();
};

// The scheduler's next wait after a pass whose base wait was `base`.
[[nodiscard]] std::chrono::nanoseconds scheduler_next_wait(std::chrono::nanoseconds base,
                                                           const CoreResult<uint32_t> &pulled);

// A token expiry as stored under "staff:token_expires_at": RFC 3339 in UTC written "+00:00",
// milliseconds only when not 0; the empty text outside years 0001 to 9999.
[[nodiscard]] std::string token_expiry_text(int64_t epoch_ms);
// The clock skew (service minus local, seconds) held to two days either way.
[[nodiscard]] int64_t clamp_clock_skew(int64_t seconds);

// The session a login answer describes (token, user with organisation and branch, money
// settings); Internal "decode: …" when the answer lacks a required member.
CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body);

// The stored form of the active scope: {"org_id":…,"branch_id":…}, compact.
std::string active_scope_json(const ActiveScope &scope);
std::optional<ActiveScope> active_scope_from_json(const std::string &text);
// Whether a locale's language is written right to left.
bool locale_is_rtl(const std::string &locale);
// The core's translation of a key; a key with no text comes back unchanged.
std::string core_translate(const std::string &locale, const std::string &key);

} // namespace velto::core
