/*
 * Finds the image behind a painter and decides whether its pixels may be written directly. One
 * lookup starts from the painter's device, the other from its raster engine; both end in a shared
 * check of format, painter state and transform, and yield an empty optional on refusal. A target
 * is a snapshot with a borrowed image pointer, so it holds only while the image lives and the
 * painter's state stays unchanged. The AVX2 choice rests on one process-wide flag.
 */
#include "platform/charts/raster.h"

#include "platform/charts/raster_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <atomic>
#include <cmath>

namespace velto::platform::charts {

namespace {

#if defined(VELTO_RASTER_AVX2)
bool rasterAvx2Detected()
{
    static const bool detected = __builtin_cpu_supports("avx2");
    return detected;
}
#endif
std::atomic<bool> rasterAvx2Allowed{true};

} // namespace

bool rasterUseAvx2()
{
#if defined(VELTO_RASTER_AVX2)
    // Relaxed order is enough, as the flag guards no other data.
    return rasterAvx2Allowed.load(std::memory_order_relaxed) && rasterAvx2Detected();
#else
    return false;
#endif
}

void setRasterAvx2Allowed(bool allowed)
{
    rasterAvx2Allowed.store(allowed, std::memory_order_relaxed);
}

QPolygonF RasterTarget::map(const QPolygonF &polygon) const
{
    QPolygonF mapped(polygon.size());
    QPointF *out = mapped.data();
    for (const QPointF &point : polygon)
        *out++ = map(point);
    return mapped;
}

namespace {

// The painter's state lets us write the image's pixels ourselves.
std::optional<RasterTarget> rasterTargetOn(QPainter &painter, QImage *image, const QRect &clip)
{
    // QPainter detaches the image it paints on; were it shared, our first write would copy it
    // behind the painter's back.
    if (!image->isDetached()
        || (image->format() != QImage::Format_ARGB32_Premultiplied
            && image->format() != QImage::Format_RGB32))
        return std::nullopt;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0 || painter.hasClipping())
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    // Rotation, shear and mirroring are refused, and m11 must match m22 since it alone becomes the
    // scale of both axes: with m11 2 and dx 10, x 3 maps to 16.
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0
        || std::abs(transform.m11() - transform.m22()) > 1e-9)
        return std::nullopt;
    const QRect inside = clip & image->rect();
    if (inside.isEmpty())
        return std::nullopt;
    return RasterTarget{image, inside, transform.m11(), transform.dx(), transform.dy()};
}

} // namespace

std::optional<RasterTarget> rasterTarget(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    return rasterTargetOn(painter, image, image->rect());
}

std::optional<RasterTarget> rasterEngineTarget(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    const QRegion system = engine->systemClip();
    // One QRect cannot hold several rectangles; their bounding box would take in pixels outside
    // the clip.
    if (system.rectCount() > 1)
        return std::nullopt;
    // An empty system clip means no restriction, not that nothing may be painted.
    return rasterTargetOn(painter, image, system.isEmpty() ? image->rect() : system.boundingRect());
}

} // namespace velto::platform::charts
