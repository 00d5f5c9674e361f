// A canvas camera's arithmetic in world units: rectangles, the view (the world point at the
// screen's top-left corner and the zoom), fitting and zooming a view, the reach box a rotating
// shape is measured by, and what a wheel step means. Pure functions.
#pragma once

#include <variant>
#include <vector>

namespace velto::platform::canvas {

struct Rect
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const Rect &) const = default;
};

struct View
{
    double x = 0;
    double y = 0;
    double zoom = 1;
    bool operator==(const View &) const = default;
};

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 4;

struct WheelPan
{
    double dx = 0;
    double dy = 0;
};
struct WheelZoom
{
    double factor = 1;
};
using WheelIntent = std::variant<WheelPan, WheelZoom>;

// The square around the circle that holds the box at any rotation.
[[nodiscard]] Rect reachBox(const Rect &box);
// The bounds of the boxes' reach boxes; a 1000 × 700 area at the origin when there are none.
[[nodiscard]] Rect reachBounds(const std::vector<Rect> &boxes);
// The rectangle centred with 80 units of margin along the tighter axis, the zoom clamped.
[[nodiscard]] View fitView(const Rect &rect, double width, double height);
// The view unchanged (and `changed` false) when the zoom is already at its limit.
[[nodiscard]] View zoomAt(const View &view, double factor, double px, double py,
                          bool *changed = nullptr);
// Control or Meta zooms by e^(-0.01·dy) (scrolling up zooms in); otherwise the wheel pans.
[[nodiscard]] WheelIntent wheelIntent(bool zoomModifier, double dx, double dy);

} // namespace velto::platform::canvas
