#include "floor/data/interaction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::floor {
namespace {

TEST(FloorCanvasMath, HitsAreTestedInTheTablesOwnTurnedFrame)
{
    // A 100 × 20 table turned a quarter: it stands upright about its centre (50, 10).
    const std::vector<HitTable> tables{{{QStringLiteral("under"), 0, 0, 100, 100, 0}, false},
                                       {{QStringLiteral("bar"), 0, 0, 100, 20, 90}, false}};
    EXPECT_EQ(tableAt(tables, {50, 55}), QStringLiteral("bar"));
    EXPECT_EQ(tableAt(tables, {90, 15}), QStringLiteral("under")); // outside the turned bar
    EXPECT_EQ(tableAt(tables, {50, 60}), QStringLiteral("bar"));   // its edge counts
    EXPECT_FALSE(tableAt(tables, {150, 150}));

    // A round table misses in its box's corner, and the table under it takes the press.
    const std::vector<HitTable> round{{{QStringLiteral("square"), 0, 0, 100, 100, 0}, false},
                                      {{QStringLiteral("round"), 0, 0, 100, 100, 0}, true}};
    EXPECT_EQ(tableAt(round, {5, 5}), QStringLiteral("square"));
    EXPECT_EQ(tableAt(round, {50, 50}), QStringLiteral("round"));
}

TEST(FloorCanvasMath, HandlesTakeTwelvePixels)
{
    FloorViewport viewport; // zoom 1 at (0, 0)
    const GeoItem table{QStringLiteral("t"), 100, 100, 80, 60, 0};
    // The rotation handle is 28 pixels above the top edge's middle, at (140, 72).
    EXPECT_TRUE(std::holds_alternative<RotateHandle>(*handleAt(viewport, table, {140, 60})));
    EXPECT_FALSE(handleAt(viewport, table, {140, 59.5}));
    const auto corner = handleAt(viewport, table, {190, 170});
    ASSERT_TRUE(corner);
    const auto &resize = std::get<ResizeHandle>(*corner);
    EXPECT_EQ(resize.sx, 1);
    EXPECT_EQ(resize.sy, 1);
    EXPECT_EQ(resize.anchor, QPointF(100, 100));
}

TEST(FloorCanvasMath, ResizeKeepsTheTurnedAnchorAndTheSmallestSide)
{
    const GeoItem table{QStringLiteral("t"), 0, 0, 100, 60, 30};
    FloorViewport viewport;
    const double a = 30 * M_PI / 180;
    const QPointF c(50, 30);
    const QPointF corner = c + rotateVector({50, 30}, a);
    const auto handle = std::get<ResizeHandle>(*handleAt(viewport, table, corner));
    const QPointF anchorBefore = handle.anchor;
    const QPointF pointer = handle.anchor + rotateVector({160, 80}, a);
    const GeoItem resized = resizeGeometry(table, handle, pointer, true);
    EXPECT_EQ(resized.w, 160);
    EXPECT_EQ(resized.h, 80);
    EXPECT_EQ(resized.rot, 30);
    // The opposite corner of the resized table is where it was.
    const QPointF centre(resized.x + resized.w / 2, resized.y + resized.h / 2);
    const QPointF anchorAfter = centre + rotateVector({-resized.w / 2, -resized.h / 2}, a);
    EXPECT_NEAR(anchorAfter.x(), anchorBefore.x(), 1e-9);
    EXPECT_NEAR(anchorAfter.y(), anchorBefore.y(), 1e-9);
    // Dragged onto the anchor the table keeps its smallest side instead of vanishing.
    const GeoItem tiny = resizeGeometry(table, handle, handle.anchor, false);
    EXPECT_EQ(tiny.w, kTableSideMin);
    EXPECT_EQ(tiny.h, kTableSideMin);
}

TEST(FloorCanvasMath, RotationAndDragSnap)
{
    const GeoItem table{QStringLiteral("t"), 0, 0, 100, 100, 0};
    const QPointF c(50, 50);
    EXPECT_EQ(rotateGeometry(table, c, {50, 0}, true).rot, 0);
    EXPECT_EQ(rotateGeometry(table, c, {100, 50}, true).rot, 90);
    EXPECT_EQ(rotateGeometry(table, c, {0, 49}, true).rot, 270);
    EXPECT_NEAR(rotateGeometry(table, c, {100, 45}, false).rot, 84.289, 1e-3);

    const std::vector<GeoItem> atPress{{QStringLiteral("a"), 3, 7, 50, 50, 0}};
    EXPECT_EQ(dragGeometry(atPress, {0, 0}, {14, 14}, true).front().x, 20);
    EXPECT_EQ(dragGeometry(atPress, {0, 0}, {14, 14}, false).front().x, 17);

    FloorViewport viewport;
    const QRectF box = tableBox(viewport, {QStringLiteral("b"), 0, 0, 100, 20, 90});
    EXPECT_NEAR(box.width(), 20, 1e-9);
    EXPECT_NEAR(box.height(), 100, 1e-9);
}

} // namespace
} // namespace velto::floor
