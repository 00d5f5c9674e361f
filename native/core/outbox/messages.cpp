/*
 * Turns refused requests into text a user can read, in the locale given, and picks the translation
 * key for a refusal. An answer's body is parsed, its "code" and "vars" are taken out, the vars are
 * formatted as text, and the translated sentence for the code is filled with them. When no
 * complete sentence comes out, the server's own wording is the fallback. Errors without a listed
 * code in the body go through a smaller table that swaps just the message. Nothing here keeps
 * state between calls: the tables are constant and each call works on its own copies.
 */
#include "core/outbox/messages.h"

#include "core/i18n/translate.h"
#include "core/session/core.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

#include <algorithm>
#include <map>

namespace velto::core {

namespace json = boost::json;

namespace {

// Codes for which sulvane_error_message builds a text from the answer's body; a code not listed
// here goes to localize_core_error instead. The list is not in alphabetical order (the two PUNCH_
// codes come first), so it must be searched from end to end, not by bisection.
constexpr std::string_view kSulvaneCodes[] = {
    "PUNCH_IN_FUTURE",
    "PUNCH_TOO_OLD",
    "ABOVE_LIMIT",
    "ACCOUNT_NOT_ACTIVE",
    "ADJUSTMENT_KIND_INVALID",
    "ADJUSTMENT_NOT_FOUND",
    "ADVANCE_NOT_FOUND",
    "ALREADY_DECIDED",
    "ALREADY_EMPLOYEE",
    "AMOUNT_NOT_POSITIVE",
    "AMOUNT_OR_PERCENT_REQUIRED",
    "AMOUNT_REQUIRED",
    "APPROVE_WITH_GENERATE",
    "ASSIGNMENT_NOT_FOUND",
    "BRANCH_NOT_FOUND",
    "CANCEL_REASON_REQUIRED",
    "CHECK_OUT_BEFORE_CHECK_IN",
    "CLOCK_OUT_FIRST",
    "COORDINATES_OUT_OF_RANGE",
    "CORRECTION_APPLIED",
    "CORRECTION_TARGET_REQUIRED",
    "CORRECTION_TIME_REQUIRED",
    "CORRECTION_WAITING",
    "DATE_IN_FUTURE",
    "DAY_OFF_NO_TIMES",
    "DAY_OF_WEEK_INVALID",
    "DEDUCTION_IS_AN_AMOUNT",
    "EARLY_DEPARTURE_TIME_REQUIRED",
    "EMPLOYEE_NOT_FOUND",
    "EMPLOYEE_NO_BRANCH",
    "EMPLOYEE_REQUIRED",
    "END_BEFORE_START",
    "EXCUSE_TIMES_REQUIRED",
    "EXPENSE_VIA_INVALID",
    "FLAG_ACTION_UNKNOWN",
    "HALF_DAY_ONE_DATE",
    "HALF_DAY_WHICH_HALF",
    "HALF_ONLY_FOR_HALF_DAY",
    "LATE_ARRIVAL_TIME_REQUIRED",
    "LEAVE_PAY_REQUIRED",
    "MANAGER_REQUEST_ABOVE",
    "MISSION_TITLE_REQUIRED",
    "NOT_A_RUNNING_LINE",
    "NOT_WAIVED",
    "NO_BRANCH_YET",
    "NO_CLAIM_WAITING",
    "NO_COVER_WAITING",
    "NO_OVERTIME_WAITING",
    "NO_SWAP_TO_CANCEL",
    "NO_SWAP_WAITING",
    "OPEN_SHIFT_CLOSED",
    "OPEN_SHIFT_NOT_FOUND",
    "OTP_NONE_ACTIVE",
    "OTP_RECENTLY_SENT",
    "OTP_TOO_MANY_TRIES",
    "OTP_WRONG",
    "OVERRIDE_NOT_FOUND",
    "OWN_ADVANCE",
    "OWN_CLAIM",
    "OWN_COVER",
    "OWN_OVERTIME",
    "OWN_PAY_LINE",
    "OWN_PUNCH",
    "OWN_REQUEST",
    "OWN_SWAP",
    "PAID_BY_PAYSLIPS",
    "PAYROLL_PAID_NO_REOPEN",
    "PAYSLIP_ALREADY_PAID",
    "PAY_METHOD_INVALID",
    "PERIOD_FROZEN",
    "PERIOD_NOT_DRAFT_DELETE",
    "PERIOD_NOT_FOUND",
    "PERIOD_NOT_GENERATED",
    "PERIOD_NOT_OPENED",
    "PERIOD_OVERLAPS",
    "PERIOD_STATUS_MOVE",
    "PHONE_NOT_REGISTERED",
    "PHONE_TAKEN",
    "PICK_A_COLLEAGUE",
    "PICK_SOMEONE_ELSE",
    "PREFERENCES_INVALID",
    "PURPOSE_REQUIRED",
    "RANGE_BACKWARDS",
    "RANGE_REQUIRED",
    "RANGE_TOO_WIDE",
    "RECORD_EXISTS",
    "RECORD_NOT_FOUND",
    "RECORD_OTHER_DATE",
    "REQUEST_KIND_UNKNOWN",
    "REQUEST_NOT_FOUND",
    "RULES_NOT_SET",
    "RULE_LINE_NOT_DELETED",
    "SETTING_OUT_OF_RANGE",
    "SHIFT_ALREADY_WORKED",
    "SHIFT_DAYS_REQUIRED",
    "SHIFT_DAY_TIMES_INVALID",
    "SHIFT_DAY_TIMES_OFF_DAY",
    "SHIFT_IN_USE",
    "SHIFT_NAME_REQUIRED",
    "SHIFT_NOT_COVERABLE",
    "SHIFT_NOT_FOR_KIND",
    "SHIFT_NOT_FOUND",
    "SHIFT_NOT_STARTED",
    "SHIFT_SETTING_INVALID",
    "STATUS_UNKNOWN",
    "TIMES_BOTH_OR_NEITHER",
    "WAIVER_FINAL",
    "WINDOW_EMPTY",
};
// Adding or removing a code stops the build until this number is changed with it.
static_assert(std::size(kSulvaneCodes) == 108);

// One row of the table below; both views point at string literals, so they may be handed out
// without a copy.
struct SessionCodeKey
{
    std::string_view code;
    std::string_view key;
};

// Codes whose text needs no vars from a body, so the code alone is enough to find it.
// LEAVE_PAY_REQUIRED is in both tables: with an answer that carries it the body route is taken,
// without one this row serves.
constexpr SessionCodeKey kSessionCodeKeys[] = {
    {"TOKEN_EXPIRED", "staff.err_token_expired"},
    {"DEVICE_REVOKED", "staff.err_device_revoked"},
    {"SULVANE_OFF", "staff.err_sulvane_off"},
    {"OWNER_ONLY", "staff.err_owner_only"},
    {"OWN_DECISION", "staff.err_own_decision"},
    {"FLAG_HANDLED", "staff.err_flag_handled"},
    {"PERIOD_CLOSED", "staff.err_period_closed"},
    {"ORG_SUSPENDED", "staff.err_org_suspended"},
    {"STAFF_APP_ONLY", "staff.err_staff_app_only"},
    {"REASON_REQUIRED", "staff.err_reason_required"},
    {"EMPLOYEE_INACTIVE", "staff.err_employee_inactive"},
    {"LEAVE_PAY_REQUIRED", "staff.err_leave_pay_required"},
    {"OVERLAPPING_REQUEST", "staff.err_overlapping_request"},
    {"PRIVACY_NOT_ACCEPTED", "staff.err_privacy_not_accepted"},
    {"MANAGER_ACCOUNT_NEEDED", "staff.err_manager_account_needed"},
    {"REQUEST_ALREADY_DECIDED", "staff.err_request_already_decided"},
    {"FLAG_COVER_CONFIRM_OR_REJECT", "staff.err_flag_cover_confirm_or_reject"},
};

// Changes A to Z only and leaves other bytes alone, so the keys built from it do not depend on the
// process's C locale.
std::string messages_ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// A body that does not parse becomes JSON null, so callers need just their is_object() test and no
// error path of their own.
json::value messages_parse(std::string_view body)
{
    json::error_code ec;
    json::value v = stored_json_parse(body, ec);
    return ec ? json::value(nullptr) : v;
}

// Empty when the body is no object, or when "code" is absent or not a string; a numeric code
// counts as none.
std::optional<std::string> messages_body_code(const json::value &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto *code = body.get_object().if_contains("code");
    if (!code || !code->is_string())
        return std::nullopt;
    return std::string(code->get_string());
}

// Formats each member of the body's "vars" object and returns the pairs sorted by name, the order
// messages_set_var depends on. No "vars" object gives an empty list.
template<class Format> DetailVars messages_vars(const json::value &body, Format format)
{
    // The map does the sorting and keeps names unique: `format` returns the name too, and if two
    // members end up under one name the later one wins.
    std::map<std::string, std::string> sorted;
    if (body.is_object()) {
        if (const auto *vars = body.get_object().if_contains("vars"); vars && vars->is_object())
            for (const auto &member : vars->get_object()) {
                auto [name, text] = format(std::string_view(member.key()), member.value());
                sorted[std::move(name)] = std::move(text);
            }
    }
    return {sorted.begin(), sorted.end()};
}

// The pointer is into `vars` and may dangle after messages_set_var inserts; copy the value if it
// is needed past that.
const std::string *messages_var(const DetailVars &vars, std::string_view name)
{
    for (const auto &[n, v] : vars)
        if (n == name)
            return &v;
    return nullptr;
}

// Replaces the value of a name or inserts it at its sorted place. `vars` must already be sorted by
// name, or the search can miss an existing entry and add a second one. `value` is taken by value,
// so passing a string that lives in `vars` itself is fine.
void messages_set_var(DetailVars &vars, std::string_view name, std::string value)
{
    auto at
        = std::lower_bound(vars.begin(), vars.end(), name,
                           [](const DetailVar &var, std::string_view n) { return var.first < n; });
    if (at != vars.end() && at->first == name)
        at->second = std::move(value);
    else
        vars.insert(at, {std::string(name), std::move(value)});
}

// The body's "error" text, else the whole body.
std::string messages_server_text(const json::value &parsed, std::string_view body)
{
    if (parsed.is_object())
        if (const auto *error = parsed.get_object().if_contains("error");
            error && error->is_string())
            return std::string(error->get_string());
    return std::string(body);
}

// The translated, filled text of a key, when it exists and leaves no placeholder.
std::optional<std::string> messages_translated(std::string_view locale, const std::string &key,
                                               const DetailVars &vars)
{
    const std::string text = i18n_tr_fmt(locale, key, vars);
    // The translator hands back the key itself when it has no text for it.
    if (text == key)
        return std::nullopt;
    std::string filled = fill_placeholders(text, vars);
    // A brace that came in with a value counts as well, so such a text is also given up and the
    // caller falls back.
    if (filled.find('{') != std::string::npos)
        return std::nullopt;
    return filled;
}

// "day_of_week": unsigned decimal with an optional "+", 0 to 6; Sunday (0) is day key 7.
std::optional<int> messages_day_key(std::string_view text)
{
    // "+3" reads as 3; a lone "+" is left empty and refused just below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
        // Leaving as soon as the value passes 6 also rules out overflow: "10" stops at its second
        // digit, while "003" still gives 3.
        if (value > 6)
            return std::nullopt;
    }
    return value == 0 ? 7 : int(value);
}

} // namespace

