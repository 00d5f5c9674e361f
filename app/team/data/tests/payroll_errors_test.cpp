/*
 * Checks how a refused payroll action turns into the sentence shown to the user. The service's
 * code picks a base text, and the details of the refusal, together with the place it came from,
 * can pick a more specific one under the same code. When that specific text does not exist, the
 * code's own text is used.
 */
#include "team/data/payroll_errors.h"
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

// Leaving the owner text out makes the lookup for it fail, which the last check needs. The
// suffixed keys are the specific variants, and there is none for StopLine on purpose of the
// fallback case.
state::Translator payrollTexts(bool withOwner = true)
{
    state::StringTable table{
        {"errors.unknown", "Something went wrong"},
        {"errors.codes.REASON_REQUIRED", "Add a reason"},
        {"errors.codes.REASON_REQUIRED_decline", "Say why you reject"},
        {"errors.codes.PERIOD_CLOSED", "Closed"},
        {"errors.codes.PERIOD_CLOSED_paid", "Paid already"},
        {"errors.codes.PERIOD_CLOSED_month", "Pick a later month"},
        {"errors.codes.PERIOD_CLOSED_paid_month", "Paid month, pick a later one"},
        {"errors.codes.ADVANCE_OVER_CAP", "{{more_egp}} over"},
    };
    if (withOwner)
        table.emplace("errors.codes.ADVANCE_OVER_CAP_owner", "Over the cap in your rules");
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// Without vars the envelope has no such key at all, which is a different input from an empty
// object.
std::exception_ptr refused(const char *code, std::optional<json::object> vars)
{
    json::object envelope{{"error", "refused"}};
    if (vars)
        envelope["vars"] = std::move(*vars);
    return std::make_exception_ptr(
        api::ApiException(422, QString::fromLatin1(code), QStringLiteral("refused"), envelope));
}

} // namespace

TEST(TeamPayrollErrors, SpecificTextsByWhereTheRefusalCameFrom)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    const state::Translator t = payrollTexts();
    struct Row
    {
        const char *name;
        std::exception_ptr error;
        PayrollErrorContext context;
        const char *text;
    };
    // In the context, the first value says whether the refusal came from the month form and the
    // second what the reason was for. For a closed period the two sources add up: paid gives
    // PERIOD_CLOSED_paid, the month form gives PERIOD_CLOSED_month, and both together give
    // PERIOD_CLOSED_paid_month. Over the cap, a null more_egp counts as no figure and leads to the
    // owner's text, while a figure of EGP 50 fills the usual one.
    const Row rows[] = {
        {"not a service error",
         std::make_exception_ptr(std::runtime_error("disk")),
         {},
         "Something went wrong"},
        {"a reason, no kind", refused("REASON_REQUIRED", std::nullopt), {}, "Add a reason"},
        {"a reason to reject",
         refused("REASON_REQUIRED", std::nullopt),
         {false, ReasonFor::Decline},
         "Say why you reject"},
        {"a reason whose text is missing",
         refused("REASON_REQUIRED", std::nullopt),
         {false, ReasonFor::StopLine},
         "Add a reason"},
        {"closed, not the month form",
         refused("PERIOD_CLOSED", json::object{{"paid", true}}),
         {},
         "Paid already"},
        {"closed in the month form",
         refused("PERIOD_CLOSED", std::nullopt),
         {true, {}},
         "Pick a later month"},
        {"paid in the month form",
         refused("PERIOD_CLOSED", json::object{{"paid", true}}),
         {true, {}},
         "Paid month, pick a later one"},
        {"over the cap without figures",
         refused("ADVANCE_OVER_CAP", json::object{{"over_cap", true}, {"more_egp", nullptr}}),
         {},
         "Over the cap in your rules"},
        {"over the cap with figures",
         refused("ADVANCE_OVER_CAP", json::object{{"over_cap", true}, {"more_egp", "EGP 50"}}),
         {},
         "EGP 50 over"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(payrollErrorText(row.error, t, format, row.context), QString::fromUtf8(row.text));
    }
    // The owner's text missing: the code's own text.
    const auto overCap = refused("ADVANCE_OVER_CAP", json::object{{"over_cap", true}});
    // Compared with teamErrorText and not with a fixed sentence, because the code's own text has a
    // slot for more_egp and this refusal brings no value for it.
    EXPECT_EQ(payrollErrorText(overCap, payrollTexts(false), format),
              teamErrorText(overCap, payrollTexts(false), format));
}
