#include "core/sync/cycle.h"

#include "core/sync/assets.h"

#include "core/ledger_ops/till_parity.h"
#include "core/mesh/peer_rows.h"
#include "core/net/errors.h"
#include "core/obs/obs.h"
#include "core/session/core.h"
#include "core/sync/apply.h"
#include "core/sync/checksums.h"
#include "core/sync/pull_request.h"
#include "core/sync/streams.h"

#include "base/checked.h"
#include "base/json_record.h"
#include "base/time_rfc3339.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <utility>

namespace velto::core {

namespace cycle_detail {

// What a stored snapshot in progress holds: its next cursor and the types seen so far.
struct StoredSnapshot
{
    SnapshotCursor cursor;
    std::vector<std::string> types;
};

} // namespace cycle_detail
} // namespace velto::core

namespace velto::base::json {
template<> struct Record<core::cycle_detail::StoredSnapshot>
{
    using T = core::cycle_detail::StoredSnapshot;
    static constexpr std::string_view name = "StoredSnapshot";
    static constexpr bool positional = false;
    static constexpr auto fields
        = std::make_tuple(required("cursor", &T::cursor), required("types", &T::types));
};
} // namespace velto::base::json

namespace velto::core {

namespace {

// Runs a store transaction of the pull (a page's apply, a snapshot given up) on the core's job
// pool, so that it never holds the runtime's runner; in the task when none is attached.
template<class R> base::Task<R> cycle_off_runner(Core &core, std::function<R()> work)
{
    if (base::BlockingPool *jobs = core.jobs()) {
        auto running = jobs->run(std::move(work));
        co_return co_await std::move(running);
    }
    co_return work();
}

} // namespace

namespace cycle_detail {

std::string cycle_now_text()
{
    const auto now
        = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    return base::format_rfc3339(now, base::Offset::Utc);
}

CoreResult<std::optional<int64_t>> cycle_kv_integer(Store &store, const std::string &key)
{
    auto stored = store.kv_get(key);
    if (!stored)
        return tl::unexpected(stored.error());
    if (!*stored)
        return std::optional<int64_t>{};
    // An optional sign and decimal digits within 64 bits; anything else is none.
    return base::parse_int64(**stored);
}

// The farthest feed cursor the cycle believes. The service says no head of its feed in its
// answers to hold a cursor to, so the bound is where an interoperable JSON integer ends (RFC
// 7493 keeps them within 2^53 - 1): no counter of the service's reaches past it, and a cursor
// there (INT64_MAX, say) stored once would hold every later page to be older.
constexpr int64_t kFeedCursorBound = (int64_t{1} << 53) - 1;

struct CycleState
{
    std::string branch_id;
    std::optional<int64_t> since;
    bool feed_lost = false; // this cycle dropped its cursor for a full snapshot once already
    std::optional<SnapshotCursor> cursor;
    std::vector<SnapshotCursor> cursors_seen; // this cycle's, the resumed one included
    std::optional<SnapshotAccumulator> accumulator;
    std::optional<std::map<std::string, TypeChecksum>> first_checksums;
    uint32_t count = 0;
    std::optional<std::string> mismatch;
    std::optional<AssetBundleRef> asset_bundle; // the newest page's
};

std::string cycle_snapshot_pages_key(const std::string &branch_id)
{
    return "sync:snapshot_pages:" + branch_id;
}

// Whether an incremental page shows the service unable to go on from the cursor: one that went
// back (the service restored from a backup) or one past the bound. Said as the log's words.
std::optional<std::string> cycle_feed_lost(const CycleState &state, const PullResponse &answer)
{
    if (answer.full || !state.since || !answer.next)
        return std::nullopt;
    if (*answer.next > kFeedCursorBound)
        return "the feed cursor " + std::to_string(*answer.next) + " is past any the service sends";
    if (*answer.next < *state.since)
        return "the feed went back (cursor " + std::to_string(*answer.next) + " below "
               + std::to_string(*state.since) + ")";
    return std::nullopt;
}

// Drops the cursor and any snapshot in progress: the next exchange is a full snapshot's first
// page.
void cycle_resync(Store &store, CycleState &state)
{
    state.since.reset();
    state.cursor.reset();
    state.accumulator.reset();
    (void)store.kv_delete(sync_snapshot_key(state.branch_id));
}

// A full page's cursor past the bound: the page is applied without it (nor does it bound the
// prunes), and on the last page without the cursor stored before it, so the next cycle pulls a
// full snapshot again.
void cycle_hold_snapshot_cursor(Core &core, const CycleState &state, PullResponse &answer)
{
    if (!answer.full || !answer.next || *answer.next <= kFeedCursorBound)
        return;
    if (!answer.has_more) {
        core.log("warn", "sync pull: the snapshot's feed cursor " + std::to_string(*answer.next)
                             + " is past any the service sends; none is kept");
        (void)core.store().kv_delete(sync_next_key(state.branch_id));
    }
    answer.next.reset();
}

// A page whose cursor does not move past those before it ends the cycle before it is applied:
// applied, it would commit the cursor.
std::optional<CoreError> cycle_cursor_refusal(const CycleState &state, const PullResponse &answer)
{
    // A last page may leave the cursor where it is; one that takes it back is a lost feed.
    if (!answer.has_more)
        return std::nullopt;
    if (answer.full) {
        if (!answer.snapshot_cursor)
            return CoreError::internal("sync pull: a full page has more but no cursor");
        // A cursor seen before in this cycle would lead round the same pages again.
        if (std::find(state.cursors_seen.begin(), state.cursors_seen.end(), *answer.snapshot_cursor)
            != state.cursors_seen.end())
            return CoreError::internal("sync pull: the snapshot cursor did not advance");
    } else if (answer.next && state.since && *answer.next <= *state.since) {
        return CoreError::internal("sync pull: the feed cursor did not advance");
    }
    return std::nullopt;
}

// Counts a snapshot page that has more; true when the snapshot reached its cap and was set back
// to its first page for the next cycle.
bool cycle_snapshot_capped(Core &core, const SyncCycleLimits &limits, CycleState &state)
{
    Store &store = core.store();
    const auto key = cycle_snapshot_pages_key(state.branch_id);
    auto stored = cycle_kv_integer(store, key);
    const int64_t pages = (stored ? stored->value_or(0) : 0) + 1;
    if (pages < limits.max_snapshot_pages) {
        (void)store.kv_put(key, std::to_string(pages));
        return false;
    }
    // The rows it added go with it: kept, every round of an endless snapshot would add more.
    auto removed = sync_snapshot_abandon(store, state.branch_id, pending_sync_entities(store));
    core.log("warn", "sync pull: the snapshot did not end within "
                         + std::to_string(limits.max_snapshot_pages)
                         + " pages; it starts again from its first page ("
                         + (removed ? std::to_string(*removed) + " rows it added removed"
                                    : "its rows kept: " + removed.error().display())
                         + ")");
    (void)store.kv_delete(key);
    if (!removed)
        (void)store.kv_delete(sync_snapshot_key(state.branch_id));
    state.cursor.reset();
    state.accumulator.reset();
    return true;
}

// One repair exchange for the types whose mirror drifted.
base::Task<CoreResult<void>> cycle_checksum_phase(std::shared_ptr<Core> core, SyncLoop &loop,
                                                  CycleState &state,
                                                  std::map<std::string, TypeChecksum> server)
{
    std::vector<std::string> types;
    for (const auto &[type, sum] : server)
        types.push_back(type);
    const auto mismatched = mismatched_checksum_types(
        server, local_type_checksums(core->store(), state.branch_id, types));
    if (mismatched.empty())
        co_return CoreResult<void>{};
    PullRequest request{state.branch_id, std::nullopt, SnapshotIncremental{}, mismatched,
                        std::nullopt};
    auto sending = sync_pull_request(*core, std::move(request));
    auto body = co_await std::move(sending);
    if (!body)
        co_return tl::unexpected(body.error());
    auto answer = pull_response_from_json(*body);
    if (!answer)
        co_return tl::unexpected(answer.error());
    auto applying = cycle_off_runner<CoreResult<PageApplied>>(*core, [&] {
        return sync_apply_page(core->store(), state.branch_id, *answer,
                               pending_sync_entities(core->store()),
                               PageApplyOptions{false, nullptr});
    });
    auto applied = co_await std::move(applying);
    if (!applied)
        co_return tl::unexpected(applied.error());
    state.count += applied->count;
    const auto still = mismatched_checksum_types(
        answer->response.checksums.value_or(std::map<std::string, TypeChecksum>{}),
        local_type_checksums(core->store(), state.branch_id, mismatched));
    if (!still.empty())
        state.mismatch = "checksum_mismatch";
    loop.note_repair(mismatched, cycle_now_text());
    std::string names;
    for (const auto &type : mismatched)
        names += (names.empty() ? "" : ",") + type;
    (void)obs_record_event("sync.checksum_repair", 2, // a warning: the repair already ran
                           "rebuilt " + std::to_string(mismatched.size()) + " from the server ("
                               + names + ")" + (still.empty() ? "" : " \u2014 STILL mismatched"));
    co_return CoreResult<void>{};
}

// Where the cycle starts: the stored cursor, a stored snapshot in progress, or a new snapshot.
CoreResult<void> cycle_start(Store &store, bool full, CycleState &state)
{
    if (full)
        return {};
    auto stored = store.kv_get(sync_snapshot_key(state.branch_id));
    if (!stored)
        return tl::unexpected(stored.error());
    if (*stored) {
        if (auto snapshot = base::json::read_text<StoredSnapshot>(**stored)) {
            state.cursor = snapshot->cursor;
            state.cursors_seen.push_back(snapshot->cursor);
            state.accumulator.emplace();
            state.accumulator->fresh = false;
            state.accumulator->types_seen.insert(snapshot->types.begin(), snapshot->types.end());
            return {};
        }
    }
    auto since = cycle_kv_integer(store, sync_next_key(state.branch_id));
    if (!since)
        return tl::unexpected(since.error());
    // One stored past the bound by an earlier build is no cursor (nor the peer rows' watermark).
    if (*since && **since > kFeedCursorBound)
        return store.kv_delete(sync_next_key(state.branch_id));
    state.since = *since;
    return {};
}

base::Task<void> cycle_follow_ups(std::shared_ptr<Core> core, SyncLoop &loop, CycleState &state)
{
    if (state.count != 0)
        core->refresh_authz(state.branch_id);
    auto refreshing = refresh_tills(core, loop.till_claims(), state.branch_id);
    co_await std::move(refreshing);
    auto sweeping = sweep_till_parity(core);
    co_await std::move(sweeping);
    // The images and animations the fresh rows name, fetched beside the cycle: a slow bundle
    // host must not hold the cycle, the scheduler's pass or the next pull.
    base::Executor executor = co_await boost::asio::this_coro::executor;
    loop.start_assets(executor, core, state.branch_id, std::move(state.asset_bundle));
}

// The asset runs of one pull loop: one at a time, and of the requests made meanwhile only the
// newest waits (keeping a bundle an older one named).
struct AssetRunner
{
    struct Request
    {
        std::shared_ptr<Core> core;
        std::string branch_id;
        std::optional<AssetBundleRef> bundle;
    };

