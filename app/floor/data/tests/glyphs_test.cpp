/*
 * Checks where seat marks go around a table, how long they are, and how chip texts and titles are
 * put together. The helper sides() turns placed slots into counts per side, so the table of cases
 * can state a layout as four numbers.
 */
#include "floor/data/glyphs.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

// Seats per side, in the order top, bottom, left, right.
std::array<int, 4> sides(const std::vector<SeatSlot> &placed, double w, double h)
{
    // Top and bottom are tested first, so a slot beyond a corner counts there and not at the left
    // or right. A slot inside the table counts nowhere.
    std::array<int, 4> count{};
    for (const SeatSlot &slot : placed) {
        if (slot.y < 0)
            ++count[0];
        else if (slot.y > h)
            ++count[1];
        else if (slot.x < 0)
            ++count[2];
        else if (slot.x > w)
            ++count[3];
    }
    return count;
}

TEST(FloorGlyphs, SeatsShareTheSidesByTheirLengths)
{
    const struct
    {
        const char *name;
        qint64 seats;
        double w;
        double h;
        std::array<int, 4> sides;
    } cases[] = {
        {"six at a long table", 6, 120, 80, {2, 2, 1, 1}},
        {"five: the extra at the right end", 5, 120, 80, {1, 1, 1, 2}},
        {"five at a tall table: the extra at the bottom", 5, 80, 120, {1, 2, 1, 1}},
        {"two at a square", 2, 80, 80, {1, 1, 0, 0}},
        {"twelve", 12, 120, 80, {4, 4, 2, 2}},
        {"none", 0, 120, 80, {0, 0, 0, 0}},
        {"thirteen draw no marks", 13, 120, 80, {0, 0, 0, 0}},
        // A table with no extent keeps its seats without dividing by zero.
        {"no extent", 4, 0, 0, {2, 2, 0, 0}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sides(seatSlots(false, row.seats, row.w, row.h), row.w, row.h), row.sides);
    }
    // Round tables are checked slot by slot: the first of four stands at the top and the second a
    // quarter turn clockwise from it.
    const auto round = seatSlots(true, 4, 100, 100);
    ASSERT_EQ(round.size(), 4u);
    EXPECT_NEAR(round[0].x, 50, 1e-9); // straight above the centre
    EXPECT_LT(round[0].y, 0);
    EXPECT_NEAR(round[1].angle, 90, 1e-9); // along the rim on the right
    EXPECT_GT(round[1].x, 100);
    const SeatMetrics metrics = seatMetrics(20, 200);
    EXPECT_EQ(metrics.length, 10);
    EXPECT_EQ(seatMetrics(500, 500).length, 28);
}

TEST(FloorGlyphs, ChipsAndTitles)
{
    // At width 120 eleven characters stay whole, while twelve are cut to ten and an ellipsis.
    EXPECT_EQ(chipTextFor(QStringLiteral("ABCDEFGHIJK"), std::nullopt, TableTone::Seated, 120),
              QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(chipTextFor(QStringLiteral("ABCDEFGHIJKL"), std::nullopt, TableTone::Seated, 120),
              QStringLiteral("ABCDEFGHIJ…"));
    // A text that is present but empty still wins over the hint.
    EXPECT_EQ(chipTextFor(QString(), QStringLiteral("hint"), TableTone::Seated, 120), QString());
    EXPECT_FALSE(chipTextFor(std::nullopt, QStringLiteral("Mona · 7 PM"), TableTone::Dirty, 120));
    // Without a text the hint shows for a held table but not for a dirty one, and even a width of
    // 10 keeps three letters.
    EXPECT_EQ(chipTextFor(std::nullopt, QStringLiteral("Mona · 7:15 PM"), TableTone::Held, 10),
              QStringLiteral("Mon…"));
    // The absent part is left out together with its separating dot.
    EXPECT_EQ(tableTitle(QStringLiteral("T1"), 4, QStringLiteral("seats"), std::nullopt,
                         QStringLiteral("Mona · 7 PM")),
              QStringLiteral("T1 · 4 seats · Mona · 7 PM"));
}

} // namespace
} // namespace velto::floor
