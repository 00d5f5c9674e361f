/*
 * Trims white space by decoding one code point at a time, first forwards from the front, then
 * backwards from the back, stopping at the first one that is not a space or does not decode.
 * Nothing is copied, so the result points into the caller's buffer and must not outlive it.
 */
#include "velto-till/till_text.h"

namespace velto::till {
namespace {

// Decodes the code point starting at `pos`; length 0 when the bytes are not valid UTF-8.
struct Decoded {
    char32_t code_point = 0;
    size_t length = 0;
};

// `pos` must be below `text.size()`, since the lead byte is read unchecked.
Decoded decode_utf8_at(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {};
    }
    if (pos + length > text.size()) {
        return {};
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return {};
        }
        // Each continuation byte adds six bits: E3 80 80 goes 0x3, 0xC0, 0x3000.
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    return {value, length};
}

// Start of the last code point ending at `end`, or npos.
size_t last_start(std::string_view text, size_t end) {
    size_t pos = end;
    // Four bytes is the longest sequence, so a longer run of continuation bytes has no start.
    for (size_t back = 0; back < 4 && pos > 0; ++back) {
        --pos;
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            return pos;
        }
    }
    return std::string_view::npos;
}

} // namespace

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode_utf8_at(text, begin);
        if (d.length == 0 || !is_unicode_space(d.code_point)) {
            break;
        }
        begin += d.length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t start = last_start(text, end);
        // With a space then a stray 0x80, the backward search lands on the space already trimmed.
        if (start == std::string_view::npos || start < begin) {
            break;
        }
        const Decoded d = decode_utf8_at(text, start);
        // The code point must fill everything up to `end`, or stray continuation bytes after a
        // space would be dropped with it.
        if (d.length != end - start || !is_unicode_space(d.code_point)) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace velto::till
