#pragma once
// Painting and hit-testing of chart descriptions, as pure functions of a description and the
// rectangle it is drawn in, so widgets, tests and benchmarks share them.

#include "platform/charts/data.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <memory>

class QPainter;

namespace velto::platform::charts {

// The smooth curve through points: cubic segments whose control points reach `smoothness` of the
// way toward the neighbours, flattened per axis where overshoot prevention asks.
[[nodiscard]] QPainterPath smoothLinePath(const std::vector<QPointF> &points, double smoothness,
                                          bool preventOvershoot, double threshold);

// The same curve as a polyline: each cubic segment cut into chords that stay within `tolerance`
// pixels of it. Smoothness 0 gives the points themselves.
[[nodiscard]] QPolygonF smoothLinePolygon(const std::vector<QPointF> &points, double smoothness,
                                          bool preventOvershoot, double threshold,
                                          double tolerance = 0.25);

// smoothLinePolygon into `polygon`, reusing its memory.
void smoothLinePolygonInto(QPolygonF &polygon, const std::vector<QPointF> &points,
                           double smoothness, bool preventOvershoot, double threshold,
                           double tolerance = 0.25);

// Points ordered on x, reduced to at most four per pixel column (its first, lowest, highest and
// last), so a line keeps its spikes however many points share a pixel.
[[nodiscard]] std::vector<QPointF> decimateToPixels(const std::vector<QPointF> &points);

// The runs of consecutive non-gap spots of a line.
[[nodiscard]] std::vector<std::vector<ChartSpot>> lineRuns(const std::vector<ChartSpot> &spots);

// The plot area inside `bounds` after the reserved title space.
[[nodiscard]] QRectF linePlotRect(const LineChartData &data, const QRectF &bounds);
[[nodiscard]] QRectF barPlotRect(const BarChartData &data, const QRectF &bounds);

// Maps a data point to pixels inside the plot.
[[nodiscard]] QPointF linePixel(const LineChartData &data, const QRectF &plot, double x, double y);

// The pixel points a run of a line's spots is drawn along: decimated to the pixel columns when
// they are denser than the pixels, else flattened along the curve to a fraction of a pixel.
[[nodiscard]] QPolygonF lineRunPolygon(const LineChartData &data, const QRectF &plot,
                                       const LineBarData &line, const std::vector<ChartSpot> &run);
// lineRunPolygon into `polygon`, reusing its memory: a painter flattens every line each frame, and
// a fresh polygon's allocation and clearing are a good part of that.
void lineRunPolygonInto(QPolygonF &polygon, const LineChartData &data, const QRectF &plot,
                        const LineBarData &line, const std::vector<ChartSpot> &run);

// The tooltip box for a content size, pointing at `anchor` (its top spot), kept inside `bounds`.
[[nodiscard]] QRectF tooltipRect(const ChartTooltipStyle &style, const QSizeF &content,
                                 const QPointF &anchor, const QRectF &bounds);
// The laid-out size of tooltip items (without padding).
[[nodiscard]] QSizeF tooltipContentSize(const ChartTooltipStyle &style,
                                        const std::vector<ChartTooltipItem> &items);

void paintLineChart(QPainter &painter, const QRectF &bounds, const LineChartData &data);
// paintLineChart in two layers: what stays while the pointer moves (grid, areas, lines, titles)
// and the selection drawn over it (indicators and the tooltip).
void paintLineChartLayer(QPainter &painter, const QRectF &bounds, const LineChartData &data);
void paintLineChartSelection(QPainter &painter, const QRectF &bounds, const LineChartData &data);

// The layer of paintLineChartLayer kept as an image: painting a description whose layer shows
// the same as the last one (only the selection moved) draws the image. Painters that scale or
// rotate, or draw to something other than raster images, get the layer painted afresh.
class LineChartLayerCache
{
public:
    void paint(QPainter &painter, const QRectF &bounds, const LineChartData &data);
    // Whether the last paint drew from the image.
    [[nodiscard]] bool lastWasCached() const { return m_lastCached; }

private:
    struct Key;
    [[nodiscard]] static Key keyOf(const QRectF &bounds, qreal ratio, const LineChartData &data);

    std::shared_ptr<const Key> m_key;
    QImage m_image;
    bool m_lastCached = false;
};
void paintBarChart(QPainter &painter, const QRectF &bounds, const BarChartData &data);
void paintPieChart(QPainter &painter, const QRectF &bounds, const PieChartData &data);

// The spots a pointer at `position` touches: per line, the spot nearest on x within the touch
// distance (gaps never), in line order.
[[nodiscard]] std::vector<ChartTouchedSpot>
lineTouchedSpots(const LineChartData &data, const QRectF &bounds, const QPointF &position);
[[nodiscard]] std::optional<std::pair<int, int>>
barTouched(const BarChartData &data, const QRectF &bounds, const QPointF &position);
[[nodiscard]] std::optional<int> pieTouched(const PieChartData &data, const QRectF &bounds,
                                            const QPointF &position);

// Descriptions part of the way (t from 0 to 1) from `from` to `to`; shapes that do not match
// take `to` as it is.
[[nodiscard]] LineChartData lerpLineChart(const LineChartData &from, const LineChartData &to,
                                          double t);
[[nodiscard]] BarChartData lerpBarChart(const BarChartData &from, const BarChartData &to, double t);
[[nodiscard]] PieChartData lerpPieChart(const PieChartData &from, const PieChartData &to, double t);

} // namespace velto::platform::charts
