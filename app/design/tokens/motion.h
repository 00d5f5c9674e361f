#pragma once
// The reduced-motion switch and the shared animation curves. Qt 6.4 has no reduced-motion
// setting, so the desktop's own animation switch is read (KDE's animation speed, the GTK settings
// that GNOME and other GTK desktops write); setReduced overrides it (tests, the gallery).

#include <QEasingCurve>

class QProcessEnvironment;

#include <chrono>

namespace velto::design {

// Whether the desktop asks for no animations, from the configuration under the environment's
// XDG_CONFIG_HOME (or HOME/.config).
[[nodiscard]] bool dashPlatformReducedMotion(const QProcessEnvironment &environment);

struct DashMotion
{
    // The override when set, else the desktop's setting (read once).
    [[nodiscard]] static bool reduced();
    static void setReduced(bool reduced);
    // Drops the override and reads the desktop's setting again on next use.
    static void followPlatform();
    // Zero when motion is reduced, else the given duration.
    [[nodiscard]] static std::chrono::milliseconds of(std::chrono::milliseconds duration);
    // The kit's standard cubic (0.25, 1.0, 0.5, 1.0).
    [[nodiscard]] static QEasingCurve standardCurve();
    // A cubic Bézier easing through the two control points.
    [[nodiscard]] static QEasingCurve cubic(double x1, double y1, double x2, double y2);
};

} // namespace velto::design
