/*
 * Draws a scatter chart whose coordinates all come from one mapping. setData sorts the points by
 * class, derives both axis ranges from the points and the split values, and drops the cached tick
 * texts and outlines. place then turns data values into widget pixels for the outlines, the hit
 * test and the tooltip's anchor, while the split lines use the same ranges as fractions. A touch
 * is resolved to a point index and handed to the selection, whose callback repaints the widget.
 * Painting goes from the grid and tick texts through the points and split lines to the tooltip, so
 * the tooltip covers everything else.
 */
#include "kit/chart_scatter.h"

#include "kit/foundation/l10n.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "platform/charts/painter_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using platform::charts::ChartTouchEvent;

namespace {

constexpr double kInsetTop = 10;
constexpr double kInsetBottom = 10;
constexpr double kInsetRight = 20;
constexpr double kTouchReach = 8;

// A range's length, never below 1, so that dividing by it is defined even for the empty range {0,
// 0}. A range of 0 to 0.5 is also measured against 1, which puts its top value halfway along the
// axis.
double span(const std::pair<double, double> &range)
{
    return std::max(range.second - range.first, 1.0);
}

} // namespace

// The factors on r differ by shape: a circle reaches exactly r, a square 0.9 r to each side, and a
// triangle 1.1 r up and sideways but 0.9 r down.
QPainterPath dashShapePath(DashShape shape, const QPointF &centre, double r)
{
    QPainterPath path;
    const double cx = centre.x();
    const double cy = centre.y();
    switch (shape) {
    case DashShape::Star:
        // Ten vertices 36 degrees apart, starting straight up because y grows downwards. Even ones
        // lie on the outer radius and odd ones on the inner: for r = 4.5 that is 5.625 and 2.475
        // pixels.
        for (int i = 0; i < 10; ++i) {
            const double angle = i * M_PI / 5 - M_PI / 2;
            const double reach = (i % 2 == 0 ? 1.25 : 0.55) * r;
            const QPointF vertex(cx + reach * std::cos(angle), cy + reach * std::sin(angle));
            if (i == 0)
                path.moveTo(vertex);
            else
                path.lineTo(vertex);
        }
        path.closeSubpath();
        break;
    case DashShape::Square:
        path.addRect(QRectF(cx - 0.9 * r, cy - 0.9 * r, 1.8 * r, 1.8 * r));
        break;
    case DashShape::Triangle:
        path.moveTo(cx, cy - 1.1 * r);
        path.lineTo(cx + 1.1 * r, cy + 0.9 * r);
        path.lineTo(cx - 1.1 * r, cy + 0.9 * r);
        path.closeSubpath();
        break;
    case DashShape::Circle:
        path.addEllipse(centre, r, r);
        break;
    }
    return path;
}

// Both extremes start at 0, which is how 0 always ends up inside the range and an empty list gives
// {0, 0}. For −30 and 50 without the floor the result is −dashNiceCeil(30) to dashNiceCeil(50).
std::pair<double, double> dashScatterBounds(const std::vector<double> &values, bool zeroFloor)
{
    double max = 0;
    double min = 0;
    for (const double value : values) {
        // A NaN or an infinity would spoil the whole range, so it takes no part in it.
        if (!std::isfinite(value))
            continue;
        max = std::max(max, value);
        min = std::min(min, value);
    }
    const double low = zeroFloor || min >= 0 ? 0 : -dashNiceCeil(-min);
    const double high = max > 0 ? dashNiceCeil(max) : 0;
    return {low, high};
}

DashScatterChart::DashScatterChart(QWidget *parent)
    : ChartView(parent)
    , m_selection([this] { update(); })
{
    // Without tracking, mouse moves arrive only while a button is down, and hovering could not
    // select a point.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMinimumHeight(200);
}

