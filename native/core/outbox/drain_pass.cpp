// One pass of the drain: the sends in queue order on the pass's task, and the commits of their
// answers on the drain's commit thread meanwhile (see drain.h).
#include "core/outbox/drain.h"

#include "core/store/outbox_ops.h"
#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <tuple>

namespace velto::core {

namespace {

using C = ReplayOutcome::Class;

constexpr int64_t kAckedKeptMs = 172'800'000; // 48 hours
// Rows marked in flight ahead of their sends, at most: enough that the pass still has rows to
// send while a commit (and its syncs) runs, rather than waiting for it every few dozen rows.
constexpr std::size_t kClaimedAhead = 256;
// Rows claimed by a commit with nothing out yet: the first send waits for their marks, bodies
// and the commit that keeps them, and the commits after it claim the rest while they go.
constexpr std::size_t kClaimedFirst = 32;
// Answers that wait for a commit before one starts while claimed rows are left to send.
constexpr std::size_t kBatchAnswers = 32;
// How long an answer waits for its commit to start at most.
constexpr auto kAnswerHeldMax = std::chrono::milliseconds(50);
// Due rows read at a time: the first piece before the first send (enough for the first two
// commits' claims), the rest by the commits as they claim, on the commit thread while the sends
// go. Read whole before the first send, 2,000 rows held it back 11-15 ms.
constexpr std::size_t kDuePiece = 2 * kClaimedFirst + 64;

} // namespace

// The pass's snapshot of the due rows queued when it started, read a piece at a time. Pieces
// never change once read and are shared by the snapshots that grow from them, so a row stays where
// it is for whoever holds it, whichever snapshot that came through.
class OutboxDueRows
{
public:
    // The first piece; throws what the database throws.
    static std::shared_ptr<const OutboxDueRows> first(Store::Lock &l, int64_t now_ms)
    {
        OutboxDueRows rows;
        rows.now_ms_ = now_ms;
        std::tie(rows.read_to_, rows.last_seq_) = store_outbox_pending_span(l);
        rows.add(l);
        return std::make_shared<const OutboxDueRows>(std::move(rows));
    }
    // The same rows and the next piece; throws what the database throws.
    [[nodiscard]] std::shared_ptr<const OutboxDueRows> read_more(Store::Lock &l) const
    {
        OutboxDueRows rows = *this;
        rows.add(l);
        return std::make_shared<const OutboxDueRows>(std::move(rows));
    }
    [[nodiscard]] std::size_t size() const { return size_; }
    // Every due row is read.
    [[nodiscard]] bool complete() const { return complete_; }
    const OutboxRow &operator[](std::size_t index) const
    {
        return (*pieces_[index / kDuePiece])[index % kDuePiece];
    }

private:
    void add(Store::Lock &l)
    {
        auto piece = store_outbox_due_between(l, now_ms_, read_to_, last_seq_,
                                              static_cast<int64_t>(kDuePiece));
        // Only the last piece is short: the row at an index is found by division.
        complete_ = piece.size() < kDuePiece;
        if (!piece.empty())
            read_to_ = piece.back().seq;
        size_ += piece.size();
        if (!piece.empty())
            pieces_.push_back(std::make_shared<const std::vector<OutboxRow>>(std::move(piece)));
    }

