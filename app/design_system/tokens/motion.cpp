/*
 * Holds one process-wide flag that turns animation durations to zero, and builds the easing
 * curves; changing the flag affects durations asked for afterwards, not those already handed out.
 */
#include "design_system/tokens/motion.h"

#include <QPointF>

namespace velto::design {

namespace {
bool g_reducedMotion = false;
} // namespace

bool DashMotion::reduced()
{
    return g_reducedMotion;
}

void DashMotion::setReduced(bool reduced)
{
    g_reducedMotion = reduced;
}

std::chrono::milliseconds DashMotion::of(std::chrono::milliseconds duration)
{
    return g_reducedMotion ? std::chrono::milliseconds(0) : duration;
}

QEasingCurve DashMotion::cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) implicitly and must end at (1, 1) for the easing to finish at
    // its full value.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve DashMotion::standardCurve()
{
    return cubic(0.25, 1.0, 0.5, 1.0);
}

} // namespace velto::design
