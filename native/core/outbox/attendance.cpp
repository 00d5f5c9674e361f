/*
 * Turns a queued staff request into a POST, sends it, and works out what the row becomes when the
 * service refuses it. The send rebuilds the request from the stored payload, refreshes the session
 * token where needed, and ends with either the parsed answer or an error worded for the user. Such
 * an error, taken with the row's op type and attempt count, maps to a replay outcome such as done
 * or refused. The code tables steer both steps, so moving a code between them can change what the
 * user reads or whether the row counts as delivered.
 */
#include "core/outbox/attendance.h"

#include "core/outbox/timefmt.h"

#include "core/i18n/translate.h"
#include "core/net/errors.h"
#include "core/outbox/core.h"
#include "core/outbox/messages.h"
#include "core/outbox/support.h"
#include "core/session/core.h"
#include "core/store/stored_json.h"

#include "sulvane/pay.h"
#include "time/local.h"

#include <boost/json.hpp>

#include <array>
#include <span>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr std::string_view kFallbackZone = "Africa/Cairo";

bool attendance_in(std::string_view code, std::span<const std::string_view> codes)
{
    for (const auto c : codes)
        if (c == code)
            return true;
    return false;
}

// Codes whose message is the code's own text.
constexpr std::array<std::string_view, 19> kOwnTextCodes
    = {"SWAP_STALE",         "SHIFT_EMPTY",        "SWAP_EXISTS",           "NOT_ROSTERED",
       "SWAP_STARTED",       "SHIFT_STARTED",      "SHIFT_INACTIVE",        "SHIFTS_OVERLAP",
       "ALREADY_CLAIMED",    "SHIFT_NOT_ON_DAY",   "ALREADY_ROSTERED",      "SUGGESTION_STALE",
       "NO_PENDING_CLAIM",   "SHIFT_DAYS_IN_USE",  "SWAP_OTHER_BRANCH",     "CLAIM_ALREADY_DECIDED",
       "SHIFT_OTHER_BRANCH", "WEEK_NOT_PUBLISHED", "EMPLOYEE_NOT_AT_BRANCH"};
// Codes whose text shows the answer's values, times in the branch's zone.
constexpr std::array<std::string_view, 13> kTimeTextCodes
    = {"MODULE_OFF",           "SHIFT_ENDED",       "OUTSIDE_FENCE",      "SHIFT_COVERED",
       "NOT_CLOCKED_IN",       "NOT_AN_EMPLOYEE",   "NOT_YOUR_BRANCH",    "BRANCH_OTHER_ORG",
       "CHECKIN_TOO_EARLY",    "LOCATION_REQUIRED", "BRANCH_NO_LOCATION", "ALREADY_CHECKED_IN",
       "EMPLOYMENT_NOT_ACTIVE"};
// Refusals whose message the row keeps as the service sent it.
constexpr std::array<std::string_view, 13> kKeptMessageCodes
    = {"PUNCH_IN_FUTURE",   "PUNCH_TOO_OLD",     "OUTSIDE_FENCE",
       "SHIFT_ENDED",       "SHIFT_COVERED",     "BRANCH_NO_LOCATION",
       "CHECKIN_TOO_EARLY", "LOCATION_REQUIRED", "EMPLOYMENT_NOT_ACTIVE",
       "NOT_AN_EMPLOYEE",   "NOT_YOUR_BRANCH",   "BRANCH_OTHER_ORG",
       "MODULE_OFF"};
// Looked up only for a 409 in sulvane_refusal_outcome: a code listed here is a real conflict, so
// the row is refused even after earlier attempts instead of being taken as already delivered.
constexpr std::array<std::string_view, 6> kOtherRefusalCodes = {"OWN_DECISION",
                                                                "FLAG_HANDLED",
                                                                "OVERLAPPING_REQUEST",
                                                                "REASON_REQUIRED",
                                                                "REQUEST_ALREADY_DECIDED",
                                                                "FLAG_COVER_CONFIRM_OR_REJECT"};

