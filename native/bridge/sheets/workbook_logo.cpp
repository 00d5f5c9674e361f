// The only unit that compiles the image decoder and PNG encoder; both stay local to it.
#include "bridge/sheets/workbook_logo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
// Bounds each side on its own: 8192 x 8192 still passes, so prepare_logo_image also limits the
// pixel count.
#define STBI_MAX_DIMENSIONS 8192 // a logo; larger images are refused rather than decoded
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <webp/decode.h>

namespace velto::bridge {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Bytes 4 to 7 hold the RIFF size and are skipped. The length test comes first, so memcmp stays
// inside the data.
bool is_webp(std::span<const std::uint8_t> b)
{
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0
           && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

// The size an image declares in its header, read without decoding it.
std::optional<std::pair<int, int>> declared_size(std::span<const std::uint8_t> bytes)
{
    int w = 0, h = 0, comp = 0;
    if (is_webp(bytes)) {
        if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h))
            return std::nullopt;
    } else if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                      &comp)) {
        return std::nullopt;
    }
    if (w <= 0 || h <= 0)
        return std::nullopt;
    return std::make_pair(w, h);
}

std::uint32_t logo_be32(const std::uint8_t *p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8)
           | std::uint32_t{p[3]};
}

// Resolution from a PNG's pHYs chunk (pixels per metre), 96 when it gives none.
void png_resolution(std::span<const std::uint8_t> b, double &dpi_x, double &dpi_y)
{
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte checksum, hence the step of 12 plus the length.
    std::size_t at = 8;
    while (at + 8 <= b.size()) {
        const std::uint32_t length = logo_be32(&b[at]);
        const std::uint8_t *type = &b[at + 4];
        // pHYs has to come before IDAT, so the search ends there. It also ends at a length that
        // runs past the data, which keeps the reads below in range.
        if (std::memcmp(type, "IDAT", 4) == 0 || length > b.size() - at - 8)
            return;
        // Unit 1 means metre. 3780 pixels per metre times 0.0254 is 96.012, rounded to 96.
        if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9 && b[at + 16] == 1) {
            const double x = logo_be32(&b[at + 8]) * 0.0254;
            const double y = logo_be32(&b[at + 12]) * 0.0254;
            if (x > 0 && y > 0) {
                dpi_x = std::round(x);
                dpi_y = std::round(y);
            }
            return;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
}

void append_png_bytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    const auto *p = static_cast<const std::uint8_t *>(data);
    out->insert(out->end(), p, p + size);
}

} // namespace

std::optional<LogoImage> prepare_logo_image(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    // The header's size decides before any pixel is decoded: a few bytes can declare a huge image.
    const auto size = declared_size(bytes);
    // Multiplied in 64 bits, as two large sides would overflow an int.
    if (!size || std::int64_t{size->first} * size->second > kLogoMaxPixels)
        return std::nullopt;
    LogoImage logo;
    int w = size->first, h = size->second;
    if (bytes.size() > 8
        && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        // A PNG is kept byte for byte and brings its own resolution; other formats are decoded to
        // RGBA, encoded again and keep the default one.
        logo.png.assign(bytes.begin(), bytes.end());
        logo.width = w;
        logo.height = h;
        png_resolution(bytes, logo.dpi_x, logo.dpi_y);
        return logo;
    }
    std::uint8_t *pixels = nullptr;
    bool from_webp = false;
    if (is_webp(bytes)) {
        pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
        from_webp = true;
    } else {
        int comp = 0;
        pixels
            = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    }
    if (pixels == nullptr)
        return std::nullopt;
    // The decoded size must match the declared one that passed the limit; otherwise nothing is
    // encoded.
    const int ok = w == size->first && h == size->second
                   && stbi_write_png_to_func(append_png_bytes, &logo.png, w, h, 4, pixels, w * 4);
    // The pixels go back to the library that allocated them.
    if (from_webp)
        WebPFree(pixels);
    else
        stbi_image_free(pixels);
    if (!ok || logo.png.empty())
        return std::nullopt;
    logo.width = w;
    logo.height = h;
    return logo;
}

// Fits the logo into 150 x 52 pixels and returns one factor for both sides, so its shape is kept.
// 300 x 100 at 96 dpi gives 150 x 50 and 0.5; at 192 dpi the factor is 1.
std::optional<double> logo_scale(const LogoImage &logo)
{
    const double w = logo.width, h = logo.height;
    // The 3.0 merely avoids dividing by zero; such sizes are refused below.
    const double ratio = (w > 0 && h > 0) ? w / h : 3.0;
    double tw = 150, th = 0;
    if (150.0 / ratio > 52.0) {
        tw = std::round(52.0 * ratio);
        th = 52;
    } else {
        th = std::round(150.0 / ratio);
    }
    // Very long or tall images can round to nothing: 1000 x 1 gives a height of 0.15, so 0.
    if (tw == 0 || th == 0 || w <= 0 || h <= 0)
        return std::nullopt;
    const double sx = tw / w * (logo.dpi_x / 96.0);
    const double sy = th / h * (logo.dpi_y / 96.0);
    const double s = std::min(sx, sy);
    // Written this way round, the test also catches a NaN.
    if (!(s > 0))
        return std::nullopt;
    return s;
}

} // namespace velto::bridge
