/*
 * Routes the plan's links as cubic curves between card boxes and finds the curve nearest to a
 * point. A full update numbers the cards that links end on and routes every link; moveEnd then
 * rewrites one box and re-routes just the links listed for it. Both go through reroute, which
 * renews a link's curve, samples and bounds together. Routes and their end pairs share one index,
 * boxes and link lists another, so each pair of vectors must grow in step.
 */
#include "admin/builder/canvas/link_routing.h"

#include <algorithm>
#include <cmath>

namespace velto::admin::builder {

Curve routeBetween(const state::PieceBox &a, const state::PieceBox &b)
{
    const double ax = a.x + a.width / 2, ay = a.y + a.height / 2;
    const double bx = b.x + b.width / 2, by = b.y + b.height / 2;
    const double dx = bx - ax, dy = by - ay;
    Curve curve;
    // Picks the side edges or the top and bottom ones by comparing the centre offset with the
    // boxes' sizes. For two 216 × 76 cards the sides win once |dx| is about 1.42 times |dy|: an
    // offset of (200, 100) gives 30400 against 21600, while (100, 100) gives 15200 and goes
    // vertical. Multiplying instead of dividing lets boxes of no size through.
    if (std::abs(dx) * (a.height + b.height) >= 0.5 * std::abs(dy) * (a.width + b.width)) {
        const double s = dx >= 0 ? 1 : -1;
        curve.p1 = {ax + s * a.width / 2, ay};
        curve.p2 = {bx - s * b.width / 2, by};
        // Half the gap, so a gap of 271 gives 135.5. The floor keeps a visible bend when the
        // facing edges are close or level.
        const double k = std::max(std::abs(curve.p2.x() - curve.p1.x()) / 2, 32.0);
        curve.c1 = {curve.p1.x() + s * k, ay};
        curve.c2 = {curve.p2.x() - s * k, by};
    } else {
        const double s = dy >= 0 ? 1 : -1;
        curve.p1 = {ax, ay + s * a.height / 2};
        curve.p2 = {bx, by - s * b.height / 2};
        const double k = std::max(std::abs(curve.p2.y() - curve.p1.y()) / 2, 24.0);
        curve.c1 = {ax, curve.p1.y() + s * k};
        curve.c2 = {bx, curve.p2.y() - s * k};
    }
    // The cubic's weights at t = 0.5 are 1/8, 3/8, 3/8 and 1/8, so this equals bezierAt(curve,
    // 0.5).
    curve.mid = (curve.p1 + 3 * curve.c1 + 3 * curve.c2 + curve.p2) / 8;
    return curve;
}

QPointF bezierAt(const Curve &c, double t)
{
    const double u = 1 - t;
    return u * u * u * c.p1 + 3 * u * u * t * c.c1 + 3 * u * t * t * c.c2 + t * t * t * c.p2;
}

LineStyle lineStyleFor(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Shows:
        return {{}, true, 2.0};
    case LinkKind::Prints:
        return {{7, 5}, true, 2.0};
    case LinkKind::Receipt:
        return {{}, false, 1.5};
    case LinkKind::Host:
        return {{2, 5}, false, 1.5};
    }
    return {};
}

double linkStrokeWidth(const LineStyle &style, double zoom, bool selected)
{
    const double width = style.width + (selected ? 1.5 : 0);
    // For a width of 2, zoom 2 gives 4 and zoom 0.5 gives 2 × 1.6 × 0.5 = 1.6; the floor takes
    // over below zoom 0.8. The zoom must be above zero, as it divides.
    return width * std::max(1.0, 0.8 / zoom) * zoom;
}

QPainterPath dashedPath(const QPainterPath &path, const QList<double> &pattern)
{
    // Written as !(v > 0) so that NaN is refused as well. The walk below ends because each entry
    // takes a positive length off the segment.
    if (pattern.isEmpty() || std::any_of(pattern.begin(), pattern.end(), [](double v) {
            return !(v > 0) || !std::isfinite(v);
        }))
        return path;
    QPainterPath out;
    // Each contour flattened once, then walked: a drawn stretch starts with a move.
    for (const QPolygonF &contour : path.toSubpathPolygons()) {
        qsizetype i = 0;
        double left = pattern[0]; // of the present stretch
        bool drawing = true;
        if (!contour.isEmpty())
            out.moveTo(contour.first());
        for (qsizetype k = 1; k < contour.size(); ++k) {
            QPointF from = contour[k - 1];
            const QPointF to = contour[k];
            double segment = std::hypot(to.x() - from.x(), to.y() - from.y());
            // With 7 on and 5 off, a segment of 20 draws 0 to 7, skips to 12, draws to 19 and
            // starts a gap. One unit of that gap is used here, so the remaining 4 carry over into
            // the next segment and the dashes run on round bends.
            while (segment > left) {
                from += (to - from) * (left / segment);
                segment -= left;
                if (drawing)
                    out.lineTo(from);
                else
                    out.moveTo(from);
                drawing = !drawing;
                left = pattern[++i % pattern.size()];
            }
            left -= segment;
            if (drawing)
                out.lineTo(to);
        }
    }
    return out;
}

