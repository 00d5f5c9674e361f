// Models of the generated client: field tables and the macros that declare and define a model.
#pragma once

#include "api/client/model_codecs.h"

namespace velto::api {

// --- field tables ---------------------------------------------------------------------------

namespace detail {
template<auto Member> struct MemberOf;
template<class Model, class Type, Type Model::*Pointer> struct MemberOf<Pointer>
{
    using M = Model;
    using T = Type;
};
} // namespace detail

namespace detail {
// What a kPresent key expects when it is missing.
template<class T> struct PresentExpectation;
template<class T> struct PresentExpectation<QList<T>>
{
    static constexpr std::string_view kWord = "a list";
};
template<class T> struct PresentExpectation<ApiMap<T>>
{
    static constexpr std::string_view kWord = "an object";
};
} // namespace detail

namespace detail {
template<class T> inline constexpr bool kIsOptional = false;
template<class T> inline constexpr bool kIsOptional<std::optional<T>> = true;
template<class T> inline constexpr bool kIsListOrMap = false;
template<class T> inline constexpr bool kIsListOrMap<QList<T>> = true;
template<class T> inline constexpr bool kIsListOrMap<ApiMap<T>> = true;
} // namespace detail

// The reader and writer of every member of type T.
template<class T> struct FieldOps
{
    static void read(void *member, JsonArg value, std::string_view path, unsigned options);
    static void readTape(void *member, TapeArg value, std::string_view path, unsigned options);
    static std::optional<JsonValue> write(const void *member, WriteMode mode);
    static bool absentLeaves(const void *member, unsigned options);
};

template<class T> bool FieldOps<T>::absentLeaves(const void *member, unsigned options)
{
    // An absent key reads as none, an empty list or map (unless it must come) or JSON null; any
    // other member fails when its key is absent.
    const T &made = *static_cast<const T *>(member);
    if constexpr (detail::kIsOptional<T>)
        return !made.has_value();
    else if constexpr (detail::kIsListOrMap<T>)
        return (options & kPresent) == 0 && made.isEmpty();
    else if constexpr (std::is_same_v<T, JsonValue>)
        return made.is_null();
    else
        return false;
}

template<class T>
void FieldOps<T>::read(void *member, JsonArg value, std::string_view path, unsigned options)
{
    if constexpr (requires { detail::PresentExpectation<T>::kWord; }) {
        if ((options & kPresent) != 0 && value.isNull())
            throw decodeError(path, detail::PresentExpectation<T>::kWord, value);
    }
    *static_cast<T *>(member) = FieldCodec<T>::read(value, path);
}

template<class T>
void FieldOps<T>::readTape(void *member, TapeArg value, std::string_view path, unsigned options)
{
    if constexpr (requires { detail::PresentExpectation<T>::kWord; }) {
        if ((options & kPresent) != 0 && value.isNull())
            throw TapeMiss();
    }
    T *const at = static_cast<T *>(member);
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, std::optional<QString>>) {
        if ((options & kOwnText) != 0) {
            if constexpr (std::is_same_v<T, QString>)
                *at = tapeOwnString(value);
            else
                *at = value.isNull() ? std::nullopt : std::optional<QString>(tapeOwnString(value));
            return;
        }
    }
    if constexpr (std::is_nothrow_default_constructible_v<T>) {
        // Made in place rather than assigned: JSON assigned to JSON in other memory is copied
        // (the read value's memory is the answer's shared one), and a moved value is one more
        // value made and dropped per key. A failed read leaves the member as it was made.
        std::destroy_at(at);
        try {
            ::new (static_cast<void *>(at)) T(readFromTape<T>(value, path));
        } catch (...) {
            ::new (static_cast<void *>(at)) T();
            throw;
        }
    } else {
        *at = readFromTape<T>(value, path);
    }
}

template<class T> std::optional<JsonValue> FieldOps<T>::write(const void *member, WriteMode mode)
{
    return FieldCodec<T>::write(*static_cast<const T *>(member), mode);
}

// The member types nearly every model has are compiled once, in model.cpp, not in each file
// that defines a table.
#define VELTO_API_COMMON_FIELD_TYPES(X)                                                            \
    X(QString)                                                                                     \
    X(qint64)                                                                                      \
    X(Piastres)                                                                                    \
    X(double)                                                                                      \
    X(bool)                                                                                        \
    X(ApiDateTime)                                                                                 \
    X(JsonObject)                                                                                  \
    X(JsonValue)                                                                                   \
    X(QList<QString>)                                                                              \
    X(std::optional<QString>)                                                                      \
    X(std::optional<qint64>)                                                                       \
    X(std::optional<Piastres>)                                                                     \
    X(std::optional<double>)                                                                       \
    X(std::optional<bool>)                                                                         \
    X(std::optional<ApiDateTime>)                                                                  \
    X(std::optional<JsonObject>)                                                                   \
    X(std::optional<QList<QString>>)
#define VELTO_API_EXTERN_FIELD_OPS(Type) extern template struct FieldOps<Type>;
VELTO_API_COMMON_FIELD_TYPES(VELTO_API_EXTERN_FIELD_OPS)
#undef VELTO_API_EXTERN_FIELD_OPS

