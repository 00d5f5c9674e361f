#include "core/obs/scrub.h"

#include "base/text_utf8.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace velto::core {

namespace {

constexpr std::size_t kMinDigits = 7;
// Digits joined by up to this many other characters in a row (none a letter) are one number, and
// so are digits joined by a run of white space alone, however long (line breaks included).
constexpr int kMaxJoiners = 3;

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

bool is_letter(int32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    return u_isalpha(cp) != 0;
}

// Any character but a letter or a digit joins a number's digits: spaces of every kind,
// dashes, slashes, brackets.
bool is_number_joiner(int32_t cp)
{
    return !is_letter(cp) && !is_decimal_digit(cp);
}

bool ascii_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool starts_with_lower(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (ascii_lower(text[at + i]) != word[i])
            return false;
    return true;
}

// Whether the text may hold a credential: "Bearer", "Basic" or "Token" (a space or a tab after
// them), a "name=" or "name:" (a JSON member's included), or a JWT's "eyJ".
bool may_hold_secret(std::string_view text)
{
    if (text.find_first_of("=:") != std::string_view::npos
        || text.find("eyJ") != std::string_view::npos
        || text.find("Basic") != std::string_view::npos
        || text.find("Token") != std::string_view::npos)
        return true;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (starts_with_lower(text, at, "bearer"))
            return true;
    return false;
}

bool base64url_char(char c)
{
    return ascii_alnum(c) || c == '-' || c == '_';
}

// The end of a JWT-shaped text at `at` ("eyJ", then base64url parts joined by two dots), or
// `at` when there is none.
std::size_t jwt_end(std::string_view text, std::size_t at)
{
    if (text.compare(at, 3, "eyJ") != 0 || (at > 0 && base64url_char(text[at - 1])))
        return at;
    std::size_t end = at;
    int dots = 0;
    while (end < text.size() && (base64url_char(text[end]) || text[end] == '.')) {
        if (text[end] == '.' && ++dots > 2)
            break;
        ++end;
    }
    return dots == 2 ? end : at;
}

bool equals_lower(std::string_view name, std::string_view word)
{
    return name.size() == word.size() && starts_with_lower(name, 0, word);
}

// The names whose value is a credential: those ending in a credential's word ("access_token",
// "api_key", "X-Amz-Signature"), and the short ones by themselves ("pin", "code", a presigned
// URL's "sig").
bool secret_name(std::string_view name)
{
    for (std::string_view ending : kObsSecretNameEndings) {
        if (name.size() < ending.size())
            continue;
        if (starts_with_lower(name, name.size() - ending.size(), ending))
            return true;
    }
    for (std::string_view word : kObsSecretNames)
        if (equals_lower(name, word))
            return true;
    return false;
}

bool name_char(char c)
{
    return ascii_alnum(c) || c == '_' || c == '-';
}

// The end of the JSON value at `at`: a string to its closing quote, anything else to the next
// ",", "}", "]" or white space; `at` when there is none.
std::size_t json_value_end(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return at;
    if (text[at] == '"') {
        for (std::size_t end = at + 1; end < text.size(); ++end) {
            if (text[end] == '\\')
                ++end;
            else if (text[end] == '"')
                return end + 1;
        }
        return at;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']'
           && static_cast<unsigned char>(text[end]) > 0x20)
        ++end;
    return end;
}

std::string replace_secrets(std::string_view text, bool cookies = true);

// A cookie header's value from `at` to the end of its line: each "name=value" keeps its name.
// A name, or a part without "=" ("HttpOnly", or a scheme or "key: x" run into the line), goes
// through the other rules, though not the cookie's own, so a hostile line cannot nest them.
std::size_t redact_cookie(std::string_view text, std::size_t at, std::string &out)
{
    std::size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '"')
        ++end;
    std::size_t part = at;
    while (part < end) {
        std::size_t stop = text.find(';', part);
        if (stop == std::string_view::npos || stop > end)
            stop = end;
        const std::string_view piece = text.substr(part, stop - part);
        const auto equals = piece.find('=');
        if (equals != std::string_view::npos && equals + 1 < piece.size()) {
            out.append(replace_secrets(piece.substr(0, equals), false));
            out.push_back('=');
            out.append(kObsRedacted);
        } else {
            out.append(replace_secrets(piece, false));
        }
        if (stop < end)
            out.push_back(';');
        part = stop + 1;
    }
    return end;
}

bool value_end_at(char c)
{
    return c == '&' || c == '"' || c == '\'' || c == ',' || c == ';' || c == ')' || c == '<'
           || static_cast<unsigned char>(c) <= 0x20;
}

// The length of an authorization scheme's word at `at` ("Bearer" in any case, "Basic" and
// "Token" as written in a header), or 0.
std::size_t scheme_at(std::string_view text, std::size_t at)
{
    const char first = text[at];
    if ((first != 'b' && first != 'B' && first != 'T') || (at > 0 && ascii_alnum(text[at - 1])))
        return 0;
    if (first != 'T' && starts_with_lower(text, at, "bearer"))
        return 6;
    const std::string_view scheme = first == 'T' ? "Token" : "Basic";
    return text.compare(at, scheme.size(), scheme) == 0 ? scheme.size() : 0;
}

