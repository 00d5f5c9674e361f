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

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <boost/json/value.hpp>

#include "base/error.h"
#include "base/json_codec_adapters.h"
#include "base/json_codecs.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

namespace velto::base::json {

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

} // namespace detail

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
