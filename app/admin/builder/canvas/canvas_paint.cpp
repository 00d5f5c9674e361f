/*
 * Paints one frame of the builder canvas, turning world coordinates into screen pixels with the
 * view's origin and zoom. `paintScene` runs the layers in order, each covering the one before, and
 * reads the same `CanvasScene` in all of them apart from the grid, which gets just the view and
 * size. The grid, links and ports first ask `rasterOf` whether they can write pixels straight into
 * the image behind the painter, and fall back to QPainter when it answers nothing. Card texts come
 * from a `CardTextCache` that the caller owns and passes in, so layouts can outlive a frame.
 */
#include "admin/builder/canvas/canvas_paint.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velto::admin::builder {

namespace {

// Replaces the colour's alpha instead of multiplying it, so a translucent colour loses its own
// transparency here.
QColor alphaOf(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Moves to the view's origin first, then scales. With the view at (100, 50) and zoom 2, world
// point (130, 60) lands on screen at (60, 20).
QPointF screenOf(const QPointF &world, const platform::canvas::View &view)
{
    return {(world.x() - view.x) * view.zoom, (world.y() - view.y) * view.zoom};
}

// Mapping the four control points is enough: the view only shifts and scales, and a cubic curve
// under such a mapping is the cubic of its mapped points.
QPainterPath screenPath(const Curve &curve, const platform::canvas::View &view)
{
    QPainterPath path(screenOf(curve.p1, view));
    path.cubicTo(screenOf(curve.c1, view), screenOf(curve.c2, view), screenOf(curve.p2, view));
    return path;
}

// Fills (and borders, when `borderWidth` > 0) a rounded rectangle given in screen pixels,
// straight into the image when the painter allows it.
void roundedRect(QPainter &painter, const std::optional<platform::charts::RasterTarget> &raster,
                 const QRectF &rect, double radius, const QColor &fill, const QColor &border,
                 double borderWidth)
{
    // Writing into the image bypasses the painter's transform and clip, so the corners are mapped,
    // the radius and border width scaled and the clip passed by hand.
    if (raster) {
        platform::charts::rasterRoundedRect(
            *raster->image, QRectF(raster->map(rect.topLeft()), raster->map(rect.bottomRight())),
            radius * raster->scale, fill, borderWidth > 0 ? border : fill,
            borderWidth * raster->scale, raster->clip);
        return;
    }
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
}

// Tries the two kinds of direct target in turn. An empty result means that the caller has to draw
// with QPainter.
std::optional<platform::charts::RasterTarget> rasterOf(QPainter &painter)
{
    auto raster = platform::charts::rasterTarget(painter);
    if (!raster)
        raster = platform::charts::rasterEngineTarget(painter);
    return raster;
}

// Strokes the path's contours that run left to right (most of a link, and every dash of one)
// straight into the image, the rest with QPainter: its antialiased strokes cost per pixel.
void strokeLink(QPainter &painter, const std::optional<platform::charts::RasterTarget> &raster,
                const QPainterPath &path, double width, const QColor &color)
{
    QPen pen(color, width);
    // QPen's default square cap would lengthen each dash by half the width at both ends: at width
    // 2, a dash of 4 would cover 6 and leave 2 of a gap of 4.
    pen.setCapStyle(Qt::FlatCap);
    if (!raster) {
        painter.strokePath(path, pen);
        return;
    }
    // Collects contours in the painter's own coordinates, not the mapped ones, because
    // `strokePath` applies the painter's transform itself.
    QPainterPath rest;
    for (const QPolygonF &contour : path.toSubpathPolygons()) {
        QPolygonF mapped = raster->map(contour);
        if (platform::charts::rasterXOrdered(mapped)) {
            platform::charts::rasterStroke(*raster->image, mapped, width * raster->scale, color,
                                           raster->clip);
        } else if (!mapped.isEmpty()) {
            // A contour running right to left covers the same pixels when walked backwards, so
            // reversing it lets it take the direct route too. What is ordered in neither
            // direction, such as a curve that doubles back, goes to `rest`.
            std::reverse(mapped.begin(), mapped.end());
            if (platform::charts::rasterXOrdered(mapped))
                platform::charts::rasterStroke(*raster->image, mapped, width * raster->scale, color,
                                               raster->clip);
            else
                rest.addPolygon(contour);
        }
    }
    if (!rest.isEmpty())
        painter.strokePath(rest, pen);
}

} // namespace

// The returned reference points into the hash. A later call may insert and move the entries, and
// `clear()` destroys them, so finish with one text before asking for the next.
const QStaticText &CardTextCache::text(const QString &text, const QFont &font, double width)
{
    // Font, width and text together identify a layout, with the text last so that nothing in it
    // can shift the other fields. Zoom is not part of the key: cards ask for widths in world
    // units, so zooming reuses the same entries.
    const QString key
        = font.key() + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f') + text;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        QStaticText laid(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
        // The default format guesses from the content, so a piece named "<b>Hall</b>" would lose
        // its tags and turn bold.
        laid.setTextFormat(Qt::PlainText); // piece names are plain text
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        it = m_texts.insert(key, laid);
    }
    return *it;
}

