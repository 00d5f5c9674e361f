/*
 * Validates, measures, trims, repairs and lower-cases UTF-8 text with the help of ICU. Two small
 * decoders step forwards or backwards by one sequence, move the caller's index and give a negative
 * value for invalid bytes; the functions that need code points are built on them. Validation,
 * measuring and repair pass ASCII bytes without decoding. The trim functions return views into
 * their argument, so the caller's text has to outlive the result.
 */
#include "base/text_utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

namespace velto::base {

namespace {

// Decodes one code point at `i`; -1 and one byte consumed for an invalid sequence.
std::int32_t text_next(std::string_view text, std::size_t &i)
{
    const auto *s = reinterpret_cast<const std::uint8_t *>(text.data());
    // ICU works with signed 32-bit offsets, so the size of the text has to fit in one.
    const auto length = static_cast<std::int32_t>(text.size());
    auto offset = static_cast<std::int32_t>(i);
    UChar32 c = 0;
    // The macro reads a byte before it checks the length, so i has to be below text.size(). It
    // advances offset past what it decoded.
    U8_NEXT(s, offset, length, c);
    i = static_cast<std::size_t>(offset);
    return c;
}

// Decodes the code point that ends at `end` (exclusive); -1 for an invalid sequence.
std::int32_t text_previous(std::string_view text, std::size_t &end)
{
    const auto *s = reinterpret_cast<const std::uint8_t *>(text.data());
    auto offset = static_cast<std::int32_t>(end);
    UChar32 c = 0;
    // Moves offset back to the first byte of the sequence and never below 0. It needs end to be
    // above 0, which the loop in trim_end_white_space ensures.
    U8_PREV(s, 0, offset, c);
    end = static_cast<std::size_t>(offset);
    return c;
}

} // namespace

bool is_valid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (text_next(text, i) < 0)
            return false;
    }
    return true;
}

std::size_t utf16_length(std::string_view text)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            ++units;
            continue;
        }
        const std::int32_t c = text_next(text, i);
        // An invalid sequence decodes to a negative value and so counts as one unit, as U+FFFD
        // would.
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool is_unicode_white_space(std::uint32_t c)
{
    // The range that ends at U+200A leaves out U+200B, the zero-width space, so trimming keeps it.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

std::string_view trim_start_white_space(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Decoding works on a copy of the index, which is taken over only for white space, so the
        // first other character stays in the result.
        std::size_t next = i;
        const std::int32_t c = text_next(text, next);
        if (c < 0 || !is_unicode_white_space(static_cast<std::uint32_t>(c)))
            break;
        i = next;
    }
    return text.substr(i);
}

std::string_view trim_end_white_space(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t previous = end;
        // White space may take several bytes, such as E2 80 A8 for the line separator, so the end
        // is decoded as whole sequences and not byte by byte.
        const std::int32_t c = text_previous(text, previous);
        if (c < 0 || !is_unicode_white_space(static_cast<std::uint32_t>(c)))
            break;
        end = previous;
    }
    return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text)
{
    return trim_end_white_space(trim_start_white_space(text));
}

std::string_view trim_ascii_white_space(std::string_view text)
{
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && ws(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && ws(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string to_valid_utf8(std::string_view bytes)
{
    std::string out;
    // Only a first estimate: one invalid byte becomes three bytes, so the result can be longer
    // than the input.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        // A run of ASCII is valid as it is: copied whole.
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
            ++i;
        if (i > start) {
            out.append(bytes.data() + start, i - start);
            continue;
        }
        // text_next has moved i past the sequence, so i - start is its length. For 61 FF 62 the
        // run 61 is copied, FF becomes EF BF BD, and 62 starts a new run.
        if (text_next(bytes, i) < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, i - start);
    }
    return out;
}

std::string to_lower(std::string_view text)
{
    // Repairing first means that ICU gets well-formed input, and that the early returns below
    // still give valid UTF-8, only not lower-cased.
    const std::string valid = to_valid_utf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t units = 0;
    // This first call has no buffer and only measures. It leaves an overflow error in status,
    // which has to be reset, because ICU functions do nothing when they are handed a failure.
    u_strFromUTF8(nullptr, 0, &units, valid.data(), static_cast<std::int32_t>(valid.size()),
                  &status);
    std::vector<UChar> source(static_cast<std::size_t>(units) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(source.data(), units + 1, &units, valid.data(),
                  static_cast<std::int32_t>(valid.size()), &status);
    if (U_FAILURE(status))
        return valid;
    // Lower-casing can lengthen the text, as U+0130 becomes two units, so there is room for three
    // units for each one, and a terminator.
    std::vector<UChar> lower(static_cast<std::size_t>(units) * 3 + 1);
    status = U_ZERO_ERROR;
    const std::int32_t lower_units = u_strToLower(
        lower.data(), static_cast<std::int32_t>(lower.size()), source.data(), units, "", &status);
    if (U_FAILURE(status))
        return valid;
    std::int32_t bytes = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &bytes, lower.data(), lower_units, &status);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), bytes, &bytes, lower.data(), lower_units, &status);
    // out has exactly the measured size with no room for a terminator. ICU reports that as a
    // warning, and the text is complete all the same.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return valid;
    return out;
}

} // namespace velto::base
