// The soft shadow under a floor table: Qt's painter has no blur, so the shape is drawn into a
// small image and blurred there by three box passes, which come close to a Gaussian blur of
// the same sigma. The result is kept per size and colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

namespace velto::floor {

// Three box blurs of the radius that matches the sigma, on the alpha of a premultiplied image;
// a sigma below half a pixel leaves the image as it is.
[[nodiscard]] QImage boxBlurred(const QImage &image, double sigma);
// The shape filled in the colour and blurred, with a margin of three sigmas on every side.
[[nodiscard]] QImage blurredShadow(const QPainterPath &shape, const QColor &color, double sigma);

} // namespace velto::floor
