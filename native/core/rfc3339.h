// RFC 3339 date-times ("2024-05-01T10:00:00.5+02:00") to epoch milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velto::core {

// None for text that is not a complete RFC 3339 date-time with a real date.
std::optional<int64_t> parse_rfc3339_ms(std::string_view text);

} // namespace velto::core