// What a "=" or ":" at `at` leads, `before` being the text before it as written so far: a
// cookie header's values, a credential's value (a URL query's included), a JSON member's value
// under a credential's name or a personal key, or nothing.
struct Pair
{
    enum Kind {
        kNone,
        kCookie,
        kValue,
        kJsonValue,
    } kind;
    std::size_t value;
    std::size_t end;
};

Pair pair_at(std::string_view before, std::string_view text, std::size_t at)
{
    const char c = text[at];
    std::size_t name = before.size();
    while (name > 0 && name_char(before[name - 1]))
        --name;
    const std::string_view named = before.substr(name);
    std::size_t value = at + 1;
    while (c == ':' && value < text.size() && (text[value] == ' ' || text[value] == '\t'))
        ++value;
    if (c == ':' && (equals_lower(named, "cookie") || equals_lower(named, "set-cookie")))
        return {Pair::kCookie, value, value};
    if (!named.empty() && secret_name(named)) {
        std::size_t end = value;
        while (end < text.size() && !value_end_at(text[end]))
            ++end;
        if (end > value)
            return {Pair::kValue, value, end};
    }
    if (c != ':')
        return {Pair::kNone, at, at};
    // A JSON member: its quoted name just before, white space allowed around the colon.
    std::size_t close = before.size();
    while (close > 0 && (before[close - 1] == ' ' || before[close - 1] == '\t'))
        --close;
    const std::size_t open = close > 1 && before[close - 1] == '"' ? before.rfind('"', close - 2)
                                                                   : std::string_view::npos;
    if (open == std::string_view::npos)
        return {Pair::kNone, at, at};
    const std::string_view member = before.substr(open + 1, close - open - 2);
    value = at + 1;
    while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
        ++value;
    const std::size_t end = json_value_end(text, value);
    if (end > value && !member.empty() && (secret_name(member) || obs_key_is_personal(member)))
        return {Pair::kJsonValue, value, end};
    return {Pair::kNone, at, at};
}

// The value after an authorization scheme's word at `at` (after a space or tab), `at` to `at`
// when there is none.
std::pair<std::size_t, std::size_t> scheme_value_at(std::string_view text, std::size_t at)
{
    const std::size_t word = scheme_at(text, at);
    if (word == 0)
        return {at, at};
    std::size_t value = at + word;
    while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
        ++value;
    std::size_t end = value;
    while (end < text.size() && !value_end_at(text[end]))
        ++end;
    if (value > at + word && end > value)
        return {value, end};
    return {at, at};
}

// Credentials become "[redacted]": the word after "Bearer", "Basic" or "Token"; the value of a
// "name=" or "name: " whose name is a credential's (a URL query's included, a presigned URL's
// signature too); the value of a JSON member named so or naming a person; a cookie's values;
// and JWT-shaped texts.
std::string replace_secrets(std::string_view text, bool cookies)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (const std::size_t end = jwt_end(text, at); end != at) {
            out.append(kObsRedacted);
            at = end;
            continue;
        }
        if (const auto [value, end] = scheme_value_at(text, at); end != at) {
            out.append(text.substr(at, value - at));
            out.append(kObsRedacted);
            at = end;
            continue;
        }
        if (c == '=' || c == ':') {
            const Pair pair = pair_at(out, text, at);
            if (pair.kind == Pair::kCookie) {
                if (cookies) {
                    out.append(text.substr(at, pair.value - at));
                    at = redact_cookie(text, pair.value, out);
                    continue;
                }
            } else if (pair.kind != Pair::kNone) {
                out.append(text.substr(at, pair.value - at));
                const bool quoted = pair.kind == Pair::kJsonValue;
                if (quoted)
                    out.push_back('"');
                out.append(kObsRedacted);
                if (quoted)
                    out.push_back('"');
                at = pair.end;
                continue;
            }
        }
        out.push_back(c);
        ++at;
    }
    return out;
}

struct Span
{
    std::size_t begin;
    std::size_t end;
};

bool ascii_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool percent_at_sign(std::string_view text, std::size_t at)
{
    return text.compare(at, 3, "%40") == 0;
}

// What a byte may begin, for the pass that proves a text clean.
enum ByteKind : unsigned char {
    kLetter,
    kJoiner,
    kDigit,
    // A letter or joiner where a rule may begin: "=" and ":" (a credential's pair), "%" ("%40"),
    // "e" (a JWT's "eyJ"), "b", "B" and "T" (the schemes).
    kRuleStart,
    // "@", or a byte past ASCII: the full pass decides.
    kFullPass,
};

constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        kinds[b] = b >= 0x80 || c == '@'                              ? kFullPass
                   : c >= '0' && c <= '9'                             ? kDigit
                   : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? kLetter
                                                                      : kJoiner;
    }
    for (const char c : {'=', ':', '%', 'e', 'b', 'B', 'T'})
        kinds[static_cast<unsigned char>(c)] = kRuleStart;
    return kinds;
}();