// Points whose kind matches no class are left out here, and the painting code relies on that when
// it indexes m_classes by kind. With two classes, input kinds 1, 0, 1 are stored as input points
// 1, 0, 2, so indexes given to the tooltip function refer to this order and not to the caller's.
void DashScatterChart::setData(std::vector<DashScatterClass> classes,
                               std::vector<DashScatterPoint> points, double splitX, double splitY)
{
    m_classes = std::move(classes);
    // Drawing order: class by class, each class's points in their order.
    m_points.clear();
    m_points.reserve(points.size());
    for (int kind = 0; kind < int(m_classes.size()); ++kind)
        for (const DashScatterPoint &point : points)
            if (point.kind == kind)
                m_points.push_back(point);
    m_splitX = splitX;
    m_splitY = splitY;
    // The split values join the points so that the ranges stretch to them even when the points all
    // lie to one side.
    std::vector<double> xs{splitX};
    std::vector<double> ys{splitY};
    for (const DashScatterPoint &point : m_points) {
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    m_xRange = dashScatterBounds(xs, true);
    m_yRange = dashScatterBounds(ys, false);
    // Both caches depend on the ranges. The outlines must be dropped explicitly, since new data
    // with the same number of points at the same widget size would otherwise pass the check in
    // paintEvent and keep the old shapes.
    m_axisTexts.clear();
    m_shapes.clear();
    update();
}

void DashScatterChart::setAxisLabels(std::function<QString(double)> xLabel,
                                     std::function<QString(double)> yLabel)
{
    m_xLabel = std::move(xLabel);
    m_yLabel = std::move(yLabel);
    m_axisTexts.clear();
    update();
}

void DashScatterChart::setTooltip(std::function<DashScatterTip(int)> tooltip)
{
    m_tooltip = std::move(tooltip);
    update();
}

// The margins come off first, then the room for the axis texts. A 480 × 420 widget gives a plot
// from (64, 10) to (460, 382), 396 wide and 372 high. The maxima keep the sizes from going
// negative in a very small widget.
QRectF DashScatterChart::plotArea() const
{
    const double w = std::max(0.0, width() - kInsetRight);
    const double h = std::max(0.0, height() - kInsetTop - kInsetBottom);
    return QRectF(kLeftAxis, kInsetTop, std::max(0.0, w - kLeftAxis),
                  std::max(0.0, h - kBottomAxis));
}

// y is measured up from the bottom edge because widget coordinates grow downwards. In a 480 × 420
// widget with both ranges 0 to 100, the point (25, 50) lands at (64 + 99, 382 − 186) = (163, 196).
QPointF DashScatterChart::place(double x, double y) const
{
    const QRectF plot = plotArea();
    return QPointF(plot.left() + (x - m_xRange.first) / span(m_xRange) * plot.width(),
                   plot.bottom() - (y - m_yRange.first) / span(m_yRange) * plot.height());
}

std::pair<double, double> DashScatterChart::splitFractions() const
{
    return {(m_splitX - m_xRange.first) / span(m_xRange),
            (m_splitY - m_yRange.first) / span(m_yRange)};
}

std::optional<int> DashScatterChart::pointAt(const QPointF &position) const
{
    std::optional<int> nearest;
    double best = kTouchReach;
    for (int i = 0; i < int(m_points.size()); ++i) {
        const QPointF at = place(m_points[std::size_t(i)].x, m_points[std::size_t(i)].y);
        const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
        // The reach shrinks to the best distance so far. An equal distance replaces the earlier
        // hit, so of two points on the same spot the later one wins, which is also the one painted
        // on top.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void DashScatterChart::touch(const ChartTouchEvent &event)
{
    m_selection.touch(event, pointAt(event.position));
}

void DashScatterChart::paintAxes(QPainter &painter, const QRectF &plot)
{
    const auto &colors = design::VeltoColors::of(this);
    // One-pixel dashes on whole pixels: aliased, as the cosmetic pen draws them.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen grid(colors.divider, 0);
    grid.setDashPattern({3, 3});
    painter.setPen(grid);
    for (int k = 0; k <= 4; ++k) {
        const double y = std::round(plot.bottom() - k * plot.height() / 4);
        const double x = std::round(plot.left() + k * plot.width() / 4);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.restore();
    painter.setFont(opsAxisFont());
    painter.setPen(colors.textMuted);
    const std::vector<AxisText> &texts = axisTexts();
    for (int k = 0; k <= 4; ++k) {
        // Labels repeat frame after frame: drawn from glyphs shaped once.
        const double y = plot.bottom() - k * plot.height() / 4;
        // The first five texts belong to the y axis and the next five to the x axis, bottom to top
        // and left to right. Each y text is right-aligned to end 8 pixels before the plot, in a
        // box centred on its grid line.
        platform::charts::drawChartText(painter, QRectF(0, y - 10, kLeftAxis - 8, 20),
                                        Qt::AlignRight | Qt::AlignVCenter,
                                        texts[std::size_t(k)].text);
        const AxisText &x = texts[std::size_t(5 + k)];
        const double centre = plot.left() + k * plot.width() / 4;
        platform::charts::drawChartText(
            painter, QRectF(centre - x.width / 2, plot.bottom() + 8, x.width + 2, 14),
            Qt::AlignLeft | Qt::AlignVCenter, x.text);
    }
}

// Fills the cache on first use, from a const method, which is why the member is mutable. Whatever
// changes the ranges or the label functions has to clear it. The widths are measured in
// opsAxisFont, the font paintAxes draws with, and the centring of the x texts depends on that
// match.
const std::vector<DashScatterChart::AxisText> &DashScatterChart::axisTexts() const
{
    if (!m_axisTexts.empty())
        return m_axisTexts;
    const QFontMetricsF metrics(opsAxisFont());
    for (int k = 0; k <= 4; ++k) {
        // Five ticks split the span in quarters: a range of 0 to 200 gives 0, 50, 100, 150 and
        // 200. Using span keeps the ticks in step with place, so {0, 0} is labelled from 0 to 1.
        const double yValue = m_yRange.first + k * span(m_yRange) / 4;
        const QString text = dashFigure(m_yLabel ? m_yLabel(yValue) : QString::number(yValue));
        m_axisTexts.push_back({text, metrics.horizontalAdvance(text)});
    }
    for (int k = 0; k <= 4; ++k) {
        const double xValue = m_xRange.first + k * span(m_xRange) / 4;
        const QString text = dashFigure(m_xLabel ? m_xLabel(xValue) : QString::number(xValue));
        m_axisTexts.push_back({text, metrics.horizontalAdvance(text)});
    }
    return m_axisTexts;
}

void DashScatterChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = design::VeltoColors::of(this);
    const QRectF plot = plotArea();
    paintAxes(painter, plot);
    painter.setPen(Qt::NoPen);
    // The outlines are made again only when the points or the size change.
    if (m_shapesFor != size() || m_shapes.size() != m_points.size()) {
        // The outlines hold finished widget coordinates, so a new size makes them all stale. They
        // stay parallel to m_points, one path for each index.
        m_shapes.clear();
        for (const DashScatterPoint &point : m_points)
            m_shapes.push_back(dashShapePath(m_classes[std::size_t(point.kind)].shape,
                                             place(point.x, point.y), kPointRadius));
        m_shapesFor = size();
    }
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        painter.setBrush(m_classes[std::size_t(m_points[i].kind)].color);
        painter.drawPath(m_shapes[i]);
    }
    // The split lines: dashes 4 on 4 off over the plot, from its top and its left.
    const auto [across, up] = splitFractions();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen split(colors.textMuted, 0);
    split.setDashPattern({4, 4});
    painter.setPen(split);
    const double x = std::round(plot.left() + plot.width() * across);
    const double y = std::round(plot.bottom() - plot.height() * up);
    // The lines run past the plot into the margins: the vertical one up to the widget's top edge,
    // the horizontal one across the 20 pixels on the right.
    painter.drawLine(QPointF(x, plot.top() - kInsetTop), QPointF(x, plot.bottom()));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right() + kInsetRight, y));
    painter.restore();
    // setData does not touch the selection, so an index chosen earlier may lie past the end of a
    // shorter list and is checked before use.
    if (const auto selected = m_selection.selected();
        selected && *selected < int(m_points.size()) && m_tooltip)
        paintTooltip(painter, *selected);
}

