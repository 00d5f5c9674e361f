#include "platform/charts/raster.h"

#include "platform/charts/raster_pixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace velto::platform::charts {

namespace {

struct RasterSegment
{
    double ax = 0;
    double ay = 0;
    double dx = 0;
    double dy = 0;
    double inverseLength = 0; // 1 / |d|², 0 for a point
    double inverseDx = 0;
    // The same in floats, for the vector paths.
    float fx = 0;
    float fy = 0;
    float fdx = 0;
    float fdy = 0;
    float fInverseLength = 0;
};

// A segment within reach of the current column, with what every row's distance to it shares
// there and the rows it can touch.
struct RasterNear
{
    float px;   // the column's centre less the segment's start, on x
    float pxdx; // px × the segment's dx
    float fy;
    float fdx;
    float fdy;
    float fInverseLength;
    float from;
    float to;
    const RasterSegment *segment;
};

// The rows [row, last] of one stroke column; `column` is the pixel of `row`.
struct RasterStrokeColumn
{
    quint32 *column;
    qsizetype stride;
    int row;
    int last;
    float reach;
    float reach2;
    quint32 premultiplied;
    std::span<const RasterNear> near;
};

#if defined(__SSE2__)
// The stroke's rows of one column four at a time in floats, the last block masked to the rows
// left: each row's nearest squared distance to the candidates that can reach its block, then its
// coverage, blended source-over.
void rasterStrokeColumnSse(const RasterStrokeColumn &job)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 reachVector = _mm_set1_ps(job.reach);
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 halves = _mm_set_ps(3.5f, 2.5f, 1.5f, 0.5f);
    const __m128i colour = _mm_set1_epi32(int(job.premultiplied));
    auto *pixel = reinterpret_cast<uchar *>(job.column);
    for (int r = job.row; r <= job.last; r += 4, pixel += 4 * job.stride) {
        const __m128 y = _mm_add_ps(_mm_set1_ps(float(r)), halves);
        __m128 best = _mm_set1_ps(job.reach2);
        const float rowsFrom = float(r);
        const float rowsTo = float(r + 4);
        for (const RasterNear &candidate : job.near) {
            // Only segments that can reach one of these four rows.
            if (candidate.to < rowsFrom || candidate.from > rowsTo)
                continue;
            const __m128 dx = _mm_set1_ps(candidate.fdx);
            const __m128 dy = _mm_set1_ps(candidate.fdy);
            const __m128 py = _mm_sub_ps(y, _mm_set1_ps(candidate.fy));
            __m128 t = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(candidate.pxdx), _mm_mul_ps(py, dy)),
                                  _mm_set1_ps(candidate.fInverseLength));
            t = _mm_min_ps(one, _mm_max_ps(zero, t));
            const __m128 ex = _mm_sub_ps(_mm_set1_ps(candidate.px), _mm_mul_ps(t, dx));
            const __m128 ey = _mm_sub_ps(py, _mm_mul_ps(t, dy));
            best = _mm_min_ps(best, _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
        }
        __m128 coverage = _mm_sub_ps(reachVector, _mm_sqrt_ps(best));
        coverage = _mm_min_ps(one, _mm_max_ps(zero, coverage));
        // source = colour × coverage, then source-over.
        const __m128i alpha = _mm_cvtps_epi32(_mm_mul_ps(coverage, full));
        const __m128i source
            = rasterByteMul4(colour, _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
        const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
        const __m128i inverseFactor = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
        const int rows = std::min(4, job.last - r + 1);
        alignas(16) quint32 out[4] = {};
        for (int i = 0; i < rows; ++i)
            out[i] = *reinterpret_cast<const quint32 *>(pixel + i * job.stride);
        const __m128i destination = _mm_load_si128(reinterpret_cast<const __m128i *>(out));
        _mm_store_si128(reinterpret_cast<__m128i *>(out),
                        _mm_add_epi8(source, rasterByteMul4(destination, inverseFactor)));
        for (int i = 0; i < rows; ++i)
            *reinterpret_cast<quint32 *>(pixel + i * job.stride) = out[i];
    }
}
#endif

