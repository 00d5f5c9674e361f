/*
 * Runs one table of start and end pairs through spanMinutes, endsNextDay and suggestEnd, so the
 * three rules are checked against the same times. An empty suggested value means that no other end
 * is expected.
 */
#include "team/time_range.h"

#include <gtest/gtest.h>

using namespace velto::team;

TEST(TeamTimeRange, SpansNightsAndSuggestions)
{
    struct Row
    {
        const char *start;
        const char *end;
        std::optional<int> span;
        bool nextDay;
        std::optional<const char *> suggested;
    };
    // Worked in minutes from midnight, 09:00 to 05:00 is 300 - 540 + 1440 = 1200, over the 840 a
    // suggestion needs, and 300 + 720 = 1020 reads 17:00.
    const Row rows[] = {
        {"22:00", "06:00", 480, true, std::nullopt}, // an eight-hour night is meant
        {"09:00", "09:00", 0, false, std::nullopt},
        {"09:00", "", std::nullopt, false, std::nullopt},
        {"09:00", "05:00", 1200, true, "17:00"},
        {"13:00", "11:00", 1320, true, "23:00"},
        // 13:00 and twelve hours passes midnight: no suggestion.
        {"14:00", "13:00", 1380, true, std::nullopt},
        {"07:00", "15:00", 480, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.start) + "-" + row.end);
        const QString start = QString::fromLatin1(row.start);
        const QString end = QString::fromLatin1(row.end);
        EXPECT_EQ(spanMinutes(start, end), row.span);
        EXPECT_EQ(endsNextDay(start, end), row.nextDay);
        if (row.suggested)
            EXPECT_EQ(suggestEnd(start, end), QString::fromLatin1(*row.suggested));
        else
            EXPECT_EQ(suggestEnd(start, end), std::nullopt);
    }
}
