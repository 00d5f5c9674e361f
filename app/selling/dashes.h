// The one dash walker of the selling pages (a dashed note's outline, a held table, a booking
// block): dashes laid along each closed contour of a path, starting again at 0 on each.
#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include <vector>

class QPainter;

namespace velto::selling {

// The dashes of `dash` length every `dash + gap` along each polygon, each dash a polyline.
[[nodiscard]] std::vector<QPolygonF> dashPolylines(const QList<QPolygonF> &contours, double dash,
                                                   double gap);
// Strokes `outline` dashed with the painter's pen.
void drawDashed(QPainter &painter, const QPainterPath &outline, double dash, double gap);

} // namespace velto::selling
