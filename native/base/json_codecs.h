// The codecs of the record layer: how each kind of member is read from the strict reader (text
// or parsed value; `Src` is either) and written, and the members that keep more than a value
// (`Presence`, `RawJson`). Records themselves, and the entry points, are `base/json_record.h`.
// Pure functions; any thread.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

namespace velto::base::json {

// A member with three states: absent from the text, given as null, or given a value.
template<class T> class Presence
{
public:
    Presence() = default;
    Presence(T value)
        : state_(State::Value)
        , value_(std::move(value))
    {} // NOLINT
    [[nodiscard]] static Presence null()
    {
        Presence p;
        p.state_ = State::Null;
        return p;
    }

    [[nodiscard]] bool is_absent() const { return state_ == State::Absent; }
    [[nodiscard]] bool is_null() const { return state_ == State::Null; }
    [[nodiscard]] bool has_value() const { return state_ == State::Value; }
    [[nodiscard]] const T &value() const { return *value_; }
    [[nodiscard]] T &value() { return *value_; }
    // The value, or none when absent or null.
    [[nodiscard]] std::optional<T> get() const { return has_value() ? value_ : std::nullopt; }

    void set_null()
    {
        state_ = State::Null;
        value_.reset();
    }
    void set(T value)
    {
        state_ = State::Value;
        value_ = std::move(value);
    }

    friend bool operator==(const Presence &a, const Presence &b)
    {
        return a.state_ == b.state_ && a.value_ == b.value_;
    }

private:
    enum class State { Absent, Null, Value };
    State state_ = State::Absent;
    std::optional<T> value_;
};

// The exact source text of a value (a parsed value's compact text when read from a value).
struct RawJson
{
    std::string text;
    friend bool operator==(const RawJson &, const RawJson &) = default;
};

template<class T, class = void> struct Codec;

// ---- codecs --------------------------------------------------------------------------------

template<> struct Codec<bool>
{
    static constexpr std::string_view expecting = "a boolean";
    template<class Src> static void read(Src &src, bool &out)
    {
        if (src.peek() != Kind::Bool)
            src.invalid_type(expecting);
        out = src.read_bool();
    }
    static void write(Writer &w, bool v) { w.boolean(v); }
};

template<class T> constexpr std::string_view integer_name()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "i32";
    else
        return "i64";
}

// Integers: integer literals inside the type's range; a fraction or exponent is an invalid type.
template<class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static constexpr std::string_view expecting = integer_name<T>();
    template<class Src> static T from_number(Src &src, const Number &n)
    {
        if (n.type == Number::Type::Unsigned) {
            if (std::in_range<T>(n.u))
                return static_cast<T>(n.u);
        } else if (n.type == Number::Type::Signed) {
            if (std::in_range<T>(n.i))
                return static_cast<T>(n.i);
        } else {
            src.fail("invalid type: " + describe_number(n) + ", expected "
                     + std::string(expecting));
        }
        src.invalid_value(describe_number(n), expecting);
    }
    template<class Src> static void read(Src &src, T &out)
    {
        if (src.peek() != Kind::Number)
            src.invalid_type(expecting);
        out = from_number(src, src.read_number());
    }
    static void write(Writer &w, T v)
    {
        if constexpr (std::is_signed_v<T>)
            w.integer(v);
        else
            w.unsigned_integer(v);
    }
};

template<> struct Codec<double>
{
    static constexpr std::string_view expecting = "f64";
    template<class Src> static void read(Src &src, double &out)
    {
        if (src.peek() != Kind::Number)
            src.invalid_type(expecting);
        const Number n = src.read_number();
        switch (n.type) {
        case Number::Type::Unsigned:
            out = static_cast<double>(n.u);
            break;
        case Number::Type::Signed:
            out = static_cast<double>(n.i);
            break;
        case Number::Type::Real:
            out = n.f;
            break;
        }
    }
    static void write(Writer &w, double v) { w.real(v); }
};

template<> struct Codec<std::string>
{
    static constexpr std::string_view expecting = "a string";
    template<class Src> static void read(Src &src, std::string &out)
    {
        if (src.peek() != Kind::String)
            src.invalid_type(expecting);
        std::string scratch;
        const std::string_view text = src.read_string(scratch);
        if (text.data() == scratch.data())
            out = std::move(scratch);
        else
            out.assign(text);
    }
    static void write(Writer &w, const std::string &v) { w.string(v); }
};

