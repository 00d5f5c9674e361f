// The outbox drain: one pass moves the due queued commands to the service's replay endpoint,
// one row at a time in queue order, and records each outcome in the outbox (and, for an
// acknowledgement, in the same transaction as the ledger's change). Passes never overlap: the
// drain lock is held across the network sends. Runs on the asynchronous runtime; the store
// calls block the pass's task only for their own statements.
// The service still sees one request at a time, in queue order, but the answers are
// acknowledged on a thread of the drain's own while the next requests go out: the answers that
// arrived while one commit ran commit together in the next, one transaction and one sync for
// them all. The rows that may leave are claimed ahead (their gates read taking the rows before
// them as acknowledged) in those same transactions, marked in flight in the store's memory
// rather than in the rows, and their requests are built once the transaction committed; the
// next of those transactions keeps their first bodies, the one write of each row before it
// goes, and only then do they go. A row goes ahead only when its request needs nothing the commits
// before it write (an id an answer gave, a ledger row it folds). Killed in between, the answered
// rows are sent again on the next start, and their idempotency keys make the second sends harmless.
#pragma once

#include "core/ledger/cash_methods.h"
#include "core/outbox/core.h"
#include "core/outbox/executor.h"
#include "core/outbox/replay_policy.h"
#include "core/store/outbox_queue.h"

#include "base/async_runtime.h"
#include "base/async_sync.h"

#include <boost/json/value.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace velto::core {

// A replay send's result: the answer body and sync sequence of a 2xx answer, or the error
// with the failed answer's status and body when one came.
struct ReplaySendAnswer
{
    std::vector<uint8_t> body;
    std::optional<int64_t> sync_seq;
};
struct ReplaySendFailure
{
    CoreError error;
    std::optional<uint16_t> status;
    std::vector<uint8_t> body;
};
using ReplaySendResult = tl::expected<ReplaySendAnswer, ReplaySendFailure>;

// What the drain needs of the core. Called from the pass's task; implementations must be
// thread-safe.
class OutboxHost
{
public:
    virtual ~OutboxHost() = default;

    virtual Store &store() = 0;
    // The database file, for the side-file sweep; empty in memory.
    virtual std::string db_path() const = 0;
    // The signed-in user's id; none when nobody is signed in.
    virtual std::optional<std::string> session_user() const = 0;
    virtual bool has_token() const = 0;
    // POST "/sync/replay" with the item as the body and the access token. Never retries.
    [[nodiscard]] virtual base::Task<ReplaySendResult> send_replay(boost::json::value item) = 0;
    virtual int64_t clock_skew_seconds() const = 0;
    virtual std::string lan_device_id() = 0;
    // The session's branch; empty when none is known.
    virtual std::string branch_id() const { return {}; }
    virtual void note_online(bool reached) = 0;
    virtual void log(const std::string &level, const std::string &message) = 0;
    // Another pass about 250 ms from now.
    virtual void schedule_drain() = 0;
    virtual void schedule_drain_after(std::chrono::milliseconds delay) = 0;
    // The last_error of a refused row whose send brought an error body; by default the body's
    // "message" or "error" text, else the outcome's text.
    virtual std::string refusal_text(const OutboxRow &row, uint16_t status,
                                     const std::vector<uint8_t> &body,
                                     const std::string &outcome_text);
    // The ledger's part of an acknowledgement, inside the acknowledgement's transaction under the
    // held store lock (whose statement cache the fold's statements come from); answers the change
    // topics to announce once it committed. A failure rolls the acknowledgement back. By default
    // the service's answer folded into the ledger row the command touched (ledger/fold.h).
    [[nodiscard]] virtual CoreResult<std::vector<std::string>>
    fold_acknowledgement(Store::Lock &lock, const OutboxRow &row,
                         const std::optional<boost::json::value> &answer);
    // The capability a forbidden op needed, recorded on the refused row; by default the fixed
    // capabilities of the ops that always need one.
    virtual std::optional<std::string> required_capability(const OutboxRow &row);
    // Queued attendance requests go to their module's own endpoints when the host sends them;
    // otherwise they wait, kept.
    virtual bool sends_attendance() const { return false; }
    [[nodiscard]] virtual base::Task<CoreResult<boost::json::value>>
    send_attendance(const OutboxRow &row);
    // The user's locale, for the notices of refused attendance requests.
    virtual std::string locale() const { return "en"; }
    // What a command queued by the drain itself carries, and the service's clock (epoch ms).
    virtual OutboxStamp outbox_stamp();
    virtual int64_t server_now_ms();
    // Housekeeping before the sends: by default the ledger retention sweep. Failures are
    // ignored.
    virtual void sweep_before_pass();
    // While set, passes send nothing: the session's credential is gone or was refused. Set by
    // the drain, cleared by a sign-in.
    virtual bool sync_paused() const { return paused_.load(); }
    virtual void set_sync_paused(bool paused) { paused_.store(paused); }

private:
    std::atomic<bool> paused_{false};
    LedgerCashMethodCache cash_methods_; // used under the store lock
};

