/*
 * Builds compact JSON text by appending to one string, either call by call through Writer or from
 * a whole parsed value. Each value and key first passes through separate(), which decides on a
 * comma from two pieces of shared state: a stack with one flag per open container, and a mark that
 * a key was just written. Callers must therefore pair every begin with its end and follow each key
 * with exactly one value. The canonical form walks the parsed value itself, sorts each object's
 * members and feeds them to the same Writer.
 */
#include "base/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velto::base::json {

// Needs a finite value; Writer::real filters out the others before calling.
std::string real_text(double value)
{
    // std::to_chars picks the shorter of positional and scientific; serde_json (ryu) writes
    // positional for exponents in -5..15 and scientific ("1e16", "1e-7") outside.
    char buffer[64];
    const auto r
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(r.ptr - buffer));
    // Split "d.ddde[+-]xx" into digits and exponent.
    const std::size_t e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    // atoi accepts the sign and leading zeros that to_chars writes, so "+16" gives 16 and "-07"
    // gives -7.
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    // With the point removed, the value is d.ddd times ten to the exponent, and the branches below
    // only decide where the point goes back.
    std::string digits;
    for (const char c : mantissa)
        if (c != '.')
            digits.push_back(c);
    const int length = static_cast<int>(digits.size());
    std::string out = sign;
    if (exponent >= -5 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            // 0.00015 is "1.5e-04": digits "15", exponent -4, so three zeros follow "0." before
            // the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (exponent + 1 >= length) {
            out += digits;
            // Whole numbers: 1500 is "1.5e+03", two digits where four places are needed, so two
            // zeros are added and then ".0" to keep it a real.
            out.append(static_cast<std::size_t>(exponent + 1 - length), '0');
            out += ".0";
        } else {
            // The point falls inside the digits: 1234.5 has digits "12345" and exponent 3, so four
            // go before the point.
            out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exponent + 1));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (length > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    // to_string drops the plus sign and the padding, giving "1e16" and "1.5e-7".
    out += std::to_string(exponent);
    return out;
}

void append_escaped(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the stretch not yet copied. Plain bytes only extend it; an escape flushes it first,
    // so ordinary text is appended in blocks.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative where char is signed and
        // get taken for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    // Flushes what follows the last escape, or the whole text when nothing was escaped.
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

// Called once before each key or value. A value right after its key takes no comma, since the key
// already took it; at top level nothing is written; in a container the first entry clears the flag
// and later ones get a comma.
void Writer::separate()
{
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (first_.empty())
        return;
    if (first_.back())
        first_.back() = false;
    else
        out_.push_back(',');
}

Writer &Writer::begin_object()
{
    // Runs before the push, so the comma is judged against the parent container and not the new
    // one.
    separate();
    out_.push_back('{');
    first_.push_back(true);
    return *this;
}

Writer &Writer::end_object()
{
    out_.push_back('}');
    // The parent's flag was already settled by begin_object, so closing needs no separate().
    // Without an open container there would be nothing to pop.
    first_.pop_back();
    return *this;
}

Writer &Writer::begin_array()
{
    separate();
    out_.push_back('[');
    first_.push_back(true);
    return *this;
}

Writer &Writer::end_array()
{
    out_.push_back(']');
    first_.pop_back();
    return *this;
}

Writer &Writer::key(std::string_view name)
{
    separate();
    append_escaped(out_, name);
    out_.push_back(':');
    // Set after separate(), which would otherwise consume the mark itself.
    after_key_ = true;
    return *this;
}

Writer &Writer::null()
{
    separate();
    out_ += "null";
    return *this;
}

Writer &Writer::boolean(bool value)
{
    separate();
    out_ += value ? "true" : "false";
    return *this;
}

Writer &Writer::integer(std::int64_t value)
{
    separate();
    // Enough for the longest int64, "-9223372036854775808", at 20 characters; to_chars adds no
    // terminator, hence the append up to r.ptr.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, r.ptr);
    return *this;
}

Writer &Writer::unsigned_integer(std::uint64_t value)
{
    separate();
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, r.ptr);
    return *this;
}

Writer &Writer::real(double value)
{
    // Tested before separate() because null() calls it too; a second call would add a stray comma.
    if (!std::isfinite(value))
        return null();
    separate();
    out_ += real_text(value);
    return *this;
}

Writer &Writer::string(std::string_view text)
{
    separate();
    append_escaped(out_, text);
    return *this;
}

// The text counts as one value for commas and is not checked.
Writer &Writer::raw(std::string_view json_text)
{
    separate();
    out_ += json_text;
    return *this;
}

Writer &Writer::value(const boost::json::value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null:
        return null();
    case boost::json::kind::bool_:
        return boolean(v.get_bool());
    case boost::json::kind::int64:
        return integer(v.get_int64());
    case boost::json::kind::uint64:
        return unsigned_integer(v.get_uint64());
    case boost::json::kind::double_:
        return real(v.get_double());
    case boost::json::kind::string:
        return string({v.get_string().data(), v.get_string().size()});
    case boost::json::kind::array:
        begin_array();
        for (const auto &element : v.get_array())
            value(element);
        return end_array();
    case boost::json::kind::object:
        begin_object();
        for (const auto &entry : v.get_object()) {
            key({entry.key().data(), entry.key().size()});
            value(entry.value());
        }
        return end_object();
    }
    return *this;
}

namespace {

// Arrays keep their order, but objects inside them are still sorted, at every depth.
void write_sorted_value(Writer &writer, const boost::json::value &v)
{
    if (v.is_array()) {
        writer.begin_array();
        for (const auto &element : v.get_array())
            write_sorted_value(writer, element);
        writer.end_array();
        return;
    }
    if (!v.is_object()) {
        writer.value(v);
        return;
    }
    // Sorts pointers, leaving the source object untouched and its values uncopied.
    std::vector<const boost::json::key_value_pair *> entries;
    for (const auto &entry : v.get_object())
        entries.push_back(&entry);
    // string_view compares chars as unsigned bytes: "Z" comes before "a", and non-ASCII after
    // both. Keys are unique within an object, so the unstable sort still gives one fixed order.
    std::sort(entries.begin(), entries.end(), [](const auto *a, const auto *b) {
        return std::string_view(a->key().data(), a->key().size())
               < std::string_view(b->key().data(), b->key().size());
    });
    writer.begin_object();
    for (const auto *entry : entries) {
        writer.key({entry->key().data(), entry->key().size()});
        write_sorted_value(writer, entry->value());
    }
    writer.end_object();
}

} // namespace

std::string write(const boost::json::value &value)
{
    Writer writer;
    writer.value(value);
    return std::move(writer).text();
}

std::string write_canonical(const boost::json::value &value)
{
    Writer writer;
    write_sorted_value(writer, value);
    return std::move(writer).text();
}

} // namespace velto::base::json
