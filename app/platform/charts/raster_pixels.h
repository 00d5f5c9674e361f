#pragma once
// What the rasteriser's files share: rounding to pixels, source-over blending of premultiplied
// pixels a row at a time (with SSE2, and AVX2 where the processor has it) and whether the AVX2
// paths run.

#include <QtGlobal>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace velto::platform::charts {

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
inline void rasterBlendStrip(uchar *bits, qsizetype stride, int column, const int *tops, int count,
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
__attribute__((target("avx2"))) inline void
rasterBlendStripAvx2(uchar *bits, qsizetype stride, int column, const int *tops, int count,
                     int from, int whole, int end, quint32 source, quint32 inverse)
{
    for (int r = from; r < whole; ++r)
        rasterBlendRowAvx2(reinterpret_cast<quint32 *>(bits + r * stride) + column, tops, count, r,
                           source, inverse);
    for (int r = whole; r < end; ++r)
        rasterBlendRowAvx2(reinterpret_cast<quint32 *>(bits + r * stride) + column, nullptr, count,
                           r, source, inverse);
}
#endif

// Whether the processor runs the AVX2 paths, unless a test asked for the others.
[[nodiscard]] bool rasterUseAvx2();

} // namespace velto::platform::charts
