#include "platform/charts/raster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <span>
#include <vector>

namespace velto::platform::charts {

namespace {

// floor and ceil to an int without the range checks of std::floor's inline code, for the rows
// and columns met per column; values beyond a billion pixels are cut there first.
inline int rasterFloor(double value)
{
    const double v = std::clamp(value, -1e9, 1e9);
    const int i = int(v);
    return i - int(v < i);
}

inline int rasterCeil(double value)
{
    const double v = std::clamp(value, -1e9, 1e9);
    const int i = int(v);
    return i + int(v > i);
}

// x × a / 255 on each byte of a premultiplied pixel, rounded as QPainter's raster engine does.
inline quint32 rasterByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__SSE2__)
// x × factor / 255 on the bytes of four pixels, rounded as rasterByteMul.
inline __m128i rasterByteMul4(__m128i pixel, __m128i factor)
{
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i redBlue = _mm_mullo_epi16(_mm_and_si128(pixel, lowBytes), factor);
    __m128i alphaGreen = _mm_mullo_epi16(_mm_srli_epi16(pixel, 8), factor);
    redBlue = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(redBlue, _mm_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8)), half), 8);
    return _mm_or_si128(redBlue, _mm_slli_epi16(alphaGreen, 8));
}
#endif

// Blends `source` (premultiplied, `inverse` = 255 - its alpha) over the pixels whose `tops` entry
// is at most `row`; a null `tops` blends them all.
__attribute__((always_inline)) inline void rasterBlendRow(quint32 *pixels, const int *tops,
                                                          int count, int row, quint32 source,
                                                          quint32 inverse)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i add = _mm_set1_epi32(int(source));
    const __m128i below = _mm_set1_epi32(row + 1);
    for (; i + 4 <= count; i += 4) {
        const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i));
        const __m128i blended = _mm_add_epi8(rasterByteMul4(pixel, factor), add);
        __m128i result = blended;
        if (tops) {
            const __m128i mask = _mm_cmpgt_epi32(
                below, _mm_loadu_si128(reinterpret_cast<const __m128i *>(tops + i)));
            result = _mm_or_si128(_mm_and_si128(mask, blended), _mm_andnot_si128(mask, pixel));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i), result);
    }
#endif
    for (; i < count; ++i)
        if (!tops || tops[i] <= row)
            pixels[i] = source + rasterByteMul(pixels[i], inverse);
}

// Blends rows [from, end) of the `count` pixels from `column` on each row, the rows before `whole`
// only where a pixel's `tops` entry is at most the row: a strip of columns an area's line crosses.
void rasterBlendStrip(uchar *bits, qsizetype stride, int column, const int *tops, int count,
                      int from, int whole, int end, quint32 source, quint32 inverse)
{
    for (int r = from; r < whole; ++r)
        rasterBlendRow(reinterpret_cast<quint32 *>(bits + r * stride) + column, tops, count, r,
                       source, inverse);
    for (int r = whole; r < end; ++r)
        rasterBlendRow(reinterpret_cast<quint32 *>(bits + r * stride) + column, nullptr, count, r,
                       source, inverse);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELTO_RASTER_AVX2 1
// rasterBlendRow eight pixels at a time, for processors that have AVX2 (checked at run time).
__attribute__((target("avx2"), always_inline)) inline void
rasterBlendRowAvx2(quint32 *pixels, const int *tops, int count, int row, quint32 source,
                   quint32 inverse)
{
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i factor = _mm256_set1_epi16(short(inverse));
    const __m256i add = _mm256_set1_epi32(int(source));
    const __m256i below = _mm256_set1_epi32(row + 1);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i));
        __m256i redBlue = _mm256_mullo_epi16(_mm256_and_si256(pixel, lowBytes), factor);
        __m256i alphaGreen = _mm256_mullo_epi16(_mm256_srli_epi16(pixel, 8), factor);
        redBlue = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(redBlue, _mm256_srli_epi16(redBlue, 8)), half), 8);
        alphaGreen = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(alphaGreen, _mm256_srli_epi16(alphaGreen, 8)), half),
            8);
        const __m256i blended
            = _mm256_add_epi8(_mm256_or_si256(redBlue, _mm256_slli_epi16(alphaGreen, 8)), add);
        __m256i result = blended;
        if (tops) {
            const __m256i mask = _mm256_cmpgt_epi32(
                below, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tops + i)));
            result = _mm256_blendv_epi8(pixel, blended, mask);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixels + i), result);
    }
    for (; i < count; ++i)
        if (!tops || tops[i] <= row)
            pixels[i] = source + rasterByteMul(pixels[i], inverse);
}
#endif

