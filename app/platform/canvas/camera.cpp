/*
 * Turns boxes, a screen size and input steps into views, keeping no state between calls. Boxes are
 * widened for rotation and joined, and the joined rectangle can then be fitted. Both ways of
 * making a view clamp the zoom to the same limits.
 */
#include "platform/canvas/camera.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::canvas {

Rect reachBox(const Rect &box)
{
    const double cx = box.x + box.w / 2;
    const double cy = box.y + box.h / 2;
    // Half the diagonal: a 30 by 40 box gives r = 25, so a 50 by 50 square.
    const double r = std::sqrt(box.w * box.w + box.h * box.h) / 2;
    return {cx - r, cy - r, 2 * r, 2 * r};
}

Rect reachBounds(const std::vector<Rect> &boxes)
{
    if (boxes.empty())
        return {0, 0, 1000, 700};
    // The first box replaces these zeros; otherwise the origin would always be inside the bounds.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect box = reachBox(boxes[i]);
        left = i ? std::min(left, box.x) : box.x;
        top = i ? std::min(top, box.y) : box.y;
        right = i ? std::max(right, box.x + box.w) : box.x + box.w;
        bottom = i ? std::max(bottom, box.y + box.h) : box.y + box.h;
    }
    return {left, top, right - left, bottom - top};
}

View fitView(const Rect &rect, double width, double height)
{
    const double zoom
        = std::clamp(std::min(width / (rect.w + 160), height / (rect.h + 160)), kMinZoom, kMaxZoom);
    return {rect.x + rect.w / 2 - width / (2 * zoom), rect.y + rect.h / 2 - height / (2 * zoom),
            zoom};
}

View zoomAt(const View &view, double factor, double px, double py, bool *changed)
{
    const double z = std::clamp(view.zoom * factor, kMinZoom, kMaxZoom);
    // A factor that is no number leaves the view where it is.
    if (z == view.zoom || !std::isfinite(z)) {
        if (changed)
            *changed = false;
        return view;
    }
    if (changed)
        *changed = true;
    // Keeps (px, py) at its screen position: from x = 0 at zoom 1, doubling about px = 100 gives x
    // = 50, and (100 - 50) * 2 is still 100.
    return {px - (px - view.x) * view.zoom / z, py - (py - view.y) * view.zoom / z, z};
}

WheelIntent wheelIntent(bool zoomModifier, double dx, double dy)
{
    if (zoomModifier)
        return WheelZoom{std::exp(-dy * 0.01)};
    return WheelPan{dx, dy};
}

} // namespace velto::platform::canvas