std::string attendance_trim(std::string_view text)
{
    const auto a = text.find_first_not_of(" \t\r\n\f\v");
    // An all-blank text must return here, since substr throws when its start is npos.
    if (a == std::string_view::npos)
        return {};
    const auto b = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(a, b - a + 1));
}

// True when the text is nothing but a status's reason phrase, or the bare word "error". The match
// is exact, so a sentence that merely contains such a phrase is still shown.
bool attendance_reason_phrase(std::string_view text)
{
    if (text == "error")
        return true;
    for (uint16_t status = 400; status <= 599; ++status) {
        const std::string phrase = reason_or_error(status);
        if (phrase != "error" && phrase == text)
            return true;
    }
    return false;
}

// The service's own words, when the user may see them.
std::optional<std::string> server_text_for_locale(std::string_view locale, uint16_t status,
                                                  std::string_view message)
{
    // No text here makes the caller use its translated notice; Arabic users and 404 answers get
    // that notice whatever the service wrote.
    if (locale_language(locale) == "ar" || status == 404)
        return std::nullopt;
    std::string text = strip_error_prefix(attendance_trim(message));
    // Tested after the prefix is stripped, so a message that held only a prefix counts as empty.
    if (text.empty() || attendance_reason_phrase(text))
        return std::nullopt;
    return text;
}

std::string_view queued_notice_key(std::string_view op_type)
{
    if (op_type == "sulvane_check_in")
        return "staff.err_queued_refused_in";
    if (op_type == "sulvane_check_out")
        return "staff.err_queued_refused_out";
    if (op_type == "sulvane_punch_for")
        return "staff.err_queued_refused_punch";
    if (op_type == "sulvane_cover")
        return "staff.err_queued_refused_cover";
    // Any other op type lands here, "sulvane_ping" among them.
    return "sync.refused";
}

} // namespace

CoreResult<AttendanceRequest> attendance_request_of(const OutboxRow &row, int64_t now_ms)
{
    boost::system::error_code ec;
    json::value payload = stored_json_parse(row.payload, ec);
    if (ec)
        return tl::unexpected(CoreError::invalid("payload", ec.message()));
    // Stands in for a payload that is valid JSON but no object, such as an array: the fields then
    // read as missing instead of the row failing.
    static const json::object empty;
    const json::object &record = payload.is_object() ? payload.get_object() : empty;
    AttendanceRequest request;
    if (const auto *body = record.if_contains("body"))
        request.body = *body;
    // The age must pass 30,000 ms: queued at 1,000, a request sent at 31,000 is not late and one
    // sent at 31,001 is. A missing time reads as zero, which makes the request late at any
    // present-day clock.
    const int64_t queued = json_i64_or_zero(record, "queued_ms");
    // Saturating: a queued time far in the past or future never wraps.
    const bool late = queued <= 0 ? now_ms >= kAttendanceLateMs + 1 + queued
                                  : now_ms - queued >= kAttendanceLateMs + 1;
    // A late request without recorded evidence still gets the key, set to null, and a null body
    // becomes an object to hold it. An "offline" value already in the body is overwritten.
    if (late) {
        const auto *offline = record.if_contains("offline");
        const json::value evidence = offline ? *offline : json::value(nullptr);
        if (request.body.is_null())
            request.body = json::object();
        // A body of another shape cannot carry the evidence; it goes as it was queued.
        if (request.body.is_object())
            request.body.get_object()["offline"] = evidence;
    }
    request.path = json_str_or_empty(record, "path");
    return request;
}

// The caller cannot tell a blank or unreadable answer from a literal JSON null; none of them is an
// error, because the request itself went through.
json::value attendance_answer_value(const std::vector<uint8_t> &body)
{
    const std::string_view text(reinterpret_cast<const char *>(body.data()), body.size());
    if (attendance_trim(text).empty())
        return nullptr;
    boost::system::error_code ec;
    json::value parsed = stored_json_parse(text, ec);
    if (ec)
        return nullptr;
    return parsed;
}

