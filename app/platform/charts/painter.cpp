/*
 * Turns line and bar chart data into QPainter calls, and finds the spot or rod under a position.
 * Drawing and hit testing start from the same plot rectangle and the same data-to-pixel mapping,
 * so a touch lands on what was painted. Lines are flattened run by run, then written straight into
 * a raster image where one is available or stroked through QPainter. Tooltips are split into
 * measured runs, sized, placed and painted in that order. Text measures and scratch point buffers
 * are kept per thread between calls.
 */
#include "platform/charts/painter.h"

#include "platform/charts/kept.h"
#include "platform/charts/painter_text.h"
#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace velto::platform::charts {

namespace {

// Takes the reserved strips of shown titles off the bounds; hidden titles take no room. With
// bounds of 200 by 100 at the origin, 30 reserved on the left, 20 at the bottom and a left font 12
// high, the plot starts at (30, 6) and is 170 by 74. Sizes stop at zero, so bounds smaller than
// the strips give an empty plot and not a negative one.
QRectF plotInside(const QRectF &bounds, const ChartAxisTitles &left, const ChartAxisTitles &right,
                  const ChartAxisTitles &bottom)
{
    const double l = left.show ? left.reserved : 0;
    const double r = right.show ? right.reserved : 0;
    const double b = bottom.show ? bottom.reserved : 0;
    // Value titles are centred on their ticks: half a line of room keeps the top one inside.
    double t = 0;
    for (const ChartAxisTitles *titles : {&left, &right})
        if (titles->show)
            t = std::max(t, QFontMetricsF(titles->font).height() / 2);
    return QRectF(bounds.left() + l, bounds.top() + t, std::max(0.0, bounds.width() - l - r),
                  std::max(0.0, bounds.height() - b - t));
}

// Pixels grow downwards, so minY lands on the plot's bottom and maxY on its top. For a range of 0
// to 10 on a plot from 0 down to 100, 2.5 maps to 75. Values outside the range are not clamped and
// land outside the plot.
double mapY(double minY, double maxY, const QRectF &plot, double y)
{
    const double span = maxY - minY;
    // A flat range has no scale to divide by, so its values sit on the bottom edge.
    return span == 0 ? plot.bottom() : plot.bottom() - (y - minY) / span * plot.height();
}

void paintGrid(QPainter &painter, const QRectF &plot, const ChartGrid &grid, double minY,
               double maxY)
{
    // The interval is a divisor below and the range sets the number of rows, so both must be
    // positive.
    if (!grid.horizontal || grid.horizontalInterval <= 0 || maxY <= minY)
        return;
    QPen pen(grid.color, grid.width);
    // A cosmetic pen keeps its width in device pixels whatever scale the painter carries.
    pen.setCosmetic(true);
    if (!grid.dash.isEmpty())
        pen.setDashPattern(grid.dash);
    painter.setPen(pen);
    // A one-pixel aliased dash is cheaper written than stroked through QPainter's dasher.
    const std::optional<RasterTarget> raster
        = (grid.width == 0 || grid.width == 1) && !painter.testRenderHint(QPainter::Antialiasing)
              ? rasterTarget(painter)
              : std::nullopt;
    // The small addend keeps the last row when the division falls just short: 0.3 / 0.1 comes out
    // slightly under 3 in doubles, and floor alone would give 2 and lose the line at the top.
    const int count = int(std::floor((maxY - minY) / grid.horizontalInterval + 1e-9));
    // The cap bounds the work when the interval is tiny against the range. Rows are computed from
    // the index and not by repeated adding, so rounding errors do not pile up.
    for (int i = 0; i <= count && i < 1000; ++i) {
        // Half a unit past a whole number is the middle of a pixel row when the painter is
        // unscaled: 74.6 becomes 75.5, and the line covers one row instead of straddling two.
        const double y
            = std::round(mapY(minY, maxY, plot, minY + i * grid.horizontalInterval)) + 0.5;
        const QPointF from(plot.left(), y);
        const QPointF to(plot.right(), y);
        // When the raster call returns false the row falls through to drawLine, which uses the pen
        // set above, so that pen has to be ready even when a raster target exists.
        if (raster
            && rasterDashedRow(*raster->image, raster->map(from).x(), raster->map(to).x(),
                               raster->map(from).y(), grid.dash, grid.color, raster->clip))
            continue;
        painter.drawLine(from, to);
    }
}

// Walks the ticks as paintGrid does, so with equal intervals titles and grid rows line up, except
// that grid rows are rounded to pixels. The formatter may be unset, and is checked before the loop
// calls it.
void paintValueTitles(QPainter &painter, const QRectF &bounds, const QRectF &plot,
                      const ChartAxisTitles &titles, bool left, double minY, double maxY)
{
    if (!titles.show || !titles.text || titles.interval <= 0 || maxY <= minY)
        return;
    painter.setFont(titles.font);
    painter.setPen(titles.color);
    const QFontMetricsF metrics(titles.font);
    const int count = int(std::floor((maxY - minY) / titles.interval + 1e-9));
    for (int i = 0; i <= count && i < 1000; ++i) {
        const double value = minY + i * titles.interval;
        const QString text = titles.text(value);
        // An empty string from the formatter leaves that tick without a title.
        if (text.isEmpty())
            continue;
        const double y = mapY(minY, maxY, plot, value);
        const double height = metrics.height();
        // The box fills the strip between the bounds and the plot, less the space, and is centred
        // on the tick. With bounds starting at 0, the plot at 40 and a space of 8, left titles get
        // 0 to 32 and are aligned to end at 32.
        const QRectF box = left ? QRectF(bounds.left(), y - height / 2,
                                         plot.left() - bounds.left() - titles.space, height)
                                : QRectF(plot.right() + titles.space, y - height / 2,
                                         bounds.right() - plot.right() - titles.space, height);
        drawChartText(painter, box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                      text);
    }
}

// What QFontMetricsF measures of a font and its texts. A chart shows the same titles and tooltip
// texts frame after frame, and shaping them again costs more than painting them, so the measures
// are kept per font (a bounded number of fonts and texts).
struct FontMeasures
{
    // The key of the entry: lookups compare whole fonts, so two sizes of one family have separate
    // measures.
    QFont font;
    double height = 0;
    double ascent = 0;
    QHash<QString, double> widths;
};

// The reference points into a vector, and a later call with another font may erase an entry or
// move them when the vector grows. Use it at once, and do not hold it across another call.
FontMeasures &fontMeasures(const QFont &font)
{
    // One cache per thread needs no lock. Entries leave in the order they were added, not by last
    // use: a seventeenth font drops the first one even if it was just read.
    thread_local std::vector<FontMeasures> cache;
    return keptEntry(
        cache, 16, [&](const FontMeasures &fonts) { return fonts.font == font; },
        [&] {
            const QFontMetricsF metrics(font);
            return FontMeasures{font, metrics.height(), metrics.ascent(), {}};
        });
}

// QFontMetricsF's height and ascent of a font, kept with its widths.
double fontHeight(const QFont &font)
{
    return fontMeasures(font).height;
}

double fontAscent(const QFont &font)
{
    return fontMeasures(font).ascent;
}

// The advance of `text` in `font`, as QFontMetricsF measures it.
double textAdvance(const QFont &font, const QString &text)
{
    // Empty text is answered before the cache is touched. This is a common case, as tooltip runs
    // without white space around them ask for two empty gaps.
    if (text.isEmpty())
        return 0;
    // The measuring lambda builds its own QFontMetricsF and does not go back through fontMeasures,
    // so the width table it is called for cannot move while the new value is inserted.
    return keptText(fontMeasures(font).widths, 4096, text,
                    [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

// The caller sets the font and pen first and passes metrics of that same font; they are made once
// for the whole axis. The width comes from the kept measures instead.
void paintBottomTitle(QPainter &painter, const QFontMetricsF &metrics, const QRectF &bounds,
                      const QRectF &plot, const ChartAxisTitles &titles, double x, double value)
{
    const QString text = titles.text(value);
    if (text.isEmpty())
        return;
    const double width = textAdvance(titles.font, text);
    if (titles.angle != 0) {
        painter.save();
        // The origin moves to the tick just below the plot and the text is drawn from minus its
        // width, so its end meets the tick. At an angle of -45 it climbs from the lower left up to
        // the tick. Angled titles are not held inside the bounds.
        painter.translate(x, plot.bottom() + titles.space);
        painter.rotate(titles.angle);
        drawChartText(painter, QPointF(-width, metrics.ascent()), text);
        painter.restore();
        return;
    }
    // An upright title is centred on its tick, then pushed inside the bounds: in bounds 0 to 200,
    // a title 40 wide at x 195 starts at 160 and not 175. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires; a title wider than the bounds starts
    // at their left edge.
    const double left
        = std::clamp(x - width / 2, bounds.left(), std::max(bounds.left(), bounds.right() - width));
    drawChartText(painter, QPointF(left, plot.bottom() + titles.space + metrics.ascent()), text);
}

// A run of tooltip text with the white space around it taken out as measured gaps: where
// spaces land depends on the bidi direction they are drawn in (a right-to-left run puts trailing
// spaces on its far side, away from what follows it), so gaps are laid out, never drawn.
struct TooltipRun
{
    QString text;
    QFont font;
    QColor color;
    // Widths of the white space in reading order: before is passed first, which is on the right of
    // the text in a right-to-left tooltip.
    double before = 0;
    double after = 0;

    [[nodiscard]] double textWidth() const { return textAdvance(font, text); }
    [[nodiscard]] double width() const { return before + textWidth() + after; }
};

// Cuts a part into leading gap, text and trailing gap: two spaces, "ab" and one space give start 2
// and end 4. For a part of white space alone the second loop stops at start, so the whole width
// goes to before, after is zero, and nothing is counted twice.
TooltipRun tooltipRun(const QString &part, const QFont &font, const QColor &color)
{
    qsizetype start = 0;
    while (start < part.size() && part.at(start).isSpace())
        ++start;
    qsizetype end = part.size();
    while (end > start && part.at(end - 1).isSpace())
        --end;
    TooltipRun run{part.mid(start, end - start), font, color};
    run.before = textAdvance(font, part.left(start));
    run.after = textAdvance(font, part.mid(end));
    return run;
}

// Lines of runs: each item's spans, split on "\n".
std::vector<std::vector<TooltipRun>> tooltipLines(const std::vector<ChartTooltipItem> &items)
{
    std::vector<std::vector<TooltipRun>> lines;
    for (const ChartTooltipItem &item : items) {
        // An item opens a new line even when it has no spans, while spans within an item continue
        // the current line. Spans "a" and "b\nc" give a line with a and b, then one with c. Empty
        // parts add no run, so "a\n\nb" keeps an empty line in the middle.
        lines.emplace_back();
        for (const ChartTextSpan &span : item.spans) {
            const QStringList parts = span.text.split('\n');
            for (int p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    lines.emplace_back();
                if (!parts[p].isEmpty())
                    lines.back().push_back(tooltipRun(parts[p], span.font, span.color));
            }
        }
    }
    return lines;
}

double lineHeight(const std::vector<TooltipRun> &line)
{
    double height = 0;
    for (const TooltipRun &run : line)
        height = std::max(height, fontHeight(run.font));
    // A line without runs has no font to ask, so it gets a fixed height and still shows as a blank
    // row.
    return height > 0 ? height : 14;
}

QSizeF tooltipLinesSize(const ChartTooltipStyle &style,
                        const std::vector<std::vector<TooltipRun>> &lines)
{
    double width = 0;
    double height = 0;
    for (const auto &line : lines) {
        double lineWidth = 0;
        for (const TooltipRun &run : line)
            lineWidth += run.width();
        width = std::max(width, lineWidth);
        height += lineHeight(line);
    }
    // Only the width is capped. Long lines are not wrapped, so the height stays the sum of the
    // lines, and paintTooltip shortens what does not fit.
    return QSizeF(std::min(width, style.maxContentWidth), height);
}

// An antialiased rounded rectangle (a circle when square with half its side as radius) filled
// and outlined: into a raster image by our rasteriser (the selection's dots and the tooltip's box
// cost more through QPainter's stroker than the rest of the selection together), else by QPainter.
void paintRoundedRect(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
                      const QColor &border, double borderWidth, bool circle)
{
    // The raster path is taken only with a visible border, antialiasing on and a radius that fits
    // the shorter side. It does not look at circle, because a radius of half the side already
    // gives one.
    if (const std::optional<RasterTarget> raster = rasterTarget(painter);
        raster && borderWidth > 0 && painter.testRenderHint(QPainter::Antialiasing)
        && 2 * radius <= std::min(rect.width(), rect.height())) {
        rasterRoundedRect(
            *raster->image, QRectF(raster->map(rect.topLeft()), raster->map(rect.bottomRight())),
            radius * raster->scale, fill, border, borderWidth * raster->scale, raster->clip);
        return;
    }
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    if (circle)
        painter.drawEllipse(rect);
    else
        painter.drawRoundedRect(rect, radius, radius);
}

void paintTooltip(QPainter &painter, const ChartTooltipStyle &style,
                  const std::vector<ChartTooltipItem> &items, const QPointF &anchor,
                  const QRectF &bounds)
{
    if (items.empty())
        return;
    // The same lines serve for measuring and painting, so the box fits exactly the runs drawn into
    // it.
    const auto lines = tooltipLines(items);
    const QSizeF content = tooltipLinesSize(style, lines);
    const QRectF box = tooltipRect(style, content, anchor, bounds);
    painter.save();
    // Must come before the box is painted: paintRoundedRect tests this hint to choose its path.
    painter.setRenderHint(QPainter::Antialiasing);
    // Text inside a run reads in the tooltip's direction, whatever the painter came with.
    painter.setLayoutDirection(style.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // An outline is centred on its path, so the half-unit inset keeps a border one unit wide
    // inside the box.
    paintRoundedRect(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.background,
                     style.border, style.borderWidth, false);
    double y = box.top() + style.paddingY;
    const double maxWidth = content.width();
    // The loop below is written once for both directions: x starts at the reading edge and moves
    // by sign times each advance, while used grows as a plain positive sum.
    const double sign = style.rightToLeft ? -1 : 1;
    for (const auto &line : lines) {
        const double height = lineHeight(line);
        // Runs of different fonts share one baseline, set by the largest ascent in the line.
        double ascent = 0;
        for (const TooltipRun &run : line)
            ascent = std::max(ascent, fontAscent(run.font));
        double x = style.rightToLeft ? box.right() - style.paddingX : box.left() + style.paddingX;
        double used = 0;
        for (const TooltipRun &run : line) {
            x += sign * run.before;
            used += run.before;
            QString text = run.text;
            double width = run.textWidth();
            // With 100 to fill, 80 used and a run 50 wide, the text is elided to 20. The width is
            // measured again afterwards so that the next run starts where the shortened text ends.
            // Once the room is spent, the max keeps later runs from asking for a negative width.
            if (used + width > maxWidth) {
                const QFontMetricsF metrics(run.font);
                text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, maxWidth - used));
                width = metrics.horizontalAdvance(text);
            }
            if (!text.isEmpty()) {
                painter.setFont(run.font);
                painter.setPen(run.color);
                // Text is placed by its left edge, but in a right-to-left line x is the run's
                // right edge, so the width comes off first.
                const double left = style.rightToLeft ? x - width : x;
                drawChartText(painter, QPointF(left, y + ascent), text);
            }
            x += sign * (width + run.after);
            used += width + run.after;
        }
        y += height;
    }
    painter.restore();
}

// The horizontal counterpart of mapY: minX lands on the left edge, and a range of zero width puts
// its values there too.
double spanX(double minX, double maxX, const QRectF &plot, double x)
{
    const double span = maxX - minX;
    return span == 0 ? plot.left() : plot.left() + (x - minX) / span * plot.width();
}

} // namespace

QRectF linePlotRect(const LineChartData &data, const QRectF &bounds)
{
    return plotInside(bounds, data.leftTitles, data.rightTitles, data.bottomTitles);
}

QRectF barPlotRect(const BarChartData &data, const QRectF &bounds)
{
    return plotInside(bounds, data.leftTitles, data.rightTitles, data.bottomTitles);
}

// Line points, dots, indicators, the tooltip anchor and touch lookup all go through this mapping;
// a change here moves them together.
QPointF linePixel(const LineChartData &data, const QRectF &plot, double x, double y)
{
    return QPointF(spanX(data.minX, data.maxX, plot, x), mapY(data.minY, data.maxY, plot, y));
}

QSizeF tooltipContentSize(const ChartTooltipStyle &style,
                          const std::vector<ChartTooltipItem> &items)
{
    return tooltipLinesSize(style, tooltipLines(items));
}

// Centres the box over the anchor, with its lower edge a margin above it. For an anchor at (100,
// 80), content of 60 by 20, padding of 10 and 5 and a margin of 8, the box is 80 by 30 with its
// corner at (60, 42).
QRectF tooltipRect(const ChartTooltipStyle &style, const QSizeF &content, const QPointF &anchor,
                   const QRectF &bounds)
{
    const double width = content.width() + 2 * style.paddingX;
    const double height = content.height() + 2 * style.paddingY;
    double left = anchor.x() - width / 2;
    double top = anchor.y() - style.margin - height;
    if (style.fitInsideHorizontally)
        left = std::clamp(left, bounds.left(), std::max(bounds.left(), bounds.right() - width));
    // Near the top of the bounds this moves the box down, where it may cover the anchor. As with
    // the horizontal limit, a box larger than the bounds keeps its near edge inside and runs over
    // the far one.
    if (style.fitInsideVertically)
        top = std::clamp(top, bounds.top(), std::max(bounds.top(), bounds.bottom() - height));
    // Never above the chart area.
    top = std::max(top, bounds.top());
    return QRectF(left, top, width, height);
}

// Chooses among three routes: plain points for a sparse straight line, decimated points for a
// dense run, and smoothing for a curved run that lost no points.
void lineRunPolygonInto(QPolygonF &polygon, const LineChartData &data, const QRectF &plot,
                        const LineBarData &line, const std::vector<ChartSpot> &run)
{
    // Clearing keeps the capacity, so repeated runs stop allocating once the largest has been
    // seen.
    thread_local std::vector<QPointF> points;
    points.clear();
    points.reserve(run.size());
    for (const ChartSpot &spot : run)
        points.push_back(linePixel(data, plot, spot.x, spot.y));
    // Decimation keeps every point unless some column holds three or more, which is rare for
    // a chart not denser than its pixels; looking for one first saves a copy of each run.
    bool dense = false;
    // Looks for three neighbouring points in one pixel column: x of 10.1, 10.4 and 10.9 is dense,
    // 10.1, 10.9 and 11.2 is not. Runs of fewer than three points skip the loop.
    for (std::size_t i = 2; i < points.size() && !dense; ++i)
        dense = std::floor(points[i].x()) == std::floor(points[i - 2].x())
                && std::floor(points[i - 1].x()) == std::floor(points[i].x());
    if (!dense && !line.curved) {
        smoothLinePolygonInto(polygon, points, 0, false, 0);
        return;
    }
    if (dense) {
        const std::vector<QPointF> kept = decimateToPixels(points);
        // A bend inside one pixel column is not drawn, so dense runs go straight between the
        // kept points.
        if (kept.size() < points.size() || !line.curved) {
            // Reached by a curved line only when decimation dropped something. If it kept every
            // point, the curve is still smoothed from the full set below.
            smoothLinePolygonInto(polygon, kept, 0, false, 0);
            return;
        }
    }
    smoothLinePolygonInto(polygon, points, line.smoothness, line.preventOvershoot,
                          line.overshootThreshold);
}

QPolygonF lineRunPolygon(const LineChartData &data, const QRectF &plot, const LineBarData &line,
                         const std::vector<ChartSpot> &run)
{
    QPolygonF polygon;
    lineRunPolygonInto(polygon, data, plot, line, run);
    return polygon;
}

namespace {

// Qt rasterizes a long antialiased outline in one piece slowly (its cell pool overflows and it
// starts over with a larger one), so long polylines are stroked in pieces of this many segments.
constexpr qsizetype kPieceSegments = 16;

// The area under a polyline down to `bottom`, as one aliased polygon (strips of it cost more in
// calls than they save).
void fillAreaUnder(QPainter &painter, const QPolygonF &polygon, double bottom)
{
    // Adds the two lower corners, last point first, so the outline goes round without crossing
    // itself. A line from (0, 10) to (50, 5) over a bottom of 100 gains (50, 100) and (0, 100).
    // The polygon must not be empty, as its ends are read.
    QPolygonF area = polygon;
    area.append(QPointF(polygon.back().x(), bottom));
    area.append(QPointF(polygon.front().x(), bottom));
    painter.drawPolygon(area);
}

// Strokes a polyline piece by piece; round caps make the seams look like round joins, so only
// opaque pens are cut (a translucent seam would show twice).
void strokePolyline(QPainter &painter, const QPolygonF &polygon, const QColor &color)
{
    if (color.alpha() < 255 || polygon.size() <= kPieceSegments + 1) {
        painter.drawPolyline(polygon);
        return;
    }
    // Neighbouring pieces share a point, so no segment is lost: 40 points are drawn as 0 to 16, 16
    // to 32 and 32 to 39. The condition needs a point after from, so 33 points end after two
    // pieces and leave no single-point one.
    for (qsizetype from = 0; from + 1 < polygon.size(); from += kPieceSegments)
        painter.drawPolyline(polygon.constData() + from,
                             int(std::min(kPieceSegments + 1, polygon.size() - from)));
}

} // namespace

// Paints from back to front: grid, border, the lines in data order with their areas and dots, then
// titles. Indicators and the tooltip belong to paintLineChartSelection, which has to come after it
// to lie on top.
void paintLineChartLayer(QPainter &painter, const QRectF &bounds, const LineChartData &data)
{
    const QRectF plot = linePlotRect(data, bounds);
    painter.save();
    // Grid rows stay crisp without antialiasing, and paintGrid takes its raster shortcut only
    // while the hint is off.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintGrid(painter, plot, data.grid, data.minY, data.maxY);
    painter.setRenderHint(QPainter::Antialiasing);
    if (data.border) {
        painter.setPen(QPen(data.borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(plot);
    }
    // Into a raster image we fill and stroke the lines ourselves (see raster.h); elsewhere, or
    // for a line that turns back on x, QPainter does.
    const std::optional<RasterTarget> raster = rasterTarget(painter);
    for (const LineBarData &line : data.lines) {
        QPen pen(line.color, line.width);
        pen.setCapStyle(Qt::RoundCap);
        // The flattened curve turns by a hair at each vertex: a bevel looks the same as a round
        // join there at a fraction of the cost.
        pen.setJoinStyle(line.curved ? Qt::BevelJoin : Qt::RoundJoin);
        const auto paintRun = [&](const std::vector<ChartSpot> &run) {
            // Flattened into memory kept from the last run, line and frame.
            thread_local QPolygonF flattened;
            lineRunPolygonInto(flattened, data, plot, line, run);
            const QPolygonF &polygon = flattened;
            // Painting at one device pixel per unit (the usual case), the polygon is in pixels.
            const QPolygonF pixels = !raster || raster->identity() ? polygon : raster->map(polygon);
            // A fading area is QPainter's gradient; the raster fill is one colour.
            const bool ours = raster && !line.areaFade && rasterXOrdered(pixels);
            // In both branches the area goes down before the stroke, so the line covers the area's
            // upper edge.
            if (ours) {
                if (line.areaColor)
                    rasterFillUnder(*raster->image, pixels,
                                    raster->map(QPointF(0, plot.bottom())).y(), *line.areaColor,
                                    raster->clip);
                rasterStroke(*raster->image, pixels, line.width * raster->scale, line.color,
                             raster->clip);
            } else if (line.areaColor && polygon.size() > 1) {
                // The line's own stroke covers the area's top edge, so the fill needs no
                // antialiasing.
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(Qt::NoPen);
                if (line.areaFade) {
                    // The fade spans the plot and not the line's height: an area whose top is
                    // halfway down the plot starts at about half of its opacity.
                    QLinearGradient fade(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
                    QColor clear = *line.areaColor;
                    clear.setAlpha(0);
                    fade.setColorAt(0, *line.areaColor);
                    fade.setColorAt(1, clear);
                    painter.setBrush(fade);
                } else {
                    painter.setBrush(*line.areaColor);
                }
                fillAreaUnder(painter, polygon, plot.bottom());
                painter.setRenderHint(QPainter::Antialiasing);
            }
            if (!ours) {
                painter.setBrush(Qt::NoBrush);
                // Set again for each run, since the area fill and the dots both leave the painter
                // without a pen.
                painter.setPen(pen);
                strokePolyline(painter, polygon, line.color);
            }
            if (line.showDots) {
                painter.setBrush(line.color);
                painter.setPen(Qt::NoPen);
                for (const ChartSpot &spot : run)
                    painter.drawEllipse(linePixel(data, plot, spot.x, spot.y), line.width + 1,
                                        line.width + 1);
            }
        };
        // Most lines have no gaps: their one run is their spots, not a copy of them.
        if (std::none_of(line.spots.begin(), line.spots.end(),
                         [](const ChartSpot &spot) { return spot.isGap(); })) {
            // none_of is also true for an empty list, so a line without spots arrives here and
            // must be skipped before its points are read.
            if (!line.spots.empty())
                paintRun(line.spots);
        } else {
            for (const auto &run : lineRuns(line.spots))
                paintRun(run);
        }
    }
    paintValueTitles(painter, bounds, plot, data.leftTitles, true, data.minY, data.maxY);
    paintValueTitles(painter, bounds, plot, data.rightTitles, false, data.minY, data.maxY);
    if (data.bottomTitles.show && data.bottomTitles.text) {
        painter.setFont(data.bottomTitles.font);
        painter.setPen(data.bottomTitles.color);
        const QFontMetricsF metrics(data.bottomTitles.font);
        // Unlike value titles, which are left out without a positive interval, bottom titles fall
        // back to steps of one.
        const double step = data.bottomTitles.interval > 0 ? data.bottomTitles.interval : 1;
        // A zero x range gives a count of 0 and so one title at the left edge; a reversed range
        // gives a negative count and none.
        const int count = int(std::floor((data.maxX - data.minX) / step + 1e-9));
        for (int i = 0; i <= count && i < 100000; ++i) {
            const double value = data.minX + i * step;
            paintBottomTitle(painter, metrics, bounds, plot, data.bottomTitles,
                             spanX(data.minX, data.maxX, plot, value), value);
        }
    }
    painter.restore();
}

// Needs the same bounds and data as the layer, since it works out the plot again. Rules for every
// line come first and dots in a second pass, so one line's rule does not run over another's dot.
void paintLineChartSelection(QPainter &painter, const QRectF &bounds, const LineChartData &data)
{
    const QRectF plot = linePlotRect(data, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Selection indicators: a rule down to the axis and a ringed dot.
    for (const LineBarData &line : data.lines) {
        for (const int index : line.indicators) {
            // Indexes outside the spots, or pointing at a gap, are passed over, so a selection may
            // outlive a change of data without reading past the end.
            if (index < 0 || index >= int(line.spots.size())
                || line.spots[std::size_t(index)].isGap())
                continue;
            const ChartSpot &spot = line.spots[std::size_t(index)];
            const QPointF point = linePixel(data, plot, spot.x, spot.y);
            // A square-capped rule is the rectangle around it, rasterised with the dots.
            const double width = data.indicatorLineWidth;
            const std::optional<RasterTarget> raster = rasterTarget(painter);
            if (raster && width > 0 && point.y() != plot.bottom()) {
                // The rule is widened by half its width on the sides and extended as much at both
                // ends, as a square cap would do. A width of 2 from y 20 down to 100 at x 50 fills
                // 49 to 51 by 19 to 101. A rule of no length goes to QPainter instead.
                const QRectF rule(
                    QPointF(point.x() - width / 2, std::min(point.y(), plot.bottom()) - width / 2),
                    QPointF(point.x() + width / 2, std::max(point.y(), plot.bottom()) + width / 2));
                rasterRoundedRect(
                    *raster->image,
                    QRectF(raster->map(rule.topLeft()), raster->map(rule.bottomRight())), 0,
                    data.indicatorLine, Qt::transparent, 0, raster->clip);
                continue;
            }
            painter.setPen(QPen(data.indicatorLine, width));
            painter.drawLine(QPointF(point.x(), plot.bottom()), point);
        }
    }
    for (const LineBarData &line : data.lines) {
        for (const int index : line.indicators) {
            if (index < 0 || index >= int(line.spots.size())
                || line.spots[std::size_t(index)].isGap())
                continue;
            const ChartSpot &spot = line.spots[std::size_t(index)];
            const QPointF centre = linePixel(data, plot, spot.x, spot.y);
            const double radius = data.indicatorDotRadius;
            paintRoundedRect(
                painter, QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)),
                radius, line.color, data.indicatorDotStroke, data.indicatorDotStrokeWidth, true);
        }
    }
    if (!data.showingTooltip.empty() && data.tooltip.items) {
        // The tooltip stands over the highest touched spot, at the x of the first one. Starting
        // from the bottom edge keeps the anchor from dropping below the plot; the y of 0 passed
        // for x is not used.
        double top = plot.bottom();
        for (const ChartTouchedSpot &spot : data.showingTooltip)
            top = std::min(top, linePixel(data, plot, spot.x, spot.y).y());
        const double x = linePixel(data, plot, data.showingTooltip.front().x, 0).x();
        paintTooltip(painter, data.tooltip, data.tooltip.items(data.showingTooltip),
                     QPointF(x, top), bounds);
    }
    painter.restore();
}

void paintLineChart(QPainter &painter, const QRectF &bounds, const LineChartData &data)
{
    paintLineChartLayer(painter, bounds, data);
    paintLineChartSelection(painter, bounds, data);
}

namespace {

// A rod's indexes into the data with its rectangle in painter units. Painting and barTouched share
// these, so the indexes hold only for the data they were made from.
struct RodPlace
{
    int group;
    int rod;
    QRectF rect;
};

std::vector<RodPlace> rodPlaces(const BarChartData &data, const QRectF &plot)
{
    std::vector<RodPlace> places;
    const int groups = int(data.groups.size());
    if (groups == 0)
        return places;
    // Groups spread evenly: the space around each group is equal.
    const double slot = plot.width() / groups;
    for (int g = 0; g < groups; ++g) {
        const BarGroupData &group = data.groups[std::size_t(g)];
        double total = 0;
        for (const BarRodData &rod : group.rods)
            total += rod.width;
        total += group.barsSpace * std::max(0, int(group.rods.size()) - 1);
        // Centres the rods in their slot. On a plot 300 wide starting at 0 with three groups, two
        // rods of 10 with 4 between take 24, so the first group's rods start at 38 and 52. The max
        // above keeps a group without rods from counting a negative gap.
        double x = plot.left() + slot * (g + 0.5) - total / 2;
        for (int r = 0; r < int(group.rods.size()); ++r) {
            const BarRodData &rod = group.rods[std::size_t(r)];
            const double y1 = mapY(data.minY, data.maxY, plot, rod.fromY);
            const double y2 = mapY(data.minY, data.maxY, plot, rod.toY);
            // The rectangle is ordered by pixel and not by value, so rods reaching down from fromY
            // keep a positive height.
            places.push_back({g, r, QRectF(x, std::min(y1, y2), rod.width, std::abs(y2 - y1))});
            x += rod.width + group.barsSpace;
        }
    }
    return places;
}

} // namespace

void paintBarChart(QPainter &painter, const QRectF &bounds, const BarChartData &data)
{
    const QRectF plot = barPlotRect(data, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintGrid(painter, plot, data.grid, data.minY, data.maxY);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto places = rodPlaces(data, plot);
    for (const RodPlace &place : places) {
        const BarRodData &rod = data.groups[std::size_t(place.group)].rods[std::size_t(place.rod)];
        QPainterPath path;
        // The radius is held to half the shorter side: a rod 10 wide and 4 high with a radius of 6
        // is rounded by 2.
        const double radius
            = std::min(rod.radius, std::min(place.rect.width(), place.rect.height()) / 2);
        path.addRoundedRect(place.rect, radius, radius);
        if (rod.squareBase && radius > 0) {
            // Square at the end the rod rises from: rounded only at its value's end.
            const bool up = rod.toY >= rod.fromY;
            path.addRect(QRectF(place.rect.left(),
                                up ? place.rect.bottom() - radius : place.rect.top(),
                                place.rect.width(), radius));
            // The added strip overlaps the rounded rectangle. Under the default odd-even rule the
            // overlap would become a hole; winding fills both as one shape.
            path.setFillRule(Qt::WindingFill);
        }
        painter.fillPath(path, rod.color);
    }
    paintValueTitles(painter, bounds, plot, data.leftTitles, true, data.minY, data.maxY);
    paintValueTitles(painter, bounds, plot, data.rightTitles, false, data.minY, data.maxY);
    if (data.bottomTitles.show && data.bottomTitles.text) {
        painter.setFont(data.bottomTitles.font);
        painter.setPen(data.bottomTitles.color);
        const QFontMetricsF metrics(data.bottomTitles.font);
        const double slot = data.groups.empty() ? 0 : plot.width() / double(data.groups.size());
        // Bar titles are formatted from the group's index and not from its x, and are centred on
        // the slot that rodPlaces uses.
        for (std::size_t g = 0; g < data.groups.size(); ++g)
            paintBottomTitle(painter, metrics, bounds, plot, data.bottomTitles,
                             plot.left() + slot * (g + 0.5), double(g));
    }
    // Tooltips wait until the rods and titles are painted, so no later rod covers them. The anchor
    // is the rectangle's upper edge, whichever way the rod points.
    if (data.tooltip.items) {
        for (const RodPlace &place : places) {
            const auto &showing = data.groups[std::size_t(place.group)].showingTooltip;
            if (std::find(showing.begin(), showing.end(), place.rod) == showing.end())
                continue;
            const BarRodData &rod
                = data.groups[std::size_t(place.group)].rods[std::size_t(place.rod)];
            paintTooltip(painter, data.tooltip,
                         data.tooltip.items({{place.group, place.rod,
                                              data.groups[std::size_t(place.group)].x, rod.toY}}),
                         QPointF(place.rect.center().x(), place.rect.top()), bounds);
        }
    }
    painter.restore();
}

// Gives at most one spot per line, the nearest by horizontal distance; the height of the position
// plays no part. Results follow the order of the lines, so the first one sets the tooltip's x.
std::vector<ChartTouchedSpot> lineTouchedSpots(const LineChartData &data, const QRectF &bounds,
                                               const QPointF &position)
{
    std::vector<ChartTouchedSpot> touched;
    const QRectF plot = linePlotRect(data, bounds);
    for (int l = 0; l < int(data.lines.size()); ++l) {
        const LineBarData &line = data.lines[std::size_t(l)];
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int s = 0; s < int(line.spots.size()); ++s) {
            const ChartSpot &spot = line.spots[std::size_t(s)];
            if (spot.isGap())
                continue;
            const double distance
                = std::abs(linePixel(data, plot, spot.x, spot.y).x() - position.x());
            // The strict comparison keeps the earlier spot on a tie: at x 15, between spots at 10
            // and 20, the one at 10 wins.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = s;
            }
        }
        // The limit itself still counts as touched. A line with no spots, or with gaps alone,
        // leaves best at -1 and adds nothing.
        if (best >= 0 && bestDistance <= data.touchDistance) {
            const ChartSpot &spot = line.spots[std::size_t(best)];
            touched.push_back({l, best, spot.x, spot.y});
        }
    }
    return touched;
}

// Returns the group and rod index of the first match in painting order. The extra width can make
// neighbours overlap: with 4 added, rods at 38 to 48 and 52 to 62 both cover x 50, and the first
// one is returned.
std::optional<std::pair<int, int>> barTouched(const BarChartData &data, const QRectF &bounds,
                                              const QPointF &position)
{
    const QRectF plot = barPlotRect(data, bounds);
    for (const RodPlace &place : rodPlaces(data, plot)) {
        QRectF area = place.rect.adjusted(-data.touchExtraWidth, 0, data.touchExtraWidth, 0);
        // Stretching the area far past both ends makes the whole column answer, including a rod of
        // zero height, which has no inside to hit otherwise.
        if (data.touchUnboundedVertically) {
            area.setTop(-1e9);
            area.setBottom(1e9);
        }
        if (area.contains(position))
            return std::make_pair(place.group, place.rod);
    }
    return std::nullopt;
}

} // namespace velto::platform::charts
