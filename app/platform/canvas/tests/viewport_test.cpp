#include "platform/canvas/viewport.h"

#include <gtest/gtest.h>

namespace velto::platform::canvas {
namespace {

TEST(CanvasViewport, TheVisibleRectFollowsZoomAndSize)
{
    Viewport viewport;
    viewport.layout({800, 400});
    viewport.zoomBy(2, QPointF(0, 0));
    EXPECT_EQ(viewport.visibleRect(), (Rect{0, 0, 400, 200}));
    viewport.panBy(100, 0);
    EXPECT_EQ(viewport.visibleRect(), (Rect{50, 0, 400, 200}));
}

TEST(CanvasViewport, AListenerAddedWhileTheViewportTellsIsToldToo)
{
    // Adding to the listener list while walking it must not walk freed storage.
    Viewport viewport;
    int added = 0;
    int told = 0;
    viewport.listen([&] {
        for (int i = 0; i < 8 && added < 8; ++i, ++added)
            viewport.listen([&] { ++told; });
    });
    viewport.panBy(10, 0);
    EXPECT_EQ(added, 8);
    EXPECT_EQ(told, 8);
}

TEST(CanvasViewport, APinchThatFollowsItsFingersKeepsTheContentUnderThem)
{
    Viewport viewport;
    PinchTracker pinch(viewport, true);
    pinch.down(1, {100, 100});
    pinch.down(2, {200, 120});
    const QPointF under = viewport.toWorld({150, 110});
    // One finger after the other: the zoom dips and comes back, the midpoint moves by (50, 30).
    pinch.move(1, {150, 130});
    pinch.move(2, {250, 150});
    EXPECT_NEAR(viewport.view().zoom, 1, 1e-9);
    const QPointF now = viewport.toScreen(under.x(), under.y());
    EXPECT_NEAR(now.x(), 200, 1e-9);
    EXPECT_NEAR(now.y(), 140, 1e-9);
}

} // namespace
} // namespace velto::platform::canvas