std::string attendance_time_proof(const std::optional<ServerTimeNote> &note, int64_t server_now_ms,
                                  int64_t boot_ms, int64_t wall_ms)
{
    // Written in this order: server time, boot clock, wall clock, the signed header.
    json::object proof;
    if (note)
        if (auto token = sulvane::sulvane_parse_anchor(note->header_text)) {
            // The clocks come from the note, not from the arguments, so that all three readings
            // belong to the moment the signed header was noted. Mixing in current clocks would
            // pair an old server time with a new device time.
            proof["server_ms"] = token->value;
            proof["boot_ms"] = note->monotonic_ms;
            proof["wall_ms"] = note->wall_ms;
            proof["sig"] = note->header_text;
            return json::serialize(proof);
        }
    // Reached without a note or with a header that does not parse; the note's clocks are then
    // ignored too, and the null "sig" marks the proof as unsigned.
    proof["server_ms"] = server_now_ms;
    proof["boot_ms"] = boot_ms;
    proof["wall_ms"] = wall_ms;
    proof["sig"] = nullptr;
    return json::serialize(proof);
}

// Tries the employee's branches in their listed order, then the first branch row, then the
// fallback. With branch_ids ["b2", "b1"], where b2 has a blank timezone and b1 has "Africa/Cairo",
// the first match gives no zone, the search moves on to b1 and returns its zone.
std::string attendance_branch_zone(const std::vector<json::value> &people,
                                   const std::vector<json::value> &branches,
                                   std::string_view user_id,
                                   const std::function<std::string()> &fallback)
{
    // Static because object_of returns a reference to it.
    static const json::object empty;
    auto object_of = [](const json::value &v) -> const json::object & {
        return v.is_object() ? v.get_object() : empty;
    };
    // A zone name counts only when the time library knows it, so a misspelt one is passed over
    // like a missing one.
    auto valid_zone = [](const json::object &branch) -> std::optional<std::string> {
        std::string zone = json_str_or_empty(branch, "timezone");
        if (!zone.empty() && time::zone_exists(zone))
            return zone;
        return std::nullopt;
    };
    std::vector<std::string> branch_ids;
    for (const auto &person : people) {
        const auto &p = object_of(person);
        if (json_str_or_empty(p, "employee_id") != user_id)
            continue;
        if (const auto *ids = p.if_contains("branch_ids"); ids && ids->is_array())
            branch_ids = json_str_list(ids->get_array());
        // Only the first row of this employee counts, even when it lists no branches.
        break;
    }
    for (const auto &id : branch_ids)
        for (const auto &branch : branches) {
            const auto &b = object_of(branch);
            if (json_str_or_empty(b, "id") != id)
                continue;
            if (auto zone = valid_zone(b))
                return *zone;
            // The id's first row settles it; without a usable zone there, the next id is tried.
            break;
        }
    // Only the front row is looked at; later branches are not searched for a usable zone.
    if (!branches.empty())
        if (auto zone = valid_zone(object_of(branches.front())))
            return *zone;
    return fallback ? fallback() : std::string(kFallbackZone);
}

CoreResult<std::string> session_user_id(const Core &core)
{
    const auto session = core.current_session();
    // A session with an empty user id counts as signed out.
    if (!session || session->user_id.empty())
        return tl::unexpected(CoreError::auth("sign in again"));
    return session->user_id;
}

std::string sulvane_branch_timezone(Core &core)
{
    const std::string user = session_user_id(core).value_or(std::string());
    CoreResult<std::vector<json::value>> branches, people;
    {
        // Both tables are read under one lock, and the scope releases it before either fallback
        // hands the store to timefmt_branch_tz.
        auto l = core.store().lock();
        branches = sulvane_table_rows(l.db(), "sulvane_branches");
        people = sulvane_table_rows(l.db(), "sulvane_people");
    }
    // Without the employee's rows, the branch's zone as the executor reads it.
    if (!branches || !people)
        return timefmt_branch_tz(core.store(), core.session_branch_id())->name();
    return attendance_branch_zone(*people, *branches, user, [&core] {
        return timefmt_branch_tz(core.store(), core.session_branch_id())->name();
    });
}

