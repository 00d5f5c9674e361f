/*
 * Pins the wording shown to staff for service errors, from the formatting of single values up to
 * whole messages. The first tests cover amounts, times and small string rules. The later ones feed
 * JSON answers to the message functions and compare the resulting text or code. Together they fix
 * the fallback order: a translated text when its variables can be filled, otherwise the server's
 * own text, otherwise the body as it came. Expected strings are exact in most places, so a change
 * of wording in the translations shows up here too.
 */
#include "core/outbox/messages.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
namespace json = boost::json;

TEST(FacadeDetailFormat, PlainAmountsAndTimes)
{
    const json::value array = json::parse(R"(["a", 2, true])");
    // Elements are joined without quotes, and the flag switches to the Arabic comma; the elements
    // themselves stay as they are.
    EXPECT_EQ(format_var_plain("x", array, false).second, "a, 2, true");
    EXPECT_EQ(format_var_plain("x", array, true).second, "a، 2، true");
    EXPECT_EQ(format_var_plain("x", json::parse("2.5"), false).second, "2.5");
    // A double keeps its fraction mark even when it is whole, so it does not turn into "3".
    EXPECT_EQ(format_var_plain("x", json::parse("3.0"), false).second, "3.0");
    // An object has no plain form and is shown as compact JSON.
    EXPECT_EQ(format_var_plain("x", json::parse(R"({"k":[1.5,null]})"), false).second,
              R"({"k":[1.5,null]})");
    EXPECT_EQ(format_var_plain("x", json::parse("-7"), false).second, "-7");

    // Amounts are in hundredths: 123456 gives 1,234.56, with thousands grouped.
    EXPECT_EQ(format_var_amounts("more_piastres", json::value(123456), false).second,
              "EGP 1,234.56");
    // The sign goes before the currency, and a value below one pound keeps its leading zero.
    EXPECT_EQ(format_var_amounts("more_piastres", json::value(-5), false).second, "-EGP 0.05");
    EXPECT_EQ(format_var_amounts("more_piastres", json::value(100), true).second, "1.00 ج.م");
    // Amounts must be whole numbers; a fractional one is shown as plain text.
    EXPECT_EQ(format_var_amounts("more_piastres", json::value(12.5), false).second, "12.5");
    // The variable's name decides whether a number is money: the same 123456 under "more" is left
    // unformatted.
    EXPECT_EQ(format_var_amounts("more", json::value(123456), false).second, "123456");

    // Cairo is two hours ahead of UTC on this date, so 07:05 becomes 09:05.
    EXPECT_EQ(
        format_var_times("at", json::value("2025-03-01T07:05:00Z"), "en", "Africa/Cairo").second,
        "09:05 AM");
    // A locale with a region counts as Arabic just as the bare "ar" does below; only the day
    // marker changes, the digits stay Western.
    EXPECT_EQ(
        format_var_times("at", json::value("2025-03-01T07:05:00Z"), "ar_EG", "Africa/Cairo").second,
        "09:05 ص");
    EXPECT_EQ(
        format_var_times("at", json::value("2025-03-01T12:30:00Z"), "ar", "Africa/Cairo").second,
        "02:30 م");
    EXPECT_EQ(format_var_times("at", json::value("yesterday"), "en", "Africa/Cairo").second,
              "yesterday");
    // An unknown zone cannot be formatted: the text stays.
    EXPECT_EQ(format_var_times("at", json::value("2025-03-01T07:05:00Z"), "en", "Mars/Base").second,
              "2025-03-01T07:05:00Z");
    // Numbers are rounded to whole ones here, unlike in the plain form above, where 2.5 stays 2.5.
    // Halves move away from zero, and 1e300 is held at the largest 64-bit value.
    EXPECT_EQ(format_var_times("n", json::value(2.5), "en", "UTC").second, "3");
    EXPECT_EQ(format_var_times("n", json::value(-2.5), "en", "UTC").second, "-3");
    EXPECT_EQ(format_var_times("n", json::value(1e300), "en", "UTC").second, "9223372036854775807");
    EXPECT_EQ(format_var_times("n", json::parse(R"(["x"])"), "en", "UTC").second, R"(["x"])");

    EXPECT_EQ(format_piastres(0, false), "EGP 0.00");
    EXPECT_EQ(format_piastres(99, false), "EGP 0.99");
    EXPECT_EQ(format_piastres(100000, false), "EGP 1,000.00");
    // The smallest 64-bit value has no positive counterpart, so simply negating it to print the
    // digits would overflow.
    EXPECT_EQ(format_piastres(INT64_MIN, false), "-EGP 92,233,720,368,547,758.08");
}

