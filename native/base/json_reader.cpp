/*
 * Reads JSON by moving one cursor, p_, forward over the bytes and handing out typed values,
 * Boost.JSON values or exact slices of the source. A read starts with peek, which classifies the
 * next value by its first byte without consuming it, and a kind that does not match ends in
 * invalid_type. Containers are walked by the caller's own loop, with a first flag for each loop;
 * skip_value and push_value recurse over these same calls and so accept the same grammar. A
 * refusal is a thrown ReadFailure holding a byte count, which parse and parse_array_keeping_text
 * turn into an Error, with line and column computed only then.
 */
#include "base/json_reader.h"
#include "base/text_utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <boost/json/serialize.hpp>
#include <boost/json/value_stack.hpp>

namespace velto::base::json {

namespace {

// The end-of-input text depends on what was still awaited: `[1` runs out in the list, while `[1,`
// runs out where a value must follow.
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";

// Bytes that stand for themselves inside a string: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

// Callers pass code points that are already checked, since surrogates are not refused here. U+20AC
// takes the three-byte branch and becomes E2 82 AC: the top 4 bits go in the lead byte, then 6
// bits in each continuation byte.
void append_utf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence at p (lead byte >= 0x80), or 0 when it is not valid.
std::size_t json_utf8_sequence(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = *p;
    const auto left = static_cast<std::size_t>(end - p);
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as invalid and nothing is read beyond it.
    auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 2)
            return 0;
        const unsigned char c1 = p[1];
        // E0 followed by less than A0 would be an overlong form, and ED followed by more than 9F
        // would encode a surrogate, D800 to DFFF.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 2)
            return 0;
        const unsigned char c1 = p[1];
        // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
        // pass U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

// NaN and infinities are named first, so that the ".0" suffix is added to finite values only.
std::string float_display(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation never switches to an exponent, so the text can be long: the largest double
    // has 309 integer digits and the smallest needs 324 decimals. 400 bytes hold both.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string out(buffer, r.ptr);
    // Shortest output drops the point for whole values: 7 comes out as "7" and is shown as "7.0",
    // which keeps it distinct from an integer in a message.
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

std::string describe_number(const Number &number)
{
    switch (number.type) {
    case Number::Type::Unsigned:
        return "integer `" + std::to_string(number.u) + "`";
    case Number::Type::Signed:
        return "integer `" + std::to_string(number.i) + "`";
    case Number::Type::Real:
        return "floating point `" + float_display(number.f) + "`";
    }
    return {};
}

// Quotes the text for an error message, escaping control characters so that the message stays on
// one line. Bytes from 0x80 up are copied unchanged, which keeps multi-byte characters whole.
std::string describe_string(std::string_view text)
{
    std::string out = "string \"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u{";
                if (c >= 0x10)
                    out += kHex[c >> 4];
                out += kHex[c & 0xF];
                out += '}';
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

// ---- TextReader ----------------------------------------------------------------------------

TextReader::TextReader(std::string_view text, ReadOptions options)
    : begin_(text.data())
    , p_(text.data())
    , end_(text.data() + text.size())
    , depth_left_(options.max_depth + 1)
{}

// Reports the bytes consumed so far. Code that wants an offending byte counted must step over it
// before calling this, as many branches below do.
void TextReader::fail(std::string message) const
{
    throw ReadFailure{std::move(message), offset()};
}

// Counts the byte under the cursor as read without moving it. At the end of the text there is no
// such byte, so the position equals that of fail.
void TextReader::fail_here(std::string message) const
{
    throw ReadFailure{std::move(message), p_ == end_ ? offset() : offset() + 1};
}

// The counter starts at max_depth + 1, so it reaches zero one level past the limit. With max_depth
// 2 it goes 3, 2, 1 for two nested arrays, and the third opening makes it 0 and is refused. Each
// successful call is paired with a leave() at the closing bracket.
void TextReader::enter()
{
    if (--depth_left_ == 0)
        fail_here("recursion limit exceeded");
}

// Leaves the cursor on the first byte of the value, which the read_* methods rely on when they
// step over it. Only that byte is examined, so `nope` is still Kind::Null here and is refused
// later by parse_ident.
Kind TextReader::peek()
{
    skip_ws();
    if (p_ == end_)
        fail(std::string(kEofValue));
    switch (*p_) {
    case 'n':
        return Kind::Null;
    case 't':
    case 'f':
        return Kind::Bool;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return Kind::Number;
    default:
        fail_here("expected value");
    }
}

// Matches the rest of a literal after its first letter. What follows the literal is not looked at:
// in `nullx` the x is left for the next structural check, such as finish or next_element.
void TextReader::parse_ident(std::string_view rest)
{
    for (const char expected : rest) {
        if (p_ == end_)
            fail(std::string(kEofValue));
        if (*p_ != expected) {
            // Steps over the wrong byte so that the reported column points at it.
            ++p_;
            fail("expected ident");
        }
        ++p_;
    }
}

void TextReader::read_null()
{
    if (peek() != Kind::Null)
        invalid_type("unit");
    ++p_;
    parse_ident("ull");
}

bool TextReader::read_bool()
{
    if (peek() != Kind::Bool)
        invalid_type("a boolean");
    if (*p_++ == 't') {
        parse_ident("rue");
        return true;
    }
    parse_ident("alse");
    return false;
}

// Checks the grammar by hand while building the integer, then keeps the exact integer if it fits
// or converts the whole token to a double. The token runs from start to p_, so each digit must be
// consumed even when the integer has overflowed.
Number TextReader::read_number()
{
    if (peek() != Kind::Number)
        invalid_type("a number");
    const char *start = p_;
    const bool negative = *p_ == '-';
    if (negative)
        ++p_;
    if (p_ == end_)
        fail(std::string(kEofValue));
    std::uint64_t mantissa = 0;
    bool overflow = false;
    // A leading zero must stand alone: `0` and `0.5` pass, `01` is refused.
    if (*p_ == '0') {
        ++p_;
        if (p_ != end_ && *p_ >= '0' && *p_ <= '9')
            fail_here("invalid number");
    } else if (*p_ >= '1' && *p_ <= '9') {
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            const auto digit = static_cast<std::uint64_t>(*p_ - '0');
            // Tests before multiplying, so the arithmetic never wraps. With mantissa
            // 1844674407370955161, a next digit of 5 gives exactly UINT64_MAX and passes, while 6
            // sets overflow.
            if (!overflow && (mantissa > (UINT64_MAX - digit) / 10))
                overflow = true;
            if (!overflow)
                mantissa = mantissa * 10 + digit;
            ++p_;
        }
    } else {
        fail_here("invalid number");
    }
    // An integer too large for 64 bits is not an error; it goes on as a real and loses precision.
    bool real = overflow;
    if (p_ != end_ && *p_ == '.') {
        real = true;
        ++p_;
        if (p_ == end_)
            fail(std::string(kEofValue));
        if (!(*p_ >= '0' && *p_ <= '9'))
            fail_here("invalid number");
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        real = true;
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (p_ == end_)
            fail(std::string(kEofValue));
        if (!(*p_ >= '0' && *p_ <= '9'))
            fail_here("invalid number");
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
    }
    Number number;
    if (!real) {
        if (!negative) {
            number.type = Number::Type::Unsigned;
            number.u = mantissa;
            return number;
        }
        // The bound is 2^63 rather than 2^63 - 1 because INT64_MIN has that magnitude. Zero is
        // excluded so that "-0" keeps its sign as a double.
        if (mantissa != 0 && mantissa <= (std::uint64_t{1} << 63)) {
            number.type = Number::Type::Signed;
            // Negates in unsigned arithmetic, where wrapping is defined; negating 2^63 as a signed
            // value would overflow. For 5 the result is 2^64 - 5, which converts to -5.
            number.i = static_cast<std::int64_t>(std::uint64_t{0} - mantissa);
            return number;
        }
        // "-0" and negative integers beyond 64 bits are reals, as serde_json reads them.
    }
    number.type = Number::Type::Real;
    const auto r = std::from_chars(start, p_, number.f);
    if (r.ec == std::errc::result_out_of_range) {
        // Either overflow or underflow: strtod tells which.
        const std::string copy(start, p_);
        const double v = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(v))
            fail("number out of range");
        // Underflow is accepted: `1e-400` reads as 0.0 and `-1e-400` as -0.0, or as the tiny value
        // strtod finds. Only overflow, such as `1e400`, is refused.
        number.f = negative ? -0.0 : 0.0;
        if (v != 0)
            number.f = v;
    } else if (r.ec != std::errc() || std::isinf(number.f)) {
        fail("number out of range");
    }
    return number;
}

// Works in two passes over one cursor: the first scans without copying and returns a view of the
// source, the second takes over at the first backslash and builds the decoded text in scratch. A
// result that lies in scratch lasts only until scratch is changed, and one in the source only as
// long as the source.
std::string_view TextReader::read_string(std::string &scratch)
{
    if (peek() != Kind::String)
        invalid_type("a string");
    ++p_;
    const char *start = p_;
    // Fast path: no escapes.
    while (true) {
        // The cast to unsigned char matters: where char is signed, bytes from 0x80 up would
        // otherwise give an index outside the table.
        while (p_ != end_ && kJsonPlain[static_cast<unsigned char>(*p_)])
            ++p_;
        if (p_ == end_)
            fail(std::string(kEofString));
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            std::string_view out(start, static_cast<std::size_t>(p_ - start));
            ++p_;
            return out;
        }
        if (c == '\\')
            break;
        if (c < 0x20) {
            ++p_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (c < 0x80) {
            ++p_;
            continue;
        }
        const std::size_t n = json_utf8_sequence(reinterpret_cast<const unsigned char *>(p_),
                                                 reinterpret_cast<const unsigned char *>(end_));
        if (n == 0) {
            ++p_;
            fail("invalid unicode code point");
        }
        p_ += n;
    }
    // Keeps the part already checked; the cursor still stands on the backslash, so the loop below
    // begins with that escape.
    scratch.assign(start, p_);
    auto read_hex4 = [this]() -> std::uint32_t {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_)
                fail(std::string(kEofString));
            // The cursor moves before the digit is judged, so a bad digit is counted in the
            // reported position.
            const int digit = hex_digit_value(*p_++);
            if (digit < 0)
                fail("invalid escape");
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        return value;
    };
    while (true) {
        if (p_ == end_)
            fail(std::string(kEofString));
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return scratch;
        }
        if (c == '\\') {
            ++p_;
            if (p_ == end_)
                fail(std::string(kEofString));
            const char e = *p_++;
            switch (e) {
            case '"':
                scratch.push_back('"');
                break;
            case '\\':
                scratch.push_back('\\');
                break;
            case '/':
                scratch.push_back('/');
                break;
            case 'b':
                scratch.push_back('\b');
                break;
            case 'f':
                scratch.push_back('\f');
                break;
            case 'n':
                scratch.push_back('\n');
                break;
            case 'r':
                scratch.push_back('\r');
                break;
            case 't':
                scratch.push_back('\t');
                break;
            case 'u': {
                std::uint32_t cp = read_hex4();
                // A low surrogate cannot come first. Refusing it here also keeps append_utf8 from
                // writing invalid UTF-8.
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    fail("lone leading surrogate in hex escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (p_ == end_)
                        fail(std::string(kEofString));
                    if (*p_ != '\\') {
                        ++p_;
                        fail("unexpected end of hex escape");
                    }
                    ++p_;
                    if (p_ == end_)
                        fail(std::string(kEofString));
                    if (*p_ != 'u') {
                        ++p_;
                        fail("unexpected end of hex escape");
                    }
                    ++p_;
                    const std::uint32_t low = read_hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("lone leading surrogate in hex escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(scratch, cp);
                break;
            }
            default:
                fail("invalid escape");
            }
            continue;
        }
        if (c < 0x20) {
            ++p_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (c < 0x80) {
            scratch.push_back(static_cast<char>(c));
            ++p_;
            continue;
        }
        const std::size_t n = json_utf8_sequence(reinterpret_cast<const unsigned char *>(p_),
                                                 reinterpret_cast<const unsigned char *>(end_));
        if (n == 0) {
            ++p_;
            fail("invalid unicode code point");
        }
        scratch.append(p_, n);
        p_ += n;
    }
}

void TextReader::begin_array()
{
    if (peek() != Kind::Array)
        invalid_type("a sequence");
    // The depth is checked before the bracket is consumed, so fail_here counts that bracket in the
    // position of a recursion failure.
    enter();
    ++p_;
}

// The closing bracket is tested before the comma, which lets `[]` end at once whatever first
// holds. On true the cursor is before an element that the caller must read in full before calling
// again.
bool TextReader::next_element(bool &first)
{
    skip_ws();
    if (p_ == end_)
        fail(std::string(kEofList));
    if (*p_ == ']') {
        ++p_;
        leave();
        return false;
    }
    if (first) {
        first = false;
        return true;
    }
    if (*p_ != ',')
        fail_here("expected `,` or `]`");
    ++p_;
    skip_ws();
    // Running out of text after the comma is not reported here; reading the element then fails
    // with the text for a missing value.
    if (p_ != end_ && *p_ == ']')
        fail_here("trailing comma");
    return true;
}

// Used in place of a last next_element call when the number of elements is fixed. After two
// elements of `[1,2,3]` the comma is consumed and the 3 is refused as trailing characters, while
// `[1,2,]` is still told apart as a trailing comma.
void TextReader::end_array_exact()
{
    skip_ws();
    if (p_ == end_)
        fail(std::string(kEofList));
    if (*p_ == ']') {
        ++p_;
        leave();
        return;
    }
    if (*p_ == ',') {
        ++p_;
        skip_ws();
        if (p_ != end_ && *p_ == ']')
            fail_here("trailing comma");
        fail_here("trailing characters");
    }
    fail_here("expected `,` or `]`");
}

void TextReader::begin_object()
{
    if (peek() != Kind::Object)
        invalid_type("a map");
    enter();
    ++p_;
}

// Past the comma before the next member: false at the closing brace, else true at its key's quote.
bool TextReader::member_start(bool &first)
{
    skip_ws();
    if (p_ == end_)
        fail(std::string(kEofObject));
    if (*p_ == '}') {
        ++p_;
        leave();
        return false;
    }
    if (!first) {
        if (*p_ != ',')
            fail_here("expected `,` or `}`");
        ++p_;
        skip_ws();
        // After a comma the missing-value text is used, whereas running out before it is reported
        // as an unfinished object.
        if (p_ == end_)
            fail(std::string(kEofValue));
        if (*p_ == '}')
            fail_here("trailing comma");
    }
    first = false;
    // The quote is checked but not consumed, because read_string expects it and next_number_key
    // steps over it itself.
    if (*p_ != '"')
        fail_here("key must be a string");
    return true;
}

// Past the colon after a member's key.
void TextReader::member_colon()
{
    skip_ws();
    if (p_ == end_)
        fail(std::string(kEofObject));
    if (*p_ != ':')
        fail_here("expected `:`");
    ++p_;
}

// The key may be a view into scratch, so it must be used or copied before scratch is passed to
// another read.
bool TextReader::next_key(bool &first, std::string_view &key, std::string &scratch)
{
    if (!member_start(first))
        return false;
    key = read_string(scratch);
    member_colon();
    return true;
}

bool TextReader::next_number_key(bool &first, Number &key)
{
    if (!member_start(first))
        return false;
    ++p_;
    if (p_ == end_)
        fail(std::string(kEofString));
    // This test must come before read_number, whose peek would skip white space and so accept `"
    // 5"`, and would report other text as a type mismatch instead of a bad key.
    if (*p_ != '-' && !(*p_ >= '0' && *p_ <= '9'))
        fail_here("invalid value: expected key to be a number in quotes");
    key = read_number();
    if (p_ == end_)
        fail(std::string(kEofString));
    // The quote must follow the number directly, so `"42"` passes but `"42 "` and `"42x"` are
    // refused.
    if (*p_ != '"')
        fail_here("invalid value: expected key to be a number in quotes");
    ++p_;
    member_colon();
    return true;
}

// Goes through the ordinary read calls, so skipped text is checked as strictly as text that is
// kept. The depth limit in enter also bounds this recursion.
void TextReader::skip_value()
{
    std::string scratch;
    switch (peek()) {
    case Kind::Null:
        read_null();
        return;
    case Kind::Bool:
        (void)read_bool();
        return;
    case Kind::Number:
        (void)read_number();
        return;
    case Kind::String:
        (void)read_string(scratch);
        return;
    case Kind::Array: {
        begin_array();
        bool first = true;
        while (next_element(first))
            skip_value();
        return;
    }
    case Kind::Object: {
        begin_object();
        bool first = true;
        std::string_view key;
        while (next_key(first, key, scratch))
            skip_value();
        return;
    }
    }
}

// Surrounding white space is left out: from ` [1, 2] ,` the result is `[1, 2]`, inner spaces
// included. The view points into the source text and lives only as long as it does.
std::string_view TextReader::raw_value()
{
    skip_ws();
    const char *start = p_;
    skip_value();
    return {start, static_cast<std::size_t>(p_ - start)};
}

// Builds values bottom-up: children are pushed first, then push_array or push_object folds the
// last count of them into one. `{"a":[1,2]}` pushes key a, 1, 2, then an array of 2, then an
// object of 1. stack_ptr must point to a boost::json::value_stack, as the cast does not check it.
void TextReader::push_value(void *stack_ptr)
{
    auto &stack = *static_cast<boost::json::value_stack *>(stack_ptr);
    std::string &scratch = scratch_;
    switch (peek()) {
    case Kind::Null:
        read_null();
        stack.push_null();
        return;
    case Kind::Bool:
        stack.push_bool(read_bool());
        return;
    case Kind::Number: {
        const Number n = read_number();
        switch (n.type) {
        case Number::Type::Unsigned:
            // Non-negative integers become int64 whenever they fit, so 5 and -5 have the same
            // kind; only values from 2^63 up are stored as uint64.
            if (n.u <= static_cast<std::uint64_t>(INT64_MAX))
                stack.push_int64(static_cast<std::int64_t>(n.u));
            else
                stack.push_uint64(n.u);
            return;
        case Number::Type::Signed:
            stack.push_int64(n.i);
            return;
        case Number::Type::Real:
            stack.push_double(n.f);
            return;
        }
        return;
    }
    case Kind::String:
        stack.push_string(read_string(scratch));
        return;
    case Kind::Array: {
        begin_array();
        bool first = true;
        std::size_t count = 0;
        while (next_element(first)) {
            push_value(stack_ptr);
            ++count;
        }
        stack.push_array(count);
        return;
    }
    case Kind::Object: {
        begin_object();
        bool first = true;
        std::string_view key;
        std::size_t count = 0;
        while (next_key(first, key, scratch)) {
            // The key must go on the stack before the recursive call, because it may be a view
            // into scratch_, which reading the member's value can overwrite.
            stack.push_key(key);
            push_value(stack_ptr);
            ++count;
        }
        stack.push_object(count);
        return;
    }
    }
}

// Reads exactly one value and does not look at what follows; finish does that. If reading throws,
// the local stack frees what was built so far.
boost::json::value TextReader::read_value(boost::json::storage_ptr storage)
{
    boost::json::value_stack stack;
    // The storage has to be set before the first push, since the values are allocated from it.
    stack.reset(std::move(storage));
    push_value(&stack);
    return stack.release();
}

void TextReader::finish()
{
    skip_ws();
    if (p_ != end_)
        fail_here("trailing characters");
}

// Scalars are consumed first, so the position falls after the value found; a malformed one throws
// its own syntax error instead. Arrays and objects are only named, with the cursor left before the
// bracket. read_bool on `5` gives "invalid type: integer `5`, expected a boolean" at column 1. The
// nested reads match the kind just peeked, so they do not come back here.
void TextReader::invalid_type(std::string_view expected)
{
    std::string found;
    std::string scratch;
    switch (peek()) {
    case Kind::Null:
        ++p_;
        parse_ident("ull");
        found = "null";
        break;
    case Kind::Bool: {
        const bool value = *p_++ == 't';
        parse_ident(value ? "rue" : "alse");
        found = value ? "boolean `true`" : "boolean `false`";
        break;
    }
    case Kind::Number:
        found = describe_number(read_number());
        break;
    case Kind::String:
        found = describe_string(read_string(scratch));
        break;
    case Kind::Array:
        found = "sequence";
        break;
    case Kind::Object:
        found = "map";
        break;
    }
    fail("invalid type: " + found + ", expected " + std::string(expected));
}

void TextReader::invalid_value(const std::string &found, std::string_view expected) const
{
    fail("invalid value: " + found + ", expected " + std::string(expected));
}

// ---- entry points --------------------------------------------------------------------------

std::string failure_text(const ReadFailure &failure, std::string_view text)
{
    if (failure.end == ReadFailure::kNoPosition)
        return failure.message;
    const std::size_t end = std::min(failure.end, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return failure.message + " at line " + std::to_string(line) + " column "
           + std::to_string(end - line_start);
}

Error failure_error(const ReadFailure &failure, std::string_view text)
{
    return Error::invalid_input(failure_text(failure, text));
}

// finish must follow read_value, or text such as `1 2` would be accepted as 1.
Result<boost::json::value> parse(std::string_view text, ReadOptions options)
{
    TextReader reader(text, options);
    try {
        auto value = reader.read_value();
        reader.finish();
        return value;
    } catch (const ReadFailure &failure) {
        return fail(failure_error(failure, text));
    }
}

// The first pass finds where an element ends and checks it; the second builds its value. `[1,
// {"a": 2}]` yields the texts `1` and `{"a": 2}`, and `[]` an empty vector. The texts are views
// into the argument, so the caller must keep it alive as long as the result.
Result<std::vector<RawElement>> parse_array_keeping_text(std::string_view text, ReadOptions options)
{
    TextReader reader(text, options);
    try {
        std::vector<RawElement> out;
        reader.begin_array();
        bool first = true;
        while (reader.next_element(first)) {
            const std::string_view raw = reader.raw_value();
            // Parse the element again from its own text: it is well-formed and within depth.
            TextReader element(raw, options);
            out.push_back({raw, element.read_value()});
        }
        // Reached only after next_element has consumed the closing bracket, so what is left to
        // check lies outside the array.
        reader.finish();
        return out;
    } catch (const ReadFailure &failure) {
        return fail(failure_error(failure, text));
    }
}

} // namespace velto::base::json