#if defined(VELTO_RASTER_AVX2)
// rasterByteMul4 on eight pixels.
__attribute__((target("avx2"))) inline __m256i rasterByteMul8(__m256i pixel, __m256i factor)
{
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i redBlue = _mm256_mullo_epi16(_mm256_and_si256(pixel, lowBytes), factor);
    __m256i alphaGreen = _mm256_mullo_epi16(_mm256_srli_epi16(pixel, 8), factor);
    redBlue = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(redBlue, _mm256_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(alphaGreen, _mm256_srli_epi16(alphaGreen, 8)), half), 8);
    return _mm256_or_si256(redBlue, _mm256_slli_epi16(alphaGreen, 8));
}

// The source-over factors of the eight rows of a stroke column from `r`, each lane computed
// exactly as rasterStrokeColumnSse computes its row.
__attribute__((target("avx2"))) inline void
rasterStrokeBlockAvx2(const RasterStrokeColumn &job, int r, __m256i &source, __m256i &inverseFactor)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 halves = _mm256_setr_ps(0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f);
    const __m256 y = _mm256_add_ps(_mm256_set1_ps(float(r)), halves);
    __m256 best = _mm256_set1_ps(job.reach2);
    const float rowsFrom = float(r);
    const float rowsTo = float(r + 8);
    for (const RasterNear &candidate : job.near) {
        if (candidate.to < rowsFrom || candidate.from > rowsTo)
            continue;
        const __m256 dx = _mm256_set1_ps(candidate.fdx);
        const __m256 dy = _mm256_set1_ps(candidate.fdy);
        const __m256 py = _mm256_sub_ps(y, _mm256_set1_ps(candidate.fy));
        __m256 t
            = _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(candidate.pxdx), _mm256_mul_ps(py, dy)),
                            _mm256_set1_ps(candidate.fInverseLength));
        t = _mm256_min_ps(one, _mm256_max_ps(zero, t));
        const __m256 ex = _mm256_sub_ps(_mm256_set1_ps(candidate.px), _mm256_mul_ps(t, dx));
        const __m256 ey = _mm256_sub_ps(py, _mm256_mul_ps(t, dy));
        best = _mm256_min_ps(best, _mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey)));
    }
    __m256 coverage = _mm256_sub_ps(_mm256_set1_ps(job.reach), _mm256_sqrt_ps(best));
    coverage = _mm256_min_ps(one, _mm256_max_ps(zero, coverage));
    const __m256i alpha = _mm256_cvtps_epi32(_mm256_mul_ps(coverage, _mm256_set1_ps(255.0f)));
    source = rasterByteMul8(_mm256_set1_epi32(int(job.premultiplied)),
                            _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)));
    const __m256i inverse = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(source, 24));
    inverseFactor = _mm256_or_si256(inverse, _mm256_slli_epi32(inverse, 16));
}

// rasterStrokeColumnSse eight rows at a time.
__attribute__((target("avx2"))) void rasterStrokeColumnAvx2(const RasterStrokeColumn &job)
{
    const qsizetype stride = job.stride;
    auto *pixel = reinterpret_cast<uchar *>(job.column);
    const auto at = [&](int i) { return reinterpret_cast<quint32 *>(pixel + i * stride); };
    int r = job.row;
    for (; r + 7 <= job.last; r += 8, pixel += 8 * stride) {
        __m256i source, inverseFactor;
        rasterStrokeBlockAvx2(job, r, source, inverseFactor);
        const __m256i destination
            = _mm256_setr_epi32(int(*at(0)), int(*at(1)), int(*at(2)), int(*at(3)), int(*at(4)),
                                int(*at(5)), int(*at(6)), int(*at(7)));
        const __m256i result = _mm256_add_epi8(source, rasterByteMul8(destination, inverseFactor));
        const __m128i low = _mm256_castsi256_si128(result);
        const __m128i high = _mm256_extracti128_si256(result, 1);
        *at(0) = quint32(_mm_cvtsi128_si32(low));
        *at(1) = quint32(_mm_extract_epi32(low, 1));
        *at(2) = quint32(_mm_extract_epi32(low, 2));
        *at(3) = quint32(_mm_extract_epi32(low, 3));
        *at(4) = quint32(_mm_cvtsi128_si32(high));
        *at(5) = quint32(_mm_extract_epi32(high, 1));
        *at(6) = quint32(_mm_extract_epi32(high, 2));
        *at(7) = quint32(_mm_extract_epi32(high, 3));
    }
    if (r > job.last)
        return;
    // The rows left, fewer than eight: their lanes only are read and written.
    const int rows = job.last - r + 1;
    __m256i source, inverseFactor;
    rasterStrokeBlockAvx2(job, r, source, inverseFactor);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Byte offsets of the rows' pixels; an image's eight rows span far less than 2 GB.
    const __m256i offsets = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(stride)));
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rows), lanes);
    const __m256i destination = _mm256_mask_i32gather_epi32(
        _mm256_setzero_si256(), reinterpret_cast<const int *>(pixel), offsets, mask, 1);
    alignas(32) quint32 out[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(out),
                       _mm256_add_epi8(source, rasterByteMul8(destination, inverseFactor)));
    for (int i = 0; i < rows; ++i)
        *at(i) = out[i];
}
#endif

