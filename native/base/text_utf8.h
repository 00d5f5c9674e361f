// Text helpers over UTF-8: validation, UTF-16 unit counts, Unicode White_Space trimming and
// Unicode lower-casing (ICU's default, locale-independent mapping). Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto::base {

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Code units the text takes in UTF-16. Each byte of an invalid sequence counts as one unit
// (it would become U+FFFD).
[[nodiscard]] std::size_t utf16_length(std::string_view text);

// The Unicode White_Space property: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
[[nodiscard]] bool is_unicode_white_space(std::uint32_t code_point);

// The text without leading and trailing White_Space characters. Invalid UTF-8 is kept as it is.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);
[[nodiscard]] std::string_view trim_start_white_space(std::string_view text);
[[nodiscard]] std::string_view trim_end_white_space(std::string_view text);
// Only space, tab, line feed and carriage return (JSON's white space).
[[nodiscard]] std::string_view trim_ascii_white_space(std::string_view text);

// Unicode lower case (full mappings, final sigma in context). Invalid UTF-8 sequences become
// U+FFFD.
[[nodiscard]] std::string to_lower(std::string_view text);

// UTF-8 with every invalid sequence replaced by U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

// The value of one hexadecimal digit (either case), or -1 when the character is none.
[[nodiscard]] constexpr int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace velto::base
