#pragma once
// The reduced-motion switch and the shared animation curves. Qt has no platform setting for
// reduced motion, so the app sets it (and tests inject it).

#include <QEasingCurve>

#include <chrono>

namespace velto::design {

struct DashMotion
{
    [[nodiscard]] static bool reduced();
    static void setReduced(bool reduced);
    // Zero when motion is reduced, else the given duration.
    [[nodiscard]] static std::chrono::milliseconds of(std::chrono::milliseconds duration);
    // The kit's standard cubic (0.25, 1.0, 0.5, 1.0).
    [[nodiscard]] static QEasingCurve standardCurve();
    // A cubic Bézier easing through the two control points.
    [[nodiscard]] static QEasingCurve cubic(double x1, double y1, double x2, double y2);
};

} // namespace velto::design