namespace {

// A run of one line of the tooltip, in its own font and ink.
struct TipRun
{
    QString text;
    QFont font;
    QColor color;
};

} // namespace

void DashScatterChart::paintTooltip(QPainter &painter, int point)
{
    const DashScatterTip tip = m_tooltip(point);
    // A note in `beside` alone does not count as content, since it only accompanies a title.
    if (tip.title.isEmpty() && tip.line.isEmpty() && tip.rows.empty())
        return;
    const auto &colors = design::VeltoColors::of(this);
    const QFont strong = design::DashType::bodyStrong().font();
    const QFont small = design::DashType::small().font();
    const QFont figure = design::DashType::mono().withSize(12).font();
    const QFont strongFigure = design::DashType::monoMedium().withSize(12).font();
    std::vector<std::vector<TipRun>> lines;
    std::vector<TipRun> head{{tip.title, strong, colors.text}};
    if (!tip.beside.isEmpty())
        head.push_back({QStringLiteral(" · ") + tip.beside, small, colors.textMuted});
    lines.push_back(std::move(head));
    if (!tip.line.isEmpty())
        lines.push_back({{tip.line, small, colors.textMuted}});
    for (const DashTipRow &row : tip.rows)
        lines.push_back({{row.label + QStringLiteral("  "), small, colors.textMuted},
                         {dashFigure(row.value), row.strong ? strongFigure : figure, colors.text}});
    // The box is at most 240 wide, of which 16 on each side is padding.
    const double inner = 240 - 32;
    double textWidth = 0;
    double textHeight = 0;
    std::vector<double> heights;
    for (const auto &line : lines) {
        double width = 0;
        double height = 0;
        for (const TipRun &run : line) {
            const QFontMetricsF metrics(run.font);
            width += metrics.horizontalAdvance(run.text);
            height = std::max(height, metrics.height());
        }
        // A line wider than the limit counts as the limit here and is elided when drawn. Heights
        // are kept line by line because runs of different fonts share a line, and the tallest
        // decides.
        textWidth = std::max(textWidth, std::min(inner, width));
        textHeight += height;
        heights.push_back(height);
    }
    const QPointF at = place(m_points[std::size_t(point)].x, m_points[std::size_t(point)].y);
    QRectF box(0, 0, textWidth + 32, textHeight + 16);
    // Centred over the point, kept inside the chart both ways.
    box.moveCenter(QPointF(at.x(), at.y() - box.height() / 2 - 12));
    // The upper bound is held at 0 or more because std::clamp needs its bounds in order, even when
    // the box is wider than the chart.
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
    // With no room above, the box goes 12 pixels below the point instead. A 60 high box for a
    // point at y = 50 would start at −22, so it starts at 62, or higher if it would pass the
    // bottom edge.
    if (box.top() < 0)
        box.moveTop(std::min(at.y() + 12, std::max(0.0, height() - box.height())));
    painter.setPen(QPen(colors.divider, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // Each line's runs from the reading side: the label before its figure in either direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double y = box.top() + 8;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The runs of a line share textWidth in order. In a 208 wide line, a title of 150 leaves
        // 58 for the note, which is elided to fit, and a run with no room left is not drawn.
        double room = textWidth;
        double x = rtl ? box.left() + 16 + textWidth : box.left() + 16;
        for (const TipRun &run : lines[i]) {
            if (room <= 0)
                break;
            const QFontMetricsF metrics(run.font);
            const QString shown = metrics.elidedText(run.text, Qt::ElideRight, room);
            const double advance = std::min(room, metrics.horizontalAdvance(shown));
            // x is the edge where the next run begins: its left edge normally, its right edge when
            // laid out right to left, hence the shift by the advance.
            const QRectF cell(rtl ? x - advance : x, y, advance, heights[i]);
            painter.setFont(run.font);
            painter.setPen(run.color);
            painter.drawText(cell, Qt::AlignVCenter | Qt::TextSingleLine, shown);
            x += rtl ? -advance : advance;
            room -= advance;
        }
        y += heights[i];
    }
}

} // namespace velto::kit
