/*
 * Turns a queued outbox row into the body sent to the service for it. The row's op_type picks an
 * entry of one table, and that entry's handler reads the payload in the form its parameter type
 * asks for, then builds the body from it. On the way, times in the request move by the drift
 * between the clock skew known now and the offset stored with the row, and local ids are exchanged
 * for the ones the service knows where the store has them. A payload that cannot be used is thrown
 * as a PayloadError from any depth and becomes a refusal text at the single entry point. Nothing
 * is sent from here: the caller gets the body and the policy to replay it under.
 */
#include "core/outbox/executor.h"

#include "core/outbox/timefmt.h"

#include "core/outbox/commands.h"
#include "core/store/store.h"
#include "core/store/stored_json.h"

#include "base/json_reader.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>
#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <string>
#include <utility>

namespace velto::core {

namespace {

namespace json = boost::json;

using Refusal = tl::unexpected<std::string>;

// A payload that does not read as its record. The text follows "payload: ".
struct PayloadError
{
    std::string text;
};

// A difference can overflow upward only when b is negative, so b's sign alone picks the limit:
// INT64_MAX - (-1) gives INT64_MAX, and INT64_MIN - 1 gives INT64_MIN.
int64_t exec_saturating_sub(int64_t a, int64_t b)
{
    int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return out;
}

int64_t exec_saturating_mul(int64_t a, int64_t b)
{
    int64_t out = 0;
    // Factors of the same sign overflow upward, others downward. A zero factor never overflows, so
    // counting it as positive in the sign test does no harm.
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
    return out;
}

// Nests as deep as the record reader allows: Boost's own default (32) refused for good a queued
// payload its record had read.
json::value exec_parse_payload(const std::string &payload)
{
    // The error is taken as a code and rethrown as a PayloadError, the one type outbox_execute_op
    // turns into a refusal.
    json::error_code ec;
    auto value = stored_json_parse(payload, ec);
    if (ec)
        throw PayloadError{ec.message()};
    return value;
}

// The reference points into the caller's value: it must outlive the reference, and handlers edit
// the payload in place through it.
json::object &exec_record(json::value &value)
{
    if (!value.is_object())
        throw PayloadError{"invalid type: expected a JSON object"};
    return value.get_object();
}

// Asks for presence alone: a member that is null passes. The reference is into `o`.
const json::value &exec_required(const json::object &o, const char *key)
{
    const auto *v = o.if_contains(key);
    if (!v)
        throw PayloadError{std::string("missing field `") + key + "`"};
    return *v;
}

// The older name is looked up only when `key` is absent. A null or a number under `key` is an
// error, not a reason to fall back.
std::string exec_text(const json::object &o, const char *key, const char *older_name = nullptr)
{
    const json::value *v = o.if_contains(key);
    if (!v && older_name)
        v = o.if_contains(older_name);
    if (!v)
        throw PayloadError{std::string("missing field `") + key + "`"};
    if (!v->is_string())
        throw PayloadError{std::string("invalid type for `") + key + "`: expected a string"};
    return std::string(v->get_string());
}

// Absent and null both give none, while an empty string comes back as a present, empty text;
// callers that treat empty as missing test for it themselves.
std::optional<std::string> exec_opt_text(const json::object &o, const char *key)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw PayloadError{std::string("invalid type for `") + key + "`: expected a string"};
    return std::string(v->get_string());
}

// Returned as a mutable reference so that handlers can shift times and fill members in the queued
// request before it is copied into the body.
json::object &exec_request_object(json::object &o)
{
    auto *v = o.if_contains("request");
    if (!v)
        throw PayloadError{"missing field `request`"};
    if (!v->is_object())
        throw PayloadError{"invalid type for `request`: expected a JSON object"};
    return v->get_object();
}

// A time member of a request: absent or null stays; any other value must be an RFC 3339 text.
std::optional<base::DateTime> exec_time(const json::object &o, const char *key)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw PayloadError{std::string("invalid type for `") + key + "`: expected a date-time"};
    const auto parsed = base::parse_rfc3339(std::string_view(v->get_string()));
    if (!parsed)
        throw PayloadError{std::string("invalid date-time for `") + key + "`"};
    return *parsed;
}

// The instant moved by the drift; unchanged when the result would leave the representable range.
base::Instant exec_shifted(base::Instant instant, int64_t drift_ms)
{
    // One millisecond is 1,000,000 ns, so a drift of 2 ms adds 2,000,000. Both the product and the
    // sum are checked: a drift that outbox_execute_op saturated to an int64 limit overflows the
    // product, and the time is then left as it was queued.
    int64_t drift_ns = 0;
    int64_t result = 0;
    if (__builtin_mul_overflow(drift_ms, int64_t{1'000'000}, &drift_ns)
        || __builtin_add_overflow(instant.time_since_epoch().count(), drift_ns, &result))
        return instant;
    return base::Instant(std::chrono::nanoseconds(result));
}

