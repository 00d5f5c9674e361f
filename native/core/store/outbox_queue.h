// The outbox: the durable queue of commands applied locally and still to be replayed to the
// service. Plain functions over the shared Store; each locks it for its own statement, except
// store_outbox_enqueue and store_outbox_mark_acked, which run on a connection the caller holds
// (inside its transaction). Any thread.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velto::core {

// Exactly these four texts are stored.
inline constexpr const char *kOutboxPending = "pending";
inline constexpr const char *kOutboxInflight = "inflight";
inline constexpr const char *kOutboxAcked = "acked";
inline constexpr const char *kOutboxDead = "dead";

struct OutboxRow
{
    int64_t seq = 0;
    std::string id;
    std::string op_type;
    std::string idempotency_key;
    std::string payload;
    std::string event_at;
    std::string status;
    int64_t attempts = 0;
    std::optional<std::string> last_error;
    std::optional<std::string> server_id;
    std::optional<int64_t> depends_on_seq;
    int64_t next_attempt_at = 0;
    std::optional<std::string> user_id;
    std::optional<int64_t> clock_offset_ms;
    std::optional<std::string> till_id;
    std::optional<std::string> device_id;
    std::optional<std::string> entity_type;
    std::optional<std::string> entity_id;
    // The request body of its first send, kept with the row (none before it).
    std::optional<std::string> sent_body;
};

struct NewOutboxOp
{
    std::optional<int64_t> depends_on_seq;
    std::optional<int64_t> clock_offset_ms;
    std::string id;
    std::string op_type;
    std::string idempotency_key;
    std::string payload;
    std::string event_at;
    std::optional<std::string> user_id;
    std::optional<std::string> till_id;
    std::optional<std::string> device_id;
    std::optional<std::string> entity_type;
    std::optional<std::string> entity_id;
};

// Queues the op on a held connection; a second enqueue of the same id changes nothing and
// answers the existing row's seq, whatever its status. Refused (Internal "cannot queue the
// command: <the check's outcome>") while the store's kept integrity outcome is a failure.
[[nodiscard]] CoreResult<int64_t> store_outbox_enqueue(SQLite::Database &db, const NewOutboxOp &op);
// The same on the store's held lock, with its cached statements.
[[nodiscard]] CoreResult<int64_t> store_outbox_enqueue(Store::Lock &l, const NewOutboxOp &op);
// store_outbox_enqueue under the store's lock, autocommit.
[[nodiscard]] CoreResult<int64_t> store_outbox_push(Store &store, const NewOutboxOp &op);

// The longest a queued command waits between attempts. A stored gate later than now plus this is
// brought back to it by the due reads below, so a clock that was wrong once holds nothing longer.
inline constexpr int64_t kOutboxLongestBackoffMs = 300'000;

// Pending rows whose back-off gate is at or before `now_ms`, in seq order.
[[nodiscard]] CoreResult<std::vector<OutboxRow>> store_outbox_due(Store &store, int64_t now_ms);
// At most `limit` of those due rows with a seq after `after_seq` and at most `up_to_seq`, in seq
// order: a long queue read a piece at a time. On a held connection; throws what the database
// throws.
[[nodiscard]] std::vector<OutboxRow> store_outbox_due_between(Store::Lock &l, int64_t now_ms,
                                                              int64_t after_seq, int64_t up_to_seq,
                                                              int64_t limit);
// The seq just before the first pending row and the highest seq queued, where reading the due
// rows starts and ends (0 and 0 for an empty outbox). On a held connection; throws.
[[nodiscard]] std::pair<int64_t, int64_t> store_outbox_pending_span(Store::Lock &l);
// Pending and in-flight rows, in seq order.
[[nodiscard]] CoreResult<std::vector<OutboxRow>> store_outbox_pending(Store &store);
// The same on a held connection, inside the caller's transaction; throws what the database throws.
[[nodiscard]] std::vector<OutboxRow> store_outbox_pending(Store::Lock &l);
// Pending, in-flight and dead rows, in seq order.
[[nodiscard]] CoreResult<std::vector<OutboxRow>> store_outbox_list(Store &store);

// Status changes. None looks at the current status; a seq that is gone changes nothing.
[[nodiscard]] CoreResult<void> store_outbox_mark_inflight(Store &store, int64_t seq);
[[nodiscard]] CoreResult<void> store_outbox_mark_acked(SQLite::Database &db, int64_t seq,
                                                       const std::optional<std::string> &server_id);
[[nodiscard]] CoreResult<void> store_outbox_mark_retry(Store &store, int64_t seq,
                                                       const std::string &error,
                                                       int64_t next_attempt_at);
[[nodiscard]] CoreResult<void> store_outbox_defer(Store &store, int64_t seq,
                                                  int64_t next_attempt_at);
[[nodiscard]] CoreResult<void> store_outbox_mark_dead(Store &store, int64_t seq,
                                                      const std::string &error);
[[nodiscard]] CoreResult<void> store_outbox_mark_refused(Store &store, int64_t seq,
                                                         const std::string &error,
                                                         const std::string &capability);
// Every row claimed in flight goes back to pending, for a pass starting with nothing out: the
// drain's marks in memory, and any mark an older build wrote into a row. Answers how many.
[[nodiscard]] CoreResult<int32_t> store_outbox_reset_inflight(Store &store);
// The seq of the row with that id while it is claimed in flight (see Store::Lock's
// outbox_in_flight, or a mark an older build wrote); throws what the database throws.
[[nodiscard]] std::optional<int64_t> store_outbox_in_flight_seq(Store::Lock &l,
                                                                const std::string &id);
