/*
 * Checks how teamErrorText() turns a failure into the one line a user reads. The error's code
 * picks a text, the vars in its envelope can move that to a variant such as _named or _above, and
 * the same vars then fill the placeholders. Without a translation for the code, the server's own
 * message or a general text for the status is used. An exception that isn't from the service gives
 * the general unknown text.
 */
#include "team/data/team_errors.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include "api/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto;
using namespace velto::team;
namespace json = boost::json;

namespace {

// PERIOD_CLOSED has only its _paid text here and SHIFT_DAYS_IN_USE only its _named one, so their
// rows pass only when the variant is really chosen.
state::Translator englishTexts()
{
    state::StringTable table{
        {"errors.unknown", "Something went wrong"},
        {"errors.networkError", "No connection"},
        {"errors.tooManyRequests", "Slow down"},
        {"errors.unauthorized", "Not allowed"},
        {"errors.unreadable", "The service sent something this version cannot read"},
        {"errors.conflict", "Conflict"},
        {"errors.server", "Server trouble"},
        {"errors.codes.SHIFTS_OVERLAP", "Shifts overlap"},
        {"errors.codes.SHIFTS_OVERLAP_named", "{{a}} on {{a_date}} overlaps {{b}}"},
        {"errors.codes.SETTING_OUT_OF_RANGE", "Between {{min}} and {{max}}"},
        {"errors.codes.SETTING_OUT_OF_RANGE_above", "Above {{min}}"},
        {"errors.codes.SETTING_OUT_OF_RANGE_choice", "One of the choices"},
        {"errors.codes.PERIOD_CLOSED_paid", "{{status}} month, {{date}}"},
        {"errors.codes.SHIFT_DAYS_IN_USE_named", "{{name}} still runs on {{days}}"},
        {"errors.codes.SHIFT_SETTING_INVALID", "{{field}} is off"},
        {"sulvane.phase_paid", "Paid"},
        {"staff.sun", "Sunday"},
        {"staff.sat", "Saturday"},
        {"staff.graceMinutes", "Grace"},
        {"common.listSeparator", ", "},
    };
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// Builds a service refusal the way the code under test receives it, as an exception pointer
// holding the status, the code, the message and the raw envelope.
std::exception_ptr refusal(int status, std::optional<QString> code, json::object vars = {},
                           QString message = {})
{
    // The message is copied into the envelope here, before it is moved into the exception below.
    // Swapping the two would leave the envelope with a moved-from text.
    json::object envelope{{"error", json::string(message.toStdString())}};
    // Without vars the envelope has no such member at all, which is the case "overlap without
    // names" relies on to get the plain text.
    if (!vars.empty())
        envelope["vars"] = std::move(vars);
    return std::make_exception_ptr(
        api::ApiException(status, std::move(code), std::move(message), envelope));
}

} // namespace

TEST(TeamAttendanceErrors, CodesVariantsAndFallbacks)
{
    const state::Translator t = englishTexts();
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    struct Row
    {
        const char *name;
        // Holding an exception pointer lets a plain runtime_error stand in the same table as the
        // service's refusals.
        std::exception_ptr error;
        const char *text;
    };
    // Some rows traced: with min_inclusive false the range text is the _above one, so 10 is shown
    // and the given 60 is not. Days 0, 6 and 9 become Sunday, Saturday and a bare 9, joined by the
    // translated separator. "Conflict: Already there" loses the part up to the colon. Status 429
    // and status 0 choose a text only when there is no code; with SHIFTS_OVERLAP the code's text
    // wins even at status 0. A decode failure has status 200, so there the code must decide.
    const Row rows[] = {
        {"not a service failure", std::make_exception_ptr(std::runtime_error("parse")),
         "Something went wrong"},
        {"overlap with names",
         refusal(409, QStringLiteral("SHIFTS_OVERLAP"),
                 {{"a", "Night"}, {"b", "Early"}, {"a_date", "2026-10-12"}}),
         "Night on 2026-10-12 overlaps Early"},
        {"overlap without names", refusal(409, QStringLiteral("SHIFTS_OVERLAP")), "Shifts overlap"},
        {"range, lower bound open",
         refusal(400, QStringLiteral("SETTING_OUT_OF_RANGE"),
                 {{"min", 10}, {"max", 60}, {"min_inclusive", false}}),
         "Above 10"},
        // A list of choices wins whatever the bounds say.
        {"range with choices",
         refusal(400, QStringLiteral("SETTING_OUT_OF_RANGE"),
                 {{"allowed", json::array{1, 2}}, {"min_inclusive", false}}),
         "One of the choices"},
        {"paid month shows its phase",
         refusal(409, QStringLiteral("PERIOD_CLOSED"), {{"status", "paid"}, {"paid", true}}),
         "Paid month, "},
        {"weekdays by name, an unknown day as its digit",
         refusal(409, QStringLiteral("SHIFT_DAYS_IN_USE"),
                 {{"name", "Morning"}, {"days", json::array{0, 6, 9}}}),
         "Morning still runs on Sunday, Saturday, 9"},
        {"shift setting label",
         refusal(400, QStringLiteral("SHIFT_SETTING_INVALID"), {{"field", "grace_minutes"}}),
         "Grace is off"},
        // No translation for the code: the server's text, less its kind.
        {"untranslated code",
         refusal(409, QStringLiteral("NEW_THING"), {}, QStringLiteral("Conflict: Already there")),
         "Already there"},
        {"too many, no code", refusal(429, std::nullopt), "Slow down"},
        // What a decoder said goes to the log, never to the user.
        {"an answer that did not read",
         std::make_exception_ptr(api::ApiException(
             200, QString::fromLatin1(api::kApiCodeDecode),
             QStringLiteral("Unexpected server data at Payslip.absent_days: expected a number"))),
         "The service sent something this version cannot read"},
        {"no answer", refusal(0, std::nullopt), "No connection"},
        {"no answer, translated code", refusal(0, QStringLiteral("SHIFTS_OVERLAP")),
         "Shifts overlap"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = teamErrorText(row.error, t, format);
        // The paid row's vars hold no date, while its text ends in one, so only the part before
        // the date is compared. The other rows must match in full.
        if (std::string_view(row.name) == "paid month shows its phase")
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.text))) << text.toStdString();
        else
            EXPECT_EQ(text, QString::fromUtf8(row.text));
    }
    // A page's own label for a field comes first.
    EXPECT_EQ(teamErrorText(refusal(400, QStringLiteral("SHIFT_SETTING_INVALID"),
                                    {{"field", "grace_minutes"}}),
                            t, format,
                            [](const QString &) { return QStringLiteral("Late after"); }),
              QStringLiteral("Late after is off"));
}
