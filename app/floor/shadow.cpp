/*
 * Draws a painter path in one colour into its own image and softens it with repeated box blurs.
 * blurredShadow makes the image with room around the shape and hands it to boxBlurred, which
 * splits the pixels into four planes of doubles, runs boxPass along the rows and columns of each
 * plane and packs the result back. The planes stay in doubles through all the passes, so values
 * are rounded just once, at the end.
 */
#include "floor/shadow.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace velto::floor {

namespace {

// One pass of a running-sum box blur along rows (or columns) of premultiplied pixels.
void boxPass(std::vector<double> &channel, int width, int height, int radius, bool rows)
{
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    std::vector<double> line(static_cast<std::size_t>(length));
    const double span = 2.0 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> double & {
            return rows ? channel[std::size_t(l) * std::size_t(width) + std::size_t(i)]
                        : channel[std::size_t(i) * std::size_t(width) + std::size_t(l)];
        };
        double sum = 0;
        // Pixels beyond either end count as zero while the divisor stays the full span, so the
        // picture fades towards its edges.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0;
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = sum / span;
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? at(in) : 0) - (out >= 0 ? at(out) : 0);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[std::size_t(i)];
    }
}

} // namespace

QImage boxBlurred(const QImage &source, double sigma)
{
    // Written as a negation so that a NaN sigma also returns the source as it came.
    if (!(sigma >= 0.5) || source.isNull())
        return source;
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // Three boxes of this radius have about the variance of the Gaussian.
    const int radius = std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1) - 1) / 2)));
    std::array<std::vector<double>, 4> channels;
    for (auto &channel : channels)
        channel.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            channels[0][i] = qAlpha(row[x]);
            channels[1][i] = qRed(row[x]);
            channels[2][i] = qGreen(row[x]);
            channels[3][i] = qBlue(row[x]);
        }
    }
    for (auto &channel : channels)
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(channel, width, height, radius, true);
            boxPass(channel, width, height, radius, false);
        }
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const auto channel = [&](int c) {
                return std::clamp(int(std::lround(channels[std::size_t(c)][i])), 0, 255);
            };
            // A premultiplied pixel may not hold a colour above its alpha, so each colour is
            // capped after the channels were rounded one by one.
            const int alpha = channel(0);
            row[x] = qRgba(std::min(channel(1), alpha), std::min(channel(2), alpha),
                           std::min(channel(3), alpha), alpha);
        }
    }
    return image;
}

QImage blurredShadow(const QPainterPath &shape, const QColor &color, double sigma)
{
    // A sigma of 2.5 gives a margin of 8 pixels, while its blur radius of 2 spreads the shape by 3
    // x 2 = 6 over the three passes, so the shadow fades out inside the image.
    const double margin = std::ceil(3 * std::max(sigma, 0.0));
    const QRectF bounds = shape.boundingRect();
    QImage image(QSize(int(std::ceil(bounds.width() + 2 * margin)),
                       int(std::ceil(bounds.height() + 2 * margin))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin - bounds.left(), margin - bounds.top());
    painter.fillPath(shape, color);
    painter.end();
    return boxBlurred(image, sigma);
}

} // namespace velto::floor
