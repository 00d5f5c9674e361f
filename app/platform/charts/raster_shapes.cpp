#include "platform/charts/raster.h"

#include "platform/charts/raster_pixels.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace velto::platform::charts {

bool rasterDashedRow(QImage &image, double from, double to, double y, const QList<qreal> &dash,
                     const QColor &color, const QRect &clip)
{
    const QRect area = clip & image.rect();
    if (!(from <= to) || !std::isfinite(y) || !std::isfinite(from) || !std::isfinite(to))
        return false;
    const double first = std::floor(from);
    const double last = std::min(std::floor(to), double(area.right()));
    const double row = std::floor(y);
    // Clipped at its start, QPainter's pattern starts elsewhere; its end is only cut short.
    if (first < area.left() || first > area.right() || row < area.top() || row > area.bottom())
        return false;
    // On and off runs in whole pixels, at most a pattern's worth of them.
    constexpr qsizetype kMostDashes = 32;
    if (dash.size() > kMostDashes || dash.size() % 2 != 0)
        return false;
    int lengths[kMostDashes];
    int period = 0;
    for (qsizetype i = 0; i < dash.size(); ++i) {
        if (!(dash[i] >= 1 && dash[i] <= 1024 && dash[i] == std::floor(dash[i])))
            return false;
        lengths[i] = int(dash[i]);
        period += lengths[i];
    }
    if (color.alpha() == 0)
        return true;
    const quint32 source = qPremultiply(color.rgba());
    const quint32 inverse = 255 - qAlpha(source);
    auto *line = reinterpret_cast<quint32 *>(image.scanLine(int(row)));
    const int begin = int(first);
    const int end = int(last) + 1;
    const auto blend = [&](int a, int b) {
        for (int c = a; c < b; ++c)
            line[c] = inverse == 0 ? source : source + rasterByteMul(line[c], inverse);
    };
    if (period == 0) {
        blend(begin, end);
        return true;
    }
    for (int c = begin, i = 0; c < end; c += lengths[i], i = (i + 1) % int(dash.size()))
        if (i % 2 == 0)
            blend(c, std::min(end, c + lengths[i]));
    return true;
}

void rasterFillRect(QImage &image, const QRect &rect, const QColor &color, const QRect &clip)
{
    const QRect area = rect & clip & image.rect();
    if (area.isEmpty() || color.alpha() == 0)
        return;
    const quint32 source = qPremultiply(color.rgba());
    const quint32 inverse = 255 - qAlpha(source);
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(bits + row * stride) + area.left();
        if (inverse == 0) {
            std::fill_n(line, area.width(), source);
            continue;
        }
        rasterBlendRow(line, nullptr, area.width(), row, source, inverse);
    }
}

namespace {

// The columns of a rounded rectangle's row whose pixels are filled whole and free of the border:
// the rectangle inset by the border's reach, its corners' radius less it, `dy` from its middle.
// An empty span starts after `c1`.
std::pair<int, int> rasterInnerSpan(double dy, double cx, double innerWidth, double innerHeight,
                                    double innerCorner, int c0, int c1)
{
    if (!(innerWidth > 0 && innerHeight > 0 && dy < innerHeight))
        return {c1 + 1, c1};
    double half = innerWidth;
    const double straight = innerHeight - innerCorner;
    if (dy > straight) {
        const double across = dy - straight;
        half -= innerCorner - std::sqrt(std::max(0.0, innerCorner * innerCorner - across * across));
    }
    // One pixel more off each end keeps rounding at the span's ends on the distance side.
    return {std::max(c0, int(std::ceil(cx - half - 0.5)) + 1),
            std::min(c1, int(std::floor(cx + half - 0.5)) - 1)};
}

// The whole pixels of a row's inner span take the fill, copied where it is opaque.
void rasterFillInner(quint32 *line, int from, int to, quint32 fillSource)
{
    const quint32 alpha = qAlpha(fillSource);
    if (alpha == 255) {
        int c = from;
#if defined(__SSE2__)
        // Four pixels a store: a tooltip's box is most of the selection's pixels.
        const __m128i four = _mm_set1_epi32(int(fillSource));
        for (; c + 3 <= to; c += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + c), four);
#endif
        std::fill(line + c, line + to + 1, fillSource);
    } else if (alpha > 0) {
        for (int c = from; c <= to; ++c)
            line[c] = fillSource + rasterByteMul(line[c], 255 - alpha);
    }
}

} // namespace