// The span views the constant table, so it stays valid for as long as the program runs.
std::span<const std::string_view> sulvane_known_codes()
{
    return kSulvaneCodes;
}

// Exact, case-sensitive match.
bool is_sulvane_error_code(std::string_view code)
{
    return std::find(std::begin(kSulvaneCodes), std::end(kSulvaneCodes), code)
           != std::end(kSulvaneCodes);
}

// PERIOD_FROZEN becomes "staff.err_period_frozen". Whether a text exists under that key is not
// checked here; messages_translated finds that out.
std::string default_error_key(std::string_view code)
{
    return "staff.err_" + messages_ascii_lower(code);
}

std::optional<std::string_view> sulvane_error_key(std::string_view code)
{
    for (const auto &row : kSessionCodeKeys)
        if (row.code == code)
            return row.key;
    return std::nullopt;
}

// Swaps the message of an error for its translation when the code is in the session table, and
// returns it unchanged otherwise. Works from the error alone, without the answer's body.
CoreError localize_core_error(std::string_view locale, CoreError error)
{
    using K = CoreError::Kind;
    switch (error.kind()) {
    case K::server:
        // Tested before the table, so a 429 loses whatever other code it had and becomes
        // RATE_LIMITED. PIN_THROTTLED is spared and, having no row in the table, keeps its own
        // message.
        if (error.status() == 429 && error.error_code() != "PIN_THROTTLED")
            return CoreError::server(429, "RATE_LIMITED",
                                     i18n_tr(locale, "staff.err_rate_limited"));
        if (auto key = sulvane_error_key(error.error_code()))
            error = error.with_message(i18n_tr(locale, *key));
        return error;
    case K::auth:
        // For this kind the code is looked for in the message, not in error_code() as in the other
        // two cases.
        if (auto key = sulvane_error_key(error.message()))
            error = error.with_message(i18n_tr(locale, *key));
        return error;
    case K::forbidden:
        if (auto key = sulvane_error_key(error.error_code()))
            error = error.with_message(i18n_tr(locale, *key));
        return error;
    default:
        return error;
    }
}

