#include "selling/dashes.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace velto::selling {

std::vector<QPolygonF> dashPolylines(const QList<QPolygonF> &contours, double dash, double gap)
{
    std::vector<QPolygonF> dashes;
    const double period = dash + gap;
    if (!(dash > 0) || !(gap >= 0) || !std::isfinite(period))
        return dashes;
    // The phase is carried as a state and what is left of it, never recomputed from the distance
    // travelled: a remainder that rounding made vanishingly small left a step that moved nothing,
    // and the walk never ended.
    constexpr double kEdge = 1e-9;
    constexpr std::size_t kMostPieces = 100000;
    for (const QPolygonF &contour : contours) {
        bool on = true;
        double left = dash;
        QPolygonF current;
        for (qsizetype i = 1; i < contour.size(); ++i) {
            const QLineF segment(contour[i - 1], contour[i]);
            const double length = segment.length();
            if (!std::isfinite(length))
                return {};
            double at = 0;
            while (length - at > kEdge) {
                const double step = std::min(left, length - at);
                if (on) {
                    if (current.isEmpty())
                        current << segment.pointAt(at / length);
                    current << segment.pointAt((at + step) / length);
                }
                at += step;
                left -= step;
                if (left > kEdge)
                    continue;
                if (on && !current.isEmpty()) {
                    dashes.push_back(current);
                    current.clear();
                    // Dashes too fine to see on an outline too long to walk: none are drawn.
                    if (dashes.size() > kMostPieces)
                        return {};
                }
                on = !on;
                left = on ? dash : gap;
            }
        }
        if (current.size() > 1)
            dashes.push_back(current);
    }
    return dashes;
}

void drawDashed(QPainter &painter, const QPainterPath &outline, double dash, double gap)
{
    for (const QPolygonF &line : dashPolylines(outline.toSubpathPolygons(), dash, gap))
        painter.drawPolyline(line);
}

} // namespace velto::selling