inline double rasterDistance2(const RasterSegment &segment, double x, double y)
{
    const double px = x - segment.ax;
    const double py = y - segment.ay;
    const double t
        = std::max(0.0, std::min(1.0, (px * segment.dx + py * segment.dy) * segment.inverseLength));
    const double ex = px - t * segment.dx;
    const double ey = py - t * segment.dy;
    return ex * ex + ey * ey;
}

// The y range of the part of a segment whose x lies in [from, to].
std::pair<double, double> rasterSegmentRows(const RasterSegment &segment, double from, double to)
{
    double t0 = 0;
    double t1 = 1;
    if (segment.dx != 0) {
        const double a = (from - segment.ax) * segment.inverseDx;
        const double b = (to - segment.ax) * segment.inverseDx;
        t0 = std::clamp(std::min(a, b), 0.0, 1.0);
        t1 = std::clamp(std::max(a, b), 0.0, 1.0);
    }
    const double y0 = segment.ay + t0 * segment.dy;
    const double y1 = segment.ay + t1 * segment.dy;
    return {std::min(y0, y1), std::max(y0, y1)};
}

// Points that stray less than this (pixels) from the chord of their neighbours add nothing to a
// stroke's coverage but candidates to test, so they are dropped.
constexpr double kRasterFlatness = 0.05;

// The polyline without the points that lie within `tolerance` of the chord that replaces them.
void rasterSimplify(const QPolygonF &polygon, double tolerance, std::vector<QPointF> &kept)
{
    kept.clear();
    if (polygon.isEmpty())
        return;
    kept.push_back(polygon.front());
    // Points skipped since the last kept one; each must stay near the chord that spans it.
    constexpr qsizetype kLongestRun = 32;
    qsizetype anchor = 0;
    for (qsizetype i = 2; i < polygon.size(); ++i) {
        const QPointF a = polygon[anchor];
        const QPointF d = polygon[i] - a;
        // Squared, so that no square root is taken per point.
        const double length2 = d.x() * d.x() + d.y() * d.y();
        const double reach2 = tolerance * tolerance * length2;
        bool straight = i - anchor <= kLongestRun && length2 > 0;
        for (qsizetype j = anchor + 1; straight && j < i; ++j) {
            const QPointF p = polygon[j] - a;
            const double cross = p.x() * d.y() - p.y() * d.x();
            const double along = QPointF::dotProduct(p, d);
            straight = cross * cross <= reach2 && along >= 0 && along <= length2;
        }
        if (!straight) {
            anchor = i - 1;
            kept.push_back(polygon[anchor]);
        }
    }
    if (polygon.size() > 1)
        kept.push_back(polygon.back());
}

} // namespace

bool rasterXOrdered(const QPolygonF &polygon)
{
    for (qsizetype i = 1; i < polygon.size(); ++i)
        if (!(polygon[i].x() >= polygon[i - 1].x() - 1e-9) || !std::isfinite(polygon[i].y()))
            return false;
    return polygon.isEmpty()
           || (std::isfinite(polygon.front().x()) && std::isfinite(polygon.front().y())
               && std::isfinite(polygon.back().x()));
}

