/*
 * Decides whether animations run and shortens their durations to zero when they should not. An
 * explicit setting wins; otherwise the desktop's configuration files are read once and the answer
 * is cached until followPlatform clears it. Callers pass durations through DashMotion::of.
 */
#include "design/tokens/motion.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcessEnvironment>
#include <QSettings>

#include <optional>

namespace velto::design {

namespace {

// Empty means no explicit choice was made, which is different from a choice of false.
std::optional<bool> g_reducedOverride;
std::optional<bool> g_platformReduced;

// "false", "0" or "no" in a GTK settings file.
bool falseText(const QString &text)
{
    const QString value = text.trimmed().toLower();
    return value == QLatin1String("false") || value == QLatin1String("0")
           || value == QLatin1String("no");
}

} // namespace

bool dashPlatformReducedMotion(const QProcessEnvironment &environment)
{
    QString config = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty()) {
        const QString home = environment.value(QStringLiteral("HOME"));
        if (home.isEmpty())
            return false;
        config = home + QStringLiteral("/.config");
    }
    const QString desktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).toUpper();
    // KDE turns animations off with an animation speed factor of 0.
    if (desktop.contains(QLatin1String("KDE"))) {
        const QString path = config + QStringLiteral("/kdeglobals");
        if (QFile::exists(path)) {
            QSettings kde(path, QSettings::IniFormat);
            bool ok = false;
            const double factor
                = kde.value(QStringLiteral("KDE/AnimationDurationFactor")).toDouble(&ok);
            // A missing or unreadable factor decides nothing, and the GTK files are tried next.
            if (ok)
                return factor == 0;
        }
    }
    // GTK desktops (GNOME, Xfce, …) mirror their animation switch into the GTK settings file.
    for (const char *file : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
        const QString path = config + QLatin1String(file);
        if (!QFile::exists(path))
            continue;
        QSettings gtk(path, QSettings::IniFormat);
        const QVariant value = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
        // The setting says whether animations are enabled, so a false text means reduced motion.
        // The first file holding the key decides, GTK 4 before GTK 3; a file without it is passed
        // over.
        if (value.isValid())
            return falseText(value.toString());
    }
    return false;
}

bool DashMotion::reduced()
{
    if (g_reducedOverride)
        return *g_reducedOverride;
    if (!g_platformReduced)
        g_platformReduced = dashPlatformReducedMotion(QProcessEnvironment::systemEnvironment());
    return *g_platformReduced;
}

void DashMotion::setReduced(bool reduced)
{
    g_reducedOverride = reduced;
}

void DashMotion::followPlatform()
{
    // Both are cleared, so the next call to reduced() reads the desktop's files afresh.
    g_reducedOverride.reset();
    g_platformReduced.reset();
}

std::chrono::milliseconds DashMotion::of(std::chrono::milliseconds duration)
{
    return reduced() ? std::chrono::milliseconds(0) : duration;
}

QEasingCurve DashMotion::cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) implicitly and must end at (1, 1) for a complete easing curve.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve DashMotion::standardCurve()
{
    return cubic(0.25, 1.0, 0.5, 1.0);
}

} // namespace velto::design
