// The pay line and advance forms' amount: each refusal says its own reason (a decimal comma,
// decimals past the piastre, a minus, nothing at all), not one "Enter an amount" for all.
#include "team/data/payroll_forms.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(TeamPayrollForms, EachAmountRefusalGivesItsOwnReason)
{
    // Without tables a message is its key.
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    struct Row
    {
        const char *typed;
        std::optional<QString> reason;
    };
    const Row rows[] = {
        {"", QStringLiteral("sulvane.amountRequired")},
        {"12,50", QStringLiteral("common.forms.commaDecimal")},
        {"1.234", QStringLiteral("common.forms.tooManyDecimals")},
        {"-5", QStringLiteral("common.forms.notNegative")},
        {"abc", QStringLiteral("common.forms.notAnAmount")},
        {"0", QStringLiteral("common.forms.moreThanZero")},
        {"12.50", std::nullopt},
    };
    for (const auto &[name, spec] : {std::pair("record advance", team::recordAdvanceForm()),
                                     std::pair("review advance", team::reviewAdvanceForm())}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(name) + " / " + row.typed);
            state::FormDraft draft(spec, t);
            draft.loadNew();
            draft.setValue(QStringLiteral("amount"), QString::fromUtf8(row.typed));
            EXPECT_EQ(draft.checkMessage(QStringLiteral("amount")), row.reason);
        }
    }
}

// A bonus by percent of the base says why its percent is refused, where every refusal asked for
// an amount; past 100 names the range.
TEST(TeamPayrollForms, APayLinePercentRefusalGivesItsOwnReason)
{
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    const struct
    {
        const char *typed;
        std::optional<QString> reason;
    } rows[] = {
        {"150", QStringLiteral("common.forms.between")},
        {"12,5", QStringLiteral("common.forms.commaDecimal")},
        {"-5", QStringLiteral("common.forms.notNegative")},
        {"0", QStringLiteral("common.forms.moreThanZero")},
        {"abc", QStringLiteral("common.forms.notANumber")},
        {"", QStringLiteral("common.requiredField")},
        {"12.5", std::nullopt},
        {"100", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        state::FormDraft draft(team::adjustmentForm(QStringLiteral("e1")), t);
        draft.loadNew();
        draft.setValue(QStringLiteral("mode"), QStringLiteral("percent"));
        draft.setValue(QStringLiteral("percent"), QString::fromUtf8(row.typed));
        EXPECT_EQ(draft.checkMessage(QStringLiteral("percent")), row.reason);
    }
}

} // namespace
