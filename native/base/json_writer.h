// JSON writers: a streamed writer that keeps the order it is given (Writer) and the canonical
// form of a parsed value with object keys sorted by their bytes (write_canonical). Both are
// compact (no white space). Reals are written as their shortest round-trip text and keep ".0"
// when whole; a non-finite real is written as null; integers are written as integers.
// Strings: \" \\ \b \t \n \f \r, other bytes below 0x20 as \u00xx (lower-case hex), everything
// else copied unchanged. A Writer is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

namespace velto::base::json {

// Shortest round-trip text of a finite double, positional or with an exponent as the shorter
// round-trip form gives it ("1.0", "0.1", "1e300"), as serde_json's writer does.
[[nodiscard]] std::string real_text(double value);
// Appends the text as a quoted JSON string, escaped as above.
void append_escaped(std::string &out, std::string_view text);

class Writer
{
public:
    Writer() = default;
    explicit Writer(std::string initial)
        : out_(std::move(initial))
    {}

    Writer &begin_object();
    Writer &end_object();
    Writer &begin_array();
    Writer &end_array();
    Writer &key(std::string_view name);

    Writer &null();
    Writer &boolean(bool value);
    Writer &integer(std::int64_t value);
    Writer &unsigned_integer(std::uint64_t value);
    Writer &real(double value);
    Writer &string(std::string_view text);
    // Already valid JSON text, copied as it is.
    Writer &raw(std::string_view json_text);
    // A parsed value in its own (insertion) order.
    Writer &value(const boost::json::value &value);

    [[nodiscard]] const std::string &text() const & { return out_; }
    [[nodiscard]] std::string text() && { return std::move(out_); }

private:
    void separate();

    std::string out_;
    std::vector<bool> first_; // per open container: no element written yet
    bool after_key_ = false;
};

// Insertion-ordered compact text of a value.
[[nodiscard]] std::string write(const boost::json::value &value);
// Compact text with every object's keys sorted by their bytes (a key before every longer key
// that begins with it).
[[nodiscard]] std::string write_canonical(const boost::json::value &value);

} // namespace velto::base::json