// One entry of a field table: the wire key of a member, read and written by its type's codec.
// It becomes the entry of the model being defined, which may derive from the member's class.
template<auto Member> struct FieldEntry
{
    using T = typename detail::MemberOf<Member>::T;

    std::string_view key;
    unsigned options = kPlain;

    template<class M>
    requires std::is_base_of_v<typename detail::MemberOf<Member>::M, M>
    constexpr operator ModelFieldOf<M>() const
    {
        return {{
            key,
            [](void *model) -> void * { return &(static_cast<M *>(model)->*Member); },
            &FieldOps<T>::read,
            &FieldOps<T>::readTape,
            &FieldOps<T>::write,
            &FieldOps<T>::absentLeaves,
            options,
        }};
    }
};

template<auto Member>
[[nodiscard]] constexpr FieldEntry<Member> field(std::string_view key, unsigned options = kPlain)
{
    return FieldEntry<Member>{key, options};
}

// A key that the client only ever sends as an explicit null (it has no member): nothing is
// read, and it is written only when the model lists it in its explicit nulls.
namespace detail {
[[nodiscard]] ModelField nullOnly(std::string_view key);
} // namespace detail

template<class M> [[nodiscard]] ModelFieldOf<M> nullOnlyField(std::string_view key)
{
    return {detail::nullOnly(key)};
}

} // namespace velto::api

// Declares a model's table and its reader, writer and text form; goes inside the struct. They
// are defined once, by VELTO_API_FIELDS in the model's source file, so a file that only reads or
// sends the model compiles none of its codecs. (Models local to one file may leave some unused.)
#define VELTO_API_MODEL(Type)                                                                      \
    using ApiModelType = Type;                                                                     \
    [[maybe_unused]] static const ::velto::api::ModelSpec &spec();                                 \
    [[nodiscard, maybe_unused]] static Type fromJson(const ::velto::api::JsonObject &object);      \
    [[nodiscard, maybe_unused]] ::velto::api::JsonObject toJson(                                   \
        ::velto::api::WriteMode mode = ::velto::api::WriteMode::Json) const;                       \
    /* Appends the keys in table order (a tagged union writes its tag first). */                   \
    [[maybe_unused]] void writeJsonInto(::velto::api::JsonObject &out,                             \
                                        ::velto::api::WriteMode mode) const;                       \
    [[nodiscard, maybe_unused]] QString toString() const;

// Declares a large model's copy, move and destruction, defined once by VELTO_API_MEMBERWISE in
// its source file: every file that copies or drops the model would otherwise compile them again.
// Goes inside the struct; the model keeps its member-wise behaviour and its value initialisation.
#define VELTO_API_OUT_OF_LINE_MEMBERWISE(Type)                                                     \
    Type() = default;                                                                              \
    Type(const Type &other);                                                                       \
    Type(Type &&other) noexcept;                                                                   \
    Type &operator=(const Type &other);                                                            \
    Type &operator=(Type &&other) noexcept;                                                        \
    ~Type();

// The destructor first asks for the memory of the record after it, dropped next when the record
// is in a list: a record is read back long after it was written, and its members are dropped last
// first, which the processor's own look ahead does not follow. Its members' destructors are
// compiled into it: a text dropped is then one test and one decrement, not a call for each.
#define VELTO_API_MEMBERWISE(Type)                                                                 \
    VELTO_API_MEMBERWISE_COPIES(Type)                                                              \
    __attribute__((flatten)) Type::~Type()                                                         \
    {                                                                                              \
        ::velto::api::detail::prefetchForWrite(this + 1, sizeof(Type));                            \
    }

// VELTO_API_MEMBERWISE without the destructor, for a model that asks for more before it goes.
#define VELTO_API_MEMBERWISE_COPIES(Type)                                                          \
    Type::Type(const Type &) = default;                                                            \
    Type::Type(Type &&) noexcept = default;                                                        \
    Type &Type::operator=(const Type &) = default;                                                 \
    Type &Type::operator=(Type &&) noexcept = default;

// Defines a model's table, in the order its keys are read and written (`M` names the model),
// and the reader, writer and text form VELTO_API_MODEL declares.
#define VELTO_API_FIELDS(Type, ...)                                                                \
    const ::velto::api::ModelSpec &Type::spec()                                                    \
    {                                                                                              \
        using M = Type;                                                                            \
        using ::velto::api::field;                                                                 \
        using ::velto::api::kNullWritten;                                                          \
        using ::velto::api::kPresent;                                                              \
        using ::velto::api::kSecret;                                                               \
        using ::velto::api::nullOnlyField;                                                         \
        static const ::velto::api::ModelSpec modelSpec                                             \
            = ::velto::api::makeModelSpec<M>(#Type, {__VA_ARGS__});                                \
        return modelSpec;                                                                          \
    }                                                                                              \
    Type Type::fromJson(const ::velto::api::JsonObject &object)                                    \
    {                                                                                              \
        return ::velto::api::readModel<Type>(object);                                              \
    }                                                                                              \
    ::velto::api::JsonObject Type::toJson(::velto::api::WriteMode mode) const                      \
    {                                                                                              \
        ::velto::api::JsonObject out;                                                              \
        ::velto::api::writeModelInto(*this, out, mode);                                            \
        return out;                                                                                \
    }                                                                                              \
    void Type::writeJsonInto(::velto::api::JsonObject &out, ::velto::api::WriteMode mode) const    \
    {                                                                                              \
        ::velto::api::writeModelInto(*this, out, mode);                                            \
    }                                                                                              \
    QString Type::toString() const                                                                 \
    {                                                                                              \
        return ::velto::api::detail::namedText(spec().name(),                                      \
                                               toJson(::velto::api::WriteMode::Masked));           \
    }
