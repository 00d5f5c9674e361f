// Unions of the generated client: one value of several record shapes, told apart either by a
// discriminator key (TaggedUnion) or by which keys are present (KeyedUnion). An object that
// matches no case is kept whole in the unknown variant and written back unchanged.
//
//     struct ChatFrameStarted { QString id; static constexpr std::string_view kTag = "started";
//                               VELTO_API_MODEL(ChatFrameStarted) };
//     struct ChatFrame : TaggedUnion<ChatFrame, ChatFrameStarted, ChatFrameDelta> {
//         using TaggedUnion::TaggedUnion;
//         static constexpr std::string_view kName = "ChatFrame";
//         static constexpr std::string_view kDiscriminator = "event";
//     };
#pragma once

#include "api/client/model.h"

#include <variant>

namespace velto::api {

// The variant of a union whose object matched no case; text form "<Union>Unknown(...)".
template<class U> struct UnionUnknown
{
    JsonObject raw;
};

namespace detail {
[[nodiscard]] QString unionUnknownText(std::string_view unionName, const JsonObject &raw);
} // namespace detail

template<class Self, class... Cases> class UnionBase
{
public:
    using Unknown = UnionUnknown<Self>;
    using Variant = std::variant<Cases..., Unknown>;

    UnionBase()
        : m_value(Unknown{})
    {}
    template<class Case>
    requires std::is_constructible_v<Variant, Case> UnionBase(Case value)
        : m_value(std::move(value))
    {}

    [[nodiscard]] const Variant &variant() const { return m_value; }
    template<class Case> [[nodiscard]] const Case *as() const
    {
        return std::get_if<Case>(&m_value);
    }
    [[nodiscard]] bool isUnknown() const { return std::holds_alternative<Unknown>(m_value); }

    [[nodiscard]] JsonObject toJson() const
    {
        return static_cast<const Self &>(*this).write(WriteMode::Json);
    }

    [[nodiscard]] QString toString() const
    {
        const JsonObject written = static_cast<const Self &>(*this).write(WriteMode::Masked);
        if (const Unknown *unknown = std::get_if<Unknown>(&m_value))
            return detail::unionUnknownText(Self::kName, unknown->raw);
        return std::visit(
            [&written](const auto &value) {
                using Case = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Case, Unknown>)
                    return QString();
                else
                    return detail::namedText(caseName<Case>(), written);
            },
            m_value);
    }

protected:
    // A tagged case is a model and carries its name in its table; a keyed case names itself.
    template<class Case> [[nodiscard]] static std::string_view caseName()
    {
        if constexpr (ApiModel<Case>)
            return Case::spec().name();
        else
            return Case::kName;
    }

    Variant m_value;
};

// Discriminated by Self::kDiscriminator; each case is a model with a kTag and reads the whole
// object (not the discriminator itself). The first case whose tag equals the key's text wins.
template<class Self, class... Cases> class TaggedUnion : public UnionBase<Self, Cases...>
{
public:
    using UnionBase<Self, Cases...>::UnionBase;

    [[nodiscard]] static Self fromJson(const JsonObject &object)
    {
        const JsonValue *tag = object.if_contains(
            boost::json::string_view(Self::kDiscriminator.data(), Self::kDiscriminator.size()));
        std::optional<Self> result;
        if (tag && tag->is_string())
            ((!result
                      && tag->get_string()
                             == boost::json::string_view(Cases::kTag.data(), Cases::kTag.size())
                  ? void(result.emplace(Cases::fromJson(object)))
                  : void()),
             ...);
        // The unknown variant owns a copy: the answer's tree is dropped after the read.
        return result
                   ? std::move(*result)
                   : Self(typename Self::Unknown{JsonObject(object, boost::json::storage_ptr())});
    }

    // The discriminator with its tag first, then the case's own keys.
    [[nodiscard]] JsonObject write(WriteMode mode) const
    {
        return std::visit(
            [mode](const auto &value) -> JsonObject {
                using Case = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Case, typename Self::Unknown>) {
                    return value.raw;
                } else {
                    JsonObject out;
                    out[boost::json::string_view(Self::kDiscriminator.data(),
                                                 Self::kDiscriminator.size())]
                        = boost::json::string_view(Case::kTag.data(), Case::kTag.size());
                    value.writeJsonInto(out, mode);
                    return out;
                }
            },
            this->m_value);
    }
};

// A case of a KeyedUnion: the inner model, matched when every key of kMarkers is present.
template<class Inner> struct UnionWrapper
{
    Inner value;
};

// Told apart by key presence; cases are tested in order and wrap the inner model read from
// the whole object; the wrapper writes as its inner model.
template<class Self, class... Cases> class KeyedUnion : public UnionBase<Self, Cases...>
{
public:
    using UnionBase<Self, Cases...>::UnionBase;

    [[nodiscard]] static Self fromJson(const JsonObject &object)
    {
        std::optional<Self> result;
        ((!result && hasAll<Cases>(object)
              ? void(result.emplace(Cases{{decltype(Cases::value)::fromJson(object)}}))
              : void()),
         ...);
        // The unknown variant owns a copy: the answer's tree is dropped after the read.
        return result
                   ? std::move(*result)
                   : Self(typename Self::Unknown{JsonObject(object, boost::json::storage_ptr())});
    }

    [[nodiscard]] JsonObject write(WriteMode mode) const
    {
        return std::visit(
            [mode](const auto &value) -> JsonObject {
                using Case = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Case, typename Self::Unknown>)
                    return value.raw;
                else
                    return value.value.toJson(mode);
            },
            this->m_value);
    }

private:
    template<class Case> [[nodiscard]] static bool hasAll(const JsonObject &object)
    {
        for (std::string_view key : Case::kMarkers) {
            if (!object.contains(boost::json::string_view(key.data(), key.size())))
                return false;
        }
        return true;
    }
};

template<class T>
concept ApiUnion = requires(const T &value, const JsonObject &object)
{
    {
        T::fromJson(object)
        } -> std::same_as<T>;
    {
        value.write(WriteMode::Json)
        } -> std::same_as<JsonObject>;
    typename T::Unknown;
};

template<ApiUnion U> struct FieldCodec<U>
{
    static U read(JsonArg value, std::string_view path)
    {
        return decObject(value, path, [](const JsonObject &object) { return U::fromJson(object); });
    }
    static JsonValue write(const U &value, WriteMode mode) { return value.write(mode); }
};

} // namespace velto::api
