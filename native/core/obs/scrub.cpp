#include "core/obs/scrub.h"

#include "base/text_utf8.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <vector>

namespace velto::core {

namespace {

constexpr std::size_t kMinDigits = 7;

struct FragmentIndex
{
    std::array<std::vector<std::string_view>, 128> by_first{};
    FragmentIndex()
    {
        for (auto fragment : kObsPersonalFragments)
            by_first[static_cast<unsigned char>(fragment[0])].push_back(fragment);
    }
};

const FragmentIndex &fragment_index()
{
    static const FragmentIndex index;
    return index;
}

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One code point at `at`: its value and length; an invalid sequence reads as one byte of
// value -1.
struct CodePoint
{
    int32_t value;
    std::size_t length;
};

CodePoint decode_at(std::string_view text, std::size_t at)
{
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t length = 0;
    int32_t value = 0;
    int32_t least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
        least = 0x10000;
    } else {
        return {-1, 1};
    }
    if (text.size() - at < length)
        return {-1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80)
            return {-1, 1};
        value = (value << 6) | (b & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {-1, 1};
    return {value, length};
}

bool is_decimal_digit(int32_t cp)
{
    if (cp < 0x80)
        return cp >= '0' && cp <= '9';
    return cp > 0 && u_isdigit(cp);
}

bool is_number_joiner(int32_t cp)
{
    return cp == ' ' || cp == '(' || cp == ')' || cp == '+' || cp == '-' || cp == '.';
}

struct Span
{
    std::size_t begin;
    std::size_t end;
};

// Numbers of at least 7 digits whose digits are joined by single joiners, each with a "+"
// directly before it; `invalid` tells whether a bad UTF-8 sequence was met.
// The common case in one plain pass: printable ASCII without "@" and without a number of 7
// digits. Anything else (a byte past ASCII included) takes the full pass.
bool quick_clean(std::string_view text)
{
    std::size_t digits = 0;
    int joiners = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || c == '@')
            return false;
        if (c >= '0' && c <= '9') {
            digits = joiners > 1 ? 1 : digits + 1;
            joiners = 0;
            if (digits >= kMinDigits)
                return false;
        } else if (digits > 0 && is_number_joiner(c)) {
            ++joiners;
        } else {
            digits = 0;
            joiners = 0;
        }
    }
    return true;
}

std::vector<Span> number_spans(std::string_view text, bool &invalid, bool &has_at)
{
    std::vector<Span> spans;
    bool in_run = false;
    std::size_t digits = 0;
    std::size_t start = 0;
    std::size_t last_digit_end = 0;
    int joiners = 0;
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        int32_t value = byte;
        std::size_t length = 1;
        if (byte >= 0x80) {
            const CodePoint cp = decode_at(text, at);
            value = cp.value;
            length = cp.length;
            invalid = invalid || value < 0;
        }
        const bool digit = value < 0x80 ? (value >= '0' && value <= '9') : is_decimal_digit(value);
        if (digit) {
            if (!in_run || joiners > 1) {
                if (in_run && digits >= kMinDigits)
                    spans.push_back({start, last_digit_end});
                in_run = true;
                digits = 0;
                start = at > 0 && text[at - 1] == '+' ? at - 1 : at;
            }
            ++digits;
            joiners = 0;
            last_digit_end = at + length;
        } else {
            has_at = has_at || value == '@';
            if (in_run) {
                // Past a second joiner in a row, or at anything else, the run is over.
                if (!is_number_joiner(value) || ++joiners > 1) {
                    if (digits >= kMinDigits)
                        spans.push_back({start, last_digit_end});
                    in_run = false;
                }
            }
        }
        at += length;
    }
    if (in_run && digits >= kMinDigits)
        spans.push_back({start, last_digit_end});
    return spans;
}

bool is_space_at(std::string_view text, std::size_t at, std::size_t &length)
{
    const CodePoint cp = decode_at(text, at);
    length = cp.length;
    return cp.value >= 0 && base::is_unicode_white_space(static_cast<uint32_t>(cp.value));
}

// Tokens at white space holding "@" and "." become "[redacted-email]"; white space is kept.
std::string replace_emails(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        if (is_space_at(text, at, length)) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_space_at(text, end, length))
            end += length;
        const std::string_view token = text.substr(at, end - at);
        if (token.find('@') != std::string_view::npos && token.find('.') != std::string_view::npos)
            out.append(kObsRedactedEmail);
        else
            out.append(token);
        at = end;
    }
    return out;
}

std::string replace_spans(std::string_view text, const std::vector<Span> &spans)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const auto &span : spans) {
        out.append(text.substr(at, span.begin - at));
        out.append(kObsRedactedNumber);
        at = span.end;
    }
    out.append(text.substr(at));
    return out;
}

} // namespace

bool obs_key_is_personal(std::string_view key)
{
    const auto &index = fragment_index();
    for (std::size_t at = 0; at < key.size(); ++at) {
        const char first = ascii_lower(key[at]);
        if (static_cast<unsigned char>(first) >= 128)
            continue;
        for (auto fragment : index.by_first[static_cast<unsigned char>(first)]) {
            if (key.size() - at < fragment.size())
                continue;
            std::size_t i = 1;
            while (i < fragment.size() && ascii_lower(key[at + i]) == fragment[i])
                ++i;
            if (i == fragment.size())
                return true;
        }
    }
    return false;
}

std::optional<std::string> obs_scrub_text(std::string_view text)
{
    if (quick_clean(text))
        return std::nullopt;
    bool invalid = false;
    bool has_at = false;
    auto spans = number_spans(text, invalid, has_at);
    if (!has_at && spans.empty())
        return invalid ? std::optional<std::string>(base::to_valid_utf8(text)) : std::nullopt;
    std::string valid;
    if (invalid) {
        valid = base::to_valid_utf8(text);
        bool ignored = false;
        spans = number_spans(valid, ignored, ignored);
    }
    const std::string_view source = invalid ? std::string_view(valid) : text;
    // Numbers first: a number joined across white space would otherwise join two tokens after
    // the e-mail pass, and a second pass would find an address there.
    std::string out = spans.empty() ? std::string(source) : replace_spans(source, spans);
    if (has_at)
        out = replace_emails(out);
    if (out == text)
        return std::nullopt;
    return out;
}

void obs_scrub_value(boost::json::value &value)
{
    std::vector<boost::json::value *> pending{&value};
    while (!pending.empty()) {
        boost::json::value *at = pending.back();
        pending.pop_back();
        if (auto *text = at->if_string()) {
            if (auto scrubbed = obs_scrub_text(*text))
                *text = *scrubbed;
        } else if (auto *array = at->if_array()) {
            for (auto &item : *array)
                pending.push_back(&item);
        } else if (auto *object = at->if_object()) {
            for (auto &member : *object) {
                if (obs_key_is_personal(member.key()))
                    member.value() = kObsRedacted;
                else
                    pending.push_back(&member.value());
            }
        }
    }
}

void obs_scrub_object(boost::json::object &object)
{
    for (auto &member : object) {
        if (obs_key_is_personal(member.key())) {
            member.value() = kObsRedacted;
        } else if (auto *text = member.value().if_string()) {
            // The common case, without the walk's stack.
            if (auto scrubbed = obs_scrub_text(*text))
                *text = *scrubbed;
        } else if (member.value().is_structured()) {
            obs_scrub_value(member.value());
        }
    }
}

} // namespace velto::core
