/*
 * Pins down the arithmetic of the floor plan: rounding, bounds and zoom limits, marquee selection,
 * aligning and spreading, wheel input, and the counts and tones of tables. The functions are
 * called directly on values built in each test, so no state passes from one test to the next.
 */
#include "floor/data/layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::floor {
namespace {

GeoItem item(const char *id, double x, double y, double w = 100, double h = 100, double rot = 0)
{
    return {QString::fromLatin1(id), x, y, w, h, rot};
}

TEST(FloorLayout, SnapsAndAnglesRoundHalvesUpward)
{
    // Halves go towards positive infinity, also below zero: -15 snaps to -10 and -2.5 becomes -2,
    // where std::round would go away from zero. With snapping on the step is 10, otherwise 1.
    const struct
    {
        bool snap;
        double value;
        double expected;
    } cases[] = {
        {true, 14.9, 10}, {true, 15, 20}, {true, -15, -10}, {true, -5, 0},
        {true, 4.999, 0}, {true, 5, 10},  {false, 2.5, 3},  {false, -2.5, -2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(snapTo(row.snap, row.value), row.expected);
    }
    EXPECT_EQ(normalizeAngle(-90), 270);
    EXPECT_EQ(normalizeAngle(360), 0);
    EXPECT_EQ(normalizeAngle(725), 5);
    // A tiny negative angle must not come back as 360.
    EXPECT_LT(normalizeAngle(-1e-14), 360);
}

TEST(FloorLayout, BoundsFitAndZoomStayWithinTheirLimits)
{
    EXPECT_EQ(boundsOf({}), (FloorRect{0, 0, 1000, 700}));
    const FloorView fitted = fitView(boundsOf({}), 900, 600);
    // The height sets the zoom here: 860 is the default height of 700 plus 160 of margin.
    EXPECT_NEAR(fitted.zoom, 600.0 / 860.0, 1e-9);
    // The view's x is the floor coordinate at the left edge of the screen, so half the screen
    // width in floor units leads to the middle of the bounds, 500.
    EXPECT_NEAR(fitted.x + 900 / (2 * fitted.zoom), 500, 1e-9);
    // The reach box is a square on the table's diagonal, about 141.4 for a 100 × 100 table, so it
    // holds the table at any rotation. Here it starts at 50 - 70.7 = -20.7.
    const FloorRect box = reachBox(item("a", 0, 0));
    EXPECT_NEAR(box.x, 50 - std::sqrt(2.0) * 50, 1e-9);
    EXPECT_NEAR(box.w, std::sqrt(2.0) * 100, 1e-9);
    EXPECT_EQ(fitView({0, 0, 1, 1}, 4000, 4000).zoom, kMaxZoom);
    EXPECT_EQ(fitView({0, 0, 1e6, 1e6}, 400, 400).zoom, kMinZoom);

    const struct
    {
        const char *name;
        double zoom;
        double factor;
        double expected;
        bool changed;
    } cases[] = {
        {"in", 1, 2, 2, true},
        {"past the top stops there", 3, 2, kMaxZoom, true},
        {"at the top", kMaxZoom, 1.5, kMaxZoom, false},
        {"past the bottom stops there", 0.2, 0.1, kMinZoom, true},
        {"at the bottom", kMinZoom, 0.5, kMinZoom, false},
        {"no number", 1, std::nan(""), 1, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const FloorView view{10, 20, row.zoom};
        // Starts as the opposite of the expected flag, so the check fails unless zoomAt writes it
        // in both cases.
        bool changed = !row.changed;
        // The point (110, 70) is in floor coordinates. Going from zoom 1 to 2, x moves from 10 to
        // 60, as (110 - 10) · 1 equals (110 - 60) · 2.
        const FloorView zoomed = zoomAt(view, row.factor, 110, 70, &changed);
        EXPECT_EQ(changed, row.changed);
        EXPECT_EQ(zoomed.zoom, row.expected);
        // The floor point stays under the same screen pixel.
        EXPECT_NEAR((110 - zoomed.x) * zoomed.zoom, (110 - view.x) * view.zoom, 1e-9);
    }
}

TEST(FloorLayout, MarqueeHitsByOverlapInEitherDrawingDirection)
{
    const std::vector<GeoItem> items{item("a", 0, 0), item("b", 300, 0)};
    EXPECT_EQ(marqueeHits({-50, -50, 200, 200}, items), QStringList{QStringLiteral("a")});
    // A negative width and height mean the marquee was drawn up and to the left; it covers the
    // same -50 to 150 as the one above.
    EXPECT_EQ(marqueeHits({150, 150, -200, -200}, items), QStringList{QStringLiteral("a")});
    // Touching a reach box along its edge is no hit.
    const FloorRect box = reachBox(items[0]);
    EXPECT_TRUE(marqueeHits({box.x + box.w, 0, 10, 10}, items).isEmpty());
}

TEST(FloorLayout, AlignAndDistributeMoveOnlyWhatMustMove)
{
    EXPECT_TRUE(alignItems({item("a", 0, 0)}, FloorAlignment::HCenter).empty());
    // Both tables already share a horizontal centre, so nothing is returned and nothing needs
    // saving.
    EXPECT_TRUE(alignItems({item("a", 0, 0), item("b", 0, 300)}, FloorAlignment::HCenter).empty());
    const auto aligned
        = alignItems({item("a", 0, 0), item("b", 200, 300)}, FloorAlignment::VCenter);
    ASSERT_EQ(aligned.size(), 2u);
    EXPECT_EQ(aligned[0].y, aligned[1].y);
    EXPECT_EQ(aligned[0].x, 0);

    EXPECT_TRUE(distributeItems({item("a", 0, 0), item("b", 500, 0)}).empty());
    EXPECT_TRUE(distributeItems({item("a", 0, 0), item("b", 200, 40), item("c", 400, 0)}).empty());
    // The input order does not matter. The outer tables a and c stay, and the 500 between their
    // outer edges less 300 of table leaves two gaps of 100, which puts b at 200.
    const auto spread = distributeItems({item("c", 400, 0), item("b", 50, 40), item("a", 0, 0)});
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread[0].id, QStringLiteral("b"));
    EXPECT_NEAR(spread[0].x, 200, 1e-9);
    EXPECT_EQ(spread[0].y, 40); // y never changes
}

TEST(FloorLayout, WheelCapacityAndTones)
{
    const WheelIntent zoom = wheelIntent(true, 0, -100);
    ASSERT_TRUE(std::holds_alternative<WheelZoom>(zoom));
    EXPECT_NEAR(std::get<WheelZoom>(zoom).factor, std::exp(1.0), 1e-12);
    EXPECT_TRUE(std::holds_alternative<WheelPan>(wheelIntent(false, 3, 4)));

    const std::vector<CapacityRow> rows{
        {std::nullopt, 4, QStringLiteral("free")},
        {QStringLiteral("T-12"), 2, QStringLiteral("dirty")}, // taken wins over dirty
        {std::nullopt, 6, QStringLiteral("dirty")},
        {std::nullopt, 2, QStringLiteral("seated")},
    };
    // The 14 is the sum of all seats; the 10 is 4 + 6, leaving out the row with T-12 and the
    // seated one.
    EXPECT_EQ(capacityOf(rows), (Capacity{1, 10, 14}));
    // These four lines fix the precedence: seated, then dirty, then held, then available.
    EXPECT_EQ(toneFor(QStringLiteral("dirty"), QStringLiteral("T-12"), true), TableTone::Seated);
    EXPECT_EQ(toneFor(QStringLiteral("dirty"), std::nullopt, true), TableTone::Dirty);
    EXPECT_EQ(toneFor(QStringLiteral("free"), QString(), true), TableTone::Held);
    EXPECT_EQ(toneFor(QStringLiteral("free"), std::nullopt, false), TableTone::Available);
}

} // namespace
} // namespace velto::floor