// The moment moved by the drift, at the offset it was written with.
base::DateTime exec_shifted(base::DateTime at, int64_t drift_ms)
{
    return {exec_shifted(at.instant, drift_ms), at.offset_minutes};
}

// Written back at its own offset, "Z" when that is zero, as the service was sent it queued.
std::string exec_time_text(const base::DateTime &at)
{
    return base::format_rfc3339(at, base::Offset::KeepZ, base::Fraction::Auto);
}

// Shifts the member by the drift in place; a drift of 0 leaves even its text untouched.
void exec_shift_member(json::object &o, const char *key, int64_t drift_ms)
{
    // Read before the drift is looked at, so a malformed time refuses the row even when there is
    // nothing to move.
    const auto at = exec_time(o, key);
    if (!at || drift_ms == 0)
        return;
    o[key] = exec_time_text(exec_shifted(*at, drift_ms));
}

// A present date-time of a request record moved by the drift.
void exec_shift_member(base::json::Presence<base::DateTime> &at, int64_t drift_ms)
{
    if (at.has_value() && drift_ms != 0)
        at.set(exec_shifted(at.value(), drift_ms));
}

// A payload whose record is checked while the handler forwards what Boost.JSON parses, so a
// forwarded request reaches the service with the very numbers it was always sent with (the two
// parsers round some reals differently).
template<class T> struct Checked
{
    // T is not stored. It stays in the type, where ExecRead<Checked<T>> finds which record to
    // check the text against.
    json::value payload;
};

// The payload as the handler takes it: its command's record, a free JSON value, or a checked one.
template<class T> struct ExecRead
{
    static T read(const std::string &payload)
    {
        auto read = parse_command<T>(payload);
        // The record's own error message becomes the refusal, so a payload refused by a command
        // record and one refused by the helpers above reach the caller in the same way.
        if (!read)
            throw PayloadError{read.error().message()};
        return std::move(*read);
    }
};

// No record is checked here beyond the text being JSON; the handler decides for itself which
// members it insists on.
template<> struct ExecRead<json::value>
{
    static json::value read(const std::string &payload) { return exec_parse_payload(payload); }
};

template<class T> struct ExecRead<Checked<T>>
{
    // The text is parsed twice. The first read runs for the error it may throw and its result is
    // dropped; the second supplies the value the handler forwards.
    static Checked<T> read(const std::string &payload)
    {
        (void)ExecRead<T>::read(payload);
        return {exec_parse_payload(payload)};
    }
};

// `op` is the name the service takes, which may differ from the row's op_type: an "open_ticket"
// row goes as "fire_open_ticket", and "bump_kitchen" as "bump_kitchen_item".
json::object exec_body(const char *op, const std::string &teller)
{
    json::object body;
    body["op"] = op;
    body["teller_id"] = teller;
    return body;
}

// An absent and a null approval both leave the member out of the body, so the service is not sent
// a null one.
void exec_copy_approval(const json::object &record, json::object &body)
{
    if (const auto *approval = record.if_contains("approval"); approval && !approval->is_null())
        body["approval"] = *approval;
}

// Answers the first column of the first row for the key bound as ?1. No row, a NULL and a value
// that is not text all count as nothing found.
std::optional<std::string> exec_lookup_text(Store &store, const char *sql, const std::string &key)
{
    try {
        auto l = store.lock();
        auto &st = l.cached(sql);
        st.bind(1, key);
        std::optional<std::string> value;
        if (st.executeStep() && st.getColumn(0).isText())
            value = st.getColumn(0).getString();
        // The text is copied out before the reset. The reset matters because the statement is used
        // again: SQLite refuses to bind one that was stepped and not reset.
        st.reset();
        return value;
    } catch (const std::exception &) {
        // A failed lookup counts as nothing found.
        return std::nullopt;
    }
}

// Compares calendar dates in the branch's zone, not the time between the instants: at UTC+3,
// 20:59Z and 21:01Z are 23:59 and 00:01, two dates, although both fall on one UTC date. Without a
// zone the UTC dates are compared.
bool exec_different_local_dates(const date::time_zone *zone, base::Instant a, base::Instant b)
{
    if (!zone)
        return std::chrono::floor<date::days>(a) != std::chrono::floor<date::days>(b);
    try {
        const auto la = zone->to_local(a);
        const auto lb = zone->to_local(b);
        return date::floor<date::days>(la) != date::floor<date::days>(lb);
    } catch (const std::exception &) {
        // A failed conversion counts as the same date, so exec_create_order goes on to apply the
        // clock correction.
        return false;
    }
}