void LinkRoutes::reroute(std::size_t route)
{
    RoutedLink &routed = m_routes[route];
    const auto [from, to] = m_ends[route];
    routed.curve = routeBetween(m_boxes[std::size_t(from)], m_boxes[std::size_t(to)]);
    double left = routed.curve.p1.x(), right = left, top = routed.curve.p1.y(), bottom = top;
    for (int j = 0; j < kLinkSamples; ++j) {
        // Dividing by one less than the count puts the last sample at t = 1, exactly on p2.
        const QPointF p = bezierAt(routed.curve, double(j) / (kLinkSamples - 1));
        routed.samples[std::size_t(j)] = p;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    routed.reach = QRectF(QPointF(left, top), QPointF(right, bottom));
}

void LinkRoutes::update(const state::BuilderPlan &plan,
                        const QHash<QString, state::PieceBox> &boxes)
{
    update(plan, [&boxes](const QString &key) -> const state::PieceBox * {
        const auto it = boxes.constFind(key);
        return it == boxes.constEnd() ? nullptr : &*it;
    });
}

void LinkRoutes::update(const state::BuilderPlan &plan, const BoxOf &boxOf)
{
    m_routes.clear();
    m_ends.clear();
    m_boxes.clear();
    m_linksOf.clear();
    m_endIndex.clear();
    const auto endFor = [this, &boxOf](const QString &key) {
        if (const auto it = m_endIndex.constFind(key); it != m_endIndex.constEnd())
            return *it;
        const state::PieceBox *box = boxOf(key);
        if (!box)
            return -1;
        // The box and its link list are appended together, so one end number indexes both.
        const int end = int(m_boxes.size());
        m_boxes.push_back(*box);
        m_linksOf.emplace_back();
        m_endIndex.insert(key, end);
        return end;
    };
    for (PlanLink &link : linksOf(plan)) {
        const int from = endFor(link.from.key()), to = endFor(link.to.key());
        if (from < 0 || to < 0)
            continue;
        const int index = int(m_routes.size());
        m_routes.push_back({std::move(link), {}, {}, {}});
        m_ends.emplace_back(from, to);
        // Reads the route, its end pair and both boxes by index, so all of them must be stored by
        // now.
        reroute(std::size_t(index));
        m_linksOf[std::size_t(from)].push_back(index);
        // A link from a card to itself is listed once, or moveEnd would route it twice.
        if (to != from)
            m_linksOf[std::size_t(to)].push_back(index);
    }
}

void LinkRoutes::moveEnd(int end, double x, double y)
{
    if (end < 0 || std::size_t(end) >= m_boxes.size())
        return;
    state::PieceBox &box = m_boxes[std::size_t(end)];
    box.x = x;
    box.y = y;
    for (int route : m_linksOf[std::size_t(end)])
        reroute(std::size_t(route));
}

namespace {

// Squared, so that the nearest segment is found without a root per segment.
double segmentDistance2(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Two samples at the same place give a length of zero; t = 0 then measures to that point
    // instead of dividing by zero. The clamp keeps the nearest point between a and b.
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d);
}

} // namespace

std::optional<PlanLink> LinkRoutes::hit(const QPointF &world, double tolerance) const
{
    // Refuses NaN along with negative tolerances.
    if (!(tolerance >= 0))
        return std::nullopt;
    const RoutedLink *best = nullptr;
    double bestDistance = tolerance, best2 = tolerance * tolerance;
    for (const RoutedLink &routed : m_routes) {
        // The bounds grow by the best distance so far, not by the first tolerance, so after a
        // close match farther curves are skipped without walking their 32 segments. bestDistance
        // is the root of best2, and the two must change together.
        if (!routed.reach.adjusted(-bestDistance, -bestDistance, bestDistance, bestDistance)
                 .contains(world))
            continue;
        for (int j = 1; j < kLinkSamples; ++j) {
            const double d2 = segmentDistance2(world, routed.samples[std::size_t(j - 1)],
                                               routed.samples[std::size_t(j)]);
            if (d2 <= best2) {
                best2 = d2;
                bestDistance = std::sqrt(d2);
                best = &routed;
            }
        }
    }
    return best ? std::optional<PlanLink>(best->link) : std::nullopt;
}

} // namespace velto::admin::builder
