#include "admin/builder/canvas/canvas_paint.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <tuple>

namespace velto::admin::builder {

namespace {

QColor alphaOf(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QPointF screenOf(const QPointF &world, const platform::canvas::View &view)
{
    return {(world.x() - view.x) * view.zoom, (world.y() - view.y) * view.zoom};
}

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

std::optional<platform::charts::RasterTarget> rasterOf(QPainter &painter)
{
    auto raster = platform::charts::rasterTarget(painter);
    if (!raster)
        raster = platform::charts::rasterEngineTarget(painter);
    return raster;
}

} // namespace

const QStaticText &CardTextCache::text(const QString &text, const QFont &font, double width)
{
    const QString key
        = font.key() + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f') + text;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        QStaticText laid(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
        laid.setTextFormat(Qt::PlainText); // piece names are plain text
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        it = m_texts.insert(key, laid);
    }
    return *it;
}

QPointF portCentre(const state::PieceBox &box, const platform::canvas::View &view)
{
    return screenOf({box.x + box.width, box.y + box.height / 2}, view);
}

void paintGrid(QPainter &painter, const platform::canvas::View &view, const QSizeF &size,
               const QColor &color)
{
    QList<QLineF> lines;
    const double width = size.width(), height = size.height();
    for (double gx = std::floor(view.x / 50) * 50;; gx += 50) {
        const double x = (gx - view.x) * view.zoom;
        if (x > width)
            break;
        lines.append(QLineF(x, 0, x, height));
    }
    for (double gy = std::floor(view.y / 50) * 50;; gy += 50) {
        const double y = (gy - view.y) * view.zoom;
        if (y > height)
            break;
        lines.append(QLineF(0, y, width, y));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Cosmetic: one pixel whatever the zoom or the painter's scale.
    QPen pen(alphaOf(color, 0.5), 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLines(lines);
    painter.restore();
}

void paintLinks(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors)
{
    const platform::canvas::View &view = scene.view;
    const double alpha = scene.newLink || scene.linkSource ? 0.35 : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // One path per pen: links of one style and width stroke together.
    struct Pen
    {
        LinkKind kind;
        bool selected;
        bool operator<(const Pen &o) const
        {
            return std::tie(kind, selected) < std::tie(o.kind, o.selected);
        }
    };
    std::map<Pen, QPainterPath> paths;
    std::map<Pen, QPainterPath> heads;
    for (const RoutedLink &routed : scene.routes ? *scene.routes : std::vector<RoutedLink>{}) {
        const bool selected = scene.selectedLink && *scene.selectedLink == routed.link;
        const Pen pen{routed.link.kind, selected};
        const LineStyle style = lineStyleFor(routed.link.kind);
        const double width = linkStrokeWidth(style, view.zoom, selected);
        QPainterPath path = screenPath(routed.curve, view);
        if (!style.dash.isEmpty()) {
            QList<double> dash;
            for (double length : style.dash)
                dash.append(length * view.zoom);
            path = dashedPath(path, dash);
        }
        paths[pen].addPath(path);
        const QPointF p1 = screenOf(routed.curve.p1, view), c2 = screenOf(routed.curve.c2, view),
                      p2 = screenOf(routed.curve.p2, view);
        QLineF direction(c2, p2);
        if (direction.length() == 0)
            direction = QLineF(p1, p2);
        if (direction.length() == 0)
            continue;
        const QPointF u = (direction.p2() - direction.p1()) / direction.length();
        const QPointF n(-u.y(), u.x());
        const QPointF base = p2 - 6.3 * width * u;
        QPainterPath &head = heads[pen];
        head.moveTo(p2);
        head.lineTo(base + 2.8 * width * n);
        head.lineTo(base - 2.8 * width * n);
        head.closeSubpath();
    }
    for (const auto &[pen, path] : paths) {
        const LineStyle style = lineStyleFor(pen.kind);
        const QColor color = alphaOf(style.accent ? colors.primary : colors.textMuted, alpha);
        QPen stroke(color, linkStrokeWidth(style, view.zoom, pen.selected));
        stroke.setCapStyle(Qt::FlatCap);
        painter.strokePath(path, stroke);
        if (const auto head = heads.find(pen); head != heads.end())
            painter.fillPath(head->second, color);
    }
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
    const double r = kPortDiameter / 2;
    for (const PieceView &view : *scene.pieces) {
        const QPointF centre = portCentre(view.box, scene.view);
        const QRectF rect(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        roundedRect(painter, raster, rect, r, colors.surface, colors.primary, 1.75);
    }
    painter.restore();
}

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
    const QRectF rect(at, QSizeF(width, std::max(28.0, metrics.height() + 8)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The popover shadow, flattened to one soft ring under the chip.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 24));
    painter.drawRoundedRect(rect.translated(0, 2).adjusted(-1, -1, 1, 1), rect.height() / 2 + 1,
                            rect.height() / 2 + 1);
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
    paintGrid(painter, scene.view, scene.size, colors.border);
    paintLinks(painter, scene, colors);
    paintCards(painter, scene, colors, texts);
    paintPorts(painter, scene, colors);
    if (scene.hoverChip)
        paintChip(painter, scene.hoverChip->first + QPointF(12, 12), scene.hoverChip->second,
                  colors);
}

} // namespace velto::admin::builder