#if defined(VELTO_RASTER_AVX2)
// rasterBlendStrip with rasterBlendRowAvx2.
__attribute__((target("avx2"))) void rasterBlendStripAvx2(uchar *bits, qsizetype stride, int column,
                                                          const int *tops, int count, int from,
                                                          int whole, int end, quint32 source,
                                                          quint32 inverse)
{
    for (int r = from; r < whole; ++r)
        rasterBlendRowAvx2(reinterpret_cast<quint32 *>(bits + r * stride) + column, tops, count, r,
                           source, inverse);
    for (int r = whole; r < end; ++r)
        rasterBlendRowAvx2(reinterpret_cast<quint32 *>(bits + r * stride) + column, nullptr, count,
                           r, source, inverse);
}
#endif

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

// Whether the processor runs the AVX2 paths, unless a test asked for the others.
#if defined(VELTO_RASTER_AVX2)
bool rasterAvx2Detected()
{
    static const bool detected = __builtin_cpu_supports("avx2");
    return detected;
}
#endif
std::atomic<bool> rasterAvx2Allowed{true};

bool rasterUseAvx2()
{
#if defined(VELTO_RASTER_AVX2)
    return rasterAvx2Allowed.load(std::memory_order_relaxed) && rasterAvx2Detected();
#else
    return false;
#endif
}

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

void setRasterAvx2Allowed(bool allowed)
{
    rasterAvx2Allowed.store(allowed, std::memory_order_relaxed);
}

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
        for (int c = 0; c < area.width(); ++c)
            line[c] = source + rasterByteMul(line[c], inverse);
    }
}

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
        int inner0 = c1 + 1;
        int inner1 = c1;
        const double dy = std::abs(y - cy);
        if (innerWidth > 0 && innerHeight > 0 && dy < innerHeight) {
            double half = innerWidth;
            const double straight = innerHeight - innerCorner;
            if (dy > straight) {
                const double across = dy - straight;
                half -= innerCorner
                        - std::sqrt(std::max(0.0, innerCorner * innerCorner - across * across));
            }
            // One pixel more off each end keeps rounding at the span's ends on the distance side.
            inner0 = std::max(c0, int(std::ceil(cx - half - 0.5)) + 1);
            inner1 = std::min(c1, int(std::floor(cx + half - 0.5)) - 1);
        }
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
        if (fill.alpha() == 255) {
            int c = inner0;
#if defined(__SSE2__)
            // Four pixels a store: a tooltip's box is most of the selection's pixels.
            const __m128i four = _mm_set1_epi32(int(fillSource));
            for (; c + 3 <= inner1; c += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(line + c), four);
#endif
            std::fill(line + c, line + inner1 + 1, fillSource);
        } else if (fill.alpha() > 0) {
            for (int c = inner0; c <= inner1; ++c)
                line[c] = fillSource + rasterByteMul(line[c], 255 - qAlpha(fillSource));
        }
    }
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
    if (system.rectCount() > 1)
        return std::nullopt;
    return rasterTargetOn(painter, image, system.isEmpty() ? image->rect() : system.boundingRect());
}

} // namespace velto::platform::charts
