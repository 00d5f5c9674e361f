// The logo of a workbook: image bytes the XLSX writer embeds, with their size and resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velto::bridge {

struct LogoImage
{
    std::vector<std::uint8_t> png; // bytes the XLSX writer embeds as they are
    double width = 0;              // pixels
    double height = 0;
    double dpi_x = 96;
    double dpi_y = 96;
};

// A logo declaring more pixels than this is refused before it is decoded.
inline constexpr std::int64_t kLogoMaxPixels = 4'000'000;

// PNG bytes pass through; other decodable images (WebP, JPEG, GIF, BMP) are re-encoded as PNG.
// None when the bytes are no image this build reads, or one larger than kLogoMaxPixels.
[[nodiscard]] std::optional<LogoImage> prepare_logo_image(std::span<const std::uint8_t> bytes);

// The uniform scale that fits the logo into a box 150 px wide and 52 px high; none keeps the
// natural size.
[[nodiscard]] std::optional<double> logo_scale(const LogoImage &logo);

} // namespace velto::bridge