QString pieceLabel(const PieceView &view)
{
    QStringList parts;
    // An absent detail or presence becomes an empty string and is dropped like an empty title, so
    // no stray separators appear: "Lamp", "", "Kitchen" and "Online" give "Lamp, Kitchen, Online".
    for (const QString &text : {view.title, view.subtitle, view.detail.value_or(QString()),
                                view.presence ? view.presence->label : QString()})
        if (!text.isEmpty())
            parts.append(text);
    return parts.join(QStringLiteral(", "));
}

// A box at (100, 40) sized 200 × 60 has its port at world (300, 70), which a view at the origin
// with zoom 0.5 puts at (150, 35).
QPointF portCentre(const state::PieceBox &box, const platform::canvas::View &view)
{
    return screenOf({box.x + box.width, box.y + box.height / 2}, view);
}

// Lines lie 50 world units apart. Both loops end because every step moves `50 * zoom` pixels on,
// so the zoom must be positive. The background is not filled here, just used for mixing the line
// colour, so it must already be painted.
void paintGrid(QPainter &painter, const platform::canvas::View &view, const QSizeF &size,
               const QColor &color, const QColor &background)
{
    // The grid lies on the opaque background alone, so its half-transparent colour is mixed
    // beforehand: blending every pixel of a few hundred lines cost more than the cards.
    const QColor line = design::lerpColor(background, QColor(color.rgb()), color.alphaF() * 0.5);
    const double width = size.width(), height = size.height();
    std::vector<double> xs, ys;
    // Starts at the grid line on or just before the view's edge. With `view.x` 130 and zoom 2 that
    // is world 100, giving x = -60, then 40, 140 and so on.
    for (double gx = std::floor(view.x / 50) * 50;; gx += 50) {
        const double x = (gx - view.x) * view.zoom;
        if (x > width)
            break;
        xs.push_back(x);
    }
    for (double gy = std::floor(view.y / 50) * 50;; gy += 50) {
        const double y = (gy - view.y) * view.zoom;
        if (y > height)
            break;
        ys.push_back(y);
    }
    // The rectangles below are not mapped, so this route needs image and painter coordinates to be
    // the same.
    if (const auto raster = rasterOf(painter); raster && raster->identity()) {
        // One-pixel columns and rows, as an aliased cosmetic pen covers them.
        const int w = int(std::ceil(width)), h = int(std::ceil(height));
        // Rounding down picks the pixel column that contains the line: x = 40.7 fills column 40.
        for (double x : xs)
            platform::charts::rasterFillRect(*raster->image, QRect(int(std::floor(x)), 0, 1, h),
                                             line, raster->clip);
        for (double y : ys)
            platform::charts::rasterFillRect(*raster->image, QRect(0, int(std::floor(y)), w, 1),
                                             line, raster->clip);
        return;
    }
    QList<QLineF> lines;
    for (double x : xs)
        lines.append(QLineF(x, 0, x, height));
    for (double y : ys)
        lines.append(QLineF(0, y, width, y));
    painter.save();
    // With antialiasing, a line at a fractional position would smear over two pixels and look
    // paler than its neighbours.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Cosmetic: one pixel whatever the zoom or the painter's scale.
    QPen pen(line, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLines(lines);
    painter.restore();
}

void paintLinks(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors)
{
    const platform::canvas::View &view = scene.view;
    // While a link is being drawn, the existing ones fade so that the new one stands out.
    const double alpha = scene.newLink || scene.linkSource ? 0.35 : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // What lies outside the canvas is not stroked: a link whose samples' bounds miss the visible
    // world (widened by the widest stroke and arrowhead) is skipped. Each link is stroked on its
    // own: one path of hundreds of crossing curves costs the rasteriser far more than its parts.
    const double reach = 8 * linkStrokeWidth({{}, true, 2}, view.zoom, true) / view.zoom;
    // The screen's size in world units: 800 × 600 pixels at zoom 2 show 400 × 300. The margin of 8
    // stroke widths covers the arrowhead, whose far corners lie about 6.9 widths from its tip.
    const QRectF visible
        = QRectF(view.x, view.y, scene.size.width() / view.zoom, scene.size.height() / view.zoom)
              .adjusted(-reach, -reach, reach, reach);
    const QColor accent = alphaOf(colors.primary, alpha);
    const QColor muted = alphaOf(colors.textMuted, alpha);
    painter.setBrush(Qt::NoBrush);
    const auto raster = rasterOf(painter);
    for (const RoutedLink &routed : scene.routes ? *scene.routes : std::vector<RoutedLink>{}) {
        // `intersects` is false for a rectangle without width or height, as the bounds of a
        // perfectly straight horizontal link are. Such a link is drawn when its top-left corner is
        // in view.
        if (!routed.reach.intersects(visible) && !visible.contains(routed.reach.topLeft()))
            continue;
        const bool selected = scene.selectedLink && *scene.selectedLink == routed.link;
        const LineStyle style = lineStyleFor(routed.link.kind);
        const double width = linkStrokeWidth(style, view.zoom, selected);
        const QColor &color = style.accent ? accent : muted;
        QPainterPath path = screenPath(routed.curve, view);
        // Dash lengths grow with the zoom, so a dash of 4 is 2 pixels long at zoom 0.5. The path
        // is cut into dashes before stroking, which gives `strokeLink` short contours to handle
        // one by one.
        if (!style.dash.isEmpty()) {
            QList<double> dash;
            for (double length : style.dash)
                dash.append(length * view.zoom);
            path = dashedPath(path, dash);
        }
        strokeLink(painter, raster, path, width, color);
        const QPointF p1 = screenOf(routed.curve.p1, view), c2 = screenOf(routed.curve.c2, view),
                      p2 = screenOf(routed.curve.p2, view);
        // A cubic curve arrives along the line from its second control point to its end. When
        // those coincide, the line from start to end stands in; when that has no length either,
        // there is no direction to divide by and the arrowhead is left out.
        QLineF direction(c2, p2);
        if (direction.length() == 0)
            direction = QLineF(p1, p2);
        if (direction.length() == 0)
            continue;
        const QPointF u = (direction.p2() - direction.p1()) / direction.length();
        const QPointF n(-u.y(), u.x());
        // The tip sits on the link's end and the size follows the stroke. At width 2, a link
        // arriving rightwards at (200, 100) has its base at x = 187.4 and corners at y = 105.6 and
        // 94.4.
        const QPointF base = p2 - 6.3 * width * u;
        const QPointF corners[3] = {p2, base + 2.8 * width * n, base - 2.8 * width * n};
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(corners, 3);
    }
    // Drawn last and at full strength, over the faded links. Its width and dashes are in screen
    // pixels and ignore the zoom, unlike those of routed links.
    if (scene.newLink) {
        const QPainterPath path = dashedPath(screenPath(*scene.newLink, view), {4, 4});
        QPen stroke(alphaOf(colors.primary, 1), 2);
        stroke.setCapStyle(Qt::FlatCap);
        painter.strokePath(path, stroke);
    }
    painter.restore();
}

void paintPorts(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors)
{
    if (!scene.editing || !scene.pieces)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto raster = rasterOf(painter);
    // The port's position follows the zoom but its size does not: it stays 11 pixels wide. A
    // corner radius of half the side makes the rounded rectangle a circle.
    const double r = kPortDiameter / 2;
    for (const PieceView &view : *scene.pieces) {
        const QPointF centre = portCentre(view.box, scene.view);
        const QRectF rect(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        roundedRect(painter, raster, rect, r, colors.surface, colors.primary, 1.75);
    }
    painter.restore();
}

// Adds 12 of padding before the label and, after it, either 12 or the trailing room, not both. A
// label 80 wide gives 104, or 120 with `trailing` 28. The font must stay the one `paintChip` draws
// with.
double chipWidth(const QString &label, double trailing)
{
    const QFontMetricsF metrics(design::DashType::smallMedium().font());
    return 12 + metrics.horizontalAdvance(label) + (trailing > 0 ? trailing : 12);
}

QRectF paintChip(QPainter &painter, const QPointF &at, const QString &label,
                 const CanvasColors &colors, double trailing)
{
    const QFont font = design::DashType::smallMedium().font();
    const QFontMetricsF metrics(font);
    const double width = chipWidth(label, trailing);
    // At least 28 high: a font height of 16 would give 24 and is raised, while 24 gives 32.
    const QRectF rect(at, QSizeF(width, std::max(28.0, metrics.height() + 8)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shadows come first so that the chip's surface covers their inner part. The outline below
    // is inset by half a pixel, which keeps its 1-pixel border inside `rect`.
    kit::paintDashShadows(painter, rect, rect.height() / 2, kit::DashShadows::popover(colors.dark));
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2,
                            rect.height() / 2);
    painter.setFont(font);
    painter.setPen(colors.text);
    painter.drawText(
        QRectF(rect.x() + 12, rect.y(), metrics.horizontalAdvance(label) + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter.restore();
    return rect;
}

void paintScene(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors,
                CardTextCache &texts)
{
    paintGrid(painter, scene.view, scene.size, colors.border, colors.background);
    paintLinks(painter, scene, colors);
    paintCards(painter, scene, colors, texts);
    paintPorts(painter, scene, colors);
    // The chip's corner sits 12 pixels right of and below the pointer, which leaves the hovered
    // spot uncovered.
    if (scene.hoverChip)
        paintChip(painter, scene.hoverChip->first + QPointF(12, 12), scene.hoverChip->second,
                  colors);
}

} // namespace velto::admin::builder