TEST(FacadeDetailFormat, ArabicMonthAndMarkers)
{
    using namespace std::chrono;
    // Already a local time, so no zone is involved: 21:07 must come out as 09:07 with the evening
    // marker.
    const local_seconds evening = local_days(year(2025) / March / 1) + hours(21) + minutes(7);
    EXPECT_EQ(timefmt_ar_date(evening, "%d %b %I:%M %p", "ar"),
              std::optional<std::string>("01 مارس 09:07 م"));
    EXPECT_EQ(timefmt_ar_date(evening, "%d %b %I:%M %p", "en"),
              std::optional<std::string>("01 Mar 09:07 PM"));
}

TEST(FacadeMessages, SmallRules)
{
    // One prefix is removed from the front; a later colon belongs to the message and stays.
    EXPECT_EQ(strip_error_prefix("Bad request: x: y"), "x: y");
    EXPECT_EQ(strip_error_prefix("Conflict: "), "");
    // The prefix is matched with its capital letter, so this text is left whole.
    EXPECT_EQ(strip_error_prefix("conflict: x"), "conflict: x");
    // The query string must not hinder the match on the path. Method and path count together: the
    // GET that follows gets the general key.
    EXPECT_EQ(reason_required_key("POST", "/staff/adjustments?x=1"),
              "staff.err_reason_required_add");
    EXPECT_EQ(reason_required_key("GET", "/staff/adjustments"), "staff.err_reason_required");
    EXPECT_EQ(reason_required_key("POST", "/staff/adjustments/a1/stop"),
              "staff.err_reason_required_stop");
    EXPECT_EQ(reason_required_key("DELETE", "/staff/expense-advances/9"),
              "staff.err_reason_required_expense");
    // The same code needs a different text when leaving, so it is renamed for the check-out path;
    // check-in keeps it.
    EXPECT_EQ(checkout_error_code("/staff/me/check-out", "OUTSIDE_FENCE"), "OUTSIDE_FENCE_OUT");
    EXPECT_EQ(checkout_error_code("/staff/me/check-in", "OUTSIDE_FENCE"), "OUTSIDE_FENCE");
    // A token is made of upper-case letters, digits and underscores and is not empty; a hyphen, a
    // lower-case letter or a space disqualifies it.
    EXPECT_FALSE(is_error_code_token(""));
    EXPECT_FALSE(is_error_code_token("TOKEN-EXPIRED"));
    EXPECT_FALSE(is_error_code_token("Token"));
    EXPECT_FALSE(is_error_code_token("A B"));
    EXPECT_TRUE(is_error_code_token("PIN_2FA_3"));
    // The value of "a" is itself a placeholder, and the "{b}" it brings in is filled as well,
    // which turns all three places into 2.
    EXPECT_EQ(fill_placeholders("{a} and {b} and {a}", {{"a", "{b}"}, {"b", "2"}}),
              "2 and 2 and 2");
}

