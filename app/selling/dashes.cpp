#include "selling/dashes.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace velto::selling {

std::vector<QPolygonF> dashPolylines(const QList<QPolygonF> &contours, double dash, double gap)
{
    std::vector<QPolygonF> dashes;
    const double period = dash + gap;
    if (!(dash > 0) || !(period > 0) || !std::isfinite(period))
        return dashes;
    for (const QPolygonF &contour : contours) {
        double travelled = 0; // along this contour
        QPolygonF current;
        for (qsizetype i = 1; i < contour.size(); ++i) {
            const QLineF segment(contour[i - 1], contour[i]);
            const double length = segment.length();
            double at = 0;
            while (at < length) {
                const double phase = std::fmod(travelled + at, period);
                const bool on = phase < dash;
                const double toEdge = on ? dash - phase : period - phase;
                const double step = std::min(toEdge, length - at);
                if (on) {
                    if (current.isEmpty())
                        current << segment.pointAt(at / length);
                    current << segment.pointAt((at + step) / length);
                    if (step == toEdge) {
                        dashes.push_back(current);
                        current.clear();
                    }
                } else if (!current.isEmpty()) {
                    dashes.push_back(current);
                    current.clear();
                }
                at += step;
            }
            travelled += length;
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