// UUIDs: any of the parser's text forms in, the lower-case hyphenated form out.
template<> struct Codec<Uuid>
{
    static constexpr std::string_view expecting = "a formatted UUID string";
    template<class Src> static void read(Src &src, Uuid &out)
    {
        if (src.peek() != Kind::String)
            src.invalid_type(expecting);
        std::string scratch;
        const std::string_view text = src.read_string(scratch);
        const auto parsed = Uuid::parse(text);
        if (!parsed)
            src.fail("UUID parsing failed: invalid character or length in \"" + std::string(text)
                     + "\"");
        out = *parsed;
    }
    static void write(Writer &w, const Uuid &v) { w.string(v.hyphenated()); }
};

// Date-times: RFC 3339 text with an offset, kept with the time and written back at it ("Z" for
// a zero offset), so a body read and written again says the same local time.
// A date-time as text, read by `Parse` (parse_rfc3339, or the reader that also takes "UTC" for
// the offset); written in RFC 3339.
template<std::optional<DateTime> (*Parse)(std::string_view)> struct DateTimeTextCodec
{
    static constexpr std::string_view expecting = "an RFC 3339 date-time";
    template<class Src> static void read(Src &src, DateTime &out)
    {
        if (src.peek() != Kind::String)
            src.invalid_type(expecting);
        std::string scratch;
        const std::string_view text = src.read_string(scratch);
        const auto parsed = Parse(text);
        if (!parsed)
            src.invalid_value(describe_string(text), expecting);
        out = *parsed;
    }
    static void write(Writer &w, const DateTime &v)
    {
        w.string(format_rfc3339(v, Offset::KeepZ, Fraction::Auto));
    }
};

template<> struct Codec<DateTime> : DateTimeTextCodec<&parse_rfc3339>
{
};

template<class T> struct Codec<std::optional<T>>
{
    static constexpr std::string_view expecting = Codec<T>::expecting;
    template<class Src> static void read(Src &src, std::optional<T> &out)
    {
        if (src.peek() == Kind::Null) {
            src.read_null();
            out.reset();
            return;
        }
        T value{};
        Codec<T>::read(src, value);
        out = std::move(value);
    }
    static void write(Writer &w, const std::optional<T> &v)
    {
        if (v)
            Codec<T>::write(w, *v);
        else
            w.null();
    }
};

template<class T> struct Codec<Presence<T>>
{
    static constexpr std::string_view expecting = Codec<T>::expecting;
    template<class Src> static void read(Src &src, Presence<T> &out)
    {
        if (src.peek() == Kind::Null) {
            src.read_null();
            out.set_null();
            return;
        }
        T value{};
        Codec<T>::read(src, value);
        out.set(std::move(value));
    }
    static void write(Writer &w, const Presence<T> &v)
    {
        if (v.has_value())
            Codec<T>::write(w, v.value());
        else
            w.null();
    }
};

template<class T> struct Codec<std::vector<T>>
{
    static constexpr std::string_view expecting = "a sequence";
    template<class Src> static void read(Src &src, std::vector<T> &out)
    {
        if (src.peek() != Kind::Array)
            src.invalid_type(expecting);
        src.begin_array();
        out.clear();
        bool first = true;
        while (src.next_element(first)) {
            T value{};
            Codec<T>::read(src, value);
            out.push_back(std::move(value));
        }
    }
    static void write(Writer &w, const std::vector<T> &v)
    {
        w.begin_array();
        for (const auto &element : v)
            Codec<T>::write(w, element);
        w.end_array();
    }
};

// A fixed number of elements: any other count is "invalid length N, expected an array of
// length M".
template<class T, std::size_t N> struct Codec<std::array<T, N>>
{
    static constexpr std::string_view expecting = "an array";
    template<class Src> static void read(Src &src, std::array<T, N> &out)
    {
        if (src.peek() != Kind::Array)
            src.invalid_type("an array of length " + std::to_string(N));
        src.begin_array();
        bool first = true;
        std::size_t count = 0;
        for (; count < N; ++count) {
            if (!src.next_element(first))
                src.fail("invalid length " + std::to_string(count)
                         + ", expected an array of length " + std::to_string(N));
            Codec<T>::read(src, out[count]);
        }
        src.end_array_exact();
    }
    static void write(Writer &w, const std::array<T, N> &v)
    {
        w.begin_array();
        for (const auto &element : v)
            Codec<T>::write(w, element);
        w.end_array();
    }
};