    std::mutex mutex;
    std::condition_variable idle;
    bool running = false;           // guarded by mutex
    std::optional<Request> waiting; // guarded by mutex
};

base::Task<void> asset_runner_loop(std::shared_ptr<AssetRunner> runner,
                                   AssetRunner::Request request, AssetRunLimits limits)
{
    while (true) {
        try {
            auto syncing
                = asset_sync_run(std::move(request.bundle), request.core, request.branch_id,
                                 core_assets_dir(*request.core), limits);
            if (auto assets = co_await std::move(syncing); !assets)
                request.core->log("warn", "assets: " + assets.error().display());
        } catch (const std::exception &e) {
            request.core->log("warn", std::string("assets: ") + e.what());
        }
        // Never the last owner of the core once the runner reads as idle.
        request = {};
        std::lock_guard g(runner->mutex);
        if (!runner->waiting) {
            runner->running = false;
            runner->idle.notify_all();
            break;
        }
        request = std::move(*runner->waiting);
        runner->waiting.reset();
    }
}

} // namespace cycle_detail

using namespace cycle_detail;

SyncLoop::SyncLoop(SyncCycleLimits limits)
    : limits_(limits)
    , assets_(std::make_shared<AssetRunner>())
{}

void SyncLoop::start_assets(const base::Executor &executor, const std::shared_ptr<Core> &core,
                            std::string branch_id, std::optional<AssetBundleRef> bundle)
{
    AssetRunner::Request request{core, std::move(branch_id), std::move(bundle)};
    {
        std::lock_guard g(assets_->mutex);
        if (assets_->running) {
            if (!request.bundle && assets_->waiting)
                request.bundle = std::move(assets_->waiting->bundle);
            assets_->waiting = std::move(request);
            return;
        }
        assets_->running = true;
    }
    // Off a race's strand: the run outlives the cycle that started it.
    base::Executor on = executor;
    if (const auto *strand = executor.target<boost::asio::strand<base::Executor>>())
        on = strand->get_inner_executor();
    boost::asio::co_spawn(on, asset_runner_loop(assets_, std::move(request), limits_.assets),
                          [](std::exception_ptr) {});
}

bool SyncLoop::wait_assets_idle(std::chrono::milliseconds timeout) const
{
    std::unique_lock g(assets_->mutex);
    return assets_->idle.wait_for(g, timeout,
                                  [this] { return !assets_->running && !assets_->waiting; });
}

SyncStatus SyncLoop::status() const
{
    std::lock_guard g(status_lock_);
    return status_;
}

uint64_t SyncLoop::cycles_run() const
{
    std::lock_guard g(status_lock_);
    return cycles_;
}

void SyncLoop::set_phase(std::string phase)
{
    std::lock_guard g(status_lock_);
    status_.phase = std::move(phase);
}

void SyncLoop::note_repair(std::vector<std::string> types, std::string at)
{
    std::lock_guard g(status_lock_);
    status_.repaired_types = std::move(types);
    status_.last_repair_at = std::move(at);
}

void SyncLoop::set_realtime(std::shared_ptr<RealtimeStreams> streams,
                            boost::asio::io_context *runtime)
{
    std::lock_guard g(status_lock_);
    realtime_ = std::move(streams);
    runtime_ = runtime;
}

void SyncLoop::note_missing_types(std::vector<std::string> types)
{
    std::lock_guard g(status_lock_);
    status_.missing_types = std::move(types);
}

void SyncLoop::finish(const CoreResult<uint32_t> &result, std::optional<std::string> mismatch)
{
    std::lock_guard g(status_lock_);
    if (result) {
        status_.phase = "done";
        status_.last_error.reset();
        status_.last_error_kind = std::move(mismatch);
    } else {
        const bool offline = sync_error_is_offline(result.error());
        status_.phase = offline ? "offline" : "error";
        status_.last_error_kind = offline ? "offline" : "http_error";
        status_.last_error = result.error().display();
    }
}

bool sync_error_is_offline(const CoreError &error)
{
    return core_error_is_retryable(error);
}

base::Task<CoreResult<uint32_t>> SyncLoop::pull(std::shared_ptr<Core> core, bool full)
{
    const uint64_t wanted = core->sync_requests();
    std::optional<CoreResult<uint32_t>> result;
    std::optional<std::string> mismatch;
    auto guard = gate_.try_lock();
    if (!guard) {
        auto locking = gate_.lock();
        guard = co_await std::move(locking);
        // A cycle that started after this request finished while we waited: its result serves.
        if (last_gen_ >= wanted)
            result = last_result_.value_or(CoreResult<uint32_t>(0u));
    }
    if (!result) {
        const uint64_t gen = core->sync_requests();
        mismatch_.reset();
        try {
            auto running = run_sync_cycle(core, full, *this);
            result = co_await std::move(running);
        } catch (const std::exception &e) {
            result = tl::unexpected(CoreError::internal(std::string("sync pull: ") + e.what()));
        }
        mismatch = mismatch_;
        last_gen_ = gen;
        last_result_ = *result;
        std::lock_guard g(status_lock_);
        ++cycles_;
    }
    guard->unlock();
    if (const auto branch = core->session_branch_id(); !branch.empty())
        sync_stream_mark_branch(core->store(), branch,
                                *result ? std::nullopt : std::optional(result->error()),
                                ledger_now_ms());
    if (*result) {
        std::shared_ptr<RealtimeStreams> realtime;
        boost::asio::io_context *runtime = nullptr;
        {
            std::lock_guard g(status_lock_);
            realtime = realtime_;
            runtime = runtime_;
        }
        if (realtime && runtime)
            realtime->reconcile(core, *runtime);
    }
    if (*result)
        core->note_online(true);
    else if (sync_error_is_offline(result->error()))
        core->note_online(false);
    if (!*result)
        core->log("warn", "sync pull: " + result->error().display());
    finish(*result, mismatch);
    co_return *result;
}

base::Task<CoreResult<uint32_t>> run_sync_cycle(std::shared_ptr<Core> core, bool full,
                                                SyncLoop &loop)
{
    if (!core->current_session())
        co_return tl::unexpected(CoreError::not_signed_in());
    CycleState state;
    state.branch_id = core->session_branch_id();
    if (state.branch_id.empty())
        co_return tl::unexpected(CoreError::no_branch());
    Store &store = core->store();
    if (auto started = cycle_start(store, full, state); !started)
        co_return tl::unexpected(started.error());

    const auto deadline = std::chrono::steady_clock::now() + loop.limits().max_duration;
    int pages = 0;
    std::optional<DecodedPull> last;
    std::optional<std::string> body; // the last answer's text, which `last` points into
    while (true) {
        if (pages >= loop.limits().max_pages || std::chrono::steady_clock::now() >= deadline) {
            // The rest comes next cycle, from the cursor the committed pages left.
            core->log("warn", "sync pull: stopped after " + std::to_string(pages)
                                  + " pages; the rest follows next cycle");
            co_return state.count;
        }
        ++pages;
        loop.set_phase("pulling");
        core->update_sync_phase("pulling");
        PullRequest request{state.branch_id, state.since, SnapshotIncremental{}, std::nullopt,
                            std::nullopt};
        if (!state.since) {
            request.snapshot = state.cursor ? SnapshotRequest(SnapshotContinue{*state.cursor})
                                            : SnapshotRequest(SnapshotFirstPage{});
            if (!state.cursor)
                (void)store.kv_delete(cycle_snapshot_pages_key(state.branch_id));
        }
        auto sending = sync_pull_request(*core, std::move(request));
        auto answered = co_await std::move(sending);
        if (!answered)
            co_return tl::unexpected(answered.error());
        last.reset();
        body = std::move(*answered);
        auto decoded = pull_response_from_json(*body);
        if (!decoded)
            co_return tl::unexpected(decoded.error());
        const PullResponse &answer = decoded->response;
        if (answer.asset_bundle)
            state.asset_bundle = answer.asset_bundle;
        if (answer.resync_required.value_or(false)) {
            if (!state.since)
                co_return tl::unexpected(
                    CoreError::internal("sync pull: resync_required on a full snapshot"));
            cycle_resync(store, state);
            continue;
        }
        // As if the service had asked for a resync; once a cycle, so one meeting the same pages
        // again still ends.
        if (auto lost = cycle_feed_lost(state, answer)) {
            if (std::exchange(state.feed_lost, true))
                co_return tl::unexpected(CoreError::internal(
                    "sync pull: the feed was lost again after a full snapshot"));
            core->log("warn", "sync pull: " + *lost + "; pulling a full snapshot");
            cycle_resync(store, state);
            continue;
        }
        cycle_hold_snapshot_cursor(*core, state, decoded->response);
        if (auto refused = cycle_cursor_refusal(state, answer))
            co_return tl::unexpected(*refused);
        loop.set_phase("applying");
        core->update_sync_phase("applying");
        if (answer.full && answer.snapshot_cursor && !state.accumulator)
            state.accumulator.emplace();
        auto applying = cycle_off_runner<CoreResult<PageApplied>>(*core, [&] {
            return sync_apply_page(
                store, state.branch_id, *decoded, pending_sync_entities(store),
                PageApplyOptions{true, state.accumulator ? &*state.accumulator : nullptr});
        });
        auto applied = co_await std::move(applying);
        if (!applied)
            co_return tl::unexpected(applied.error());
        state.count += applied->count;
        if (!applied->missing_types.empty()) {
            std::string names;
            for (const auto &type : applied->missing_types)
                names += (names.empty() ? "" : ",") + type;
            (void)obs_record_event("sync.types_missing", 3, "the snapshot did not list " + names);
            loop.note_missing_types(applied->missing_types);
        }
        if (answer.full && !state.first_checksums)
            state.first_checksums
                = answer.checksums.value_or(std::map<std::string, TypeChecksum>{});
        if (!answer.has_more) {
            last = std::move(*decoded);
            break;
        }
        if (answer.full) {
            state.cursor = answer.snapshot_cursor;
            state.cursors_seen.push_back(*answer.snapshot_cursor);
            auto capping = cycle_off_runner<bool>(
                *core, [&] { return cycle_snapshot_capped(*core, loop.limits(), state); });
            if (co_await std::move(capping))
                co_return state.count;
        } else {
            state.since = answer.next;
            if (!state.since) {
                state.cursor.reset();
                state.accumulator.reset();
            }
        }
    }

    const auto server
        = last->response.full
              ? state.first_checksums.value_or(std::map<std::string, TypeChecksum>{})
              : last->response.checksums.value_or(std::map<std::string, TypeChecksum>{});
    last.reset();
    auto checking = cycle_checksum_phase(core, loop, state, server);
    if (auto checked = co_await std::move(checking); !checked)
        co_return tl::unexpected(checked.error());
    if (auto stamped = store.kv_put("sync:last_ok_at:" + state.branch_id, cycle_now_text());
        !stamped)
        co_return tl::unexpected(stamped.error());
    // Rows a peer supplied give way once the feed has passed what the peer claimed for them.
    auto watermark = cycle_kv_integer(store, sync_next_key(state.branch_id));
    if (!watermark)
        co_return tl::unexpected(watermark.error());
    auto pruned = lan_prune_peer_rows_tx(store, state.branch_id, watermark->value_or(0));
    if (!pruned)
        co_return tl::unexpected(pruned.error());
    state.count += *pruned;
    core->run_after_pull(state.branch_id);
    loop.mismatch_ = state.mismatch;
    auto following = cycle_follow_ups(core, loop, state);
    co_await std::move(following);
    co_return state.count;
}

namespace {

base::Task<CoreResult<uint32_t>> sync_step_run(std::shared_ptr<SyncLoop> loop,
                                               std::shared_ptr<Core> core)
{
    auto pulling = loop->pull(std::move(core), false);
    co_return co_await std::move(pulling);
}

} // namespace

std::function<base::Task<CoreResult<uint32_t>>(std::shared_ptr<Core>)>
sync_pull_step(std::shared_ptr<SyncLoop> loop)
{
    return [loop](std::shared_ptr<Core> core) { return sync_step_run(loop, std::move(core)); };
}

} // namespace velto::core
