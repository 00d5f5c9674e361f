// The declarative record layer over the strict reader and the writer. A record is declared once,
// with its members, and is then read from text or from a parsed value, in its keyed form or (when
// allowed) its positional-array form, and written in its keyed form. Refusals use serde's texts:
// "missing field `x`", "duplicate field `x`", "invalid type: …, expected …",
// "invalid length N, expected struct X with M elements", "trailing characters".
//
//   struct Limits { std::optional<std::int64_t> max_amount; bool own = false; };
//   template <> struct velto::base::json::Record<Limits> {
//       static constexpr std::string_view name = "Limits";
//       static constexpr auto fields = std::make_tuple(
//           field("max_amount", &Limits::max_amount, Skip::IfAbsent),
//           field("own", &Limits::own, Skip::IfDefault));
//   };
//   Result<Limits> limits = read_text<Limits>(R"({"own":true})");
//
// Presence: a member absent from the text keeps the default of a default-constructed record,
// unless the field is Required ("missing field"). null is accepted only by std::optional
// (absent and null both give none) and Presence<T> (absent, null and a value kept apart); a
// non-optional member, and an optional one read through NonNull<T>, refuses null as an invalid
// type. Unknown members are skipped, after
// being checked for well-formedness. Pure functions; any thread.
#pragma once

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

enum class Skip {
    Never,     // always written
    IfAbsent,  // not written when an optional or Presence member is none/absent
    IfDefault, // not written when equal to the default-constructed record's member
};

// The three presence kinds: `required` (missing in either form is an error), `field` (missing
// takes the default, in either form) and `in_array` (missing from an object takes the default,
// but the array form must hold it: serde's optional member without a default).
template<class C, class M, class Custom = void> struct Field
{
    std::string_view name;
    M C::*member;
    bool required;
    Skip skip;
    bool in_array = false;    // needed in the array form even when not required in an object
    std::string_view alias{}; // an older key read into the same member (one slot for both)
};

template<class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member, Skip skip = Skip::Never)
{
    return {name, member, false, skip};
}

template<class C, class M> constexpr Field<C, M> required(std::string_view name, M C::*member)
{
    return {name, member, true, Skip::Never, true};
}

template<class C, class M>
constexpr Field<C, M> in_array(std::string_view name, M C::*member, Skip skip = Skip::Never)
{
    return {name, member, false, skip, true};
}

// A required field also read from an older key; the two share one slot, so a text holding both
// is refused as a duplicate of `name`. Written under `name`.
template<class C, class M>
constexpr Field<C, M> required_or(std::string_view name, std::string_view older, M C::*member)
{
    return {name, member, true, Skip::Never, true, older};
}

// A field read and written by a codec of its own (a struct with read/write/expecting).
template<class Custom, class C, class M>
constexpr Field<C, M, Custom> custom_field(std::string_view name, M C::*member,
                                           bool is_required = false, Skip skip = Skip::Never)
{
    return {name, member, is_required, skip, is_required};
}

// Specialise for each record: `name`, `fields` (a tuple of field(...)), and optionally
// `positional` (default true: the array form is accepted) and `deny_unknown` (default false).
template<class T> struct Record;

template<class T, class = void> struct Codec;

