// The report foundations: payment method labels, date parameters, business dates and the
// inventory scope a page starts on.

#include "reports/data/foundations.h"

#include "state/scope/state.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

state::DashFormat format(const char *zone = "Africa/Cairo")
{
    return state::DashFormat(QStringLiteral("en"), zone,
                             std::make_shared<state::testing::TzTimePort>());
}

TEST(ReportFoundations, BusinessDatesShowOnlyDatesOnTheCalendar)
{
    const state::DashFormat cairo = format();
    const QString dash = QStringLiteral("—");
    // The refused dates are of two sorts: days the calendar does not have, and texts not in the
    // plain ten-character form, even when, like the date with a time, they hold a real day.
    const struct
    {
        const char *name;
        QString date;
        bool shown;
    } cases[] = {
        {"a plain date", QStringLiteral("2024-02-29"), true},
        // It showed as 2 March.
        {"31 February", QStringLiteral("2024-02-31"), false},
        {"29 February of a common year", QStringLiteral("2023-02-29"), false},
        {"month 13", QStringLiteral("2024-13-01"), false},
        {"day 0", QStringLiteral("2024-01-00"), false},
        {"a one-digit month", QStringLiteral("2024-2-01"), false},
        {"a date and a time", QStringLiteral("2024-02-01T10:00:00Z"), false},
        {"empty", QString(), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString shown = fmtBusinessDate(cairo, row.date);
        // The expected text comes from the formatter, so the test does not fix the wording of a
        // date. It is built for 29 February 2024 alone: another shown case would need its own
        // expected date. 10:00 UTC is still that day in Cairo.
        if (row.shown)
            EXPECT_EQ(shown,
                      cairo.fmtDate(state::readDateText(QStringLiteral("2024-02-29T10:00:00Z"))));
        else
            EXPECT_EQ(shown, dash);
    }
}

// The same instant is read in two zones: in Moscow it is 02:30 on 1 April, in UTC still 31 March.
TEST(ReportFoundations, DateParametersAreTheBusinessDayInTheZone)
{
    // 23:30 UTC is already the next day three hours ahead.
    EXPECT_EQ(localDateParam(format("Europe/Moscow"), QStringLiteral("2026-03-31T23:30:00Z")),
              QStringLiteral("2026-04-01"));
    EXPECT_EQ(localDateParam(format("UTC"), QStringLiteral("2026-03-31T23:30:00Z")),
              QStringLiteral("2026-03-31"));
    // Text that is no instant throws here, unlike fmtBusinessDate, which answers with a dash; a
    // caller has to pass a readable one.
    EXPECT_THROW((void)localDateParam(format(), QStringLiteral("yesterday")),
                 std::invalid_argument);
}

TEST(ReportFoundations, MethodsAreNamedByTheirTextElseTheirCode)
{
    const state::Translator t(
        std::make_shared<const state::Strings>(state::StringTables{
            {QStringLiteral("en"), {{QStringLiteral("payments.cash"), QStringLiteral("Cash")}}}}),
        QStringLiteral("en"));
    EXPECT_EQ(paymentMethodLabel(t, QStringLiteral("cash")), QStringLiteral("Cash"));
    // "voucher" has no text in this table, so its code is shown.
    EXPECT_EQ(paymentMethodLabel(t, QStringLiteral("voucher")), QStringLiteral("voucher"));
}

TEST(ReportFoundations, InventoryStartsOnTheBranchOnlyWhenOneIsChosen)
{
    state::Scope scope;
    // An empty scope, without even an organisation, already starts on Org.
    EXPECT_EQ(initialInventoryScope(scope), InventoryScope::Org);
    scope.branchId = QStringLiteral("b1");
    EXPECT_EQ(initialInventoryScope(scope), InventoryScope::Branch);
    EXPECT_EQ(inventoryScopeName(InventoryScope::Org), QStringLiteral("org"));
}

} // namespace
} // namespace velto::reports
