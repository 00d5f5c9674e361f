// The strict JSON reader: a pull reader over UTF-8 text (TextReader) and over an already parsed
// value (ValueReader) with one set of refusal texts, modelled on serde_json's. Failures carry
// "<message> at line L column C" (1-based line, byte column) when read from text.
//
// Limits: at most 127 nested arrays/objects (the 128th level is "recursion limit exceeded"),
// integers kept apart from reals, invalid UTF-8 refused. A reader is used by one thread at a time.
// The readers throw ReadFailure internally; the public entry points (json_record.h, json_parse)
// catch it and answer an Error value, so nothing is ever thrown to a caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "base/error.h"

namespace velto::base::json {

// Arrays and objects may nest this deep, counting the outermost. Text stored after being read
// with it is read back with it too.
inline constexpr int kMaxDepth = 127;

struct ReadOptions
{
    int max_depth = kMaxDepth;
};

// A refusal while reading. `end` is the count of bytes considered read when it happened, or
// kNoPosition for a reader without source text.
struct ReadFailure
{
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
    std::string message;
    std::size_t end = kNoPosition;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Number
{
    enum class Type { Unsigned, Signed, Real };
    Type type = Type::Unsigned;
    std::uint64_t u = 0; // Unsigned: every non-negative integer literal that fits 64 bits
    std::int64_t i = 0;  // Signed: negative integer literals that fit
    double f = 0;        // Real: a fraction, an exponent, "-0", or an integer beyond 64 bits
};

// serde's description of a value found: "integer `5`", "floating point `7.5`", "string \"x\"",
// "boolean `true`", "null", "sequence", "map".
[[nodiscard]] std::string describe_number(const Number &number);
[[nodiscard]] std::string describe_string(std::string_view text);
// Rust's Display of an f64 (shortest round-trip digits, positional) with ".0" kept when whole.
[[nodiscard]] std::string float_display(double value);

// Pull reader over text. Typical use: peek(), then the matching read_*; containers with
// begin_array()/next_element(first) and begin_object()/next_key(first, key).
class TextReader
{
public:
    explicit TextReader(std::string_view text, ReadOptions options = {});

    static constexpr bool kHasPosition = true;

    [[nodiscard]] Kind peek();
    void read_null();
    [[nodiscard]] bool read_bool();
    [[nodiscard]] Number read_number();
    // The string's decoded text: a view into the source when it has no escapes, else into
    // `scratch`.
    [[nodiscard]] std::string_view read_string(std::string &scratch);

    void begin_array();
    // Call with first == true before the first element; false when the array has ended.
    [[nodiscard]] bool next_element(bool &first);
    // After the last expected element: "]" ends the array, another element is "trailing
    // characters".
    void end_array_exact();

    void begin_object();
    // Reads the next key and its ":"; false when the object has ended.
    [[nodiscard]] bool next_key(bool &first, std::string_view &key, std::string &scratch);
    // Reads a key that must be a JSON integer literal inside its quotes (a number-keyed map).
    [[nodiscard]] bool next_number_key(bool &first, Number &key);

    // Reads and checks the next value, keeping nothing.
    void skip_value();
    // The exact source text of the next value.
    [[nodiscard]] std::string_view raw_value();
    [[nodiscard]] boost::json::value read_value(boost::json::storage_ptr storage = {});
    // Only white space may follow.
    void finish();

    [[noreturn]] void fail(std::string message) const;      // at the last byte read
    [[noreturn]] void fail_here(std::string message) const; // at the next byte
    // "invalid type: <what the next value is>, expected <expected>"; reads the value first.
    [[noreturn]] void invalid_type(std::string_view expected);
    [[noreturn]] void invalid_value(const std::string &found, std::string_view expected) const;

    [[nodiscard]] std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
    [[nodiscard]] std::string_view text() const
    {
        return {begin_, static_cast<std::size_t>(end_ - begin_)};
    }

private:
    void skip_ws()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    void enter();
    void leave() { ++depth_left_; }
    [[nodiscard]] bool member_start(bool &first);
    void member_colon();
    void parse_ident(std::string_view rest);
    void push_value(void *stack);

    const char *begin_;
    const char *p_;
    const char *end_;
    int depth_left_;
    std::string scratch_; // decoded strings with escapes, reused by read_value
};

// Pull reader over a parsed value, with the same texts and no positions, except that an array
// longer than a record or fixed array is "invalid length N, expected fewer elements in array"
// (N the array's length) where text reading stops at "trailing characters".
class ValueReader
{
public:
    explicit ValueReader(const boost::json::value &root);

    static constexpr bool kHasPosition = false;

    [[nodiscard]] Kind peek();
    void read_null();
    [[nodiscard]] bool read_bool();
    [[nodiscard]] Number read_number();
    [[nodiscard]] std::string_view read_string(std::string &scratch);
    void begin_array();
    [[nodiscard]] bool next_element(bool &first);
    void end_array_exact();
    void begin_object();
    [[nodiscard]] bool next_key(bool &first, std::string_view &key, std::string &scratch);
    [[nodiscard]] bool next_number_key(bool &first, Number &key);
    void skip_value();
    [[nodiscard]] std::string_view raw_value();
    [[nodiscard]] boost::json::value read_value(boost::json::storage_ptr storage = {});
    void finish() {}

    [[noreturn]] void fail(std::string message) const;
    [[noreturn]] void fail_here(std::string message) const { fail(std::move(message)); }
    [[noreturn]] void invalid_type(std::string_view expected);
    [[noreturn]] void invalid_value(const std::string &found, std::string_view expected) const;

private:
    struct Frame
    {
        const boost::json::value *container;
        std::size_t index;
    };
    const boost::json::value *current_;
    std::vector<Frame> frames_;
    std::string raw_;
};

// The failure as the Parts quote it: "<message> at line L column C", or the bare message.
[[nodiscard]] std::string failure_text(const ReadFailure &failure, std::string_view text);
[[nodiscard]] Error failure_error(const ReadFailure &failure, std::string_view text);

// One JSON value with only white space after it, as a Boost.JSON value (integers as int64 or
// uint64, reals as double; a repeated object key keeps the last value).
[[nodiscard]] Result<boost::json::value> parse(std::string_view text, ReadOptions options = {});

// An array whose elements are kept twice: their exact source text and their parsed value.
struct RawElement
{
    std::string_view text;
    boost::json::value value;
};
[[nodiscard]] Result<std::vector<RawElement>> parse_array_keeping_text(std::string_view text,
                                                                       ReadOptions options = {});

} // namespace velto::base::json
