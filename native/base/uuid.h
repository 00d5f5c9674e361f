// UUIDs: the four text forms (hyphenated, 32 digits, braced, URN) and random version-4 values.
// Values are plain data; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace velto::base {

class Uuid
{
public:
    constexpr Uuid() = default;
    explicit constexpr Uuid(const std::array<std::uint8_t, 16> &bytes)
        : bytes_(bytes)
    {}

    // Random version 4 (RFC 4122 variant) from OpenSSL's generator.
    [[nodiscard]] static Result<Uuid> new_v4();
    // Any of the four forms, hexadecimal digits of either case:
    // "67e55044-10b1-426f-9247-bb680e5fe0c8", "67e5504410b1426f9247bb680e5fe0c8",
    // "{67e55044-10b1-426f-9247-bb680e5fe0c8}", "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8".
    [[nodiscard]] static std::optional<Uuid> parse(std::string_view text);

    [[nodiscard]] const std::array<std::uint8_t, 16> &bytes() const { return bytes_; }
    [[nodiscard]] int version() const { return bytes_[6] >> 4; }
    [[nodiscard]] bool is_nil() const { return *this == Uuid{}; }

    // Lower-case forms.
    [[nodiscard]] std::string hyphenated() const;
    [[nodiscard]] std::string simple() const;
    [[nodiscard]] std::string braced() const;
    [[nodiscard]] std::string urn() const;

    friend bool operator==(const Uuid &, const Uuid &) = default;
    friend auto operator<=>(const Uuid &, const Uuid &) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace velto::base
