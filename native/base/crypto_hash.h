// SHA-256, HMAC-SHA-256 and secure random bytes (OpenSSL), and hexadecimal text. Pure apart
// from the random generator; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace velto::base {

using Sha256Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Sha256Digest sha256(std::string_view bytes);
// HMAC (RFC 2104) over SHA-256. Any key length is allowed, the empty key included (OpenSSL 3's
// EVP_MAC refuses it, so the construction is ours over the digest).
[[nodiscard]] Sha256Digest hmac_sha256(std::string_view key, std::string_view message);
// Constant-time comparison of two equal-length byte strings.
[[nodiscard]] bool constant_time_equal(std::string_view a, std::string_view b);

// Bytes from OpenSSL's generator; an error when it cannot give them.
[[nodiscard]] Result<std::vector<std::uint8_t>> random_bytes(std::size_t count);

// Lower-case hexadecimal text.
[[nodiscard]] std::string to_hex(const std::uint8_t *data, std::size_t size);
template<std::size_t N> [[nodiscard]] std::string to_hex(const std::array<std::uint8_t, N> &bytes)
{
    return to_hex(bytes.data(), N);
}
// Two digits of either case per byte; none for an odd length or a non-digit.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text);

} // namespace velto::base
