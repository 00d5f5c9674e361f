#include "core/outbox/drain.h"

#include "core/ledger/cash_methods.h"
#include "core/ledger/fold.h"
#include "core/ledger/local_till.h"
#include "core/ledger/retention.h"
#include "core/ledger/rows.h"
#include "core/ledger/till_record.h"
#include "core/ledger_ops/pay_out_notices.h"
#include "core/ledger_ops/till_answers.h"
#include "core/outbox/attendance.h"
#include "core/outbox/commands.h"
#include "core/outbox/customers.h"
#include "core/outbox/staff_reconcile.h"
#include "core/store/outbox_ops.h"
#include "core/store/store.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>

namespace velto::core {

namespace {

namespace json = boost::json;
using C = ReplayOutcome::Class;

constexpr int64_t kOfflineDeferMs = 15'000;
constexpr int64_t kThrottleDeferMs = 2'000;
constexpr int64_t kWaitDeferMs = 300'000;
static_assert(kWaitDeferMs <= kOutboxLongestBackoffMs && kOfflineDeferMs <= kOutboxLongestBackoffMs,
              "the due reads cap every gate at the longest back-off");

bool drain_blank(const std::vector<uint8_t> &body)
{
    return std::all_of(body.begin(), body.end(),
                       [](uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::optional<std::string> drain_text_member(const json::object &o, const char *key)
{
    if (const auto *v = o.if_contains(key); v && v->is_string())
        return std::string(v->get_string());
    return std::nullopt;
}

// The till a queued close names (hyphenated when it is a UUID); empty when it names none.
std::string drain_close_till_of(const OutboxRow &row)
{
    auto command = parse_command<CloseTillCommand>(row.payload);
    std::string till
        = command && !command->till_id.empty() ? command->till_id : row.till_id.value_or("");
    const auto id = base::Uuid::parse(till);
    return id ? id->hyphenated() : till;
}

// The till a close answer names, as the fold picks it ("till", else the legacy "shift"), in its
// canonical form; none when the member picked has no text id.
std::optional<std::string> drain_close_answer_till(const json::object &answer)
{
    const json::value *till = answer.if_contains("till");
    if (!till)
        till = answer.if_contains("shift");
    if (!till || !till->is_object())
        return std::nullopt;
    const auto *id = till->get_object().if_contains("id");
    if (!id || !id->is_string() || id->get_string().empty())
        return std::nullopt;
    const std::string text(id->get_string());
    const auto uuid = base::Uuid::parse(text);
    return uuid ? uuid->hyphenated() : text;
}

// The stored base: a sign and digits only, within 64 bits; anything else counts as 0.
int64_t drain_order_base_of(std::string_view text)
{
    int64_t value = 0;
    const char *first = text.data();
    const char *last = first + text.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last ? value : 0;
}

} // namespace

void checkout_raise_order_base(Store::Lock &l, const std::string &till_id, int64_t number)
{
    const std::string key = "order_base:" + till_id;
    try {
        int64_t base = 0;
        auto &st = l.cached("SELECT v FROM kv WHERE k=?1");
        st.bind(1, key);
        if (st.executeStep() && st.getColumn(0).isText())
            base = drain_order_base_of(st.getColumn(0).getString());
        st.reset();
        if (base >= number)
            return;
        Store::kv_upsert(l, key, std::to_string(number), now_rfc3339());
    } catch (const std::exception &) {
        // Best effort: the acknowledgement stands without it, the old base stays.
    }
}

namespace {

void drain_kv_put(Store::Lock &l, const std::string &key, const std::string &value)
{
    try {
        Store::kv_upsert(l, key, value, now_rfc3339());
    } catch (const std::exception &) {
    }
}

} // namespace

std::string OutboxHost::refusal_text(const OutboxRow &, uint16_t, const std::vector<uint8_t> &body,
                                     const std::string &outcome_text)
{
    if (auto o = parse_json_object(body)) {
        for (const char *key : {"message", "error"})
            if (auto text = drain_text_member(*o, key); text && !text->empty())
                return *text;
    }
    return outcome_text;
}

CoreResult<std::vector<std::string>>
OutboxHost::fold_acknowledgement(Store::Lock &lock, const OutboxRow &row,
                                 const std::optional<json::value> &answer)
{
    // The service's version of what the command touched shows at once, not at the next pull.
    // Over the store's statement cache, the catalogue kept between acknowledgements: the fold
    // runs for every one.
    const auto &methods = cash_methods_.table(lock);
    LedgerDb ledger(lock);
    return ledger_fold_replay_outcomes(ledger, row, answer, methods);
}

base::Task<CoreResult<json::value>> OutboxHost::send_attendance(const OutboxRow &)
{
    co_return tl::unexpected(CoreError::internal("attendance requests are not sent by this host"));
}

OutboxStamp OutboxHost::outbox_stamp()
{
    return {session_user(), clock_skew_seconds() * 1000};
}

int64_t OutboxHost::server_now_ms()
{
    return now_ms() + clock_skew_seconds() * 1000;
}

void OutboxHost::sweep_before_pass()
{
    std::vector<std::string> stranded;
    (void)ledger_retention_sweep(store(), now_ms(), &stranded);
    for (const auto &row : stranded)
        log("warn", "ledger: dropped " + row
                        + ": made on this device, never confirmed by the service and no longer "
                          "queued");
}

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

void OutboxDrain::read_answer(const OutboxRow &row, const ReplaySendAnswer &answer,
                              Replayed &replayed)
{
    replayed.sync_seq = answer.sync_seq;
    const std::string &op = row.op_type;
    if (op == "bump_kitchen" || op == "unbump_kitchen") {
        replayed.outcome
            = drain_blank(answer.body) ? ReplayOutcome::of(C::done) : ReplayOutcome::of(C::offline);
        return;
    }
    auto object = parse_json_object(answer.body);
    if (op == "lan_mirror") {
        replayed.outcome = drain_blank(answer.body) || object ? ReplayOutcome::of(C::done)
                                                              : ReplayOutcome::of(C::offline);
        return;
    }
    // A page that is not JSON (a captive portal, an empty body) means the service was not reached.
    if (!object) {
        replayed.outcome = ReplayOutcome::of(C::offline);
        return;
    }
    const auto id = drain_text_member(*object, "id");
    const bool needs_id = op == "create_order" || op == "open_ticket" || op == "void_ticket"
                          || op == "ticket_add_round" || op == "settle_open_ticket";
    if (needs_id && !id) {
        // The service answered, but not with what this op creates: an attempt, not an outage,
        // or every pass would stop at this row.
        replayed.outcome = ReplayOutcome::of(C::transient, "answer without an id for " + op);
        return;
    }
    auto note_loyalty = [&] {
        if (auto refused = drain_text_member(*object, "loyalty_redemption_refused");
            refused && !refused->empty()) {
            replayed.kv_puts.emplace_back("loyalty_refused:" + row.id, *refused);
            replayed.note = row.id + " reward recorded without points: " + *refused;
        }
    };
    if (op == "open_till" || op == "open_shift") {
        // The till's id only from an answer that reads as a till record.
        const auto till = till_record_from_value(json::value(*object));
        replayed.outcome = till && !till->id.empty() ? ReplayOutcome::of(C::done, till->id)
                                                     : ReplayOutcome::of(C::done);
    } else if (op == "close_till" || op == "close_shift") {
        // Kept as the service sent it, so a member this build does not read is not lost, under
        // the queued command's till; an answer that is not a close-till answer is nothing to
        // keep.
        const std::string till = drain_close_till_of(row);
        const auto closed = close_till_response_from_value(json::value(*object));
        // The till the fold would write, read however little else of the answer reads.
        const auto named = drain_close_answer_till(*object);
        std::optional<std::string> answered;
        if (closed && (till.empty() || closed->till.id.hyphenated() != till))
            answered = closed->till.id.hyphenated();
        else if (named && *named != till)
            answered = named;
        if (answered) {
            // Kept under it, or folded, it would overwrite another till's close and its ledger
            // row: set aside for review, folded nowhere.
            const std::string parked = "till:close_parked:" + row.id;
            replayed.kv_puts.emplace_back(parked,
                                          std::string(answer.body.begin(), answer.body.end()));
            replayed.note = row.op_type + " " + row.id + " for till " + till
                            + " was answered for till " + *answered + ": kept as " + parked;
            replayed.outcome = ReplayOutcome::of(C::done);
            return;
        }
        if (closed)
            replayed.kv_puts.emplace_back(till_close_result_key(till),
                                          std::string(answer.body.begin(), answer.body.end()));
        replayed.outcome = ReplayOutcome::of(C::done);
    } else if (op == "create_order") {
        replayed.id_map_type = "order";
        if (const auto *number = object->if_contains("order_number");
            number && number->is_int64() && row.till_id)
            replayed.order_number = number->get_int64();
        note_loyalty();
        replayed.outcome = ReplayOutcome::of(C::done, *id);
    } else if (op == "open_ticket") {
        replayed.id_map_type = "open_ticket";
        replayed.outcome = ReplayOutcome::of(C::done, *id);
    } else if (op == "settle_open_ticket") {
        replayed.id_map_type = "order";
        note_loyalty();
        replayed.outcome = ReplayOutcome::of(C::done, *id);
    } else if (id && (op == "void_ticket" || op == "ticket_add_round")) {
        replayed.outcome = ReplayOutcome::of(C::done, *id);
    } else {
        replayed.outcome = ReplayOutcome::of(C::done);
    }
    replayed.answer = json::value(std::move(*object));
}

void OutboxDrain::after_acknowledged(const OutboxRow &row, const Replayed &replayed)
{
    const CustomerHooks hooks{host_.store(), [this] { return host_.outbox_stamp(); },
                              [this] { return host_.server_now_ms(); },
                              [this] { host_.schedule_drain(); },
                              [this](const std::string &event, const std::string &detail) {
                                  host_.log("warn", event + ": " + detail);
                              }};
    const std::string &op = row.op_type;
    if (op == "open_ticket" && replayed.outcome.text)
        customers_rekey_ticket_customer(hooks, row.id, *replayed.outcome.text, replayed.sync_seq);
    else if (op == "set_ticket_customer" && replayed.answer)
        customers_mark_ticket_customer_sent(hooks, row.payload, replayed.sync_seq);
    else if (op == "settle_open_ticket" && replayed.outcome.text && row.entity_id
             && replayed.answer)
        customers_reconcile_settle(hooks, *row.entity_id, *replayed.answer);
    // Only a sale the service answered with its id: a 409 settled from the feed has no answer.
    if (op == "create_order" && replayed.outcome.text && replayed.answer
        && replayed.answer->is_object())
        staff_drink_reconcile_checkout(host_, row, replayed.answer->get_object());
}

base::Task<OutboxDrain::Replayed> OutboxDrain::replay_row(const OutboxRow &row)
{
    Replayed replayed;
    if (row.op_type.rfind("sulvane_", 0) == 0) {
        if (!host_.sends_attendance()) {
            replayed.outcome
                = ReplayOutcome::of(C::waits, "attendance requests are not sent by this host");
            co_return replayed;
        }
        // Sent with the session's own token, so only under the person who queued it: another
        // person's request waits for them, one without a person is refused as on the replay.
        if (!row.user_id) {
            replayed.outcome = ReplayOutcome::of(C::refused, "queued op has no teller attribution");
            co_return replayed;
        }
        if (host_.session_user() != row.user_id) {
            replayed.outcome = ReplayOutcome::of(C::waits, "queued by another person");
            co_return replayed;
        }
        auto sending = host_.send_attendance(row);
        auto sent = co_await std::move(sending);
        if (sent) {
            replayed.answer = std::move(*sent);
            replayed.outcome = ReplayOutcome::of(C::done);
        } else if (sent.error().is_forbidden()
                   && sent.error().error_code() == "PRIVACY_NOT_ACCEPTED") {
            // Waits until the employee accepts the privacy notice.
            replayed.outcome = ReplayOutcome::of(C::waits, std::string(sent.error().message()));
        } else {
            replayed.outcome
                = sulvane_refusal_outcome(host_.locale(), row, std::move(sent.error()));
        }
        co_return replayed;
    }
    const ExecutorContext context{host_.store(),
                                  host_.clock_skew_seconds(),
                                  [this] { return host_.lan_device_id(); },
                                  {},
                                  host_.branch_id()};
    auto prepared = outbox_prepare_send(context, row);
    if (!prepared) {
        replayed.outcome = ReplayOutcome::of(C::refused, prepared.error());
        co_return replayed;
    }
    auto sending = send_prepared(host_, row, std::move(*prepared));
    co_return co_await std::move(sending);
}

// A sale the service says it has (409 to its key) is done once the feed brought the order under
// that key; until then it waits, and a day after the sale it is dead, for someone to look at.
namespace {

constexpr int64_t kConflictedSaleWaitMs = 86'400'000;

ReplayOutcome drain_conflicted_sale(Store &store, const OutboxRow &row, int64_t now_ms)
{
    std::optional<std::string> server_id;
    try {
        auto l = store.lock();
        auto &st = l.cached("SELECT server_id FROM ledger_orders WHERE okey=?1 AND srv_seq>0 AND "
                            "server_id IS NOT NULL");
        st.bind(1, row.idempotency_key);
        if (st.executeStep())
            server_id = st.getColumn(0).getString();
        st.reset();
    } catch (const std::exception &e) {
        return ReplayOutcome::of(C::transient, std::string(core_error_from_db(e).message()));
    }
    if (server_id)
        return ReplayOutcome::of(C::done, *server_id);
    const auto sold = base::parse_rfc3339(row.event_at);
    if (!sold || now_ms - base::to_unix_millis(sold->instant) > kConflictedSaleWaitMs)
        return ReplayOutcome::of(C::refused, "the service holds a sale under this key that "
                                             "the feed has not brought in a day");
    return ReplayOutcome::of(C::waits, "the service holds a sale under this key; waiting for "
                                       "the feed to bring it");
}

} // namespace

base::Task<OutboxDrain::Replayed> OutboxDrain::send_prepared(OutboxHost &host, const OutboxRow &row,
                                                             PreparedReplay prepared)
{
    Replayed replayed;
    auto sending = host.send_replay(std::move(prepared.body));
    auto sent = co_await std::move(sending);
    if (sent) {
        read_answer(row, *sent, replayed);
        co_return replayed;
    }
    // A pay-out refused for its expense-advance tag goes again at once without the tag.
    const PayOutRefusalContext pay_out{
        host.store(), host.locale(), [&host](const std::string &level, const std::string &message) {
            host.log(level, message);
        }};
    if (auto rewritten = note_pay_out_advance_refusal(pay_out, row, sent.error().error)) {
        const ExecutorContext context{host.store(),
                                      host.clock_skew_seconds(),
                                      [&host] { return host.lan_device_id(); },
                                      {},
                                      host.branch_id()};
        if (auto again = outbox_prepare_send(context, *rewritten)) {
            auto resending = send_prepared(host, *rewritten, std::move(*again));
            co_return co_await std::move(resending);
        }
    }
    replayed.failed_status = sent.error().status;
    replayed.failed_body = std::move(sent.error().body);
    if (row.op_type == "create_order" && replayed.failed_status == 409) {
        replayed.outcome = drain_conflicted_sale(host.store(), row, host.server_now_ms());
        if (replayed.outcome.kind == C::done)
            replayed.id_map_type = "order";
        co_return replayed;
    }
    replayed.outcome = replay_outcome_of_error(std::move(sent.error().error), prepared.policy);
    co_return replayed;
}

void OutboxDrain::OpenGate::add(const OutboxRow &before)
{
    // What follows these acknowledgements (the customer marks) may queue or rewrite rows.
    static const char *const kFollowedUp[]
        = {"open_ticket", "set_ticket_customer", "settle_open_ticket"};
    any_ = true;
    for (const char *op : kFollowedUp)
        if (before.op_type == op)
            followed_up_ = true;
    seqs_.insert(before.seq);
}

bool OutboxDrain::OpenGate::lets_go(const OutboxRow &next) const
{
    if (!any_)
        return true;
    return !followed_up_ && !(next.depends_on_seq && seqs_.count(*next.depends_on_seq))
           && next.op_type.rfind("sulvane_", 0) != 0 && !outbox_op_reads_acknowledged(next.op_type);
}

CoreResult<void> OutboxDrain::acknowledge_in(Store::Lock &l, const OutboxRow &row,
                                             const Replayed &replayed,
                                             std::vector<std::string> &topics)
{
    // The status, the id the service gave, what the answer carries for other readers and the
    // ledger's change stand or fall together.
    try {
        // Marked acknowledged and settled in one write: the ledger's key adoption moves the
        // command the connection is acknowledging with its entity, and leaves the settled ones.
        auto &acked
            = l.cached("UPDATE outbox SET status='acked', server_id=?2, synced_at=?3 WHERE seq=?1");
        acked.bind(1, row.seq);
        if (replayed.outcome.text)
            acked.bind(2, *replayed.outcome.text);
        else
            acked.bind(2);
        acked.bind(3, now_ms());
        acked.exec();
        if (replayed.id_map_type && replayed.outcome.text) {
            // Later commands of this entity are sent with the service's id: without it they
            // would fail, so a failed write undoes the acknowledgement and the row is sent
            // again (its idempotency key makes the second send harmless).
            auto &mapped = l.cached("INSERT INTO id_map(entity_type, client_temp_id, "
                                    "server_id) VALUES(?1, ?2, ?3)\n"
                                    "ON CONFLICT(entity_type, client_temp_id) DO UPDATE SET "
                                    "server_id=excluded.server_id");
            mapped.bind(1, *replayed.id_map_type);
            mapped.bind(2, row.id);
            mapped.bind(3, *replayed.outcome.text);
            mapped.exec();
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    if (replayed.order_number && row.till_id)
        checkout_raise_order_base(l, *row.till_id, *replayed.order_number);
    for (const auto &[key, value] : replayed.kv_puts)
        drain_kv_put(l, key, value);
    auto folded = [&] {
        struct Acknowledging
        {
            Store::Lock &l;
            ~Acknowledging() { l.set_acknowledging(std::nullopt); }
        } acknowledging{l};
        l.set_acknowledging(row.seq);
        return host_.fold_acknowledgement(l, row, replayed.answer);
    }();
    if (!folded)
        return tl::unexpected(folded.error());
    topics.insert(topics.end(), std::make_move_iterator(folded->begin()),
                  std::make_move_iterator(folded->end()));
    // The fold may have re-keyed its entity, so its key is read back: a mark RETURNING it
    // buffered the row in a temporary table of its own, which cost more than the lookup by seq.
    std::optional<std::string> entity;
    if (row.entity_type && replayed.sync_seq) {
        try {
            auto &key = l.cached("SELECT entity_id FROM outbox WHERE seq=?1");
            key.bind(1, row.seq);
            if (key.executeStep() && key.getColumn(0).isText())
                entity = key.getColumn(0).getString();
            key.reset();
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
    }
    if (row.entity_type && replayed.sync_seq && entity) {
        LedgerDb ledger(l);
        if (auto noted = ledger_note_ack_seq(ledger, *row.entity_type, *entity, *replayed.sync_seq);
            !noted)
            return tl::unexpected(noted.error());
    }
    return {};
}

CoreResult<OutboxDrain::Next> OutboxDrain::apply_outcome(const OutboxRow &row, Replayed replayed)
{
    Store &store = host_.store();
    const int64_t now = now_ms();
    const std::string text = replayed.outcome.text.value_or("");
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
        // Acknowledgements commit in batches (commit_answers).
        return Next::go_on;
    case C::refused:
    case C::forbidden: {
        const bool forbidden = replayed.outcome.kind == C::forbidden;
        const std::string last_error = refusal();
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
        if (marked) {
            // A refused command no longer shapes what its entity shows.
            const auto touched = outbox_op_topics(row.op_type);
            publish_topic_changes(store, {touched.begin(), touched.end()});
        }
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
    case C::transient:
        // A passing failure never ends a queued command: it keeps its place and is tried again
        // at the capped delay, so an outage of the service cannot drop queued sales.
        return checked(store_outbox_mark_retry(store, row.seq, text,
                                               now + outbox_backoff_ms(row.attempts + 1, row.seq)),
                       Next::go_on);
    case C::throttled: {
        auto deferred = store_outbox_defer(store, row.seq, now + kThrottleDeferMs);
        host_.schedule_drain_after(std::chrono::seconds(2));
        host_.log("warn", "sync paced by the server: " + text);
        return checked(std::move(deferred), Next::end_pass);
    }
    case C::waits:
        host_.log("info", row.op_type + " waits: " + text);
        return checked(store_outbox_defer(store, row.seq, now + kWaitDeferMs), Next::go_on);
    }
    return Next::go_on;
}

} // namespace velto::core
