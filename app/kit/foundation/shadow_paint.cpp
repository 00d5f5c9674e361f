// Soft shadows around rounded boxes: layered fills approximating a blur. A dialog's or a panel's
// shadows are drawn from one small rendering of a box of their kind, its corners placed at the
// box's corners and its straight middle stretched along the edges: filled layer by layer at a
// dialog's size, each antialiased layer handed its rows to the paint threads in batches, and the
// wake-ups of those threads were most of the dialog's first frame.
#include "kit/foundation/overlay_layer.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {

// How far inside its box a layer's rounded corner can reach from the box's edge: past it every
// layer runs straight along that edge.
int shadowCore(double radius, const std::vector<design::VeltoShadow> &shadows)
{
    double reach = radius;
    for (const design::VeltoShadow &shadow : shadows)
        reach = std::max(reach,
                         radius + std::abs(shadow.spread)
                             + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
    return int(std::ceil(reach)) + 2;
}

struct ShadowTile
{
    QImage image;
    QMargins reach;
    int core = 0;
};

QByteArray tileKey(double radius, int ratio, const std::vector<design::VeltoShadow> &shadows)
{
    QByteArray key = QByteArray::number(radius) + ' ' + QByteArray::number(ratio);
    for (const design::VeltoShadow &shadow : shadows)
        key += ' ' + QByteArray::number(shadow.color.rgba()) + ' '
               + QByteArray::number(shadow.offset.x()) + ' ' + QByteArray::number(shadow.offset.y())
               + ' ' + QByteArray::number(shadow.blurRadius) + ' '
               + QByteArray::number(shadow.spread);
    return key;
}

// The shadows of the smallest box whose corners stand apart, kept per kind of shadow (a handful:
// the modal and popover ones, light and dark).
const ShadowTile &shadowTile(double radius, int ratio,
                             const std::vector<design::VeltoShadow> &shadows)
{
    static QHash<QByteArray, ShadowTile> tiles;
    const QByteArray key = tileKey(radius, ratio, shadows);
    if (const auto found = tiles.constFind(key); found != tiles.constEnd())
        return *found;
    if (tiles.size() >= 16)
        tiles.clear();
    ShadowTile tile;
    tile.reach = dashShadowReach(shadows);
    tile.core = shadowCore(radius, shadows);
    const int side = 2 * tile.core + 1;
    const QSize size(tile.reach.left() + side + tile.reach.right(),
                     tile.reach.top() + side + tile.reach.bottom());
    tile.image = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    tile.image.setDevicePixelRatio(ratio);
    tile.image.fill(Qt::transparent);
    {
        QPainter painter(&tile.image);
        paintDashShadowLayers(painter, QRectF(tile.reach.left(), tile.reach.top(), side, side),
                              radius, shadows);
    }
    return *tiles.insert(key, std::move(tile));
}

// Whether the box stands on whole device pixels, so that the tile's pixels land on the device's.
bool onWholePixels(const QPainter &painter, const QRectF &rect, int *ratio)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (std::abs(dpr - std::round(dpr)) > 1e-9 || dpr < 1)
        return false;
    *ratio = int(std::round(dpr));
    const QTransform &transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-9; };
    return whole(transform.dx()) && whole(transform.dy()) && whole(rect.left()) && whole(rect.top())
           && whole(rect.width()) && whole(rect.height());
}

} // namespace

QMargins dashShadowReach(const std::vector<design::VeltoShadow> &shadows)
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    for (const design::VeltoShadow &shadow : shadows) {
        const double grow = shadow.blurRadius / 2 + shadow.spread;
        left = std::max(left, grow - shadow.offset.x());
        right = std::max(right, grow + shadow.offset.x());
        top = std::max(top, grow - shadow.offset.y());
        bottom = std::max(bottom, grow + shadow.offset.y());
    }
    return {int(std::ceil(left)) + 1, int(std::ceil(top)) + 1, int(std::ceil(right)) + 1,
            int(std::ceil(bottom)) + 1};
}