CoreError localize_core_error(const Core &core, CoreError error)
{
    return localize_core_error(core.locale(), std::move(error));
}

// The code is read from the answer's body, not from `error`. With a listed code the result is a
// new server error made of the answer's status, that code and the text, whatever kind `error` was;
// a listed code on a 429 therefore keeps its own text and does not become RATE_LIMITED.
CoreError sulvane_error_message(std::string_view locale, CoreError error,
                                const std::optional<ServiceAnswer> &answer)
{
    if (!answer)
        return localize_core_error(locale, std::move(error));
    const json::value parsed = messages_parse(answer->body);
    const auto code = messages_body_code(parsed);
    if (!code || !is_sulvane_error_code(*code))
        return localize_core_error(locale, std::move(error));
    const bool arabic = is_arabic_locale(locale);
    DetailVars vars = messages_vars(parsed, [arabic](std::string_view name, const json::value &v) {
        return format_var_plain(name, v, arabic);
    });
    std::string key = default_error_key(*code);
    const std::string *status = messages_var(vars, "status");
    // Copied because the branches below change `vars`, which could alter or move the string that
    // `status` points at.
    const std::optional<std::string> status_text = status ? std::optional(*status) : std::nullopt;

    // From here the branches adjust the key, the vars or both for codes whose plain sentence is
    // not enough. A code without a branch keeps its default key and the vars as formatted.
    if (*code == "OTP_WRONG") {
        if (const auto *left = messages_var(vars, "attempts_left"))
            messages_set_var(vars, "attempts", *left);
        key = "staff.wrong_code_tries_left";
    } else if (*code == "OTP_TOO_MANY_TRIES") {
        key = "staff.too_many_tries_send_a_new";
    } else if (*code == "PHONE_NOT_REGISTERED") {
        key = "staff.this_number_isn_t_registered_with";
    } else if (*code == "ALREADY_DECIDED") {
        if (status_text) {
            // The raw status word is replaced by its label, so the sentence shows a translated
            // word. Without a status the default key stays.
            messages_set_var(vars, "status", i18n_tr_label(locale, "staff.decided_", *status_text));
            key = "staff.err_already_decided_status";
        }
    } else if (*code == "OPEN_SHIFT_CLOSED") {
        // Only these two states have a sentence of their own: "filled" gives
        // "staff.err_open_shift_closed_filled", and other states use the key without a suffix.
        if (status_text && (*status_text == "filled" || *status_text == "cancelled"))
            key += "_" + *status_text;
    } else if (*code == "CANCEL_REASON_REQUIRED") {
        if (status_text && *status_text == "approved")
            key = "staff.err_cancel_reason_required_approved";
    } else if (*code == "PERIOD_FROZEN" || *code == "PERIOD_STATUS_MOVE"
               || *code == "PERIOD_NOT_DRAFT_DELETE") {
        // Whichever of the three are present get their label; an absent one is not added.
        for (const char *name : {"from", "to", "status"})
            if (const auto *value = messages_var(vars, name))
                messages_set_var(vars, name, i18n_tr_label(locale, "staff.period_", *value));
    } else if (*code == "SHIFT_SETTING_INVALID" || *code == "SETTING_OUT_OF_RANGE") {
        if (const auto *field = messages_var(vars, "field"))
            messages_set_var(vars, "field", i18n_tr_label(locale, "staff.setting_", *field));
        if (*code == "SETTING_OUT_OF_RANGE" && messages_var(vars, "allowed"))
            key = "staff.err_setting_out_of_range_allowed";
    } else if (*code == "SHIFT_DAY_TIMES_OFF_DAY") {
        // "0" gives day key 7 and so the text of "staff.day_7". When the number can't be read
        // "day" is not set here, and a sentence that still holds {day} then yields to the server's
        // text.
        if (const auto *day = messages_var(vars, "day_of_week"))
            if (auto n = messages_day_key(*day))
                messages_set_var(vars, "day", i18n_tr(locale, "staff.day_" + std::to_string(*n)));
    }

    std::string message;
    if (auto text = messages_translated(locale, key, vars))
        message = std::move(*text);
    else
        message = strip_error_prefix(messages_server_text(parsed, answer->body));
    return CoreError::server(answer->status, *code, std::move(message));
}