void rasterFillUnder(QImage &image, const QPolygonF &polygon, double bottom, const QColor &color,
                     const QRect &clip)
{
    const QRect area = clip & image.rect();
    if (polygon.size() < 2 || color.alpha() == 0 || area.isEmpty())
        return;
    // Columns whose centres lie on [first x, last x), rows whose centres lie above the bottom.
    const int c0 = std::max(area.left(), int(std::ceil(polygon.front().x() - 0.5)));
    const int c1 = std::min(area.right(), int(std::ceil(polygon.back().x() - 0.5)) - 1);
    const int rowEnd = std::min(area.bottom() + 1, int(std::ceil(bottom - 0.5)));
    if (c1 < c0 || rowEnd <= area.top())
        return;
    // Kept between calls, as the stroke's buffers are.
    thread_local std::vector<int> tops;
    tops.resize(std::size_t(c1 - c0 + 1));
    int maxTop = area.top();
    qsizetype j = 0;
    const qsizetype last = polygon.size() - 1;
    for (int c = c0; c <= c1; ++c) {
        const double cx = c + 0.5;
        while (j + 1 < last && polygon[j + 1].x() <= cx)
            ++j;
        const QPointF a = polygon[j];
        const QPointF b = polygon[j + 1];
        const double y
            = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (cx - a.x()) / (b.x() - a.x()) : b.y();
        const int top = std::clamp(rasterCeil(y - 0.5), area.top(), rowEnd);
        tops[std::size_t(c - c0)] = top;
        maxTop = std::max(maxTop, top);
    }
    const quint32 source = qPremultiply(color.rgba());
    const quint32 inverse = 255 - qAlpha(source);
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Blocks of columns with their highest and lowest top: a block's rows above its highest top
    // are left as they are, and those under its lowest top blended without looking at each
    // column.
    constexpr int kBlock = 16;
    const int columns = c1 - c0 + 1;
    const int blockCount = (columns + kBlock - 1) / kBlock;
    thread_local std::vector<std::pair<int, int>> blocks;
    blocks.assign(std::size_t(blockCount), {rowEnd, area.top()});
    for (int i = 0; i < columns; ++i) {
        auto &block = blocks[std::size_t(i / kBlock)];
        block.first = std::min(block.first, tops[std::size_t(i)]);
        block.second = std::max(block.second, tops[std::size_t(i)]);
    }
    const bool avx2 = rasterUseAvx2();
#if defined(VELTO_RASTER_AVX2)
    const auto blendRow = avx2 ? rasterBlendRowAvx2 : rasterBlendRow;
    const auto blendStrip = avx2 ? rasterBlendStripAvx2 : rasterBlendStrip;
#else
    const auto blendRow = rasterBlendRow;
    const auto blendStrip = rasterBlendStrip;
#endif
    // Down to the line's lowest top, block by block: the rows the line crosses in a block, then
    // those under it there.
    for (int b = 0; b < blockCount; ++b) {
        const auto [low, high] = blocks[std::size_t(b)];
        const int from = b * kBlock;
        blendStrip(bits, stride, c0 + from, tops.data() + from, std::min(kBlock, columns - from),
                   low, std::min(high, maxTop), maxTop, source, inverse);
    }
    // Below it every column is covered.
    for (int r = maxTop; r < rowEnd; ++r)
        blendRow(reinterpret_cast<quint32 *>(bits + r * stride) + c0, nullptr, columns, r, source,
                 inverse);
}

