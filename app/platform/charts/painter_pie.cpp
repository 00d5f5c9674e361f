// Pie and donut charts: painting the sections and finding the one under a point.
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

struct PieGeometry
{
    QPointF center;
    double outer = 0;
};

PieGeometry pieGeometry(const PieChartData &data, const QRectF &bounds)
{
    double thickest = 0;
    for (const PieSectionData &section : data.sections)
        thickest = std::max(thickest, section.radius);
    PieGeometry geometry;
    geometry.center = bounds.center();
    geometry.outer = data.centerSpaceRadius + thickest;
    return geometry;
}

double sectionsTotal(const PieChartData &data)
{
    double total = 0;
    for (const PieSectionData &section : data.sections)
        total += std::max(0.0, section.value);
    return total;
}

// A ring section from `angle` over `sweep` degrees (clockwise from three o'clock) between radii
// `inner` and `outer`, with a strip `half` wide on each side of its edge rays cut away.
QPainterPath cutSection(const QPointF &center, double inner, double outer, double angle,
                        double sweep, double half)
{
    const double halfSweep = sweep * std::numbers::pi / 360.0;
    const double apex = halfSweep < std::numbers::pi / 2 ? half / std::sin(halfSweep) : 0;
    const double degrees = 180.0 / std::numbers::pi;
    const QRectF outerRect(center.x() - outer, center.y() - outer, 2 * outer, 2 * outer);
    const double outerCut = std::asin(std::min(1.0, half / outer)) * degrees;
    QPainterPath path;
    // Qt counts angles counter-clockwise; ours run clockwise.
    path.arcMoveTo(outerRect, -(angle + outerCut));
    path.arcTo(outerRect, -(angle + outerCut), -(sweep - 2 * outerCut));
    if (apex >= inner) {
        // The cut edges meet on the bisector before they reach the hole (or there is none).
        const double bisector = (angle + sweep / 2) / degrees;
        path.lineTo(center + QPointF(std::cos(bisector), std::sin(bisector)) * apex);
    } else {
        const QRectF innerRect(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
        const double innerCut = std::asin(half / inner) * degrees;
        path.arcTo(innerRect, -(angle + sweep - innerCut), sweep - 2 * innerCut);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void paintPieChart(QPainter &painter, const QRectF &bounds, const PieChartData &data)
{
    const double total = sectionsTotal(data);
    if (total <= 0)
        return;
    const PieGeometry geometry = pieGeometry(data, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double angle = data.startDegreeOffset;
    const bool gaps = data.sectionsSpace > 0 && data.sections.size() > 1;
    for (const PieSectionData &section : data.sections) {
        const double sweep = std::max(0.0, section.value) / total * 360.0;
        if (sweep <= 0) {
            continue;
        }
        const double inner = data.centerSpaceRadius;
        const double outer = inner + section.radius;
        const QRectF outerRect(geometry.center.x() - outer, geometry.center.y() - outer, 2 * outer,
                               2 * outer);
        QPainterPath path;
        // Qt counts angles counter-clockwise; ours run clockwise from three o'clock.
        if (sweep >= 359.999) {
            path.addEllipse(outerRect);
            if (inner > 0)
                path.addEllipse(geometry.center, inner, inner);
            path.setFillRule(Qt::OddEvenFill);
        } else {
            path.arcMoveTo(outerRect, -angle);
            path.arcTo(outerRect, -angle, -sweep);
            if (inner > 0) {
                const QRectF innerRect(geometry.center.x() - inner, geometry.center.y() - inner,
                                       2 * inner, 2 * inner);
                path.arcTo(innerRect, -(angle + sweep), sweep);
            } else {
                path.lineTo(geometry.center);
            }
            path.closeSubpath();
        }
        if (gaps && sweep < 359.999) {
            // The gap: a strip of the gap's width along each edge ray, half taken from each side.
            const double half = data.sectionsSpace / 2;
            const double halfSweep = sweep * std::numbers::pi / 360.0;
            // Where the two cut edges meet: the section ends in a point there, or at its hole.
            const double apex = halfSweep < std::numbers::pi / 2 ? half / std::sin(halfSweep) : 0;
            // Built directly when the cut edges meet inside the ring or reach the hole beyond its
            // own cut; other shapes (a half or more without a hole) go through path subtraction.
            if (outer > half && outer > apex && (apex > 0 || inner > half)) {
                // Built directly: each cut edge is the line `half` off the ray, so it meets a
                // circle of radius r at asin(half / r) inside the ray.
                path = cutSection(geometry.center, inner, outer, angle, sweep, half);
            } else {
                for (const double edge : {angle, angle + sweep}) {
                    const double radians = edge * std::numbers::pi / 180.0;
                    const QPointF along(std::cos(radians), std::sin(radians));
                    const QPointF across(-along.y(), along.x());
                    const QPointF offset = across * half;
                    const QPointF far = geometry.center + along * (outer + 2);
                    QPainterPath strip;
                    strip.moveTo(geometry.center - along + offset);
                    strip.lineTo(far + offset);
                    strip.lineTo(far - offset);
                    strip.lineTo(geometry.center - along - offset);
                    strip.closeSubpath();
                    path = path.subtracted(strip);
                }
            }
        }
        painter.fillPath(path, section.color);
        angle += sweep;
    }
    painter.restore();
}

std::optional<int> pieTouched(const PieChartData &data, const QRectF &bounds,
                              const QPointF &position)
{
    const double total = sectionsTotal(data);
    if (total <= 0)
        return std::nullopt;
    const PieGeometry geometry = pieGeometry(data, bounds);
    const QPointF delta = position - geometry.center;
    const double distance = std::hypot(delta.x(), delta.y());
    if (distance < data.centerSpaceRadius)
        return std::nullopt;
    double degrees = std::atan2(delta.y(), delta.x()) * 180.0 / std::numbers::pi;
    double offset = std::fmod(degrees - data.startDegreeOffset, 360.0);
    if (offset < 0)
        offset += 360.0;
    double angle = 0;
    for (int i = 0; i < int(data.sections.size()); ++i) {
        const PieSectionData &section = data.sections[std::size_t(i)];
        const double sweep = std::max(0.0, section.value) / total * 360.0;
        if (offset >= angle && offset < angle + sweep)
            return distance <= data.centerSpaceRadius + section.radius ? std::optional<int>(i)
                                                                       : std::nullopt;
        angle += sweep;
    }
    return std::nullopt;
}

} // namespace velto::platform::charts
