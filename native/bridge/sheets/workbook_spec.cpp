/*
 * Reads the workbook description's JSON into records and parses the two notations its texts use,
 * colours and column letters. Both parsers trim their text and answer none on a bad one, leaving
 * the wording of the refusal to the caller.
 */
#include "bridge/sheets/workbook_spec.h"
#include "base/text_utf8.h"

namespace velto::bridge {

namespace {

bool spec_is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view spec_trim(std::string_view s)
{
    while (!s.empty() && spec_is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && spec_is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

base::Result<WorkbookSpec> read_workbook_spec(std::string_view text)
{
    return base::json::read_text<WorkbookSpec>(text);
}

std::optional<std::uint32_t> parse_colour(std::string_view text)
{
    std::string_view s = spec_trim(text);
    while (!s.empty() && s.front() == '#')
        s.remove_prefix(1);
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    // The first pair of eight is alpha and is dropped without being checked: FF0D6273 leaves
    // 0D6273.
    if (s.size() == 8)
        s.remove_prefix(2);
    if (s.size() != 6)
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (const char c : s) {
        const int d = base::hex_digit_value(c);
        if (d < 0)
            return std::nullopt;
        rgb = (rgb << 4) | static_cast<std::uint32_t>(d);
    }
    return rgb;
}

std::optional<std::uint64_t> parse_column_letters(std::string_view text)
{
    const std::string_view s = spec_trim(text);
    if (s.empty())
        return std::nullopt;
    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
    std::uint64_t n = 0;
    for (const char c : s) {
        int v = 0;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 1;
        else
            return std::nullopt;
        // There is no zero digit, so AB gives 1 * 26 + 2 = 28. Once n has reached 2^40 further
        // letters hold it there, so a long text cannot wrap round to a small, valid-looking
        // column.
        n = n >= kSaturated ? kSaturated : n * 26 + static_cast<std::uint64_t>(v);
    }
    return n;
}

} // namespace velto::bridge
