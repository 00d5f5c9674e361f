// Codecs that change how a member is read rather than what it holds: a never-null optional, a
// queued body read from its parsed value, an enum's one-member-object spelling, a three-state
// member through another codec. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/json/value.hpp>

#include "base/json_codecs.h"

namespace velto::base::json {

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

// A date-time that may also name its offset with the word "UTC" (parse_rfc3339_or_utc_word);
// written as any DateTime.
struct DateTimeOrUtcWord : DateTimeTextCodec<&parse_rfc3339_or_utc_word>
{
};

// An optional member read through another codec `C` for its value; null and absent give none.
template<class C> struct OptionalVia
{
    static constexpr std::string_view expecting = C::expecting;
    template<class Src, class T> static void read(Src &src, std::optional<T> &out)
    {
        if (src.peek() == Kind::Null) {
            src.read_null();
            out.reset();
            return;
        }
        T value{};
        C::read(src, value);
        out = std::move(value);
    }
    template<class T> static void write(Writer &w, const std::optional<T> &v)
    {
        if (v)
            C::write(w, *v);
        else
            w.null();
    }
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

} // namespace velto::base::json