namespace detail {

template<class T, class = void> struct IsRecord : std::false_type
{
};
template<class T> struct IsRecord<T, std::void_t<decltype(Record<T>::fields)>> : std::true_type
{
};

template<class R> constexpr bool record_positional()
{
    if constexpr (requires { R::positional; })
        return R::positional;
    else
        return true;
}

template<class R> constexpr bool record_deny_unknown()
{
    if constexpr (requires { R::deny_unknown; })
        return R::deny_unknown;
    else
        return false;
}

template<class F> struct FieldCodec;
template<class C, class M> struct FieldCodec<Field<C, M, void>>
{
    using type = Codec<M>;
};
template<class C, class M, class Custom> struct FieldCodec<Field<C, M, Custom>>
{
    using type = Custom;
};

template<class M> bool is_absent_value(const M &value)
{
    if constexpr (requires { value.is_absent(); })
        return value.is_absent();
    else if constexpr (requires { value.has_value(); })
        return !value.has_value();
    else
        return false;
}

template<class Src, class M> void read_member(Src &src, M &member);

} // namespace detail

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
template<> struct Codec<DateTime>
{
    static constexpr std::string_view expecting = "an RFC 3339 date-time";
    template<class Src> static void read(Src &src, DateTime &out)
    {
        if (src.peek() != Kind::String)
            src.invalid_type(expecting);
        std::string scratch;
        const std::string_view text = src.read_string(scratch);
        const auto parsed = parse_rfc3339(text);
        if (!parsed)
            src.invalid_value(describe_string(text), expecting);
        out = *parsed;
    }
    static void write(Writer &w, const DateTime &v)
    {
        w.string(format_rfc3339(v, Offset::KeepZ, Fraction::Auto));
    }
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

// For a custom_field: an optional member that may be left out but is never null; a null is
// refused as the value's invalid type. Written as any optional.
template<class T> struct NonNull : Codec<std::optional<T>>
{
    template<class Src> static void read(Src &src, std::optional<T> &out)
    {
        T value{};
        Codec<T>::read(src, value);
        out = std::move(value);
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

// The reader mode of queued request bodies: the value is parsed first, so of a key repeated in
// the text only the last value counts (as when these bodies were queued), and T is then read
// from that value. A stricter reading could refuse, and so kill, a sale queued long ago. A
// refusal is placed where the value ended. `Prepare::apply(value)` may rewrite the value first.
struct KeepValue
{
    static void apply(boost::json::value &) {}
};
template<class T, class Prepare = KeepValue> struct LastOfRepeated
{
    template<class Src> static void read(Src &src, T &out)
    {
        boost::json::value value = src.read_value();
        Prepare::apply(value);
        ValueReader reader(value);
        try {
            out = T{};
            Codec<T>::read(reader, out);
        } catch (const ReadFailure &failure) {
            src.fail(failure.message);
        }
    }
    static void write(Writer &w, const T &v) { Codec<T>::write(w, v); }
};

// An enum read as its name, or as an object whose one member is the name with a null value
// (the other spelling of a name-only variant); written as the name.
template<class E> struct UnitVariant
{
    static constexpr std::string_view expecting = "string or map";
    template<class Src> static void read(Src &src, E &out)
    {
        const Kind kind = src.peek();
        if (kind == Kind::String) {
            Codec<E>::read(src, out);
            return;
        }
        if (kind != Kind::Object)
            src.invalid_type(expecting);
        src.begin_object();
        bool first = true;
        std::string_view key;
        std::string scratch;
        if (!src.next_key(first, key, scratch))
            src.fail("invalid value: map, expected map with a single key");
        const std::string name(key);
        if (src.peek() != Kind::Null)
            src.invalid_type("unit variant");
        src.read_null();
        if (src.next_key(first, key, scratch))
            src.fail("invalid value: map, expected map with a single key");
        Codec<E>::from_name(src, name, out);
    }
    static void write(Writer &w, E v) { Codec<E>::write(w, v); }
};

// A three-state member read and written through another codec `C` for its value.
template<class C> struct PresenceVia
{
    template<class Src, class T> static void read(Src &src, Presence<T> &out)
    {
        if (src.peek() == Kind::Null) {
            src.read_null();
            out.set_null();
            return;
        }
        T value{};
        C::read(src, value);
        out.set(std::move(value));
    }
    template<class T> static void write(Writer &w, const Presence<T> &v)
    {
        if (v.has_value())
            C::write(w, v.value());
        else
            w.null();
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

// Records.
template<class T> struct Codec<T, std::enable_if_t<detail::IsRecord<T>::value>>
{
    using R = Record<T>;
    static constexpr std::size_t kCount
        = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields)>>;
    static_assert(kCount <= 64, "records hold at most 64 fields");

    static std::string expecting_text() { return "struct " + std::string(R::name); }

    template<class Src> static void read(Src &src, T &out)
    {
        const Kind kind = src.peek();
        if (kind == Kind::Object)
            read_keyed(src, out);
        else if (kind == Kind::Array && detail::record_positional<R>())
            read_positional(src, out);
        else
            src.invalid_type(expecting_text());
    }

    template<class Src> static void read_keyed(Src &src, T &out)
    {
        src.begin_object();
        std::uint64_t seen = 0;
        bool first = true;
        std::string_view key;
        std::string scratch;
        while (src.next_key(first, key, scratch)) {
            bool matched = false;
            read_named(src, out, key, seen, matched, std::make_index_sequence<kCount>{});
            if (!matched) {
                if constexpr (detail::record_deny_unknown<R>())
                    src.fail("unknown field `" + std::string(key) + "`, expected " + field_list());
                src.skip_value();
            }
        }
        check_required(src, seen, std::make_index_sequence<kCount>{});
    }

    template<class Src> static void read_positional(Src &src, T &out)
    {
        src.begin_array();
        bool first = true;
        std::size_t count = 0;
        bool ended = false;
        read_at(src, out, first, count, ended, std::make_index_sequence<kCount>{});
        if (!ended)
            src.end_array_exact();
    }

    static void write(Writer &w, const T &v)
    {
        w.begin_object();
        write_fields(w, v, std::make_index_sequence<kCount>{});
        w.end_object();
    }

private:
    template<class Src, std::size_t... I>
    static void read_named(Src &src, T &out, std::string_view key, std::uint64_t &seen,
                           bool &matched, std::index_sequence<I...>)
    {
        (void)((std::get<I>(R::fields).name == key
                        || (!std::get<I>(R::fields).alias.empty()
                            && std::get<I>(R::fields).alias == key)
                    ? (read_one<I>(src, out, seen), matched = true, true)
                    : false)
               || ...);
    }

    template<std::size_t I, class Src> static void read_one(Src &src, T &out, std::uint64_t &seen)
    {
        const auto &f = std::get<I>(R::fields);
        if (seen & (std::uint64_t{1} << I))
            src.fail("duplicate field `" + std::string(f.name) + "`");
        seen |= std::uint64_t{1} << I;
        using FieldType = std::remove_cvref_t<decltype(f)>;
        detail::FieldCodec<FieldType>::type::read(src, out.*(f.member));
    }

    template<class Src, std::size_t... I>
    static void check_required(Src &src, std::uint64_t seen, std::index_sequence<I...>)
    {
        (void)((std::get<I>(R::fields).required && !(seen & (std::uint64_t{1} << I))
                    ? (src.fail("missing field `" + std::string(std::get<I>(R::fields).name) + "`"),
                       true)
                    : false)
               || ...);
    }

    template<class Src, std::size_t... I>
    static void read_at(Src &src, T &out, bool &first, std::size_t &count, bool &ended,
                        std::index_sequence<I...>)
    {
        (read_position<I>(src, out, first, count, ended), ...);
    }

    template<std::size_t I, class Src>
    static void read_position(Src &src, T &out, bool &first, std::size_t &count, bool &ended)
    {
        if (ended)
            return;
        const auto &f = std::get<I>(R::fields);
        if (!src.next_element(first)) {
            ended = true;
            // The length named is the position of the first member the array form needs,
            // as serde counts it: members that may be left out before it are passed over.
            if (const std::size_t needed = first_needed_from<I>(std::make_index_sequence<kCount>{});
                needed < kCount)
                src.fail("invalid length " + std::to_string(needed) + ", expected "
                         + expecting_text() + " with " + std::to_string(kCount)
                         + (kCount == 1 ? " element" : " elements"));
            return;
        }
        using FieldType = std::remove_cvref_t<decltype(f)>;
        detail::FieldCodec<FieldType>::type::read(src, out.*(f.member));
        ++count;
    }

    template<std::size_t From, std::size_t... I>
    static std::size_t first_needed_from(std::index_sequence<I...>)
    {
        std::size_t needed = kCount;
        (void)(((I >= From && std::get<I>(R::fields).in_array) ? (needed = I, true) : false)
               || ...);
        return needed;
    }

    template<std::size_t... I>
    static void write_fields(Writer &w, const T &v, std::index_sequence<I...>)
    {
        (write_field<I>(w, v), ...);
    }

    template<std::size_t I> static void write_field(Writer &w, const T &v)
    {
        constexpr auto &f = std::get<I>(R::fields);
        const auto &member = v.*(f.member);
        if constexpr (f.skip == Skip::IfAbsent) {
            if (detail::is_absent_value(member))
                return;
        } else if constexpr (f.skip == Skip::IfDefault) {
            static const T defaults{};
            if (member == defaults.*(f.member))
                return;
        }
        w.key(f.name);
        detail::FieldCodec<std::remove_cvref_t<decltype(f)>>::type::write(w, member);
    }

    static std::string field_list()
    {
        std::string out;
        std::size_t n = 0;
        std::apply(
            [&](const auto &...f) {
                ((out += (n++ ? ", `" : "one of `"), out += f.name, out += "`"), ...);
            },
            R::fields);
        return out;
    }
};

// ---- entry points --------------------------------------------------------------------------

// Reads one T from the whole text: the value, then only white space.
template<class T> [[nodiscard]] Result<T> read_text(std::string_view text, ReadOptions options = {})
{
    TextReader reader(text, options);
    try {
        T out{};
        Codec<T>::read(reader, out);
        reader.finish();
        return out;
    } catch (const ReadFailure &failure) {
        return fail(failure_error(failure, text));
    }
}

// Reads one T from a parsed value; refusals carry no position.
template<class T> [[nodiscard]] Result<T> read_value(const boost::json::value &value)
{
    ValueReader reader(value);
    try {
        T out{};
        Codec<T>::read(reader, out);
        return out;
    } catch (const ReadFailure &failure) {
        return fail(Error::invalid_input(failure.message));
    }
}

// Compact keyed text of a value.
template<class T> [[nodiscard]] std::string write_text(const T &value)
{
    Writer writer;
    Codec<T>::write(writer, value);
    return std::move(writer).text();
}

template<class T> void write_to(Writer &writer, const T &value)
{
    Codec<T>::write(writer, value);
}

} // namespace velto::base::json