CoreError attendance_failure(std::string_view locale, CoreError error,
                             std::optional<uint16_t> status, const std::vector<uint8_t> &body,
                             std::string_view path, const std::function<std::string()> &zone)
{
    const std::string body_text(body.begin(), body.end());
    std::optional<ServiceAnswer> answer;
    if (status)
        answer = ServiceAnswer{*status, body_text};
    CoreError e = sulvane_error_message(locale, std::move(error), answer);
    // Errors without a service answer, such as offline or auth, keep the wording they have just
    // been given; the code tables below apply to server errors only.
    if (!e.is_server())
        return e;
    // The wording depends on the endpoint. The code is in neither table, so this message passes
    // through to the last branch below.
    if (e.error_code() == "REASON_REQUIRED")
        e = e.with_message(i18n_tr(locale, reason_required_key("POST", path)));
    const std::string code(e.error_code());
    // The raw body is preferred because the texts below show values from the answer; the message
    // serves only when no body came.
    const std::string said = body_text.empty() ? std::string(e.message()) : body_text;
    if (attendance_in(code, kOwnTextCodes)) {
        e = e.with_message(i18n_tr(locale, default_error_key(code)));
    } else if (attendance_in(code, kTimeTextCodes)) {
        // The one place zone() is called, which matters because sulvane_branch_timezone reads the
        // database.
        e = e.with_message(refusal_text_times(locale, checkout_error_code(path, code), said,
                                              zone ? zone() : std::string(kFallbackZone)));
    } else if (code == "SALARY_MISSING" || code == "ADVANCE_OVER_CAP") {
        e = e.with_message(refusal_text_amounts(locale, code, said));
    } else {
        e = e.with_message(strip_error_prefix(std::string(e.message())));
    }
    return e;
}

// The row is taken by value so that it lives in the coroutine across its suspensions; core is a
// reference and must outlive the task.
base::Task<CoreResult<json::value>> sulvane_send_queued_op(Core &core, OutboxRow row)
{
    auto built = attendance_request_of(row, now_ms());
    if (!built)
        co_return tl::unexpected(std::move(built.error()));
    NetClient &net = core.net();
    std::optional<SendFailure> failed;
    std::vector<uint8_t> answer;
    if (net.token_expired()) {
        auto refreshing = net.refresh_token(net.token());
        // Only an auth refusal stops the send here. After any other refresh failure, such as a
        // lost connection, the request is still tried with the token at hand.
        if (auto refreshed = co_await std::move(refreshing);
            !refreshed && refreshed.error().is_auth())
            failed = SendFailure{std::move(refreshed.error()), std::nullopt, {}};
    }
    if (!failed) {
        auto sending = net.send_authorized("POST", built->path, built->body);
        auto sent = co_await std::move(sending);
        // A token can also be refused during the send. It is then refreshed and the request
        // repeated once; a second refusal is final, so this cannot loop.
        if (!sent && sent.error().error.is_auth() && sent.error().error.message() == "TOKEN_EXPIRED"
            && net.has_staff_device()) {
            auto refreshing = net.refresh_token(net.token());
            if (auto refreshed = co_await std::move(refreshing); !refreshed) {
                // Unlike the refresh before the send, any failure ends the attempt here, since the
                // service has already refused the current token.
                failed = SendFailure{std::move(refreshed.error()), std::nullopt, {}};
            } else {
                auto again = net.send_authorized("POST", built->path, built->body);
                sent = co_await std::move(again);
            }
        }
        if (!failed) {
            if (sent)
                answer = std::move(*sent);
            else
                failed = std::move(sent.error());
        }
    }
    // Runs on success and failure alike, because a refresh may have replaced the token even when
    // the request then failed.
    core.session_persist_if_token_changed();
    if (!failed) {
        core.note_online(true);
        const std::string proof = attendance_time_proof(
            net.clock().server_time(), core_server_now_ms(core), system_time_ms(), now_ms());
        // The request was delivered whatever becomes of its clock proof.
        (void)core.store().kv_put("sulvane:anchor", proof);
        co_return attendance_answer_value(answer);
    }
    // Read before the error is moved into attendance_failure below.
    const bool offline = failed->error.is_offline();
    const std::string locale = core.locale();
    CoreError e
        = attendance_failure(locale, std::move(failed->error), failed->status, failed->body,
                             built->path, [&core] { return sulvane_branch_timezone(core); });
    if (offline)
        core.note_online(false);
    co_return tl::unexpected(std::move(e));
}

