#pragma once
// Chart descriptions: what a line, bar or pie chart shows, as plain values. A chart widget paints
// a description with QPainter, animates from the previous one and reports touches through the
// description's touch callback. Coordinates are in data units; the painter maps them to pixels.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QVector>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace velto::platform::charts {

// A point of a line; a NaN y marks a gap (the line breaks there).
struct ChartSpot
{
    double x = 0;
    double y = 0;
    [[nodiscard]] bool isGap() const { return std::isnan(y) || std::isnan(x); }
    static ChartSpot gap(double x) { return {x, std::numeric_limits<double>::quiet_NaN()}; }
};

struct LineBarData
{
    std::vector<ChartSpot> spots;
    QColor color;
    double width = 2;
    bool curved = false;
    // How far control points reach toward the neighbours (0 = straight, 1 = loose).
    double smoothness = 0.35;
    // Keeps curves from swinging past their points: the tangent at a point goes flat on an axis
    // when a neighbour is within the threshold (pixels) on that axis or the point is an extremum.
    bool preventOvershoot = false;
    double overshootThreshold = 10;
    bool showDots = false;
    // Area between the line and the bottom of the chart.
    std::optional<QColor> areaColor;
    // The area fades from `areaColor` at the top of the plot to transparent at its bottom.
    bool areaFade = false;
    // Spot indexes that show the selection indicator.
    std::vector<int> indicators;
};

// One run of tooltip text: its own font and colour. "\n" inside a text breaks the line.
struct ChartTextSpan
{
    QString text;
    QFont font;
    QColor color;
};

struct ChartTooltipItem
{
    std::vector<ChartTextSpan> spans;
};

// A spot under the pointer or picked for the tooltip: its line (or group) and index.
struct ChartTouchedSpot
{
    int bar = 0;
    int spot = 0;
    double x = 0;
    double y = 0;
    bool operator==(const ChartTouchedSpot &) const = default;
};

struct ChartTooltipStyle
{
    QColor background = Qt::white;
    QColor border = Qt::lightGray;
    double borderWidth = 1;
    double radius = 8;
    double paddingX = 12;
    double paddingY = 8;
    // Gap between the tooltip and the spot it points at.
    double margin = 16;
    double maxContentWidth = 220;
    bool fitInsideHorizontally = true;
    bool fitInsideVertically = true;
    bool rightToLeft = false;
    // Builds the tooltip items of the touched spots (one item per spot, in the given order).
    std::function<std::vector<ChartTooltipItem>(const std::vector<ChartTouchedSpot> &)> items;
};

struct ChartAxisTitles
{
    bool show = false;
    // Width (left/right) or height (bottom/top) reserved for the titles.
    double reserved = 0;
    // Distance between candidate values; 0 picks one per whole unit.
    double interval = 1;
    // Text of the title at a value; empty draws nothing.
    std::function<QString(double value)> text;
    QFont font;
    QColor color;
    // Gap between the titles and the plot.
    double space = 8;
    // Bottom titles only: turned by this many degrees about their end, which sits under the
    // value (negative turns them anticlockwise, rising to the left of it); 0 draws them level.
    double angle = 0;
};

struct ChartGrid
{
    bool horizontal = true;
    bool vertical = false;
    double horizontalInterval = 1;
    QColor color = Qt::lightGray;
    double width = 1;
    QVector<qreal> dash;
};

enum class ChartPointer { Mouse, Touch, Pen, Other };

enum class ChartTouchKind {
    Hover,
    Exit,
    TapDown,
    TapUp,
    LongPressStart,
    LongPressMove,
    LongPressEnd,
    PanStart,
    PanUpdate,
    PanEnd,
};

struct ChartTouchEvent
{
    ChartTouchKind kind = ChartTouchKind::Hover;
    ChartPointer pointer = ChartPointer::Mouse;
    QPointF position;
};

struct LineChartData
{
    std::vector<LineBarData> lines;
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;
    ChartGrid grid;
    ChartAxisTitles leftTitles;
    ChartAxisTitles rightTitles;
    ChartAxisTitles bottomTitles;
    bool border = false;
    QColor borderColor = Qt::lightGray;
    ChartTooltipStyle tooltip;
    // Spots whose tooltip is forced on (one tooltip holding them all); empty shows none.
    std::vector<ChartTouchedSpot> showingTooltip;
    // Indicator under a selected spot: a vertical rule and a dot.
    QColor indicatorLine = Qt::gray;
    double indicatorLineWidth = 1;
    double indicatorDotRadius = 3.5;
    QColor indicatorDotStroke = Qt::white;
    double indicatorDotStrokeWidth = 2;
    // Largest distance (pixels, on x) at which a touch picks a spot; infinity picks the nearest.
    double touchDistance = 10;
    std::function<void(const ChartTouchEvent &, const std::vector<ChartTouchedSpot> &)> onTouch;
};

struct BarRodData
{
    double fromY = 0;
    double toY = 0;
    QColor color;
    double width = 12;
    double radius = 4;
    // Rounded at the value's end only, square where the rod starts.
    bool squareBase = false;
};

struct BarGroupData
{
    double x = 0;
    std::vector<BarRodData> rods;
    double barsSpace = 4;
    // Rod indexes whose tooltip is shown.
    std::vector<int> showingTooltip;
};

struct BarChartData
{
    std::vector<BarGroupData> groups;
    double minY = 0;
    double maxY = 1;
    ChartGrid grid;
    ChartAxisTitles leftTitles;
    ChartAxisTitles rightTitles;
    // Titles under the groups: the value passed is the group's position in the list.
    ChartAxisTitles bottomTitles;
    bool border = false;
    QColor borderColor = Qt::lightGray;
    ChartTooltipStyle tooltip;
    // Extra touch width on each side of a rod, and whether touch is bounded by the rod's height.
    double touchExtraWidth = 0;
    bool touchUnboundedVertically = false;
    std::function<void(const ChartTouchEvent &, std::optional<std::pair<int, int>> groupRod)>
        onTouch;
};

struct PieSectionData
{
    double value = 0;
    QColor color;
    // Thickness of the section from the centre hole outwards.
    double radius = 40;
};

struct PieChartData
{
    std::vector<PieSectionData> sections;
    double centerSpaceRadius = 0;
    // Gap (pixels) between neighbouring sections.
    double sectionsSpace = 0;
    // Where drawing starts, in degrees clockwise from three o'clock (-90 is twelve o'clock).
    double startDegreeOffset = -90;
    std::function<void(const ChartTouchEvent &, std::optional<int> section)> onTouch;
};

} // namespace velto::platform::charts