// A map keyed by text (keys ordered by their bytes); a repeated key keeps the later value.
template<class T> struct Codec<std::map<std::string, T>>
{
    static constexpr std::string_view expecting = "a map";
    template<class Src> static void read(Src &src, std::map<std::string, T> &out)
    {
        if (src.peek() != Kind::Object)
            src.invalid_type(expecting);
        src.begin_object();
        out.clear();
        bool first = true;
        std::string_view key;
        std::string scratch;
        while (src.next_key(first, key, scratch)) {
            T value{};
            std::string name(key);
            Codec<T>::read(src, value);
            out.insert_or_assign(std::move(name), std::move(value));
        }
    }
    static void write(Writer &w, const std::map<std::string, T> &v)
    {
        w.begin_object();
        for (const auto &[key, value] : v) {
            w.key(key);
            Codec<T>::write(w, value);
        }
        w.end_object();
    }
};

// A map keyed by an integer written inside the key's quotes as exactly one integer literal,
// ordered by number; a repeated key keeps the later value.
template<class K, class T> struct Codec<std::map<K, T>, std::enable_if_t<std::is_integral_v<K>>>
{
    static constexpr std::string_view expecting = "a map";
    template<class Src> static void read(Src &src, std::map<K, T> &out)
    {
        if (src.peek() != Kind::Object)
            src.invalid_type(expecting);
        src.begin_object();
        out.clear();
        bool first = true;
        Number number;
        while (src.next_number_key(first, number)) {
            const K key = Codec<K>::from_number(src, number);
            T value{};
            Codec<T>::read(src, value);
            out.insert_or_assign(key, std::move(value));
        }
    }
    static void write(Writer &w, const std::map<K, T> &v)
    {
        w.begin_object();
        for (const auto &[key, value] : v) {
            w.key(std::to_string(key));
            Codec<T>::write(w, value);
        }
        w.end_object();
    }
};

// Enums written as strings. Specialise EnumNames<E> with `name` and `values`, an array of
// {E, "text"} pairs:
//   template <> struct EnumNames<Kind> {
//       static constexpr std::string_view name = "Kind";
//       static constexpr std::array<std::pair<Kind, std::string_view>, 2> values{{
//           {Kind::Minutes, "minutes"}, {Kind::Piastres, "piastres"}}};
//   };
// An unknown text is "unknown variant `x`, expected `a` or `b`" (serde's wording).
template<class E> struct EnumNames;

template<class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E> && sizeof(EnumNames<E>) != 0>>
{
    static constexpr std::string_view expecting = "variant identifier";
    template<class Src> static void read(Src &src, E &out)
    {
        if (src.peek() != Kind::String)
            src.invalid_type(expecting);
        std::string scratch;
        const std::string_view text = src.read_string(scratch);
        from_name(src, text, out);
    }
    template<class Src> static void from_name(Src &src, std::string_view text, E &out)
    {
        for (const auto &[value, name] : EnumNames<E>::values) {
            if (name == text) {
                out = value;
                return;
            }
        }
        src.fail("unknown variant `" + std::string(text) + "`, expected " + variant_list());
    }
    static void write(Writer &w, E v)
    {
        for (const auto &[value, name] : EnumNames<E>::values) {
            if (value == v) {
                w.string(name);
                return;
            }
        }
        w.null();
    }
    static std::string variant_list()
    {
        const auto &values = EnumNames<E>::values;
        if (values.size() == 1)
            return "`" + std::string(values[0].second) + "`";
        if (values.size() == 2)
            return "`" + std::string(values[0].second) + "` or `" + std::string(values[1].second)
                   + "`";
        std::string out = "one of ";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += "`" + std::string(values[i].second) + "`";
        }
        return out;
    }
};

// Any JSON value, null included.
template<> struct Codec<boost::json::value>
{
    static constexpr std::string_view expecting = "any valid JSON value";
    template<class Src> static void read(Src &src, boost::json::value &out)
    {
        out = src.read_value();
    }
    static void write(Writer &w, const boost::json::value &v) { w.value(v); }
};

template<> struct Codec<RawJson>
{
    static constexpr std::string_view expecting = "any valid JSON value";
    template<class Src> static void read(Src &src, RawJson &out)
    {
        out.text.assign(src.raw_value());
    }
    static void write(Writer &w, const RawJson &v) { w.raw(v.text); }
};

} // namespace velto::base::json