CoreError sulvane_error_message(const Core &core, CoreError error,
                                const std::optional<ServiceAnswer> &answer)
{
    return sulvane_error_message(core.locale(), std::move(error), answer);
}

// The caller supplies the code, and it is not checked against the list. Three steps, the first
// that works wins: the sentence with its amounts, the sentence without figures, the server's own
// text.
std::string refusal_text_amounts(std::string_view locale, std::string_view code,
                                 std::string_view body)
{
    const bool arabic = is_arabic_locale(locale);
    const json::value parsed = messages_parse(body);
    const DetailVars vars
        = messages_vars(parsed, [arabic](std::string_view name, const json::value &v) {
              return format_var_amounts(name, v, arabic);
          });
    const std::string key = default_error_key(code);
    if (auto text = messages_translated(locale, key, vars))
        return *text;
    // Tried only when the body is a JSON object. For ABOVE_LIMIT the key is
    // "staff.err_above_limit_no_figures"; its text is not filled, so one that holds a brace is
    // passed over.
    if (parsed.is_object()) {
        const std::string plain_key = key + "_no_figures";
        const std::string text = i18n_tr(locale, plain_key);
        if (text != plain_key && text.find('{') == std::string::npos)
            return text;
    }
    return messages_server_text(parsed, body);
}