void paintDashShadowLayers(QPainter &painter, const QRectF &rect, double radius,
                           const std::vector<design::VeltoShadow> &shadows)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const design::VeltoShadow &shadow : shadows) {
        const QRectF base
            = rect.translated(shadow.offset)
                  .adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
        const int steps = std::max(1, int(std::ceil(shadow.blurRadius / 3)));
        const double alpha = shadow.color.alphaF() / steps;
        for (int i = steps; i >= 1; --i) {
            const double grow = shadow.blurRadius / 2 * double(i) / steps;
            QColor color = shadow.color;
            color.setAlphaF(float(alpha));
            painter.setBrush(color);
            painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow,
                                    radius + grow);
        }
    }
    painter.restore();
}

QRegion dashShadowCovered(const QRectF &rect, double radius)
{
    // Whole pixels inside the box, clear of its antialiased edge and of its rounded corners.
    const int left = int(std::ceil(rect.left())) + 1;
    const int top = int(std::ceil(rect.top())) + 1;
    const int right = int(std::floor(rect.right())) - 1;
    const int bottom = int(std::floor(rect.bottom())) - 1;
    const int corner = int(std::ceil(std::max(0.0, radius)));
    QRegion covered;
    const QRect across(QPoint(left + corner, top), QPoint(right - corner - 1, bottom - 1));
    const QRect down(QPoint(left, top + corner), QPoint(right - 1, bottom - corner - 1));
    if (across.isValid())
        covered += across;
    if (down.isValid())
        covered += down;
    return covered;
}

void paintDashShadows(QPainter &painter, const QRectF &rect, double radius,
                      const std::vector<design::VeltoShadow> &shadows)
{
    if (shadows.empty())
        return;
    int ratio = 1;
    const int core = shadowCore(radius, shadows);
    if (!onWholePixels(painter, rect, &ratio) || rect.width() < 2 * core + 1
        || rect.height() < 2 * core + 1) {
        paintDashShadowLayers(painter, rect, radius, shadows);
        return;
    }
    const ShadowTile &tile = shadowTile(radius, ratio, shadows);
    const QRect box = rect.toRect();
    const QMargins &reach = tile.reach;
    // Columns and rows of the tile (logical): the reach and core before its middle pixel, the
    // middle, and the core and reach after it; and of the box: the same ends, the middle stretched.
    const int sourceCuts[4] = {0, reach.left() + core, reach.left() + core + 1,
                               reach.left() + 2 * core + 1 + reach.right()};
    const int sourceRows[4] = {0, reach.top() + core, reach.top() + core + 1,
                               reach.top() + 2 * core + 1 + reach.bottom()};
    const int targetCuts[4]
        = {box.left() - reach.left(), box.left() + core, box.left() + box.width() - core,
           box.left() + box.width() + reach.right()};
    const int targetRows[4]
        = {box.top() - reach.top(), box.top() + core, box.top() + box.height() - core,
           box.top() + box.height() + reach.bottom()};
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A shadow stands outside its box, as a web page's box shadow does: the box covers the rest,
    // and a box fading in shows what is behind it, not its own shadow.
    const QRect bounds(QPoint(targetCuts[0], targetRows[0]),
                       QPoint(targetCuts[3] - 1, targetRows[3] - 1));
    painter.setClipRegion(QRegion(bounds) - dashShadowCovered(rect, radius), Qt::IntersectClip);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue;
            const QRectF target(targetCuts[column], targetRows[row],
                                targetCuts[column + 1] - targetCuts[column],
                                targetRows[row + 1] - targetRows[row]);
            const QRectF source(sourceCuts[column] * ratio, sourceRows[row] * ratio,
                                (sourceCuts[column + 1] - sourceCuts[column]) * ratio,
                                (sourceRows[row + 1] - sourceRows[row]) * ratio);
            painter.drawImage(target, tile.image, source);
        }
    }
    painter.restore();
}

} // namespace velto::kit
