// The reports' summary strip's count of cards a row: the ledger strip's count for the window, and
// fewer only where a card would not show whole.

#include "reports/summary_strip.h"

#include <gtest/gtest.h>

#include <vector>

namespace velto::reports {
namespace {

TEST(SummaryColumns, StepsDownFromTheLedgerStripsCountUntilEveryCardFits)
{
    const std::vector<int> six(6, 180);
    const struct
    {
        const char *name;
        int window;
        int room;
        std::vector<int> widths;
        int columns;
    } rows[] = {
        {"six fit in a row", 1920, 1200, six, 6},
        // The drinks card beside the sidebar at 1280: six of 140 would cut their labels.
        {"six inside a card at 1280", 1280, 914, six, 3},
        {"three a row do not fit either", 1280, 500, six, 2},
        {"one wide card in six", 1280, 914, {120, 120, 120, 120, 120, 400}, 2},
        {"only one a row fits", 1280, 300, six, 1},
        {"five step down to three", 1280, 700, std::vector<int>(5, 200), 3},
        {"four step down to two", 1280, 700, std::vector<int>(4, 200), 2},
        // Never more than the ledger strip gives for the window, however much room there is.
        {"a narrow window keeps two", 600, 2000, six, 2},
        {"a mid window keeps three", 900, 2000, six, 3},
        // Before the strip has a width it takes the ledger strip's count.
        {"not laid out", 1280, 0, six, 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(summaryColumns(row.window, row.room, 16, row.widths), row.columns);
    }
}

} // namespace
} // namespace velto::reports
