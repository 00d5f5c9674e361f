/*
 * Exercises the floor camera: the fit that waits for a real size, panning, zooming about a point,
 * and the pinch and trackpad gestures. PinchTracker works on the viewport it is given, so the
 * gesture tests read their result from that viewport.
 */
#include "floor/data/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velto::floor {
namespace {

TEST(FloorViewport, AFitBeforeTheFirstLayoutIsMadeAgainForTheRealSize)
{
    FloorViewport viewport;
    const std::vector<GeoItem> items{{QStringLiteral("a"), 0, 0, 100, 100, 0}};
    viewport.fitTo(items);
    // Sizes that are no size leave the viewport waiting.
    viewport.layout({0, 500});
    viewport.layout({std::numeric_limits<double>::infinity(), 500});
    EXPECT_FALSE(viewport.laidOut());
    viewport.layout({1200, 800});
    // The fit asked for before any size was known is carried out at the first usable one; the
    // later resize does not fit again.
    EXPECT_EQ(viewport.view(), fitView(boundsOf(items), 1200, 800));
    viewport.layout({600, 400});
    EXPECT_EQ(viewport.view(), fitView(boundsOf(items), 1200, 800));
}

TEST(FloorViewport, PansAndZoomsOnlyWhenTheViewChanges)
{
    FloorViewport viewport;
    int notified = 0;
    viewport.listen([&] { ++notified; });
    viewport.panBy(0, 0);
    EXPECT_EQ(notified, 0);
    viewport.zoomBy(2);
    ASSERT_EQ(viewport.view().zoom, 2);
    const FloorView before = viewport.view();
    // Pans are given in screen pixels, so at zoom 2 a pan of 10 moves the view by 5 floor units.
    viewport.panBy(10, -4);
    EXPECT_DOUBLE_EQ(viewport.view().x, before.x + 5);
    EXPECT_DOUBLE_EQ(viewport.view().y, before.y - 2);
    viewport.zoomBy(10);
    const int atTop = notified;
    viewport.zoomBy(1.25); // clamped to the zoom it has
    EXPECT_EQ(notified, atTop);
    const QPointF world = viewport.toWorld(viewport.toScreen(123.5, -7.25));
    EXPECT_NEAR(world.x(), 123.5, 1e-9);
    EXPECT_NEAR(world.y(), -7.25, 1e-9);
}

TEST(FloorViewport, WheelZoomsAboutThePointerOrPans)
{
    FloorViewport viewport;
    const QPointF pointer(300, 200);
    // Taken before the zoom, to show that the same floor point is still under the pointer
    // afterwards.
    const QPointF under = viewport.toWorld(pointer);
    viewport.wheel(pointer, true, 0, -100);
    EXPECT_NEAR(viewport.view().zoom, std::exp(1.0), 1e-9);
    EXPECT_NEAR(viewport.toWorld(pointer).x(), under.x(), 1e-9);
    const FloorView before = viewport.view();
    viewport.wheel(pointer, false, 0, -100);
    EXPECT_NEAR(viewport.view().y, before.y - 100 / before.zoom, 1e-9);
}

TEST(FloorViewport, TwoFingersPinchAndTheThirdPasses)
{
    FloorViewport viewport;
    PinchTracker pinch(viewport);
    // One finger alone is not claimed; the second starts the pinch.
    EXPECT_FALSE(pinch.down(1, {100, 100}));
    EXPECT_TRUE(pinch.down(2, {200, 100}));
    EXPECT_TRUE(pinch.move(2, {300, 100})); // twice as far apart
    EXPECT_NEAR(viewport.view().zoom, 2, 1e-9);
    // Finger 9 was never put down, so its move is not taken.
    EXPECT_FALSE(pinch.move(9, {0, 0}));
    pinch.up(1);
    EXPECT_FALSE(pinch.pinching());
    EXPECT_FALSE(pinch.move(2, {350, 100})); // the remaining finger does nothing here

    FloorViewport trackpad;
    PinchTracker gesture(trackpad);
    gesture.panZoomStart();
    gesture.panZoomUpdate({450, 300}, {0, 0}, 1.0);
    gesture.panZoomUpdate({450, 300}, {0, 0}, 1.1);
    EXPECT_NEAR(trackpad.view().zoom, 1.1, 1e-9);
}

} // namespace
} // namespace velto::floor