ReplayOutcome
sulvane_queued_refusal_text(const std::optional<std::pair<uint16_t, std::string>> &status_message,
                            std::string_view locale, const OutboxRow &row)
{
    // The outcome is refused either way; the status and message only decide which text the row
    // shows.
    if (status_message)
        if (auto text
            = server_text_for_locale(locale, status_message->first, status_message->second))
            return ReplayOutcome::of(ReplayOutcome::Class::refused, std::move(*text));
    return ReplayOutcome::of(ReplayOutcome::Class::refused,
                             i18n_tr(locale, queued_notice_key(row.op_type)));
}

ReplayOutcome sulvane_refusal_outcome(std::string_view locale, const OutboxRow &row,
                                      CoreError error)
{
    using C = ReplayOutcome::Class;
    std::optional<uint16_t> status;
    std::string code;
    std::string message;
    // Invalid and forbidden errors are treated as 400 and 403 answers without a code, so the code
    // checks below pass them by. Kinds with no such status go to the general replay rules.
    switch (error.kind()) {
    case CoreError::Kind::server:
        status = error.status();
        code = error.error_code();
        message = error.message();
        break;
    case CoreError::Kind::invalid:
        status = 400;
        message = error.message();
        break;
    case CoreError::Kind::forbidden:
        status = 403;
        message = error.message();
        break;
    default:
        return replay_outcome_of_error(std::move(error), ReplayPolicy::idempotent);
    }
    const auto notice = [&] {
        return sulvane_queued_refusal_text(std::pair{*status, message}, locale, row);
    };
    // Comes before the code checks: a conflict on a ping closes the row whatever code it carries.
    if (*status == 409 && row.op_type == "sulvane_ping")
        return ReplayOutcome::of(C::done);
    if (code == "PERIOD_CLOSED")
        return ReplayOutcome::of(C::refused, i18n_tr(locale, "staff.err_queued_period_closed"));
    if (code == "NOT_CLOCKED_IN")
        return ReplayOutcome::of(C::refused, i18n_tr(locale, "staff.err_already_clocked_out"));
    // With a 409 the check-in is already recorded, so the row is done; with any other status the
    // same code is a refusal, handled next.
    if (code == "ALREADY_CHECKED_IN" && *status == 409)
        return ReplayOutcome::of(C::done);
    // The message is kept as it stands, without the locale and reason-phrase checks that notice()
    // applies.
    if (attendance_in(code, kKeptMessageCodes) || code == "ALREADY_CHECKED_IN")
        return ReplayOutcome::of(C::refused, message);
    if (*status == 409) {
        // A known code names a real conflict and wins over the attempt count: SWAP_STALE on a
        // third attempt is refused, not done.
        if (is_sulvane_error_code(code) || attendance_in(code, kOwnTextCodes)
            || attendance_in(code, kOtherRefusalCodes))
            return notice();
        // Without a known code, a 409 on a retry is read as the service already holding the
        // earlier attempt. A "sulvane_check_in" with 0 attempts is refused, with 1 it is done; a
        // check-out is done even on its first attempt.
        if (row.attempts > 0 || row.op_type == "sulvane_check_out")
            return ReplayOutcome::of(C::done);
        return notice();
    }
    // The error is moved only here, so the checks above must work from the copies taken in the
    // switch.
    auto outcome = replay_outcome_of_error(std::move(error), ReplayPolicy::idempotent);
    // Forbidden is folded into refused, because notice() gives no other class.
    if (outcome.kind == C::refused || outcome.kind == C::forbidden)
        return notice();
    if (outcome.kind == C::throttled || outcome.kind == C::transient)
        outcome.text = message;
    return outcome;
}

} // namespace velto::core
