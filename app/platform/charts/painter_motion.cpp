// The in-between chart descriptions an animation draws.
#include "platform/charts/painter.h"

#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace velto::platform::charts {

namespace {

// The value t of the way from a to b: 10 to 20 at 0.25 gives 12.5. When either end is NaN there is
// nothing to mix, so the target is taken at once and a spot becomes NaN, or stops being so,
// without steps between.
double mix(double a, double b, double t)
{
    if (std::isnan(a) || std::isnan(b))
        return b;
    return a + (b - a) * t;
}

} // namespace

// Starts as a copy of the target, so x positions, colours and titles are the new ones from the
// first frame; the y range and the spots' y values are what moves.
LineChartData lerpLineChart(const LineChartData &from, const LineChartData &to, double t)
{
    LineChartData result = to;
    if (t >= 1)
        return result;
    result.minY = mix(from.minY, to.minY, t);
    result.maxY = mix(from.maxY, to.maxY, t);
    for (std::size_t l = 0; l < result.lines.size() && l < from.lines.size(); ++l) {
        auto &spots = result.lines[l].spots;
        const auto &old = from.lines[l].spots;
        // Spots are paired by index, so a line whose spot count changed jumps to its new shape
        // while the others still move.
        if (spots.size() != old.size())
            continue;
        for (std::size_t s = 0; s < spots.size(); ++s)
            spots[s].y = mix(old[s].y, spots[s].y, t);
    }
    return result;
}

BarChartData lerpBarChart(const BarChartData &from, const BarChartData &to, double t)
{
    BarChartData result = to;
    if (t >= 1)
        return result;
    result.minY = mix(from.minY, to.minY, t);
    result.maxY = mix(from.maxY, to.maxY, t);
    for (std::size_t g = 0; g < result.groups.size() && g < from.groups.size(); ++g) {
        auto &rods = result.groups[g].rods;
        const auto &old = from.groups[g].rods;
        // Unlike a line's spots, rods are mixed as far as both groups have them: going from 2 rods
        // to 3, the first two move and the third stands at its target.
        for (std::size_t r = 0; r < rods.size() && r < old.size(); ++r) {
            rods[r].toY = mix(old[r].toY, rods[r].toY, t);
            rods[r].fromY = mix(old[r].fromY, rods[r].fromY, t);
        }
    }
    return result;
}

PieChartData lerpPieChart(const PieChartData &from, const PieChartData &to, double t)
{
    PieChartData result = to;
    // With a different number of sections the whole description jumps, the centre radius included.
    if (t >= 1 || from.sections.size() != to.sections.size())
        return result;
    for (std::size_t i = 0; i < result.sections.size(); ++i) {
        result.sections[i].value = mix(from.sections[i].value, to.sections[i].value, t);
        result.sections[i].radius = mix(from.sections[i].radius, to.sections[i].radius, t);
    }
    result.centerSpaceRadius = mix(from.centerSpaceRadius, to.centerSpaceRadius, t);
    return result;
}

} // namespace velto::platform::charts