class OutboxDrain
{
public:
    explicit OutboxDrain(OutboxHost &host)
        : host_(host)
    {}

    // One pass. Fails only when a store operation fails; the rows it claimed are pending again
    // when it ends.
    [[nodiscard]] base::Task<CoreResult<void>> drain();

    [[nodiscard]] bool sync_paused() const { return host_.sync_paused(); }
    void set_sync_paused(bool paused) { host_.set_sync_paused(paused); }
    [[nodiscard]] uint64_t replay_sends() const { return sends_.load(); }

private:
    struct Replayed
    {
        ReplayOutcome outcome;
        std::optional<boost::json::value> answer;
        std::optional<int64_t> sync_seq;
        std::optional<uint16_t> failed_status;
        std::vector<uint8_t> failed_body;
        // What the answer adds to the store, written in the acknowledgement's transaction.
        std::optional<std::string> id_map_type; // the row's id maps to outcome.text
        std::optional<int64_t> order_number;    // raises kv "order_base:<till>"
        std::vector<std::pair<std::string, std::string>> kv_puts;
        std::optional<std::string> note; // logged once the acknowledgement stands
    };
    enum class Next { go_on, end_pass };

    // One pass's way through its snapshot of due rows, and one commit of its answers.
    struct Pass;
    struct Commit;
    struct Running;

    [[nodiscard]] base::Task<Replayed> replay_row(const OutboxRow &row);
    // Posts a built item and reads the answer. Touches nothing of the drain but the host, so
    // that a send may run on while the drain commits the rows before it. The row is the
    // caller's, who awaits the send before it goes (a copy of it for every send cost the pass).
    [[nodiscard]] static base::Task<Replayed> send_prepared(OutboxHost &host, const OutboxRow &row,
                                                            PreparedReplay prepared);
    // Whether a row may be sent while the acknowledgements of the rows added are still to
    // commit: each row added at once, each row asked about at once, however many are open.
    class OpenGate
    {
    public:
        void add(const OutboxRow &before);
        [[nodiscard]] bool lets_go(const OutboxRow &next) const;

    private:
        bool any_ = false;
        bool followed_up_ = false;
        std::unordered_set<int64_t> seqs_;
    };
    // Marks in flight (in memory), on the held connection, the next rows that may leave before the
    // acknowledgements of the rows already on their way commit.
    [[nodiscard]] static CoreResult<void> claim_ahead(Store::Lock &l, Commit &commit);
    // Commits the commit's acknowledgements in one transaction, with the next rows' claim or
    // with its rows to put back to pending, then tells what committed and builds the claimed
    // rows' requests. On a failure the acknowledgements before the failing one still commit.
    void run_commit(Commit &commit);
    // Starts a commit of what the pass has answered on the commit thread, and takes in a
    // finished one's outcome.
    [[nodiscard]] Running start_commit(Pass &pass);
    [[nodiscard]] base::Task<CoreResult<void>> finish_commit(Pass &pass, Running &running,
                                                             bool &acked_any);
    // Commits on this thread what the pass has answered (or, without `acknowledge`, puts it
    // back to pending) and puts back what it claimed.
    [[nodiscard]] CoreResult<void> settle_and_release(Pass &pass, bool &acked_any,
                                                      bool acknowledge);
    // One acknowledgement's statements inside the caller's transaction; adds the change topics
    // to announce once it committed.
    [[nodiscard]] CoreResult<void> acknowledge_in(Store::Lock &l, const OutboxRow &row,
                                                  const Replayed &replayed,
                                                  std::vector<std::string> &topics);
    // Records an answer other than an acknowledgement.
    [[nodiscard]] CoreResult<Next> apply_outcome(const OutboxRow &row, Replayed replayed);
    // The customer marks and the sale's staff drinks that follow an acknowledgement; their
    // failures never undo it.
    void after_acknowledged(const OutboxRow &row, const Replayed &replayed);
    static void read_answer(const OutboxRow &row, const ReplaySendAnswer &answer,
                            Replayed &replayed);

    OutboxHost &host_;
    base::AsyncMutex lock_;
    std::atomic<uint64_t> sends_{0};
    // The thread acknowledgements commit on while the pass sends on; last, so that it is joined
    // before anything a commit uses goes.
    base::BlockingPool committer_{1};
};

// Raises kv "order_base:<till>" to an order number the service accepted; never lowers it. A
// stored value that is not a signed decimal counts as 0. Failures keep the old value. On the
// held connection, inside the caller's transaction.
void checkout_raise_order_base(Store::Lock &l, const std::string &till_id, int64_t number);

} // namespace velto::core
