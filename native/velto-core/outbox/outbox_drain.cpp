/*
 * Replays queued outbox rows to the service, one pass at a time. drain takes a snapshot of the due
 * rows; replay_row turns each into a request and classes the result as a ReplayOutcome, with
 * read_answer judging the successful sends; apply_outcome then writes that class back to the row
 * and decides whether the pass goes on. A done row goes through acknowledge, which marks it and
 * notes its sync sequence in one transaction. The OutboxHost functions here are the host's share:
 * the text of a refusal, the capability a row needs, the fold and the sweep.
 */
#include "velto-core/outbox/outbox_drain.h"

#include "velto-core/store/store.h"
#include "velto-core/store/store_retention.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>
#include <sqlite3.h>

#include <algorithm>

// GCC 12 at -O2 takes Asio's own coroutine frame allocator and its sized delete for a
// mismatched pair (a false positive); the frames are allocated and freed by Asio alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace velto::native {

namespace {

namespace json = boost::json;
using C = ReplayOutcome::Class;

constexpr int64_t kAckedKeptMs = 172'800'000;  // 48 hours
// How long a row rests after an outage or an expired session, 15 seconds.
constexpr int64_t kOfflineDeferMs = 15'000;
// Equal to the two-second timer started in the throttled case, so the row is due again when that
// pass starts.
constexpr int64_t kThrottleDeferMs = 2'000;
constexpr int64_t kWaitDeferMs = 300'000;

// An empty body counts as blank too, since all_of holds for an empty range.
bool drain_blank(const std::vector<uint8_t> &body)
{
    return std::all_of(body.begin(), body.end(), [](uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A missing key and a value that is not text both give none; an empty text is returned as it is,
// so callers that need content test for it.
std::optional<std::string> drain_text_member(const json::object &o, const char *key)
{
    if (const auto *v = o.if_contains(key); v && v->is_string())
        return std::string(v->get_string());
    return std::nullopt;
}

// The ledger table and key column of each entity type an outbox row can name. Never built from
// stored text.
struct LedgerTable {
    const char *entity_type;
    // Takes the sequence as ?1 and the key as ?2. MAX over COALESCE keeps the number from going
    // back: from NULL, 12 stores 12, and a later 9 leaves 12. Rows that are not acked, or already
    // have a srv_seq, are left alone.
    const char *note_ack_sql;
};
constexpr LedgerTable kLedgerTables[] = {
    {"till", "UPDATE ledger_tills SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE id=?2 AND acked=1 AND srv_seq=0"},
    {"order", "UPDATE ledger_orders SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE okey=?2 AND acked=1 AND srv_seq=0"},
    {"cash_movement",
     "UPDATE ledger_cash SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE ckey=?2 AND acked=1 AND srv_seq=0"},
    {"refund", "UPDATE ledger_refunds SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE rkey=?2 AND acked=1 AND srv_seq=0"},
};

// Raises kv "order_base:<till>" to the number; never lowers it.
void drain_raise_order_base(Store &store, const std::string &till_id, int64_t number)
{
    try {
        auto l = store.lock();
        // The WHERE on the upsert does the comparison inside SQLite: with "41" stored, 57 replaces
        // it and 40 changes nothing. A stored text without a digit is replaced whatever the
        // number.
        auto &st = l.cached("INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3)\n"
                            "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at "
                            "WHERE CAST(kv.v AS INTEGER) < CAST(excluded.v AS INTEGER) OR kv.v NOT GLOB '*[0-9]*'");
        st.bind(1, "order_base:" + till_id);
        st.bind(2, std::to_string(number));
        st.bind(3, now_rfc3339());
        st.exec();
    } catch (const std::exception &) {
        // Best effort: the acknowledgement stands.
    }
}

}  // namespace

std::string OutboxHost::refusal_text(const OutboxRow &, uint16_t, const std::vector<uint8_t> &body,
                                     const std::string &outcome_text)
{
    if (auto o = parse_json_object(body)) {
        // "message" wins over "error", and an empty text is passed over:
        // {"message":"","error":"till closed"} gives "till closed". A body that is no JSON object
        // falls through to the outcome's own text.
        for (const char *key : {"message", "error"})
            if (auto text = drain_text_member(*o, key); text && !text->empty())
                return *text;
    }
    return outcome_text;
}

// Folds nothing and succeeds. acknowledge calls it inside its open transaction, so an error
// returned here would also undo the row's acknowledged mark.
CoreResult<void> OutboxHost::fold_acknowledgement(SQLite::Database &, const OutboxRow &,
                                                  const std::optional<json::value> &)
{
    return {};
}

// The result is dropped, so a failed sweep does not stop the pass.
void OutboxHost::sweep_before_pass() { (void)ledger_retention_sweep(store(), now_ms()); }

// Asked only for forbidden rows. With a capability the row is marked refused and the capability
// stored with it; with none it is marked dead.
std::optional<std::string> OutboxHost::required_capability(const OutboxRow &row)
{
    const std::string &op_type = row.op_type;
    static const std::pair<const char *, const char *> kCaps[] = {
        {"void_order", "orders.void"},
        {"void_ticket", "orders.void"},
        {"refund_order", "refunds.create"},
        {"record_waste", "inventory.waste.record"},
        {"record_staff_drink", "orders.staff_drink.record"},
        {"spot_report_view", "till.cash_spot_check"},
    };
    for (const auto &[op, cap] : kCaps)
        if (op_type == op)
            return std::string(cap);
    return std::nullopt;
}

// Works on the caller's connection and opens no transaction of its own, so the note commits or
// rolls back with the acknowledgement. An entity type outside the table, or a key that matches no
// row, is a success that changes nothing.
CoreResult<void> ledger_note_ack_seq(SQLite::Database &db, const std::string &entity_type,
                                     const std::string &entity_id, int64_t sync_seq)
{
    for (const auto &table : kLedgerTables) {
        if (entity_type != table.entity_type)
            continue;
        try {
            SQLite::Statement st(db, table.note_ack_sql);
            st.bind(1, sync_seq);
            st.bind(2, entity_id);
            st.exec();
            return {};
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
    }
    return {};
}

// Sets the outcome of a send that succeeded. The order of the checks matters: the ops that accept
// a blank body come first, because after them a body that is no JSON object counts as offline.
void OutboxDrain::read_answer(const OutboxRow &row, const ReplaySendAnswer &answer, Replayed &replayed)
{
    replayed.sync_seq = answer.sync_seq;
    const std::string &op = row.op_type;
    if (op == "bump_kitchen" || op == "unbump_kitchen") {
        replayed.outcome = drain_blank(answer.body) ? ReplayOutcome::of(C::done) : ReplayOutcome::of(C::offline);
        return;
    }
    auto object = parse_json_object(answer.body);
    if (op == "lan_mirror") {
        replayed.outcome = drain_blank(answer.body) || object ? ReplayOutcome::of(C::done) : ReplayOutcome::of(C::offline);
        return;
    }
    // A page that is not JSON (a captive portal, an empty body) means the service was not reached.
    if (!object) {
        replayed.outcome = ReplayOutcome::of(C::offline);
        return;
    }
    // Kept for the fold in acknowledge. The kitchen and lan_mirror ops returned above, so for them
    // the fold gets no answer.
    replayed.answer = json::value(*object);
    Store &store = host_.store();
    const auto id = drain_text_member(*object, "id");
    const bool needs_id = op == "create_order" || op == "open_ticket" || op == "void_ticket"
        || op == "ticket_add_round" || op == "settle_open_ticket";
    // Also guards the dereferences of id in the branches below; an op added there that reads *id
    // must be listed in needs_id.
    if (needs_id && !id) {
        // The service answered, but not with what this op creates: an attempt, not an outage,
        // or every pass would stop at this row.
        replayed.outcome = ReplayOutcome::of(C::transient, "answer without an id for " + op);
        return;
    }
    // Here the id is optional: a missing or empty one still finishes the row, only without a text
    // to store.
    if (op == "open_till" || op == "open_shift") {
        replayed.outcome = id && !id->empty() ? ReplayOutcome::of(C::done, *id) : ReplayOutcome::of(C::done);
        return;
    }
    if (op == "close_till" || op == "close_shift") {
        // The whole answer is kept under the till's id from the answer. A failed write is ignored,
        // since the close has already happened at the service.
        if (const auto *till = object->if_contains("till"); till && till->is_object())
            if (auto till_id = drain_text_member(till->get_object(), "id"))
                (void)store.kv_put("till:close_result:" + *till_id, json::serialize(*object));
        replayed.outcome = ReplayOutcome::of(C::done);
        return;
    }
    // A refused redemption does not undo the sale: the reason is stored under the row's id and
    // logged, and the row still ends as done.
    auto note_loyalty = [&] {
        if (auto refused = drain_text_member(*object, "loyalty_redemption_refused"); refused && !refused->empty()) {
            (void)store.kv_put("loyalty_refused:" + row.id, *refused);
            host_.log("warn", row.id + " reward recorded without points: " + *refused);
        }
    };
    if (op == "create_order") {
        (void)store.id_map_put("order", row.id, *id);
        // The base moves only when the number is a signed 64-bit integer and the row names a till;
        // otherwise the order is finished without it.
        if (const auto *number = object->if_contains("order_number"); number && number->is_int64() && row.till_id)
            drain_raise_order_base(store, *row.till_id, number->get_int64());
        note_loyalty();
        replayed.outcome = ReplayOutcome::of(C::done, *id);
        return;
    }
    if (op == "open_ticket") {
        (void)store.id_map_put("open_ticket", row.id, *id);
        replayed.outcome = ReplayOutcome::of(C::done, *id);
        return;
    }
    if (op == "settle_open_ticket") {
        (void)store.id_map_put("order", row.id, *id);
        note_loyalty();
        replayed.outcome = ReplayOutcome::of(C::done, *id);
        return;
    }
    if (id && (op == "void_ticket" || op == "ticket_add_round")) {
        replayed.outcome = ReplayOutcome::of(C::done, *id);
        return;
    }
    // Any other op is done once the service answered with a JSON object, whatever it holds.
    replayed.outcome = ReplayOutcome::of(C::done);
}

base::Task<OutboxDrain::Replayed> OutboxDrain::replay_row(const OutboxRow &row)
{
    Replayed replayed;
    if (row.op_type.rfind("sulvane_", 0) == 0) {
        // Attendance requests go to their own module's endpoints, which this build does not
        // send to yet: they wait, kept, instead of reaching the replay endpoint.
        replayed.outcome = ReplayOutcome::of(C::waits, "attendance requests are not sent by this build");
        co_return replayed;
    }
    const ExecutorContext context{host_.store(), host_.clock_skew_seconds(), [this] { return host_.lan_device_id(); },
                                  {}};
    // A row that cannot be turned into a request is refused without being sent, and no status or
    // body is set, so the stored reason is the local error.
    auto prepared = outbox_execute_op(context, row);
    if (!prepared) {
        replayed.outcome = ReplayOutcome::of(C::refused, prepared.error());
        co_return replayed;
    }
    auto sending = host_.send_replay(std::move(prepared->body));
    auto sent = co_await std::move(sending);
    if (sent) {
        read_answer(row, *sent, replayed);
        co_return replayed;
    }
    // The status and body are kept beside the outcome so that apply_outcome can look for the
    // service's own wording of a refusal.
    replayed.failed_status = sent.error().status;
    replayed.failed_body = std::move(sent.error().body);
    replayed.outcome = replay_outcome_of_error(std::move(sent.error().error), prepared->policy);
    co_return replayed;
}

// The mark, the fold and the sequence note commit together or not at all. The store lock is held
// from BEGIN to COMMIT, so no other user of that lock can slip a statement into the transaction.
CoreResult<void> OutboxDrain::acknowledge(const OutboxRow &row, const Replayed &replayed)
{
    host_.note_online(true);
    Store &store = host_.store();
    auto l = store.lock();
    auto &db = l.db();
    try {
        db.exec("BEGIN");
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    auto fail = [&](CoreError error) -> CoreResult<void> {
        // SQLite rolls back by itself on some errors; autocommit is then on again and a ROLLBACK
        // would fail, so it is sent only while a transaction is open.
        if (!sqlite3_get_autocommit(db.getHandle()))
            (void)db.tryExec("ROLLBACK");
        return tl::unexpected(std::move(error));
    };
    if (auto acked = store_outbox_mark_acked(db, row.seq, replayed.outcome.text); !acked)
        return fail(acked.error());
    if (auto folded = host_.fold_acknowledgement(db, row, replayed.answer); !folded)
        return fail(folded.error());
    if (row.entity_type && replayed.sync_seq) {
        std::optional<std::string> entity;
        try {
            // Reads the entity id from the table, after the fold, instead of trusting the row,
            // which was copied when the pass began. A NULL id skips the note.
            SQLite::Statement st(db, "SELECT entity_id FROM outbox WHERE seq=?1");
            st.bind(1, row.seq);
            if (st.executeStep() && st.getColumn(0).isText())
                entity = st.getColumn(0).getString();
        } catch (const std::exception &) {
            // A failed read skips the note.
        }
        if (entity)
            if (auto noted = ledger_note_ack_seq(db, *row.entity_type, *entity, *replayed.sync_seq); !noted)
                return fail(noted.error());
    }
    try {
        db.exec("COMMIT");
    } catch (const std::exception &e) {
        return fail(core_error_from_db(e));
    }
    return {};
}

// Each branch moves the row out of its in-flight state and says whether later rows may still be
// tried. An error from the store comes back as the result and ends the pass.
CoreResult<OutboxDrain::Next> OutboxDrain::apply_outcome(const OutboxRow &row, Replayed replayed, bool &acked_any)
{
    Store &store = host_.store();
    const int64_t now = now_ms();
    const std::string text = replayed.outcome.text.value_or("");
    // The service's wording is used only when there is both a status and a body; otherwise the
    // outcome's text stands.
    auto refusal = [&] {
        return replayed.failed_status && !replayed.failed_body.empty()
            ? host_.refusal_text(row, *replayed.failed_status, replayed.failed_body, text)
            : text;
    };
    auto checked = [](CoreResult<void> done, Next next) -> CoreResult<Next> {
        if (!done)
            return tl::unexpected(done.error());
        return next;
    };
    switch (replayed.outcome.kind) {
    case C::done:
        if (auto acked = acknowledge(row, replayed); !acked)
            return tl::unexpected(acked.error());
        acked_any = true;
        return Next::go_on;
    case C::refused:
    case C::forbidden: {
        const bool forbidden = replayed.outcome.kind == C::forbidden;
        const std::string last_error = refusal();
        // This op leaves no dead row behind: it is marked dead and then deleted, and the pass goes
        // on.
        if (row.op_type == "set_ticket_customer") {
            if (auto dead = store_outbox_mark_dead(store, row.seq, text); !dead)
                return tl::unexpected(dead.error());
            auto deleted = store_outbox_delete_dead(store, row.id);
            if (!deleted)
                return tl::unexpected(deleted.error());
            host_.log("info", "the bill's customer waits for the settle: " + text);
            return Next::go_on;
        }
        CoreResult<void> marked;
        if (auto cap = forbidden ? host_.required_capability(row) : std::nullopt)
            marked = store_outbox_mark_refused(store, row.seq, last_error, *cap);
        else
            marked = store_outbox_mark_dead(store, row.seq, last_error);
        host_.log("error", row.op_type + (forbidden ? " refused: " : " rejected: ") + text);
        return checked(std::move(marked), Next::go_on);
    }
    case C::auth:
        host_.set_sync_paused(true);
        host_.log("warn", "sync paused \u2014 session expired; sign in again to resume");
        return checked(store_outbox_defer(store, row.seq, now + kOfflineDeferMs), Next::end_pass);
    case C::offline: {
        auto deferred = store_outbox_defer(store, row.seq, now + kOfflineDeferMs);
        host_.note_online(false);
        return checked(std::move(deferred), Next::end_pass);
    }
    // The delay is worked out from attempts + 1, counting the try that just failed. Later rows
    // still get their turn in this pass.
    case C::transient:
        // A passing failure never ends a queued command: it keeps its place and is tried again
        // at the capped delay, so an outage of the service cannot drop queued sales.
        return checked(store_outbox_mark_retry(store, row.seq, text, now + outbox_backoff_ms(row.attempts + 1, row.seq)),
                       Next::go_on);
    case C::throttled: {
        auto deferred = store_outbox_defer(store, row.seq, now + kThrottleDeferMs);
        host_.schedule_drain_after(std::chrono::seconds(2));
        host_.log("warn", "sync paced by the server: " + text);
        return checked(std::move(deferred), Next::end_pass);
    }
    // Only this row rests, for five minutes; the rows after it are still tried.
    case C::waits:
        host_.log("info", row.op_type + " waits: " + text);
        return checked(store_outbox_defer(store, row.seq, now + kWaitDeferMs), Next::go_on);
    }
    return Next::go_on;
}

base::Task<CoreResult<void>> OutboxDrain::drain()
{
    auto locking = lock_.lock();
    // The guard lives until the coroutine returns, across every await, so two passes never send
    // the same row side by side. That is also why in-flight rows can be reset next: no running
    // pass owns them.
    auto guard = co_await std::move(locking);
    Store &store = host_.store();

    (void)store_outbox_reset_inflight(store);
    (void)store_outbox_prune_acked(store, now_ms() - kAckedKeptMs);
    // Runs before the pause and token checks, so the sweep also happens when nothing can be sent.
    host_.sweep_before_pass();

    if (host_.sync_paused())
        co_return CoreResult<void>{};
    // Without a token nothing is sent. Sync is paused only if a session user exists; with nobody
    // signed in the pass just ends.
    if (!host_.has_token()) {
        if (host_.session_user())
            host_.set_sync_paused(true);
        co_return CoreResult<void>{};
    }
    // The list is fixed here; rows queued while the pass awaits the network are left for a later
    // one.
    auto snapshot = store_outbox_due(store, now_ms());
    if (!snapshot)
        co_return tl::unexpected(snapshot.error());
    bool acked_any = false;
    for (const auto &row : *snapshot) {
        // Asked again for each row just before its send, since the outcomes of earlier rows in
        // this pass can change the answer.
        auto blocked = store_outbox_till_blockers(store, row);
        if (!blocked)
            co_return tl::unexpected(blocked.error());
        if (*blocked)
            continue;
        // A close must not overtake the till's earlier rows: while any are counted before its
        // sequence, it is skipped and stays queued.
        if ((row.op_type == "close_till" || row.op_type == "close_shift") && row.till_id) {
            auto open_rows = store_outbox_count_till_before(store, *row.till_id, row.seq);
            if (!open_rows)
                co_return tl::unexpected(open_rows.error());
            if (*open_rows)
                continue;
        }
        // Marked before the send, so a row cut off midway is found by the reset at the start of
        // the next pass.
        if (auto marked = store_outbox_mark_inflight(store, row.seq); !marked)
            co_return tl::unexpected(marked.error());
        sends_.fetch_add(1);
        auto replaying = replay_row(row);
        auto replayed = co_await std::move(replaying);
        // Copied out first, because replayed is moved into apply_outcome and the kind is still
        // needed below.
        const auto kind = replayed.outcome.kind;
        auto next = apply_outcome(row, std::move(replayed), acked_any);
        if (!next)
            co_return tl::unexpected(next.error());
        if (*next == Next::end_pass || kind == C::auth || kind == C::offline || kind == C::throttled)
            co_return CoreResult<void>{};
    }
    // An acknowledgement can free rows skipped above, so another pass is scheduled. A pass that
    // acknowledged nothing schedules none here, which keeps this from looping.
    if (acked_any) {
        host_.schedule_drain();
        (void)store_sweep_outbox_side_files(store, host_.db_path());
    }
    co_return CoreResult<void>{};
}

}  // namespace velto::native

#pragma GCC diagnostic pop
