// The change-feed pull cycle: every page the service has for the session's branch pulled and
// applied (each in its own transaction), the mirror checked against the service's checksums
// (one repair exchange for the types that drifted), then the follow-up work that wants fresh
// rows: the till history backfill and the till parity sweep; the asset run is started beside it,
// so a slow bundle host never holds a cycle. One cycle runs at a time per core;
// callers that waited behind one that started after their request take over its result. A cycle
// is bounded: it stops at a cursor that does not move, after 1,000 pages or after ten minutes,
// and a full snapshot's cursor is kept so that an interrupted snapshot resumes. A feed that went
// back, or a cursor past 2^53 - 1, is pulled again as a full snapshot, once a cycle. Runs on the
// core's runtime; no lock of the store or the core is held across a request.
#pragma once

#include "core/error.h"
#include "core/ledger_ops/till_refresh.h"
#include "core/sync/assets.h"
#include "core/sync/realtime.h"

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Core;

struct SyncStatus
{
    std::string phase; // "pulling", "applying", then "done", "offline" or "error"
    std::vector<std::string> repaired_types;
    std::optional<std::string> last_error_kind; // "offline", "http_error", "checksum_mismatch"
    std::optional<std::string> last_error;
    std::optional<std::string> last_repair_at;
    // Known sync types the last complete snapshot did not list.
    std::vector<std::string> missing_types;
};

struct SyncCycleLimits
{
    int max_pages = 1000;
    std::chrono::milliseconds max_duration{600'000};
    // Pages of one snapshot across cycles; one that goes on past them starts again from its
    // first page, so that what it gathers stays bounded.
    int max_snapshot_pages = 20'000;
    // Each asset run a cycle starts.
    AssetRunLimits assets{};
};

namespace cycle_detail {
struct AssetRunner;
}

// The pull state of one core: the gate, the last cycle's generation and result, the status and
// the till backfill's claims. Any thread.
class SyncLoop
{
public:
    explicit SyncLoop(SyncCycleLimits limits = {});

    // One cycle (or the result of one that started after this call), its outcome recorded on the
    // branch's stream, the core's reachability and the status.
    [[nodiscard]] base::Task<CoreResult<uint32_t>> pull(std::shared_ptr<Core> core, bool full);

    [[nodiscard]] SyncStatus status() const;
    [[nodiscard]] uint64_t cycles_run() const;
    [[nodiscard]] const SyncCycleLimits &limits() const { return limits_; }
    [[nodiscard]] std::shared_ptr<TillRefreshClaims> till_claims() const { return claims_; }

    // The realtime stream a successful cycle reconciles (started on `runtime`).
    void set_realtime(std::shared_ptr<RealtimeStreams> streams, boost::asio::io_context *runtime);

    // The cycle's own writes to the status.
    void set_phase(std::string phase);
    void note_repair(std::vector<std::string> types, std::string at);
    void note_missing_types(std::vector<std::string> types);

    // Starts an asset run on `executor` beside the cycle; while one runs, the newest request
    // waits to run after it.
    void start_assets(const base::Executor &executor, const std::shared_ptr<Core> &core,
                      std::string branch_id, std::optional<AssetBundleRef> bundle);
    // Blocks until no asset run is running or waiting, at most `timeout`; false when one still
    // is. Never from the runtime's own threads.
    [[nodiscard]] bool wait_assets_idle(std::chrono::milliseconds timeout) const;

private:
    friend base::Task<CoreResult<uint32_t>> run_sync_cycle(std::shared_ptr<Core> core, bool full,
                                                           SyncLoop &loop);
    void finish(const CoreResult<uint32_t> &result, std::optional<std::string> mismatch);

    const SyncCycleLimits limits_;
    base::AsyncMutex gate_;
    uint64_t last_gen_ = 0;                           // guarded by gate_
    std::optional<CoreResult<uint32_t>> last_result_; // guarded by gate_
    std::optional<std::string> mismatch_;             // guarded by gate_: the running cycle's note
    mutable std::mutex status_lock_;
    SyncStatus status_;   // guarded by status_lock_
    uint64_t cycles_ = 0; // guarded by status_lock_
    std::shared_ptr<TillRefreshClaims> claims_ = std::make_shared<TillRefreshClaims>();
    std::shared_ptr<RealtimeStreams> realtime_;  // guarded by status_lock_
    boost::asio::io_context *runtime_ = nullptr; // guarded by status_lock_
    std::shared_ptr<cycle_detail::AssetRunner> assets_;
};

// Offline-class failures: those a retry waits out (offline, transient, a 407/408/511 answer, an
// answer that did not decode).
[[nodiscard]] bool sync_error_is_offline(const CoreError &error);

// The work of one cycle; called by SyncLoop::pull under its gate.
[[nodiscard]] base::Task<CoreResult<uint32_t>> run_sync_cycle(std::shared_ptr<Core> core, bool full,
                                                              SyncLoop &loop);

// The background step of the core's sync rounds (BackgroundSteps::sync_pull_loop); answers
// the pull's count of applied changes.
[[nodiscard]] std::function<base::Task<CoreResult<uint32_t>>(std::shared_ptr<Core>)>
sync_pull_step(std::shared_ptr<SyncLoop> loop);

} // namespace velto::core
