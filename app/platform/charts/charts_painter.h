#pragma once
// Painting and hit-testing of chart descriptions, as pure functions of a description and the
// rectangle it is drawn in, so widgets, tests and benchmarks share them.

#include "platform/charts/charts_data.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace velto::platform::charts {

// The smooth curve through points: cubic segments whose control points reach `smoothness` of the
// way toward the neighbours, flattened per axis where overshoot prevention asks.
[[nodiscard]] QPainterPath smoothLinePath(const std::vector<QPointF> &points, double smoothness,
    bool preventOvershoot, double threshold);

// The runs of consecutive non-gap spots of a line.
[[nodiscard]] std::vector<std::vector<ChartSpot>> lineRuns(const std::vector<ChartSpot> &spots);

// The plot area inside `bounds` after the reserved title space.
[[nodiscard]] QRectF linePlotRect(const LineChartData &data, const QRectF &bounds);
[[nodiscard]] QRectF barPlotRect(const BarChartData &data, const QRectF &bounds);

// Maps a data point to pixels inside the plot.
[[nodiscard]] QPointF linePixel(const LineChartData &data, const QRectF &plot, double x, double y);

// The tooltip box for a content size, pointing at `anchor` (its top spot), kept inside `bounds`.
[[nodiscard]] QRectF tooltipRect(const ChartTooltipStyle &style, const QSizeF &content,
    const QPointF &anchor, const QRectF &bounds);
// The laid-out size of tooltip items (without padding).
[[nodiscard]] QSizeF tooltipContentSize(const ChartTooltipStyle &style,
    const std::vector<ChartTooltipItem> &items);

void paintLineChart(QPainter &painter, const QRectF &bounds, const LineChartData &data);
void paintBarChart(QPainter &painter, const QRectF &bounds, const BarChartData &data);
void paintPieChart(QPainter &painter, const QRectF &bounds, const PieChartData &data);

// The spots a pointer at `position` touches: per line, the spot nearest on x within the touch
// distance (gaps never), in line order.
[[nodiscard]] std::vector<ChartTouchedSpot> lineTouchedSpots(const LineChartData &data,
    const QRectF &bounds, const QPointF &position);
[[nodiscard]] std::optional<std::pair<int, int>> barTouched(const BarChartData &data,
    const QRectF &bounds, const QPointF &position);
[[nodiscard]] std::optional<int> pieTouched(const PieChartData &data, const QRectF &bounds,
    const QPointF &position);

// Descriptions part of the way (t from 0 to 1) from `from` to `to`; shapes that do not match
// take `to` as it is.
[[nodiscard]] LineChartData lerpLineChart(const LineChartData &from, const LineChartData &to, double t);
[[nodiscard]] BarChartData lerpBarChart(const BarChartData &from, const BarChartData &to, double t);
[[nodiscard]] PieChartData lerpPieChart(const PieChartData &from, const PieChartData &to, double t);

} // namespace velto::platform::charts