    std::vector<std::shared_ptr<const std::vector<OutboxRow>>> pieces_;
    std::size_t size_ = 0;
    int64_t now_ms_ = 0;
    // Rows queued after the pass started wait for the next pass.
    int64_t last_seq_ = 0;
    int64_t read_to_ = 0;
    bool complete_ = false;
};

// Puts back, when a pass ends however it ends, every row it claimed in memory. Of namespace scope:
// a pass's coroutine frame holds it.
struct OutboxPassClaims
{
    explicit OutboxPassClaims(Store &s)
        : store(s)
    {}
    Store &store;
    OutboxPassClaims(const OutboxPassClaims &) = delete;
    OutboxPassClaims &operator=(const OutboxPassClaims &) = delete;
    ~OutboxPassClaims() { store.lock().outbox_in_flight().clear(); }
};

struct OutboxDrain::Pass
{
    struct Answered
    {
        std::size_t index;
        Replayed replayed;
    };
    explicit Pass(std::shared_ptr<const OutboxDueRows> snapshot)
        : rows(std::move(snapshot))
    {}
    // Shared with the commit running, which may outlive the pass's task when it is torn down;
    // grown by the commits.
    std::shared_ptr<const OutboxDueRows> rows;
    // Rows before it are claimed, sent or found waiting; moved on by the commits.
    std::size_t next = 0;
    // Marked in flight and not sent yet, in queue order: those whose first bodies are kept
    // (free to go), then those claimed by the last commit, whose bodies the next commit keeps.
    std::deque<std::size_t> claimed;
    std::vector<std::size_t> staged;
    std::vector<std::pair<int64_t, std::string>> to_keep;
    // The requests built for claimed rows.
    std::map<std::size_t, PreparedReplay> prepared;
    // Answered and in no commit yet, in queue order; the first came at `first_answer`.
    std::vector<Answered> answered;
    std::chrono::steady_clock::time_point first_answer;
};

struct OutboxDrain::Commit
{
    // The pass's rows, and any more it read to claim.
    std::shared_ptr<const OutboxDueRows> rows;
    // To acknowledge, in queue order.
    std::vector<Pass::Answered> answered;
    // Claimed before, their acknowledgements still to come: the claim takes them as settled.
    std::vector<std::size_t> open;
    // First bodies of rows claimed before, kept in its transaction, before any of them goes.
    std::vector<std::pair<int64_t, std::string>> keep;
    // Claim the rows that may leave next, or put `release` back to pending.
    bool claim = true;
    // The pass had nothing free to send when it started: it waits for this commit.
    bool awaited = false;
    std::vector<std::size_t> release;
    std::size_t next = 0;
    // What it did.
    std::size_t acknowledged = 0;
    std::vector<std::size_t> claimed;
    std::vector<std::pair<std::size_t, PreparedReplay>> prepared;
    // The first bodies built for `claimed`, for the next commit to keep.
    std::vector<std::pair<int64_t, std::string>> built;
    bool kept = false;
    std::optional<CoreError> failure;
};

struct OutboxDrain::Running
{
    std::shared_ptr<Commit> commit;
    std::shared_ptr<std::atomic<bool>> finished;
    base::OneShot<bool>::Receiver done;
};

CoreResult<void> OutboxDrain::claim_ahead(Store::Lock &l, Commit &commit)
{
    // Both gates kept up as rows open: tried row by row against each open row (and its till's
    // rows counted afresh in the store), a wide claim cost its square.
    OpenGate gate;
    OutboxGates ready_gates(l);
    for (const auto index : commit.open) {
        gate.add((*commit.rows)[index]);
        ready_gates.settle((*commit.rows)[index]);
    }
    // A commit the pass waits for claims only a few more, so that the rows whose bodies it keeps
    // go soon rather than after the next claim's requests are built; the commits made while
    // they go claim the rest.
    const std::size_t most = commit.open.empty() ? kClaimedFirst
                             : commit.awaited    ? commit.open.size() + kClaimedFirst
                                                 : kClaimedAhead;
    while (commit.open.size() + commit.claimed.size() < most) {
        if (commit.next >= commit.rows->size()) {
            if (commit.rows->complete())
                break;
            try {
                commit.rows = commit.rows->read_more(l);
            } catch (const std::exception &e) {
                return tl::unexpected(core_error_from_db(e));
            }
            continue;
        }
        const auto &row = (*commit.rows)[commit.next];
        // It waits for those acknowledgements when its request needs what they write.
        if (!gate.lets_go(row))
            break;
        auto ready = ready_gates.ready(row);
        if (!ready)
            return tl::unexpected(ready.error());
        const std::size_t index = commit.next++;
        if (!*ready)
            continue;
        // Marked in memory only: the row's one write before it goes is its first body.
        l.outbox_in_flight().insert(row.seq);
        commit.claimed.push_back(index);
        gate.add(row);
        ready_gates.settle(row);
    }
    return {};
}

void OutboxDrain::run_commit(Commit &commit)
{
    Store &store = host_.store();
    // Read afresh each time: the claim may grow the rows.
    auto rows_at
        = [&commit](std::size_t index) -> const OutboxRow & { return (*commit.rows)[index]; };
    if (!commit.answered.empty())
        host_.note_online(true);
    std::vector<std::vector<std::string>> topics(commit.answered.size());
    const std::size_t next = commit.next;
    {
        auto l = store.lock();
        auto &db = l.db();
        // The first `count` acknowledgements, then the claim or the put-back; answers the
        // failing acknowledgement's position with its error.
        auto write = [&](std::size_t count, bool claim, std::vector<std::size_t> release,
                         std::size_t &failed_at) -> CoreResult<void> {
            failed_at = count;
            commit.next = next;
            commit.claimed.clear();
            try {
                l.cached("BEGIN").exec();
            } catch (const std::exception &e) {
                return tl::unexpected(core_error_from_db(e));
            }
            auto fail = [&](CoreError error) -> CoreResult<void> {
                store_rollback(db);
                // The claim went with the transaction.
                for (const auto index : commit.claimed)
                    l.outbox_in_flight().erase(rows_at(index).seq);
                commit.claimed.clear();
                return tl::unexpected(std::move(error));
            };
            for (std::size_t k = 0; k < count; ++k) {
                topics[k].clear();
                const auto &answered = commit.answered[k];
                if (auto done
                    = acknowledge_in(l, rows_at(answered.index), answered.replayed, topics[k]);
                    !done) {
                    failed_at = k;
                    return fail(done.error());
                }
            }
            if (claim) {
                if (auto claimed = claim_ahead(l, commit); !claimed)
                    return fail(claimed.error());
            }
            try {
                if (claim)
                    store_outbox_fix_bodies(l, commit.keep);
                l.cached("COMMIT").exec();
            } catch (const std::exception &e) {
                return fail(core_error_from_db(e));
            }
            auto &marks = l.outbox_in_flight();
            for (const auto index : release)
                marks.erase(rows_at(index).seq);
            for (std::size_t k = 0; k < count; ++k)
                marks.erase(rows_at(commit.answered[k].index).seq);
            return {};
        };
        std::size_t failed_at = 0;
        commit.acknowledged = commit.answered.size();
        commit.kept = commit.claim;
        if (auto written = write(commit.answered.size(), commit.claim, commit.release, failed_at);
            !written) {
            commit.kept = false;
            // The acknowledgements before the failing one commit on their own; those after it
            // go back to pending with what was to be put back.
            commit.failure = written.error();
            commit.acknowledged = failed_at;
            auto release = commit.release;
            for (std::size_t k = failed_at + 1; k < commit.answered.size(); ++k)
                release.push_back(commit.answered[k].index);
            std::size_t again = 0;
            if (auto retried = write(failed_at, false, std::move(release), again); !retried)
                commit.acknowledged = 0;
        }
    }
    // Freed on this thread, which made them, rather than by the pass as it sends.
    decltype(commit.keep)().swap(commit.keep);
    // Announced once the acknowledgements committed and the store is free for the listeners.
    for (std::size_t k = 0; k < commit.acknowledged; ++k) {
        const auto &answered = commit.answered[k];
        publish_topic_changes(store, std::move(topics[k]));
        if (answered.replayed.note)
            host_.log("warn", *answered.replayed.note);
        after_acknowledged(rows_at(answered.index), answered.replayed);
    }
    // The claimed rows' requests, built once their marks and the acknowledgements before them
    // committed; attendance rows and rows that do not build go the ordinary way when sent.
    const ExecutorContext context{store,
                                  host_.clock_skew_seconds(),
                                  [this] { return host_.lan_device_id(); },
                                  {},
                                  host_.branch_id()};
    // Their first bodies are kept by the next commit, in its transaction, before any of them
    // goes: kept in a transaction of their own, each commit cost two syncs.
    // The requests are copied into one arena of this commit's: the pass frees them as they go,
    // and freeing each of their nodes into this thread's heap while this thread allocates held
    // up every send on the heap's lock. The arena goes with the last of them.
    std::optional<boost::json::storage_ptr> arena;
    for (const auto index : commit.claimed) {
        const auto &row = rows_at(index);
        if (row.op_type.rfind("sulvane_", 0) == 0)
            continue;
        std::optional<std::string> body;
        if (auto prepared = outbox_prepare_send(context, row, body)) {
            if (!arena)
                arena = boost::json::make_shared_resource<boost::json::monotonic_resource>();
            commit.prepared.emplace_back(
                index,
                PreparedReplay{boost::json::value(prepared->body, *arena), prepared->policy});
            if (body)
                commit.built.emplace_back(row.seq, std::move(*body));
        }
    }
}

OutboxDrain::Running OutboxDrain::start_commit(Pass &pass)
{
    auto commit = std::make_shared<Commit>();
    commit->rows = pass.rows;
    commit->answered = std::move(pass.answered);
    pass.answered.clear();
    commit->open.assign(pass.claimed.begin(), pass.claimed.end());
    commit->open.insert(commit->open.end(), pass.staged.begin(), pass.staged.end());
    commit->keep = std::move(pass.to_keep);
    pass.to_keep.clear();
    commit->next = pass.next;
    commit->awaited = pass.claimed.empty();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto channel = base::OneShot<bool>::make();
    auto sender = std::make_shared<base::OneShot<bool>::Sender>(std::move(channel.first));
    committer_.post([this, commit, finished, sender] {
        run_commit(*commit);
        finished->store(true);
        sender->send(true);
    });
    return Running{std::move(commit), std::move(finished), std::move(channel.second)};
}

base::Task<CoreResult<void>> OutboxDrain::finish_commit(Pass &pass, Running &running,
                                                        bool &acked_any)
{
    // A commit seen finished hands over at once: its receipt resumes the pass through the
    // executor, on whichever of its threads comes first, every time a commit is taken in.
    if (!running.finished->load()) {
        auto receiving = running.done.receive();
        (void)co_await std::move(receiving);
    }
    auto &commit = *running.commit;
    acked_any = acked_any || commit.acknowledged > 0;
    if (commit.failure)
        co_return tl::unexpected(*commit.failure);
    pass.next = commit.next;
    pass.rows = commit.rows;
    // The rows whose bodies it kept may go; those it claimed wait for the next commit.
    if (commit.kept) {
        pass.claimed.insert(pass.claimed.end(), pass.staged.begin(), pass.staged.end());
        pass.staged.clear();
    }
    pass.staged.insert(pass.staged.end(), commit.claimed.begin(), commit.claimed.end());
    pass.to_keep = std::move(commit.built);
    for (auto &[index, prepared] : commit.prepared)
        pass.prepared.emplace(index, std::move(prepared));
    co_return CoreResult<void>{};
}

CoreResult<void> OutboxDrain::settle_and_release(Pass &pass, bool &acked_any, bool acknowledge)
{
    Commit commit;
    commit.rows = pass.rows;
    commit.claim = false;
    commit.release.assign(pass.claimed.begin(), pass.claimed.end());
    commit.release.insert(commit.release.end(), pass.staged.begin(), pass.staged.end());
    if (acknowledge)
        commit.answered = std::move(pass.answered);
    else
        for (const auto &answered : pass.answered)
            commit.release.push_back(answered.index);
    pass.answered.clear();
    commit.next = pass.next;
    pass.claimed.clear();
    pass.staged.clear();
    pass.to_keep.clear();
    pass.prepared.clear();
    run_commit(commit);
    acked_any = acked_any || commit.acknowledged > 0;
    if (commit.failure)
        return tl::unexpected(*commit.failure);
    return {};
}

base::Task<CoreResult<void>> OutboxDrain::drain()
{
    auto locking = lock_.lock();
    auto guard = co_await std::move(locking);
    Store &store = host_.store();

    (void)store_outbox_reset_inflight(store);
    // However the pass ends, nothing it claimed is out any more.
    OutboxPassClaims claims{store};
    (void)store_outbox_prune_acked(store, now_ms() - kAckedKeptMs);
    host_.sweep_before_pass();

    if (host_.sync_paused())
        co_return CoreResult<void>{};
    if (!host_.has_token()) {
        if (host_.session_user())
            host_.set_sync_paused(true);
        co_return CoreResult<void>{};
    }
    std::shared_ptr<const OutboxDueRows> snapshot;
    try {
        auto l = store.lock();
        snapshot = OutboxDueRows::first(l, now_ms());
    } catch (const std::exception &e) {
        co_return tl::unexpected(core_error_from_db(e));
    }
    bool acked_any = false;
    Pass pass(std::move(snapshot));
    std::optional<Running> running;
    while (true) {
        // A finished commit hands over its claim; with nothing claimed, the pass waits for it.
        if (running && (running->finished->load() || pass.claimed.empty())) {
            auto finishing = finish_commit(pass, *running, acked_any);
            auto finished = co_await std::move(finishing);
            running.reset();
            if (!finished) {
                // Nothing is out: what the pass holds goes back, and the next pass sends it.
                (void)settle_and_release(pass, acked_any, false);
                co_return tl::unexpected(finished.error());
            }
        }
        if (pass.claimed.empty()) {
            if (pass.answered.empty() && pass.staged.empty() && pass.next >= pass.rows->size()
                && pass.rows->complete())
                break;
            running = start_commit(pass);
            continue;
        }
        const std::size_t index = pass.claimed.front();
        pass.claimed.pop_front();
        const auto &row = (*pass.rows)[index];
        sends_.fetch_add(1);
        Replayed replayed;
        if (auto built = pass.prepared.find(index); built != pass.prepared.end()) {
            auto prepared = std::move(built->second);
            pass.prepared.erase(built);
            auto sending = send_prepared(host_, row, std::move(prepared));
            replayed = co_await std::move(sending);
        } else {
            auto replaying = replay_row(row);
            replayed = co_await std::move(replaying);
        }
        if (replayed.outcome.kind == C::done) {
            pass.answered.push_back({index, std::move(replayed)});
            // The answers that came while a commit ran go together in the next one.
            if (pass.answered.size() == 1)
                pass.first_answer = std::chrono::steady_clock::now();
            // A commit's cost is mostly its own, whatever it holds: one starts once enough
            // answers wait, once the claimed rows run low, or once the first answer waited long.
            if (!running
                && (pass.answered.size() >= kBatchAnswers || pass.claimed.size() < kClaimedAhead / 2
                    || std::chrono::steady_clock::now() - pass.first_answer >= kAnswerHeldMax))
                running = start_commit(pass);
            continue;
        }
        // Any other answer: the acknowledgements before it commit first, and the rows claimed
        // after it go back to pending, since their gates took it as acknowledged; they are
        // judged again after it.
        if (running) {
            auto finishing = finish_commit(pass, *running, acked_any);
            auto finished = co_await std::move(finishing);
            running.reset();
            if (!finished) {
                (void)settle_and_release(pass, acked_any, false);
                co_return tl::unexpected(finished.error());
            }
        }
        if (auto settled = settle_and_release(pass, acked_any, true); !settled)
            co_return tl::unexpected(settled.error());
        pass.next = index + 1;
        const auto kind = replayed.outcome.kind;
        store.lock().outbox_in_flight().erase(row.seq);
        auto next = apply_outcome(row, std::move(replayed));
        if (!next)
            co_return tl::unexpected(next.error());
        if (*next == Next::end_pass || kind == C::auth || kind == C::offline
            || kind == C::throttled)
            co_return CoreResult<void>{};
    }
    if (acked_any) {
        host_.schedule_drain();
        (void)store_sweep_outbox_side_files(store, host_.db_path());
    }
    co_return CoreResult<void>{};
}

} // namespace velto::core
