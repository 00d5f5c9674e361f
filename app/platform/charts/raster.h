#pragma once
// Our own rasterising of a line chart's areas and strokes straight into a raster image. Qt strokes
// and fills long antialiased outlines slowly; a chart's lines are functions of x, so an area is a
// set of vertical spans and a stroke's coverage follows from each pixel's distance to the line.
// Coordinates are device pixels of the image; colours blend source-over like QPainter's.

#include <QColor>
#include <QPolygonF>
#include <QRect>

#include <optional>

class QImage;
class QPainter;

namespace velto::platform::charts {

// Whether the polyline's x never goes back (beyond a hair), so that it is a function of x.
[[nodiscard]] bool rasterXOrdered(const QPolygonF &polygon);

// Fills the area between an x-ordered polyline and `bottom`: in each pixel column whose centre
// lies on the polyline's x span, the rows whose centres lie between the polyline and `bottom`
// (what an aliased polygon fill covers). Only pixels inside `clip` change.
void rasterFillUnder(QImage &image, const QPolygonF &polygon, double bottom, const QColor &color,
                     const QRect &clip);

// Strokes an x-ordered polyline `width` wide with round joins and caps, antialiased: a pixel's
// coverage is how far its centre lies inside the stroke's edge, clamped to one pixel. Each pixel is
// blended once, so translucent strokes show no seams. Polylines of fewer than two points draw
// nothing.
void rasterStroke(QImage &image, const QPolygonF &polygon, double width, const QColor &color,
                  const QRect &clip);

// Draws a horizontal line from x `from` to x `to` at `y` as QPainter draws it with an aliased
// cosmetic pen one pixel wide: the columns from floor(from) to floor(to) of row floor(y), `dash`
// (alternate on and off lengths in pixels) counted from the first; an empty dash draws them all.
// Only pixels inside `clip` change. Draws nothing and returns false where it would not draw as
// QPainter does: a line that starts outside `clip`, runs backwards, or has a dash length that is
// not a whole number of pixels.
bool rasterDashedRow(QImage &image, double from, double to, double y, const QList<qreal> &dash,
                     const QColor &color, const QRect &clip);

// Blends `color` over the whole pixels of `rect`, as QPainter fills an integer rectangle with a
// solid colour. Only pixels inside `clip` change.
void rasterFillRect(QImage &image, const QRect &rect, const QColor &color, const QRect &clip);

// Fills a rounded rectangle with `fill` and strokes its outline `borderWidth` wide (centred on the
// outline) with `border`, antialiased: a pixel's fill coverage is how far its centre lies inside
// the outline, its border coverage how far inside the border's edge, each clamped to one pixel;
// the fill is blended first and the border over it, as QPainter draws a rounded rectangle with a
// brush and a pen. The radius is clamped to half the smaller side, so a square with half its side
// as radius is a circle. Only pixels inside `clip` change.
void rasterRoundedRect(QImage &image, const QRectF &rect, double radius, const QColor &fill,
                       const QColor &border, double borderWidth, const QRect &clip);

// The image a painter draws into, when the painter's state lets us write its pixels ourselves:
// a premultiplied (or opaque) 32-bit image, source-over at full opacity, no clip, and a transform
// that only scales evenly and translates.
struct RasterTarget
{
    QImage *image = nullptr;
    QRect clip;
    double scale = 1;
    double dx = 0;
    double dy = 0;

    [[nodiscard]] QPointF map(const QPointF &point) const
    {
        return QPointF(point.x() * scale + dx, point.y() * scale + dy);
    }
    [[nodiscard]] QPolygonF map(const QPolygonF &polygon) const;
    // Whether map leaves every point as it is.
    [[nodiscard]] bool identity() const { return scale == 1 && dx == 0 && dy == 0; }
};
[[nodiscard]] std::optional<RasterTarget> rasterTarget(QPainter &painter);
// The same for the image a painter's raster engine draws into behind the device it was begun on:
// a widget's backing store, or the image a widget is rendered into. The clip is the part of the
// image the engine may paint (its system clip); a clip of more than one rectangle is refused.
[[nodiscard]] std::optional<RasterTarget> rasterEngineTarget(QPainter &painter);

// Whether fills and strokes may use AVX2 on processors that have it (the default). Tests turn it
// off to check the path other processors take; both paths draw the same pixels.
void setRasterAvx2Allowed(bool allowed);

} // namespace velto::platform::charts
