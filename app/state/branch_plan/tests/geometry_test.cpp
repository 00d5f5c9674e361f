/*
 * Checks the plan's layout arithmetic, and the view over it, against worked numbers. Pieces become
 * boxes, boxes become bounds around their circles, and a viewport fits its zoom and offset to
 * those bounds. The viewport tests also count calls to a listener, as a changed view is told once
 * and a call without effect not at all. Order matters there: a fit made before the first real
 * layout is repeated, silently, when that layout arrives.
 */
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velto::state {
namespace {

BuilderPlan oneOfEachPlan()
{
    BuilderPlan plan;
    plan.sections = {{QStringLiteral("s1"), QStringLiteral("Bar"), true, {}, {}, {}, 500, 40}};
    plan.printers = {{QStringLiteral("p1"), QStringLiteral("receipt"), QStringLiteral("R"),
                      QStringLiteral("network"), std::nullopt, std::nullopt, std::nullopt, 80,
                      std::nullopt, 250, 0}};
    plan.devices = {{QStringLiteral("d1"), QStringLiteral("pos"), QStringLiteral("Till"),
                     std::nullopt, std::nullopt, -10, 5}};
    return plan;
}

TEST(PlanGeometry, BoxesListDevicesThenPrintersThenSectionsWithTheirKindsSizes)
{
    const std::vector<PieceBox> boxes = boxesOf(oneOfEachPlan());
    const std::vector<PieceBox> expected{
        {QStringLiteral("device:d1"), -10, 5, 216, 76},
        {QStringLiteral("printer:p1"), 250, 0, 216, 76},
        {QStringLiteral("section:s1"), 500, 40, 216, 104},
    };
    EXPECT_EQ(boxes, expected);
}

TEST(PlanGeometry, BoundsHoldTheCirclesAroundTheBoxes)
{
    const auto empty = boundsOf({});
    // With no boxes to hold, a fixed area of 1000 by 700 stands in, so a caller still gets a size
    // that is not zero.
    EXPECT_EQ(empty, (platform::canvas::Rect{0, 0, 1000, 700}));

    // One card: its diagonal both ways, centred on the card.
    const auto one = boundsOf({{QStringLiteral("device:a"), 0, 0, 216, 76}});
    const double diagonal = std::sqrt(216.0 * 216 + 76 * 76);
    EXPECT_NEAR(one.w, 228.98, 0.01);
    EXPECT_DOUBLE_EQ(one.w, diagonal);
    EXPECT_DOUBLE_EQ(one.h, diagonal);
    // The circle reaches past the card: x is 108 - 114.49 = -6.49 and y is 38 - 114.49 = -76.49.
    EXPECT_LT(one.x, 0);
    EXPECT_LT(one.y, 0);
    EXPECT_DOUBLE_EQ(one.x + one.w / 2, 108);

    // Two cards: from the first's circle to the second's.
    const auto two = boundsOf({{QStringLiteral("device:a"), 0, 0, 216, 76},
                               {QStringLiteral("section:b"), 400, 300, 216, 104}});
    // Half of 239.73, about 119.87. The section's centre is 400 + 108 = 508 across and 300 + 52 =
    // 352 down, so the bounds end near 627.87 and 471.87.
    const double sectionRadius = std::sqrt(216.0 * 216 + 104 * 104) / 2;
    EXPECT_DOUBLE_EQ(two.x, 108 - diagonal / 2);
    EXPECT_DOUBLE_EQ(two.x + two.w, 508 + sectionRadius);
    EXPECT_DOUBLE_EQ(two.y + two.h, 352 + sectionRadius);
}

TEST(PlanGeometry, AFreeSpotIsCentredSnappedAndStepsDownPastCards)
{
    const platform::canvas::Rect visible{0, 0, 900, 600};
    // Centred: x = 450 - 108 = 342 → 340; y = 300 - 38 = 262 → 260.
    struct Case
    {
        const char *name;
        std::vector<PieceBox> boxes;
        QPointF expected;
    };
    // Tries start at the centred spot and go down 20 at a time. A card at 260 ends at 336, so 280,
    // 300 and 320 still overlap it and 340 is free. The last case stops at 260 + 800 = 1060,
    // although the big card covers that spot too.
    const std::vector<Case> cases{
        {"nothing in the way", {}, {340, 260}},
        {"a card on the spot pushes it below", {{"a", 340, 260, 216, 76}}, {340, 340}},
        {"touching at an edge is free",
         {{"a", 340, 184, 216, 76}, {"b", 556, 260, 216, 76}},
         {340, 260}},
        {"a tall column of cards is passed 20 at a time", {{"a", 300, 200, 216, 200}}, {340, 400}},
        {"every try taken gives 800 below the first", {{"a", 0, 0, 1000, 2000}}, {340, 1060}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(freeSpot(c.boxes, visible, 76), c.expected) << c.name;
    // Halves snap up, for the section height too: 300 - 52 = 248 → 250.
    EXPECT_EQ(freeSpot({}, {5, 0, 900, 600}, 104), QPointF(350, 250));
}

TEST(BuilderViewport, FitsOnlyWhenThereAreBoxes)
{
    BuilderViewport viewport;
    int told = 0;
    viewport.listen([&] { ++told; });
    viewport.fitTo({});
    EXPECT_EQ(told, 0);
    EXPECT_EQ(viewport.view(), (platform::canvas::View{0, 0, 1}));

    const std::vector<PieceBox> boxes{{QStringLiteral("device:a"), 0, 0, 216, 76}};
    viewport.fitTo(boxes);
    EXPECT_EQ(told, 1);
    // One till card in the start size: the circle round it and 80 units on the tighter side.
    EXPECT_NEAR(viewport.view().zoom, 1.5425, 1e-4);
    // These numbers agree with a start size of 900 by 600. The height is the tighter side, 600 /
    // (228.98 + 2 * 80) = 1.5425, and the card's centre lands mid-view: 108 - 450 / 1.5425 =
    // -183.735 and 38 - 300 / 1.5425 = -156.490.
    EXPECT_NEAR(viewport.view().x, -183.735, 1e-3);
    EXPECT_NEAR(viewport.view().y, -156.490, 1e-3);
    // The first layout fits again for the real size, without telling.
    viewport.layout({1200, 800});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(viewport.view(), platform::canvas::fitView(boundsOf(boxes), 1200, 800));
    const platform::canvas::View fitted = viewport.view();
    // The pending fit is spent by now, so a later resize leaves the view alone.
    viewport.layout({600, 400});
    EXPECT_EQ(viewport.view(), fitted);

    // However far apart the cards, the fit stops at the least zoom; a lone card at the most.
    BuilderViewport wide;
    wide.fitTo({{QStringLiteral("device:a"), 0, 0, 216, 76},
                {QStringLiteral("device:b"), 100'000, 100'000, 216, 76}});
    // A true fit would need a zoom of about 600 / 100389 = 0.006.
    EXPECT_DOUBLE_EQ(wide.view().zoom, 0.1);
    BuilderViewport close;
    close.layout({100'000, 100'000});
    close.fitTo(boxes);
    EXPECT_DOUBLE_EQ(close.view().zoom, 4.0);
}

TEST(BuilderViewport, ZoomsAboutAPointWithinItsLimits)
{
    struct Case
    {
        const char *name;
        double start;
        double factor;
        double expected;
        bool tells;
    };
    const std::vector<Case> cases{
        {"in at the top stays", 4, 1.25, 4, false},
        {"out at the bottom stays", 0.1, 0.8, 0.1, false},
        {"past the top stops there", 3, 2, 4, true},
        {"a factor of one is no change", 1, 1, 1, false},
    };
    for (const Case &c : cases) {
        BuilderViewport viewport;
        // A new viewport has zoom 1, so zooming by start sets the zoom to start. The listener is
        // added after this and counts just the call under test.
        viewport.zoomBy(c.start, QPointF(0, 0));
        int told = 0;
        viewport.listen([&] { ++told; });
        const QPointF around(37, -12);
        const QPointF before = viewport.toScreen(around.x(), around.y());
        viewport.zoomBy(c.factor, around);
        EXPECT_DOUBLE_EQ(viewport.view().zoom, c.expected) << c.name;
        EXPECT_EQ(told, c.tells ? 1 : 0) << c.name;
        // The point must stay put even when the zoom is cut short: from 3 by 2 the zoom stops at
        // 4, so the offset has to follow the real factor 4 / 3, not 2.
        const QPointF after = viewport.toScreen(around.x(), around.y());
        EXPECT_NEAR(after.x(), before.x(), 1e-9) << c.name;
        EXPECT_NEAR(after.y(), before.y(), 1e-9) << c.name;
    }
}

// A size that is not a real area is no layout at all, so a pending fit still waits for the
// first real one; a pan moves by screen pixels over the zoom and a pan of nothing tells nobody.
TEST(BuilderViewport, IgnoresSizesThatAreNotRealAndPansInScreenPixels)
{
    const std::vector<PieceBox> boxes{{QStringLiteral("device:a"), 0, 0, 216, 76}};
    BuilderViewport viewport;
    viewport.fitTo(boxes);
    const platform::canvas::View startFit = viewport.view();
    // Zero, negative, infinite and NaN: a check that only asks for more than zero would let
    // infinity pass.
    for (const QSizeF size :
         {QSizeF(0, 500), QSizeF(500, -1), QSizeF(std::numeric_limits<double>::infinity(), 500),
          QSizeF(std::numeric_limits<double>::quiet_NaN(), 500)}) {
        viewport.layout(size);
        EXPECT_FALSE(viewport.laidOut()) << size.width() << "x" << size.height();
        EXPECT_EQ(viewport.view(), startFit);
    }
    viewport.layout({1200, 800});
    EXPECT_TRUE(viewport.laidOut());
    EXPECT_EQ(viewport.view(), platform::canvas::fitView(boundsOf(boxes), 1200, 800));

    BuilderViewport pan;
    int told = 0;
    pan.listen([&] { ++told; });
    pan.panBy(0, 0);
    EXPECT_EQ(told, 0);
    pan.zoomBy(2, QPointF(0, 0));
    told = 0;
    pan.panBy(100, 0);
    EXPECT_EQ(told, 1);
    // 100 pixels at zoom 2 are 100 / 2 = 50 units.
    EXPECT_DOUBLE_EQ(pan.view().x, 50);
    EXPECT_DOUBLE_EQ(pan.view().y, 0);
    // There and back at every zoom in range, and a zoom undone by its inverse about one point.
    for (const double zoom : {0.1, 0.37, 1.0, 2.5, 4.0}) {
        BuilderViewport at;
        at.panBy(-321, 77);
        at.zoomBy(zoom, QPointF(0, 0));
        const QPointF world = at.toWorld(at.toScreen(123.4, -56.7));
        EXPECT_NEAR(world.x(), 123.4, 1e-9) << zoom;
        EXPECT_NEAR(world.y(), -56.7, 1e-9) << zoom;
    }
    BuilderViewport back;
    back.panBy(40, -30);
    const platform::canvas::View before = back.view();
    // 1.7 stays inside the limits of 0.1 and 4; a zoom cut off at a limit could not be undone by
    // its inverse. The tolerances allow for rounding in 1 / 1.7.
    back.zoomBy(1.7, QPointF(310, 95));
    back.zoomBy(1 / 1.7, QPointF(310, 95));
    EXPECT_NEAR(back.view().x, before.x, 1e-9);
    EXPECT_NEAR(back.view().y, before.y, 1e-9);
    EXPECT_NEAR(back.view().zoom, before.zoom, 1e-12);
}

} // namespace
} // namespace velto::state