void rasterRoundedRect(QImage &image, const QRectF &rect, double radius, const QColor &fill,
                       const QColor &border, double borderWidth, const QRect &clip)
{
    const QRect area = clip & image.rect();
    const double halfWidth = rect.width() / 2;
    const double halfHeight = rect.height() / 2;
    if (area.isEmpty() || !(halfWidth > 0) || !(halfHeight > 0) || !std::isfinite(rect.x())
        || !std::isfinite(rect.y()) || !std::isfinite(halfWidth) || !std::isfinite(halfHeight))
        return;
    const double corner
        = std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(halfWidth, halfHeight)) : 0;
    const double halfBorder = border.alpha() > 0 ? std::max(0.0, borderWidth / 2) : 0;
    const quint32 fillSource = qPremultiply(fill.rgba());
    const quint32 borderSource = qPremultiply(border.rgba());
    const double cx = rect.x() + halfWidth;
    const double cy = rect.y() + halfHeight;
    // Signed distance of a point to the outline, negative inside.
    const auto distance = [&](double x, double y) {
        const double qx = std::abs(x - cx) - (halfWidth - corner);
        const double qy = std::abs(y - cy) - (halfHeight - corner);
        const double ox = std::max(qx, 0.0);
        const double oy = std::max(qy, 0.0);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - corner;
    };
    const auto blend = [](quint32 &pixel, quint32 source, double coverage) {
        const auto alpha = quint32(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
        if (alpha == 0)
            return;
        const quint32 covered = alpha >= 255 ? source : rasterByteMul(source, alpha);
        pixel = covered + rasterByteMul(pixel, 255 - qAlpha(covered));
    };
    // Pixels whose centres lie this far inside the outline are filled and free of the border: the
    // rectangle inset by it, with its corners' radius less it, spans each row without a distance.
    const double inset = halfBorder + 0.5;
    const double innerWidth = halfWidth - inset;
    const double innerHeight = halfHeight - inset;
    const double innerCorner = std::max(0.0, corner - inset);
    const double reach = halfBorder + 0.5;
    const int r0 = std::max(area.top(), int(std::floor(rect.top() - reach)));
    const int r1 = std::min(area.bottom(), int(std::ceil(rect.bottom() + reach)));
    const int c0 = std::max(area.left(), int(std::floor(rect.left() - reach)));
    const int c1 = std::min(area.right(), int(std::ceil(rect.right() + reach)));
    // Along the straight sides (a corner at least the reach wide) a pixel's distance is its
    // column's, so every such row covers its side pixels alike: their covered colours are worked
    // out for the first of those rows and kept for the others.
    struct SideColumn
    {
        quint32 fill = 0;
        quint32 border = 0;
    };
    constexpr int kSideColumns = 32;
    std::array<SideColumn, 2 * kSideColumns> sides;
    bool sidesKept = false;
    const auto covered = [](quint32 source, double coverage) {
        const auto alpha = quint32(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
        return alpha == 0 ? 0u : alpha >= 255 ? source : rasterByteMul(source, alpha);
    };
    const auto over = [](quint32 &pixel, quint32 source) {
        if (source != 0)
            pixel = source + rasterByteMul(pixel, 255 - qAlpha(source));
    };
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int r = r0; r <= r1; ++r) {
        auto *line = reinterpret_cast<quint32 *>(bits + r * stride);
        const double y = r + 0.5;
        // The inner span of this row, as pixel columns whose centres lie on it.
        const double dy = std::abs(y - cy);
        const auto [inner0, inner1]
            = rasterInnerSpan(dy, cx, innerWidth, innerHeight, innerCorner, c0, c1);
        const auto edge = [&](int from, int to) {
            for (int c = from; c <= to; ++c) {
                const double d = distance(c + 0.5, y);
                if (d >= reach)
                    continue;
                if (fill.alpha() > 0)
                    blend(line[c], fillSource, 0.5 - d);
                if (halfBorder > 0)
                    blend(line[c], borderSource, halfBorder + 0.5 - std::abs(d));
            }
        };
        if (inner0 > inner1) {
            // Rows along the top and bottom edges: between the corners a pixel's distance is
            // its row's, so the span is blended with one coverage.
            const double qy = dy - (halfHeight - corner);
            const double straight = halfWidth - corner;
            const int s0 = std::max(c0, int(std::ceil(cx - straight - 0.5)));
            const int s1 = std::min(c1, int(std::floor(cx + straight - 0.5)));
            if (qy < 0 || s0 > s1) {
                edge(c0, c1);
                continue;
            }
            edge(c0, s0 - 1);
            const double d = qy - corner;
            for (const auto &[source, coverage] :
                 {std::pair(fill.alpha() > 0 ? fillSource : 0u, 0.5 - d),
                  std::pair(halfBorder > 0 ? borderSource : 0u, halfBorder + 0.5 - std::abs(d))}) {
                const auto alpha = quint32(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
                if (source == 0 || alpha == 0)
                    continue;
                const quint32 covered = alpha >= 255 ? source : rasterByteMul(source, alpha);
                rasterBlendRow(line + s0, nullptr, s1 - s0 + 1, 0, covered, 255 - qAlpha(covered));
            }
            edge(s1 + 1, c1);
            continue;
        }
        const int left = inner0 - c0;
        const int right = c1 - inner1;
        if (corner >= reach && dy <= halfHeight - corner && left <= kSideColumns
            && right <= kSideColumns) {
            if (!sidesKept) {
                const auto keep = [&](int c, SideColumn &side) {
                    const double d = distance(c + 0.5, y);
                    if (d >= reach)
                        return;
                    side.fill = fill.alpha() > 0 ? covered(fillSource, 0.5 - d) : 0;
                    side.border = halfBorder > 0
                                      ? covered(borderSource, halfBorder + 0.5 - std::abs(d))
                                      : 0;
                };
                for (int i = 0; i < left; ++i)
                    keep(c0 + i, sides[std::size_t(i)]);
                for (int i = 0; i < right; ++i)
                    keep(inner1 + 1 + i, sides[std::size_t(kSideColumns + i)]);
                sidesKept = true;
            }
            for (int i = 0; i < left; ++i) {
                over(line[c0 + i], sides[std::size_t(i)].fill);
                over(line[c0 + i], sides[std::size_t(i)].border);
            }
            for (int i = 0; i < right; ++i) {
                over(line[inner1 + 1 + i], sides[std::size_t(kSideColumns + i)].fill);
                over(line[inner1 + 1 + i], sides[std::size_t(kSideColumns + i)].border);
            }
        } else {
            edge(c0, inner0 - 1);
            edge(inner1 + 1, c1);
        }
        rasterFillInner(line, inner0, inner1, fillSource);
    }
}

} // namespace velto::platform::charts