// What a handler needs for one row. It refers to the caller's context rather than copying it, so
// it must not outlive the call that made it.
struct ExecState
{
    const ExecutorContext &context;
    std::string teller;
    int64_t drift_ms = 0;
    std::string idempotency_key; // the row's

    std::string lan_id() const
    {
        // An unset callable gives an empty id instead of being called; the handlers send that
        // empty text on as it is.
        return context.lan_device_id ? context.lan_device_id() : std::string();
    }
    // The device's clock as it stands, without the skew: exec_create_order adds the skew itself
    // when it needs the service's time.
    int64_t wall_ms() const
    {
        if (context.wall_ms)
            return context.wall_ms();
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// The body as its typed record writes it, so only the members it defines reach the service; a
// body the record refuses was queued by an older build and goes as stored (a dead open or void
// would lose the till's day), with a line saying so.
template<class Body>
json::object exec_typed_body(ExecState &s, const json::object &request, std::string_view op)
{
    // The record reads a copy, so `request` is still whole when it has to go as stored.
    auto typed = base::json::read_value<Body>(json::value(request));
    if (typed)
        return request_body_to_value(*typed).as_object();
    s.context.store.log(
        "warn", std::string(op) + ": the queued body goes as stored: " + typed.error().message());
    return request;
}

// Device id, code and verification are settled twice: once for the body, where the command's own
// texts are used, and once for the request inside it, where values the request already has win and
// only acceptable ones are filled in.
json::value exec_open_till(ExecState &s, Checked<OpenTillCommand> checked)
{
    auto &command = exec_record(checked.payload);
    const std::string branch = exec_text(command, "branch_id");
    // Absent, null and empty all end as an empty text here, so that the fallbacks below treat the
    // three alike.
    std::string device = exec_opt_text(command, "device_id").value_or("");
    std::string device_code = exec_opt_text(command, "device_code").value_or("");
    std::string verification = exec_opt_text(command, "verification").value_or("");
    auto &request = exec_request_object(command);
    (void)exec_time(request, "opened_at");
    if (device.empty())
        device = s.lan_id();
    if (device_code.empty())
        device_code = checkout_device_code(s.context.store);
    if (verification.empty())
        verification = "unverified";
    // The request takes a device id of ours only if it parses as a UUID, written in hyphenated
    // form. Otherwise the member is removed, a null one included, while the body still carries the
    // text as it is.
    if (const auto *d = request.if_contains("device_id"); !d || d->is_null()) {
        if (auto uuid = base::Uuid::parse(device))
            request["device_id"] = uuid->hyphenated();
        else
            request.erase("device_id");
    }
    // A verification outside the four names becomes "unverified" in the request but is kept in the
    // body: "manual" would go as "manual" outside and "unverified" inside. A value already in the
    // request is not checked against the list.
    if (const auto *v = request.if_contains("verification"); !v || v->is_null()) {
        static const char *const kKnown[] = {"server", "lan", "unverified", "legacy"};
        const bool known
            = std::find(std::begin(kKnown), std::end(kKnown), verification) != std::end(kKnown);
        request["verification"] = known ? verification : std::string("unverified");
    }
    // Must come before exec_typed_body, which writes the request out as it stands at that moment.
    exec_shift_member(request, "opened_at", s.drift_ms);
    auto body = exec_body("open_till", s.teller);
    body["branch_id"] = branch;
    body["device_id"] = device;
    body["device_code"] = device_code;
    body["verification"] = verification;
    body["request"] = exec_typed_body<OpenTillRequest>(s, request, "open_till");
    return body;
}

// The latest opened_at of the till's local row (its own and its last server version).
std::optional<base::Instant> exec_till_latest_opened_at(Store &store, const std::string &till_id)
{
    // Both texts are taken under the lock and parsed after it is released, so the store is not
    // held up by the JSON work.
    std::optional<std::string> raw, srv_raw;
    try {
        auto l = store.lock();
        auto &st = l.cached("SELECT raw, srv_raw FROM ledger_tills WHERE id=?1");
        st.bind(1, till_id);
        if (st.executeStep()) {
            if (st.getColumn(0).isText())
                raw = st.getColumn(0).getString();
            if (st.getColumn(1).isText())
                srv_raw = st.getColumn(1).getString();
        }
        st.reset();
    } catch (const std::exception &) {
        // A failed read means no opening is known, and exec_close_till then leaves the closing
        // time alone.
        return std::nullopt;
    }
    std::optional<base::Instant> latest;
    // Each version is judged on its own: one that does not parse or has no usable opened_at is
    // passed over and the other still counts. With 08:00 in one and 08:05 in the other, the answer
    // is 08:05.
    for (const auto &text : {raw, srv_raw}) {
        if (!text)
            continue;
        json::error_code ec;
        const auto value = stored_json_parse(*text, ec);
        if (ec || !value.is_object())
            continue;
        const auto *opened = value.get_object().if_contains("opened_at");
        if (!opened || !opened->is_string())
            continue;
        if (const auto at = base::parse_rfc3339(std::string_view(opened->get_string())))
            if (!latest || at->instant > *latest)
                latest = at->instant;
    }
    return latest;
}

json::value exec_close_till(ExecState &s, CloseTillCommand command)
{
    auto &request = command.request;
    // The drift is applied first and the opening is compared after; the other way round, a
    // negative drift could push the closing back behind the opening it had just been held to.
    exec_shift_member(request.closed_at, s.drift_ms);
    if (request.closed_at.has_value()) {
        // A till never closes before the latest opening known for it.
        const auto closed = request.closed_at.value();
        // With an opening at 09:00, a close queued at 09:10 and a drift of -20 minutes, the
        // shifted 08:50 is raised to 09:00, written at the close's own offset. The check runs with
        // a drift of 0 too.
        if (const auto opened = exec_till_latest_opened_at(s.context.store, command.till_id);
            opened && closed.instant < *opened)
            request.closed_at.set(base::DateTime{*opened, closed.offset_minutes});
    }
    if (!request.reconciliation.has_value())
        request.reconciliation.set({});
    auto body = exec_body("close_till", s.teller);
    body["till_id"] = command.till_id;
    // A device id that is present but empty is kept, unlike in exec_open_till, where an empty one
    // falls back to the LAN id.
    body["device_id"] = command.device_id ? *command.device_id : s.lan_id();
    body["request"] = request_body_to_value(request);
    return body;
}

json::value exec_cash_movement(ExecState &s, CashMovementCommand command)
{
    exec_shift_member(command.request.created_at, s.drift_ms);
    auto body = exec_body("cash_movement", s.teller);
    body["till_id"] = command.till_id;
    body["device_id"] = command.device_id ? *command.device_id : s.lan_id();
    body["request"] = request_body_to_value(command.request);
    return body;
}

json::value exec_spot_view(ExecState &s, Checked<SpotViewCommand> checked)
{
    auto &command = exec_record(checked.payload);
    const std::string till = exec_text(command, "till_id");
    auto device = exec_opt_text(command, "device_id");
    auto body = exec_body("spot_report_view", s.teller);
    body["till_id"] = till;
    body["device_id"] = device ? *device : s.lan_id();
    // Copied just as it was parsed: no time inside is moved by the drift.
    body["request"] = exec_required(command, "request");
    exec_copy_approval(command, body);
    return body;
}

// The row's key fills a missing one only when it parses as a UUID; otherwise the order goes
// without. A key the order already has is never replaced.
json::value exec_create_order(ExecState &s, CheckoutCommand command)
{
    auto &order = command.request;
    // The service knows a sale sent twice by its key: a body without one takes the row's.
    if (!order.idempotency_key.has_value())
        if (auto key = base::Uuid::parse(s.idempotency_key))
            order.idempotency_key.set(*key);
    if (order.created_at.has_value() && s.drift_ms != 0) {
        const auto queued = order.created_at.value();
        const auto shifted = exec_shifted(queued, s.drift_ms);
        // The service's present time as this device reckons it: its own clock plus the skew,
        // brought from seconds to milliseconds.
        const int64_t server_now_ms
            = s.wall_ms() + exec_saturating_mul(s.context.clock_skew_seconds, 1000);
        // An order queued more than 240 seconds after that time was stamped by a clock running
        // ahead, so its date is not worth keeping. Queued at 23:58 with a drift of +5 minutes, an
        // order stays at 23:58 rather than pass into the next day; queued at 00:10 when the
        // service's time is 23:50, it is moved even across midnight.
        const auto far_ahead = base::from_unix_millis(server_now_ms) + std::chrono::seconds(240);
        // A correction never moves an order to another business date, unless the queued time
        // was far ahead of the corrected clock.
        const bool keep
            = queued.instant <= far_ahead
              && exec_different_local_dates(timefmt_branch_tz(s.context.store, s.context.branch_id),
                                            queued.instant, shifted.instant);
        if (!keep)
            order.created_at.set(shifted);
    }
    // `request` refers into `written`: the members added below go straight into the value that is
    // sent, replacing what the typed order wrote under the same names.
    json::value written = request_body_to_value(order);
    auto &request = written.get_object();
    const std::string lan = s.lan_id();
    std::string device_id = lan;
    json::value device_code = nullptr; // no stamp: the order was numbered by no device
    // With a stamp, both the body and the request name the device that numbered the order, even if
    // this one sends it. Without one, both carry the LAN id and no order number is added.
    if (const auto &stamp = command.device) {
        // The body carries the number as a 32-bit integer: one past it is refused, never wrapped.
        if (!std::in_range<int32_t>(stamp->order_number))
            throw PayloadError{"order number " + std::to_string(stamp->order_number)
                               + " does not fit the order body"};
        device_id = stamp->device_id;
        device_code = stamp->device_code;
        request["device_id"] = stamp->device_id;
        request["device_code"] = stamp->device_code;
        request["order_number"] = stamp->order_number;
        request["verification"] = stamp->verification;
    } else {
        request["device_id"] = lan;
    }
    if (command.started_by)
        request["started_by"] = *command.started_by;
    auto body = exec_body("create_order", s.teller);
    body["device_id"] = device_id;
    body["device_code"] = device_code;
    // Comes after the last write through `request`, which refers into the value moved here.
    body["request"] = std::move(written);
    if (command.approval)
        body["approval"] = *command.approval;
    return body;
}

json::value exec_void_order(ExecState &s, Checked<VoidOrderCommand> checked)
{
    auto &command = exec_record(checked.payload);
    std::string order = exec_text(command, "order_id");
    auto &request = exec_request_object(command);
    exec_shift_member(request, "voided_at", s.drift_ms);
    // The order may have been queued under its local key before the service gave it an id. If the
    // ledger holds a different server id for the key, that one is sent; with no such row, or a
    // failed lookup, the queued id goes unchanged.
    if (auto server = exec_lookup_text(
            s.context.store,
            "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS NOT NULL "
            "AND server_id<>okey",
            order))
        order = *server;
    auto body = exec_body("void_order", s.teller);
    body["order_id"] = order;
    body["request"] = exec_typed_body<VoidOrderRequest>(s, request, "void_order");
    exec_copy_approval(command, body);
    return body;
}

// The command's approval as queued; none and null send none.
void exec_copy_approval(const std::optional<json::value> &approval, json::object &body)
{
    if (approval)
        body["approval"] = *approval;
}

json::value exec_refund_order(ExecState &s, RefundOrderCommand command)
{
    // The issue time is the refund's own record of when it happened: never moved.
    auto body = exec_body("refund_order", s.teller);
    body["request"] = request_body_to_value(command.request);
    exec_copy_approval(command.approval, body);
    return body;
}

json::value exec_award(ExecState &s, AwardCommand command)
{
    // `at` is a reference into the command, so the shifted time is what request_body_to_value
    // writes below.
    if (auto &at = command.request.requested_at; at && s.drift_ms != 0)
        at = exec_shifted(*at, s.drift_ms);
    auto body = exec_body("award_loyalty_points", s.teller);
    body["request"] = request_body_to_value(command.request);
    return body;
}

// The staff-drink and waste records: the request's own time member moves with the drift.
json::value exec_stock_record(ExecState &s, json::value payload, const char *op,
                              const char *time_key)
{
    // Checked before the request is read with operator[], which would otherwise insert a null
    // member and send that.
    if (!payload.is_object() || !payload.get_object().contains("request"))
        throw PayloadError{"no request"};
    auto &command = payload.get_object();
    auto body = exec_body(op, s.teller);
    json::value request = command["request"];
    if (request.is_object() && s.drift_ms != 0) {
        auto &r = request.get_object();
        // More lenient than exec_shift_member: a time that is not text or does not parse is left
        // as queued instead of refusing the row. A request that is no object is likewise forwarded
        // untouched.
        if (const auto *t = r.if_contains(time_key); t && t->is_string())
            if (const auto at = base::parse_rfc3339(std::string_view(t->get_string())))
                r[time_key] = exec_time_text(exec_shifted(*at, s.drift_ms));
    }
    body["request"] = request;
    exec_copy_approval(command, body);
    return body;
}

json::value exec_fire_ticket(ExecState &s, FireTicketCommand command)
{
    auto body = exec_body("fire_open_ticket", s.teller);
    body["request"] = request_body_to_value(command.request);
    body["origin_device_id"] = s.lan_id();
    return body;
}

json::value exec_add_round(ExecState &s, AddRoundCommand command)
{
    auto body = exec_body("add_ticket_round", s.teller);
    // A ticket opened offline is queued under its local id, and the service's id is known once the
    // opening is acknowledged. That is why the ticket operations that resolve an id are marked in
    // kOperations as reading acknowledged data.
    body["ticket_id"] = resolve_ticket_id(s.context.store, command.ticket_id);
    body["request"] = request_body_to_value(command.request);
    body["origin_device_id"] = s.lan_id();
    return body;
}

json::value exec_settle_ticket(ExecState &s, SettleTicketCommand command)
{
    auto body = exec_body("settle_open_ticket", s.teller);
    body["ticket_id"] = resolve_ticket_id(s.context.store, command.ticket_id);
    body["request"] = request_body_to_value(command.request);
    exec_copy_approval(command.approval, body);
    return body;
}

json::value exec_void_ticket(ExecState &s, VoidTicketCommand command)
{
    auto body = exec_body("void_open_ticket", s.teller);
    body["ticket_id"] = resolve_ticket_id(s.context.store, command.ticket_id);
    body["request"] = request_body_to_value(command.request);
    return body;
}

json::value exec_void_ticket_line(ExecState &s, VoidTicketLineCommand command)
{
    auto body = exec_body("void_ticket_line", s.teller);
    body["ticket_id"] = resolve_ticket_id(s.context.store, command.ticket_id);
    // Sent as queued: the ticket's id goes through the id map, the line's does not.
    body["item_id"] = command.item_id;
    body["request"] = request_body_to_value(command.request);
    return body;
}

// Never refuses: a payload that is no object and a missing member both give null. The member is
// copied, so the result does not depend on the payload's life.
json::value exec_member_or_null(const json::value &payload, const char *key)
{
    if (payload.is_object())
        if (const auto *v = payload.get_object().if_contains(key))
            return *v;
    return nullptr;
}

std::string exec_member_text_or_empty(const json::value &payload, const char *key)
{
    const auto v = exec_member_or_null(payload, key);
    return v.is_string() ? std::string(v.get_string()) : std::string();
}

// Refuses nothing about the members themselves: a missing ticket_id is sent as an empty text, and
// a missing customer_id goes as null, just like one queued as null.
json::value exec_set_ticket_customer(ExecState &s, json::value payload)
{
    auto body = exec_body("set_ticket_customer", s.teller);
    body["ticket_id"]
        = resolve_ticket_id(s.context.store, exec_member_text_or_empty(payload, "ticket_id"));
    body["customer_id"] = exec_member_or_null(payload, "customer_id");
    return body;
}

// Floor and booking ops: named members copied, the request forwarded as queued.
json::value exec_forward(ExecState &s, json::value payload, const char *op,
                         std::initializer_list<const char *> ids, bool read_request,
                         bool send_request)
{
    auto &command = exec_record(payload);
    auto body = exec_body(op, s.teller);
    for (const char *id : ids)
        body[id] = exec_text(command, id);
    // The two flags allow three cases: the request must be there and is sent, must be there but
    // stays behind (cancel_table_transfer), or is not looked at (no_show_booking).
    if (read_request) {
        const auto &request = exec_required(command, "request");
        if (send_request)
            body["request"] = request;
    }
    return body;
}

json::value exec_bump(ExecState &s, json::value payload, const char *op)
{
    auto &command = exec_record(payload);
    auto body = exec_body(op, s.teller);
    body["item_id"] = exec_text(command, "item_id");
    return body;
}

json::value exec_create_customer(ExecState &s, json::value payload)
{
    auto body = exec_body("create_customer", s.teller);
    // The whole payload is the request here; there is no `request` member inside it to unwrap.
    body["request"] = std::move(payload);
    return body;
}

json::value exec_attach_customer(ExecState &s, json::value payload)
{
    std::string order = exec_member_text_or_empty(payload, "order_id");
    // A server id equal to the key passes this query, unlike the one in exec_void_order, but the
    // order_id sent is the same either way.
    if (auto server = exec_lookup_text(
            s.context.store,
            "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS NOT NULL", order))
        order = *server;
    auto body = exec_body("attach_customer", s.teller);
    body["order_id"] = order;
    body["customer_id"] = exec_member_or_null(payload, "customer_id");
    return body;
}

// Reads the payload once, as the handler's parameter says, and hands it over.
template<class Command> Command exec_handler_command(json::value (*)(ExecState &, Command));

// The handler is a template argument, so each instance has the same plain signature and can sit in
// the table as a function pointer. Its parameter type is deduced from exec_handler_command, which
// is only declared, and picks the ExecRead that parses the payload.
template<auto Handler> json::value exec_run(ExecState &s, const std::string &payload)
{
    using Command = decltype(exec_handler_command(Handler));
    return Handler(s, ExecRead<Command>::read(payload));
}

struct Operation
{
    const char *op_type;
    json::value (*run)(ExecState &, const std::string &payload);
    // Handed back with the body for whoever sends it; nothing here acts on it.
    ReplayPolicy policy;
    // The item reads what an earlier row's acknowledgement writes (the id map, the ledger's
    // rows): it may only be built once that acknowledgement has committed.
    bool reads_acknowledged;
};

// Searched from the top, so an op_type must appear once: a second entry would never be reached.
// The shift names run the till handlers. The unary plus turns a lambda into the function pointer
// exec_run needs to deduce its command. An entry whose handler resolves a ticket id or reads the
// ledger must have `true` last, or its body may be built with an id that an earlier
// acknowledgement is about to replace.
const Operation kOperations[] = {
    {"open_till", exec_run<exec_open_till>, ReplayPolicy::strict, false},
    {"open_shift", exec_run<exec_open_till>, ReplayPolicy::strict, false},
    {"close_till", exec_run<exec_close_till>, ReplayPolicy::idempotent, true},
    {"close_shift", exec_run<exec_close_till>, ReplayPolicy::idempotent, true},
    {"cash_movement", exec_run<exec_cash_movement>, ReplayPolicy::idempotent, false},
    {"spot_report_view", exec_run<exec_spot_view>, ReplayPolicy::idempotent, false},
    {"create_order", exec_run<exec_create_order>, ReplayPolicy::strict, false},
    {"void_order", exec_run<exec_void_order>, ReplayPolicy::order_bound, true},
    {"refund_order", exec_run<exec_refund_order>, ReplayPolicy::idempotent, false},
    {"award_loyalty_points", exec_run<exec_award>, ReplayPolicy::idempotent, false},
    {"record_staff_drink", exec_run<+[](ExecState &s, json::value p) {
         return exec_stock_record(s, std::move(p), "record_staff_drink", "recorded_at");
     }>,
     ReplayPolicy::idempotent, false},
    {"record_waste", exec_run<+[](ExecState &s, json::value p) {
         return exec_stock_record(s, std::move(p), "record_waste", "occurred_at");
     }>,
     ReplayPolicy::strict, false},
    {"open_ticket", exec_run<exec_fire_ticket>, ReplayPolicy::idempotent, false},
    {"ticket_add_round", exec_run<exec_add_round>, ReplayPolicy::strict, true},
    {"settle_open_ticket", exec_run<exec_settle_ticket>, ReplayPolicy::strict, true},
    {"void_ticket", exec_run<exec_void_ticket>, ReplayPolicy::idempotent, true},
    {"void_ticket_line", exec_run<exec_void_ticket_line>, ReplayPolicy::idempotent, true},
    {"set_ticket_customer", exec_run<exec_set_ticket_customer>, ReplayPolicy::idempotent, true},
    {"swap_tables", exec_run<+[](ExecState &s, Checked<SwapCommand> p) {
         return exec_forward(s, std::move(p.payload), "swap_tables", {}, true, true);
     }>,
     ReplayPolicy::strict, false},
    {"hold_table", exec_run<+[](ExecState &s, Checked<TableStateCommand> p) {
         return exec_forward(s, std::move(p.payload), "hold_table", {"table_id"}, true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"clear_table", exec_run<+[](ExecState &s, Checked<TableStateCommand> p) {
         return exec_forward(s, std::move(p.payload), "clear_table", {"table_id"}, true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"release_table", exec_run<+[](ExecState &s, Checked<TableStateCommand> p) {
         return exec_forward(s, std::move(p.payload), "release_table", {"table_id"}, true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"create_table_transfer", exec_run<+[](ExecState &s, Checked<TransferOpCommand> p) {
         (void)exec_text(exec_record(p.payload), "transfer_id");
         // The transfer_id is demanded of the command just above but not copied beside the
         // request, as the fulfil and cancel entries do.
         return exec_forward(s, std::move(p.payload), "create_table_transfer", {}, true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"cancel_table_transfer", exec_run<+[](ExecState &s, Checked<TransferOpCommand> p) {
         return exec_forward(s, std::move(p.payload), "cancel_table_transfer", {"transfer_id"},
                             true, false);
     }>,
     ReplayPolicy::idempotent, false},
    {"fulfill_table_transfer", exec_run<+[](ExecState &s, Checked<TransferOpCommand> p) {
         return exec_forward(s, std::move(p.payload), "fulfill_table_transfer", {"transfer_id"},
                             true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"seat_booking", exec_run<+[](ExecState &s, Checked<SeatBookingCommand> p) {
         return exec_forward(s, std::move(p.payload), "seat_booking", {"booking_id"}, true, true);
     }>,
     ReplayPolicy::idempotent, false},
    {"no_show_booking", exec_run<+[](ExecState &s, Checked<NoShowBookingCommand> p) {
         return exec_forward(s, std::move(p.payload), "no_show_booking", {"booking_id"}, false,
                             false);
     }>,
     ReplayPolicy::idempotent, false},
    {"bump_kitchen", exec_run<+[](ExecState &s, Checked<BumpCommand> p) {
         return exec_bump(s, std::move(p.payload), "bump_kitchen_item");
     }>,
     ReplayPolicy::idempotent, false},
    {"unbump_kitchen", exec_run<+[](ExecState &s, Checked<BumpCommand> p) {
         return exec_bump(s, std::move(p.payload), "unbump_kitchen_item");
     }>,
     ReplayPolicy::idempotent, false},
    {"create_customer", exec_run<exec_create_customer>, ReplayPolicy::idempotent, false},
    {"attach_customer", exec_run<exec_attach_customer>, ReplayPolicy::idempotent, true},
    {"lan_mirror", exec_run<+[](ExecState &, json::value p) { return p; }>,
     ReplayPolicy::idempotent, false},
};

// The pointer is into a table that lives as long as the program, so callers may keep it; an
// unknown op_type gives null.
const Operation *exec_operation(const std::string &op_type)
{
    const auto *operation = std::find_if(std::begin(kOperations), std::end(kOperations),
                                         [&](const Operation &o) { return op_type == o.op_type; });
    return operation == std::end(kOperations) ? nullptr : operation;
}

} // namespace

bool outbox_op_reads_acknowledged(const std::string &op_type)
{
    const auto *operation = exec_operation(op_type);
    // An unknown op_type gets the cautious answer, that it must wait for earlier acknowledgements;
    // outbox_execute_op refuses it when its turn comes.
    return operation == nullptr || operation->reads_acknowledged;
}

std::string resolve_ticket_id(Store &store, const std::string &ticket_id)
{
    // The result has two layers, the lookup and the mapping. If the lookup fails or there is no
    // mapping, the id passed in is returned, which is also right for one that already is the
    // service's.
    auto server = store.id_map_get("open_ticket", ticket_id);
    if (server && *server)
        return **server;
    return ticket_id;
}

std::string checkout_device_code(Store &store)
{
    // The usual way out, with no transaction. A stored but empty code counts as none.
    if (auto stored = store.kv_get("device_code"); stored && *stored && !(*stored)->empty())
        return **stored;
    auto uuid = base::Uuid::new_v4();
    // The first three hex digits of a random UUID in upper case: one beginning "3fa85f64" gives
    // "3FA".
    std::string minted = (uuid ? uuid->simple() : base::Uuid().simple()).substr(0, 3);
    for (auto &c : minted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Read again and minted in one transaction: two drains that both found no code would each
    // mint their own.
    auto l = store.lock();
    // BEGIN IMMEDIATE takes SQLite's write lock before the read, so a second minter waits and then
    // finds the first one's code, which it returns instead of its own.
    auto code = store_transaction(
        l.db(),
        [&]() -> CoreResult<std::string> {
            auto &read = l.cached("SELECT v FROM kv WHERE k=?1");
            read.bind(1, "device_code");
            std::string kept = read.executeStep() ? read.getColumn(0).getString() : "";
            read.reset();
            if (!kept.empty())
                return kept;
            Store::kv_upsert(l, "device_code", minted, now_rfc3339());
            return minted;
        },
        "BEGIN IMMEDIATE");
    // If the transaction fails, the caller still gets a code: the minted one, which was not
    // stored.
    return code ? *code : minted;
}

tl::expected<PreparedReplay, std::string> outbox_execute_op(const ExecutorContext &context,
                                                            const OutboxRow &row)
{
    const int64_t skew_ms = exec_saturating_mul(context.clock_skew_seconds, 1000);
    // How far the clock's correction has changed since the row was queued. With a skew of 90 s now
    // and an offset of 30,000 ms on the row, the drift is 60,000 ms and a time queued as 10:00:00
    // goes as 10:01:00. A row with no offset has a drift of 0, which leaves its times alone.
    const int64_t drift
        = row.clock_offset_ms ? exec_saturating_sub(skew_ms, *row.clock_offset_ms) : 0;
    // Comes before the operation is looked up, so it holds for all rows, even "lan_mirror", whose
    // body names no teller.
    if (!row.user_id)
        return Refusal("queued op has no teller attribution");
    const auto *operation = exec_operation(row.op_type);
    if (operation == nullptr)
        return Refusal("unknown op_type " + row.op_type);
    ExecState state{context, *row.user_id, drift, row.idempotency_key};
    try {
        // The handler's body and the entry's policy travel together. Just PayloadError is caught:
        // any other exception a handler lets out passes through to the caller.
        return PreparedReplay{operation->run(state, row.payload), operation->policy};
    } catch (const PayloadError &error) {
        return Refusal("payload: " + error.text);
    }
}

} // namespace velto::core