// Whether a rule changes the text at `at` (`at` holding a rule's start), the text before it
// left as it is.
bool rule_fires_at(std::string_view text, std::size_t at)
{
    switch (text[at]) {
    case '=':
    case ':':
        return pair_at(text.substr(0, at), text, at).kind != Pair::kNone;
    case '%':
        return percent_at_sign(text, at);
    case 'e':
        return text.size() - at >= 3 && text[at + 1] == 'y' && text[at + 2] == 'J'
               && jwt_end(text, at) != at;
    default:
        return scheme_value_at(text, at).second != at;
    }
}

// The common case in one plain pass: printable ASCII without "@", where no rule fires at any of
// its starts and no number of 7 digits is found. Each rule's own test runs only where the rule
// may begin; anything past ASCII takes the full pass.
bool proven_clean(std::string_view text)
{
    std::size_t digits = 0;
    int joiners = 0;
    bool spaces_only = true;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        switch (kByteKinds[static_cast<unsigned char>(c)]) {
        case kFullPass:
            return false;
        case kDigit:
            digits = joiners > kMaxJoiners && !spaces_only ? 1 : digits + 1;
            joiners = 0;
            spaces_only = true;
            if (digits >= kMinDigits)
                return false;
            continue;
        case kRuleStart:
            if (rule_fires_at(text, at))
                return false;
            if (c == '=' || c == ':' || c == '%')
                break;
            [[fallthrough]];
        case kLetter:
            digits = 0;
            joiners = 0;
            spaces_only = true;
            continue;
        case kJoiner:
            break;
        }
        // A joiner: counted only inside a run of digits.
        if (digits > 0) {
            ++joiners;
            spaces_only = spaces_only && ascii_space(c);
        }
    }
    return true;
}

// Numbers of at least 7 digits whose digits are joined by up to three joiners in a row, or by
// white space alone, each with a "+" directly before it; `invalid` tells whether a bad UTF-8
// sequence was met, `has_at` whether an "@" (or "%40") was.
std::vector<Span> number_spans(std::string_view text, bool &invalid, bool &has_at)
{
    std::vector<Span> spans;
    bool in_run = false;
    std::size_t digits = 0;
    std::size_t start = 0;
    std::size_t last_digit_end = 0;
    int joiners = 0;
    bool spaces_only = true;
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
            if (!in_run) {
                in_run = true;
                digits = 0;
                start = at > 0 && text[at - 1] == '+' ? at - 1 : at;
            }
            ++digits;
            joiners = 0;
            spaces_only = true;
            last_digit_end = at + length;
        } else {
            has_at = has_at || value == '@' || (value == '%' && percent_at_sign(text, at));
            if (in_run) {
                // Past the joiners a number may hold in a row (white space alone joins however
                // long), or at a letter, the run is over.
                const bool joins = is_number_joiner(value);
                spaces_only = spaces_only && joins && value >= 0
                              && base::is_unicode_white_space(static_cast<uint32_t>(value));
                if (!joins || (++joiners > kMaxJoiners && !spaces_only)) {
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

// Tokens at white space holding "@" (or "%40") between two other characters become
// "[redacted-email]"
// (an address need not have a dot: "nour@localhost"); white space is kept.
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
        const auto sign = token.find('@');
        // A URL or form carries the sign as "%40".
        const auto encoded = token.find("%40");
        if ((sign != std::string_view::npos && token.find_first_not_of('@') < sign
             && token.find_last_not_of('@') > sign)
            || (encoded != std::string_view::npos && encoded > 0 && encoded + 3 < token.size()))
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
    // Who voided, closed or approved: a name, whatever the rest of the key says.
    const std::size_t size = key.size();
    if ((size == 2 && starts_with_lower(key, 0, "by"))
        || (size > 2
            && ((starts_with_lower(key, size - 2, "by")
                 && (key[size - 3] == '_' || key[size - 3] == '-' || key[size - 2] == 'B'))
                || (starts_with_lower(key, 0, "by") && (key[2] == '_' || key[2] == '-')))))
        return true;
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
    if (proven_clean(text))
        return std::nullopt;
    const bool secret = may_hold_secret(text);
    bool invalid = false;
    bool has_at = false;
    auto spans = number_spans(text, invalid, has_at);
    if (!has_at && spans.empty() && !secret)
        return invalid ? std::optional<std::string>(base::to_valid_utf8(text)) : std::nullopt;
    std::string valid;
    if (invalid || secret) {
        // Credentials first: their digits and dots are no number of their own.
        valid = secret ? replace_secrets(invalid ? base::to_valid_utf8(text) : std::string(text))
                       : base::to_valid_utf8(text);
        bool ignored = false;
        spans = number_spans(valid, ignored, ignored);
    }
    const std::string_view source = invalid || secret ? std::string_view(valid) : text;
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