void rasterStroke(QImage &image, const QPolygonF &polygon, double width, const QColor &color,
                  const QRect &clip)
{
    const QRect area = clip & image.rect();
    if (polygon.size() < 2 || width <= 0 || color.alpha() == 0 || area.isEmpty())
        return;
    // Kept between calls: a long stroke's segments would otherwise be fresh pages every frame.
    thread_local std::vector<QPointF> points;
    thread_local std::vector<RasterSegment> segments;
    rasterSimplify(polygon, kRasterFlatness, points);
    // Written by index into room kept from earlier calls, as the candidates below are.
    const std::size_t count = points.size() - 1;
    if (segments.size() < count)
        segments.resize(count);
    for (std::size_t i = 1; i < points.size(); ++i) {
        RasterSegment &segment = segments[i - 1];
        segment.ax = points[i - 1].x();
        segment.ay = points[i - 1].y();
        segment.dx = points[i].x() - segment.ax;
        segment.dy = points[i].y() - segment.ay;
        const double length = segment.dx * segment.dx + segment.dy * segment.dy;
        segment.inverseLength = length > 0 ? 1 / length : 0;
        segment.inverseDx = segment.dx != 0 ? 1 / segment.dx : 0;
        segment.fx = float(segment.ax);
        segment.fy = float(segment.ay);
        segment.fdx = float(segment.dx);
        segment.fdy = float(segment.dy);
        segment.fInverseLength = float(segment.inverseLength);
    }
    // A pixel is touched while its centre is within half the width plus half a pixel.
    const double reach = width / 2 + 0.5;
    const double reach2 = reach * reach;
    const quint32 premultiplied = qPremultiply(color.rgba());
    const int c0 = std::max(area.left(), int(std::floor(points.front().x() - reach)));
    const int c1 = std::min(area.right(), int(std::ceil(points.back().x() + reach)));
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // The segments within reach of the current column, with the rows each can touch there.
    thread_local std::vector<RasterNear> nearBuffer;
    // At most every segment is near a column; written by index, as a push per candidate costs
    // as much as testing it.
    if (nearBuffer.size() < count)
        nearBuffer.resize(count);
    RasterNear *const nearData = nearBuffer.data();
#if defined(__SSE2__)
#if defined(VELTO_RASTER_AVX2)
    const auto rows = rasterUseAvx2() ? rasterStrokeColumnAvx2 : rasterStrokeColumnSse;
#else
    const auto rows = rasterStrokeColumnSse;
#endif
#endif
    std::size_t first = 0;
    for (int c = c0; c <= c1; ++c) {
        const double cx = c + 0.5;
        const float columnX = float(cx);
        // Segments are ordered on x: those wholly left of the reach are done for good.
        while (first + 1 < count && segments[first].ax + segments[first].dx < cx - reach)
            ++first;
        std::size_t end = first;
        double yMin = std::numeric_limits<double>::infinity();
        double yMax = -std::numeric_limits<double>::infinity();
        std::size_t nearCount = 0;
        for (; end < count && segments[end].ax <= cx + reach; ++end) {
            const RasterSegment &segment = segments[end];
            const auto [low, high] = rasterSegmentRows(segment, cx - reach, cx + reach);
            yMin = std::min(yMin, low);
            yMax = std::max(yMax, high);
            const float px = columnX - segment.fx;
            nearData[nearCount++]
                = {px,          px * segment.fdx,       segment.fy,         segment.fdx,
                   segment.fdy, segment.fInverseLength, float(low - reach), float(high + reach),
                   &segment};
        }
        if (end == first)
            continue;
        const std::span<const RasterNear> near(nearData, nearCount);
        const int r0 = std::max(area.top(), rasterFloor(yMin - reach));
        const int r1 = std::min(area.bottom(), rasterCeil(yMax + reach));
        if (r0 > r1)
            continue;
        auto *column = reinterpret_cast<quint32 *>(bits + r0 * stride) + c;
#if defined(__SSE2__)
        rows({column, stride, r0, r1, float(reach), float(reach2), premultiplied, near});
#else
        // Row by row in doubles. Candidates that cannot reach a row (by half a pixel to spare)
        // are farther than the reach, so skipping them leaves the nearest distance as it is.
        const bool opaque = qAlpha(premultiplied) == 255;
        for (int r = r0; r <= r1; ++r) {
            const double cy = r + 0.5;
            double nearest = reach2;
            for (const RasterNear &candidate : near)
                if (candidate.to >= float(r) && candidate.from <= float(r + 1))
                    nearest = std::min(nearest, rasterDistance2(*candidate.segment, cx, cy));
            const auto alpha
                = quint32(std::clamp(reach - std::sqrt(nearest), 0.0, 1.0) * 255 + 0.5);
            auto *pixel = reinterpret_cast<quint32 *>(reinterpret_cast<uchar *>(column)
                                                      + (r - r0) * stride);
            if (alpha == 0)
                continue;
            if (alpha >= 255 && opaque) {
                *pixel = premultiplied;
                continue;
            }
            const quint32 source
                = alpha >= 255 ? premultiplied : rasterByteMul(premultiplied, alpha);
            *pixel = source + rasterByteMul(*pixel, 255 - qAlpha(source));
        }
#endif
    }
}

} // namespace velto::platform::charts