// Like refusal_text_amounts, but vars are formatted with the locale and `zone`, and there is no
// step without figures: a missing var leads straight to the server's text.
std::string refusal_text_times(std::string_view locale, std::string_view code,
                               std::string_view body, std::string_view zone)
{
    const json::value parsed = messages_parse(body);
    const DetailVars vars = messages_vars(parsed, [&](std::string_view name, const json::value &v) {
        return format_var_times(name, v, locale, zone);
    });
    if (auto text = messages_translated(locale, default_error_key(code), vars))
        return *text;
    return messages_server_text(parsed, body);
}

// Replaces each {name} wherever it occurs; placeholders without a var stay in the text, which is
// how messages_translated notices them.
std::string fill_placeholders(std::string text, const DetailVars &vars)
{
    for (const auto &[name, value] : vars) {
        const std::string placeholder = "{" + name + "}";
        std::size_t at = 0;
        while ((at = text.find(placeholder, at)) != std::string::npos) {
            text.replace(at, placeholder.size(), value);
            // Going on after the inserted value keeps a value that contains its own placeholder
            // from being replaced without end.
            at += value.size();
        }
    }
    return text;
}

// Takes off at most one prefix, matched with its exact case and trailing space; other text comes
// back whole.
std::string strip_error_prefix(std::string_view text)
{
    for (std::string_view prefix : {"Conflict: ", "Bad request: ", "Not found: ", "Forbidden: "})
        if (text.substr(0, prefix.size()) == prefix)
            return std::string(text.substr(prefix.size()));
    return std::string(text);
}

// Picks the wording for a missing reason by the request it was missing from. The plain key is the
// answer for requests not singled out here.
std::string reason_required_key(std::string_view method, std::string_view path)
{
    // The query is dropped so that the whole-path and suffix tests still match; without a '?' find
    // gives npos and the path stays whole.
    path = path.substr(0, path.find('?'));
    const auto starts = [&](std::string_view p) { return path.substr(0, p.size()) == p; };
    const auto ends = [&](std::string_view s) {
        // The length test must come first: for a shorter path the subtraction would wrap and
        // substr would throw.
        return path.size() >= s.size() && path.substr(path.size() - s.size()) == s;
    };
    if (method == "POST" && path == "/staff/adjustments")
        return "staff.err_reason_required_add";
    if (method == "POST" && starts("/staff/adjustments/") && ends("/stop"))
        return "staff.err_reason_required_stop";
    if (method == "POST" && path == "/staff/attendance/punch")
        return "staff.err_reason_required_punch";
    // The method is not looked at here, unlike in the tests above.
    if (starts("/staff/expense-advances/"))
        return "staff.err_reason_required_expense";
    return "staff.err_reason_required";
}

// Gives check-out its own variant of two location codes: OUTSIDE_FENCE becomes OUTSIDE_FENCE_OUT.
// The path must match exactly, as a query is not cut off here.
std::string checkout_error_code(std::string_view path, std::string_view code)
{
    if (path == "/staff/me/check-out" && (code == "LOCATION_REQUIRED" || code == "OUTSIDE_FENCE"))
        return std::string(code) + "_OUT";
    return std::string(code);
}

// Tells a bare code such as "OTP_WRONG" from a sentence, since a space or a lower-case letter
// fails it. Digits alone pass. The empty test is needed because all_of is true for an empty range.
bool is_error_code_token(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace velto::core