// Every pending row waiting for its time is due now: the service is back, whatever it failed with.
[[nodiscard]] CoreResult<int32_t> store_outbox_wake_deferred(Store &store);
[[nodiscard]] CoreResult<int32_t> store_outbox_prune_acked(Store &store, int64_t cutoff_ms);
[[nodiscard]] CoreResult<int32_t> store_outbox_drop_dead_held(Store &store);
// Rows parked because their payload did not read ("payload: …") go back to pending, due now,
// when the app reading them is not the version that last did, so an upgraded reader reads them
// again rather than leaving a queued sale dead; each version does it once. Answers how many.
[[nodiscard]] CoreResult<int32_t> store_outbox_reread_unreadable(Store &store,
                                                                 const std::string &client_version);
[[nodiscard]] CoreResult<bool> store_outbox_delete_dead(Store &store, const std::string &id);
[[nodiscard]] CoreResult<void> store_outbox_clear(Store &store);
// A new payload drops the body kept from an earlier send.
[[nodiscard]] CoreResult<void> store_outbox_replace_payload(Store &store, int64_t seq,
                                                            const std::string &payload);
// Keeps the body of the row's first send; a body already kept stays.
[[nodiscard]] CoreResult<void> store_outbox_fix_body(Store &store, int64_t seq,
                                                     const std::string &body);
// The same for many rows (seq, body) in one transaction: one sync for them all, not one each.
[[nodiscard]] CoreResult<void>
store_outbox_fix_bodies(Store &store, const std::vector<std::pair<int64_t, std::string>> &bodies);
// The same on a held connection, inside the caller's transaction; throws what the database
// throws.
void store_outbox_fix_bodies(Store::Lock &l,
                             const std::vector<std::pair<int64_t, std::string>> &bodies);

// The seq of the live (pending, in-flight or dead) row with that id.
[[nodiscard]] CoreResult<std::optional<int64_t>> store_outbox_seq_of(Store &store,
                                                                     const std::string &id);
[[nodiscard]] CoreResult<std::optional<std::string>> store_outbox_status(Store &store, int64_t seq);
[[nodiscard]] CoreResult<int64_t> store_outbox_count_pending(Store &store);
[[nodiscard]] CoreResult<int64_t> store_outbox_count_dead(Store &store);

// Whether ordinary (not opening or closing) rows of the till are still pending or in flight,
// other than `seq` and, when `seq` >= 0, before it.
[[nodiscard]] CoreResult<bool>
store_outbox_count_till_before(Store &store, const std::string &till_id, int64_t seq);
// Whether the row must still wait: for a live dependency, for an earlier pending or in-flight
// row of its till, or for a dead opening of its till.
[[nodiscard]] CoreResult<bool> store_outbox_till_blockers(Store &store, const OutboxRow &row);

// The drain's gates alone, on a held connection: whether the row may leave now. `settled` names
// rows in flight (claimed by the caller) whose acknowledgements are still to commit: they are
// taken as acknowledged (they neither hold back their till nor their dependants).
[[nodiscard]] CoreResult<bool> store_outbox_ready(Store::Lock &l, const OutboxRow &row,
                                                  const std::vector<const OutboxRow *> &settled);

// The same gates for many rows on one hold of the connection, while the outbox changes only by
// in-flight marks: each row asks the store only about the rows of its till between it and the
// row of that till asked before it, and the settled rows are tallied as they are added, so a wide
// claim costs each row the same however many rows are already out. Rows asked out of seq order
// are counted afresh.
class OutboxGates
{
public:
    explicit OutboxGates(Store::Lock &l)
        : l_(l)
    {}
    // A row in flight whose acknowledgement is still to commit.
    void settle(const OutboxRow &row);
    [[nodiscard]] CoreResult<bool> ready(const OutboxRow &row);

private:
    struct Till
    {
        // The last row of the till asked about, and what held it back in the store.
        std::optional<int64_t> asked;
        int64_t blockers = 0;
        // Settled seqs of the till, ascending; and those of its ordinary rows.
        std::vector<int64_t> settled;
        std::vector<int64_t> settled_ordinary;
    };
    // A closing waits for the ordinary rows of its till before it, but the settled; throws what
    // the database throws.
    [[nodiscard]] bool ordinary_before_close(const OutboxRow &row, const Till &till);

    Store::Lock &l_;
    std::unordered_map<std::string, Till> tills_;
    std::unordered_set<int64_t> settled_;
};
// The drain's gates and its in-flight mark in one hold of the connection: when the row may leave
// (its dependency is not live, no earlier row of its till waits, and a closing has no ordinary
// row of its till before it) it is marked in flight and the answer is true. Runs on a
// connection the caller holds, inside its transaction when it has one.
[[nodiscard]] CoreResult<bool> store_outbox_claim(Store::Lock &l, const OutboxRow &row);
[[nodiscard]] CoreResult<bool> store_outbox_claim(Store &store, const OutboxRow &row);

// Removes "<db file name>.outbox-<n>.json" files beside the database once no row is pending,
// in flight or dead, and only those whose every command this store acknowledged. Never fails:
// answers how many were removed.
[[nodiscard]] std::size_t store_sweep_outbox_side_files(Store &store, const std::string &db_path);

} // namespace velto::core