TEST(FacadeMessages, AttendanceCodesPickKeysAndVariables)
{
    // The error passed in carries code "X" and text "raw", neither of which is expected back, so a
    // match proves that the answer's body was used.
    const auto message = [](const char *locale, const char *body) {
        return sulvane_error_message(locale, CoreError::server(409, "X", "raw"),
                                     ServiceAnswer{409, body});
    };
    // Rows are grouped by what the variables change: plural form, the word for a status, the
    // choice of key, and whether a field is named. "grace_minutes" has a readable label, while
    // "unknown_thing" has none and appears as it was sent.
    struct Row
    {
        const char *name;
        const char *locale;
        const char *body;
        const char *text;
    } rows[] = {
        {"tries left uses the plural of 2", "en",
         R"({"code":"OTP_WRONG","vars":{"attempts_left":2}})", "Wrong code · 2 tries left"},
        {"one try left", "en", R"({"code":"OTP_WRONG","vars":{"attempts_left":1}})",
         "Wrong code · 1 try left"},
        {"decided status translated", "en",
         R"({"code":"ALREADY_DECIDED","vars":{"status":"rejected"}})",
         "Someone already decided this: it was declined. The list is up to date now."},
        {"decided without status", "en", R"({"code":"ALREADY_DECIDED"})",
         "Someone already decided this. The list is up to date now."},
        {"open shift filled", "en", R"({"code":"OPEN_SHIFT_CLOSED","vars":{"status":"filled"}})",
         "That shift was already filled. The list is up to date now."},
        {"open shift still open keeps the default key", "en",
         R"({"code":"OPEN_SHIFT_CLOSED","vars":{"status":"open"}})",
         "That shift was already filled or cancelled. The list is up to date now."},
        {"allowed without field", "en",
         R"({"code":"SETTING_OUT_OF_RANGE","vars":{"allowed":["a","b"]},"error":"srv"})", "srv"},
        {"allowed with field", "en",
         R"({"code":"SETTING_OUT_OF_RANGE","vars":{"allowed":["a","b"],"field":"grace_minutes"}})",
         "Grace minutes must be one of: a, b."},
        {"range with field", "en",
         R"({"code":"SETTING_OUT_OF_RANGE","vars":{"field":"unknown_thing","min":1,"max":5}})",
         "unknown_thing must be between 1 and 5."},
        // An unfilled placeholder is never shown: the server's text (without its prefix) is.
        {"placeholder left", "en",
         R"({"code":"SETTING_OUT_OF_RANGE","error":"Bad request: out of range"})", "out of range"},
        {"no error member shows the body", "en", R"({"code":"SETTING_OUT_OF_RANGE"})",
         R"({"code":"SETTING_OUT_OF_RANGE"})"},
    };
    // Status and kind of the error must survive the translation; only the text and the code are
    // replaced.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const CoreError e = message(row.locale, row.body);
        EXPECT_TRUE(e.is_server());
        EXPECT_EQ(e.status(), 409);
        EXPECT_EQ(e.message(), row.text);
    }
    // The body's code takes the place of the "X" given to the lambda.
    EXPECT_EQ(message("en", R"({"code":"OTP_WRONG"})").error_code(), "OTP_WRONG");
}

