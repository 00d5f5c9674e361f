// The line charts' curve geometry: smooth paths and polylines through points, points thinned to
// the pixel columns, and the runs a line's gaps cut it into.
#include "platform/charts/painter.h"

#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace velto::platform::charts {

namespace {

// Tangent at each point: half the chord between its neighbours, scaled by the smoothness.
void curveTangents(const std::vector<QPointF> &points, double smoothness, bool preventOvershoot,
                   double threshold, std::vector<QPointF> &tangents)
{
    tangents.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF previous = points[i == 0 ? 0 : i - 1];
        const QPointF next = points[std::min(i + 1, points.size() - 1)];
        const QPointF current = points[i];
        QPointF tangent = (next - previous) / 2.0 * smoothness;
        if (preventOvershoot) {
            const double dyBefore = current.y() - previous.y();
            const double dyAfter = next.y() - current.y();
            const bool extremum = dyBefore * dyAfter < 0;
            if (extremum || std::abs(dyBefore) <= threshold || std::abs(dyAfter) <= threshold)
                tangent.setY(0);
            if (std::abs(current.x() - previous.x()) <= threshold
                || std::abs(next.x() - current.x()) <= threshold)
                tangent.setX(0);
        }
        tangents[i] = tangent;
    }
}

// The Bernstein weights of a cubic at t = step / steps.
struct CubicWeights
{
    double b0;
    double b1;
    double b2;
    double b3;
};

constexpr int kMostSteps = 64;

// The weights of the inner points of a segment cut into `steps` chords (1 to kMostSteps), the
// same for every segment: worked out once instead of for each point of each frame.
std::span<const CubicWeights> cubicWeights(int steps)
{
    struct Table
    {
        std::vector<CubicWeights> weights;
        std::array<std::size_t, kMostSteps + 2> from{};
    };
    static const Table table = [] {
        Table made;
        for (int count = 1; count <= kMostSteps; ++count) {
            made.from[std::size_t(count)] = made.weights.size();
            for (int step = 1; step < count; ++step) {
                const double t = double(step) / count;
                const double u = 1 - t;
                made.weights.push_back({u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t});
            }
        }
        made.from[kMostSteps + 1] = made.weights.size();
        return made;
    }();
    const auto from = table.from[std::size_t(steps)];
    return {table.weights.data() + from, table.from[std::size_t(steps) + 1] - from};
}

} // namespace

QPainterPath smoothLinePath(const std::vector<QPointF> &points, double smoothness,
                            bool preventOvershoot, double threshold)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    if (points.size() == 1)
        return path;
    std::vector<QPointF> tangents;
    curveTangents(points, smoothness, preventOvershoot, threshold, tangents);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.cubicTo(points[i - 1] + tangents[i - 1], points[i] - tangents[i], points[i]);
    return path;
}

void smoothLinePolygonInto(QPolygonF &polygon, const std::vector<QPointF> &points,
                           double smoothness, bool preventOvershoot, double threshold,
                           double tolerance)
{
    if (points.size() <= 1 || smoothness == 0) {
        polygon.resize(qsizetype(points.size()));
        std::copy(points.begin(), points.end(), polygon.data());
        return;
    }
    // A new description flattens every curve again, a few points per pixel column: the segments'
    // control points and chord counts come first, so the polygon is sized once and written
    // straight, without an append's checks per point.
    struct Segment
    {
        QPointF c1;
        QPointF c2;
        int steps;
    };
    thread_local std::vector<QPointF> tangents;
    thread_local std::vector<Segment> segments;
    curveTangents(points, smoothness, preventOvershoot, threshold, tangents);
    segments.resize(points.size() - 1);
    const double flatness = std::max(tolerance, 0.01);
    // Dividing by a power of two (the usual quarter pixel) is multiplying by its inverse, bit for
    // bit, and a division costs several multiplications.
    int exponent = 0;
    const bool powerOfTwo = std::frexp(flatness, &exponent) == 0.5;
    const double inverseFlatness = 1 / flatness;
    qsizetype total = 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF p0 = points[i - 1];
        const QPointF c1 = p0 + tangents[i - 1];
        const QPointF p3 = points[i];
        const QPointF c2 = p3 - tangents[i];
        // Steps so that the chords stay within the tolerance of the curve (the bound of the
        // control polygon's second differences).
        const QPointF d1 = p0 - 2 * c1 + c2;
        const QPointF d2 = c1 - 2 * c2 + p3;
        const double bend
            = std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
        const double chords
            = std::sqrt(powerOfTwo ? 0.75 * bend * inverseFlatness : 0.75 * bend / flatness);
        const int steps = std::clamp(int(std::ceil(chords)), 1, kMostSteps);
        segments[i - 1] = {c1, c2, steps};
        total += steps;
    }
    polygon.resize(total);
    QPointF *out = polygon.data();
    *out++ = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF p0 = points[i - 1];
        const QPointF p3 = points[i];
        const auto [c1, c2, steps] = segments[i - 1];
        for (const CubicWeights &w : cubicWeights(steps))
            *out++ = p0 * w.b0 + c1 * w.b1 + c2 * w.b2 + p3 * w.b3;
        *out++ = p3;
    }
}

QPolygonF smoothLinePolygon(const std::vector<QPointF> &points, double smoothness,
                            bool preventOvershoot, double threshold, double tolerance)
{
    QPolygonF polygon;
    smoothLinePolygonInto(polygon, points, smoothness, preventOvershoot, threshold, tolerance);
    return polygon;
}

std::vector<QPointF> decimateToPixels(const std::vector<QPointF> &points)
{
    std::vector<QPointF> kept;
    kept.reserve(points.size());
    std::size_t start = 0;
    while (start < points.size()) {
        // The points of one pixel column: its first, lowest, highest and last, in their order.
        const double column = std::floor(points[start].x());
        std::size_t end = start + 1;
        std::size_t low = start;
        std::size_t high = start;
        while (end < points.size() && std::floor(points[end].x()) == column) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
            ++end;
        }
        const std::size_t last = end - 1;
        std::size_t picks[] = {start, std::min(low, high), std::max(low, high), last};
        std::size_t previous = points.size();
        for (const std::size_t pick : picks) {
            if (pick != previous)
                kept.push_back(points[pick]);
            previous = pick;
        }
        start = end;
    }
    return kept;
}

std::vector<std::vector<ChartSpot>> lineRuns(const std::vector<ChartSpot> &spots)
{
    std::vector<std::vector<ChartSpot>> runs;
    std::vector<ChartSpot> run;
    for (const ChartSpot &spot : spots) {
        if (spot.isGap()) {
            if (!run.empty())
                runs.push_back(std::move(run));
            run.clear();
        } else {
            run.push_back(spot);
        }
    }
    if (!run.empty())
        runs.push_back(std::move(run));
    return runs;
}

} // namespace velto::platform::charts