TEST(FacadeMessages, OffDayReadsTheServiceWeekday)
{
    // The day is spliced in as raw JSON, so a row can supply a number such as 7 or, with its own
    // quotes, a string such as "+6".
    const auto body = [](const std::string &day) {
        return R"({"code":"SHIFT_DAY_TIMES_OFF_DAY","error":"server text","vars":{"day_of_week":)"
               + day + "}}";
    };
    // Weekdays run from 0 for Sunday to 6 for Saturday. Text holding a number is accepted, plus
    // sign included; 7, -1 and "mon" name no day.
    struct Row
    {
        const char *name;
        std::string day;
        bool filled;
    } rows[] = {{"sunday is 0", "0", true},
                {"saturday", "\"+6\"", true},
                {"seven", "7", false},
                {"negative", "-1", false},
                {"not a number", "\"mon\"", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const CoreError e = sulvane_error_message("en", CoreError::internal("x"),
                                                  ServiceAnswer{422, body(row.day)});
        // The English text names the day; without one the server's text shows.
        EXPECT_EQ(e.message() != "server text", row.filled) << e.message();
    }
    const CoreError sunday
        = sulvane_error_message("en", CoreError::internal("x"), ServiceAnswer{422, body("0")});
    // Guards against a shifted week: a count starting on Monday would still fill the text, but
    // with the wrong day.
    EXPECT_NE(sunday.message().find("Sun"), std::string_view::npos) << sunday.message();
}

TEST(FacadeMessages, OtherAnswersGoThroughTheGeneralLocalisation)
{
    // No body, or a code outside the table: only the general rules apply.
    const CoreError pin
        = sulvane_error_message("en", CoreError::server(429, "PIN_THROTTLED", "slow down"),
                                ServiceAnswer{429, R"({"code":"PIN_THROTTLED"})"});
    // Status 429 alone does not decide the text: this code is specific enough to keep its own
    // message, while the one below is replaced by the general rate limit code and wording.
    EXPECT_EQ(pin, CoreError::server(429, "PIN_THROTTLED", "slow down"));
    const CoreError limited = sulvane_error_message(
        "en", CoreError::server(429, "Too Many Requests", "x"), std::nullopt);
    EXPECT_EQ(limited, CoreError::server(429, "RATE_LIMITED",
                                         "Too many requests just now. Try again in a moment."));
    EXPECT_EQ(localize_core_error("en", CoreError::auth("nope")), CoreError::auth("nope"));
    EXPECT_EQ(localize_core_error("en", CoreError::forbidden("OWNER_ONLY", "x")).error_code(),
              "OWNER_ONLY");
    EXPECT_EQ(localize_core_error("en", CoreError::offline("down")), CoreError::offline("down"));
    const CoreError reason
        = localize_core_error("en", CoreError::server(400, "REASON_REQUIRED", "raw"));
    // Checks only that the raw text was replaced, leaving the exact wording open.
    EXPECT_NE(reason.message(), "raw");
}

TEST(FacadeMessages, RefusalTextsWithAmountsAndTimes)
{
    EXPECT_EQ(
        refusal_text_amounts("en", "ADVANCE_OVER_CAP", R"({"vars":{"more_piastres":123456}})"),
        "That's over the advance cap: at most EGP 1,234.56 more. Only the owner can approve it.");
    // Without the figure the text falls back on the "_no_figures" wording.
    EXPECT_EQ(refusal_text_amounts("en", "ADVANCE_OVER_CAP", R"({"error":"over"})"),
              "Over the advance cap: only the owner can approve it.");
    // The prefix is kept here, unlike in the attendance messages, where "Bad request: " is
    // removed.
    EXPECT_EQ(refusal_text_amounts("en", "NO_SUCH_CODE", R"({"error":"Conflict: raw"})"),
              "Conflict: raw");
    // A body that cannot be parsed is shown whole, so the reader still gets something.
    EXPECT_EQ(refusal_text_amounts("en", "NO_SUCH_CODE", "not json"), "not json");
    EXPECT_EQ(refusal_text_times("en", "NO_SUCH_CODE", R"({"error":"e"})", "Africa/Cairo"), "e");
}

TEST(FacadeMessages, RefusalTimesInTheBranchZone)
{
    const char *body
        = R"({"vars":{"shift":"Morning","opens_at":"2025-03-01T07:05:00Z","minutes":15}})";
    const std::string text = refusal_text_times("en", "CHECKIN_TOO_EARLY", body, "Africa/Cairo");
    // Looks for parts instead of the full sentence: the shift's name, the opening time moved from
    // 07:05 UTC to 09:05 in Cairo, and no brace left over from an unfilled placeholder.
    EXPECT_NE(text.find("Morning"), std::string::npos) << text;
    EXPECT_NE(text.find("09:05 AM"), std::string::npos) << text;
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
}
