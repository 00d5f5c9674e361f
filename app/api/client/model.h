// Models of the generated client. A model is a plain struct with one member per wire key and
// one field table (key, member, options) defined next to it; the generic reader, writer and
// text form below serve every model, so a model never writes its own JSON code.
//
//     struct PinSuggestion {
//         QString pin;
//         VELTO_API_MODEL(PinSuggestion)
//     };
//     VELTO_API_FIELDS(PinSuggestion, field<&M::pin>("pin", kSecret))   // in the .cpp
//
// Member types: QString, qint64, double, bool, ApiDateTime, JsonObject ("JSON object"),
// JsonValue ("any JSON value"), QList<T>, ApiMap<T>, another model, an open enumeration;
// std::optional<T> marks a key that may be null; kPresent marks a list or map key that must come
// (absent fails rather than reading as empty). A request model with nullable keys also holds
// `ExplicitNulls explicitNulls`: the absent keys its writer sends as JSON null (answer models
// never carry any, so they leave the member out). Keys are written in table order (alphabetical,
// unless a model says otherwise) and read in the order the answer holds them.
#pragma once

#include "api/codec.h"

#include <QList>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto::api {

using JsonValue = boost::json::value;
using JsonObject = boost::json::object;

// Wire keys that a request model writes as JSON null while their value is absent.
using ExplicitNulls = QList<QString>;

// Json: the wire form. Masked: the text form, with secrets (passwords, PINs) hidden.
enum class WriteMode { Json, Masked };

// What the text form shows in place of a secret value.
inline constexpr std::string_view kMaskedSecret = "***";

enum FieldOption : unsigned {
    kPlain = 0,
    kSecret = 1, // masked in the text form
    // A list or map key that the answer must carry: absent or null fails instead of reading as
    // empty.
    kPresent = 2,
    // A key that may be null and is always sent: an absent value is written as null.
    kNullWritten = 4,
};

// One entry of a field table. The reader and writer belong to the member's type and are shared
// by every member of that type, so a field costs one address function, not a codec of its own.
// The entry is the same type for every model: the table's reader and writer below are written
// once, not once per model.
struct ModelField
{
    std::string_view key;
    // The member's address in the model (nullptr for a key without a member).
    void *(*member)(void *model);
    // Reads the member from the object's value (nullptr when the key is absent).
    void (*read)(void *member, JsonArg value, std::string_view path, unsigned options);
    // The same from the answer's tape; where read would fail it throws TapeMiss.
    void (*readTape)(void *member, TapeArg value, std::string_view path, unsigned options);
    // The member's written value, or nullopt for an absent value of a key that may be null.
    std::optional<JsonValue> (*write)(const void *member, WriteMode mode);
    // Whether reading the key as absent leaves the member as it is (a model made anew).
    bool (*absentLeaves)(const void *member, unsigned options);
    unsigned options = kPlain;
};

// An entry written in model M's table: its address function takes a pointer to an M.
template<class M> struct ModelFieldOf
{
    ModelField field;
};

// The failure path of each key, "Model.key", in the keys' order.
[[nodiscard]] std::vector<std::string> fieldPaths(std::string_view model,
                                                  std::span<const std::string_view> keys);

// A model's name and field table; the failure path of each field ("Model.key") is made once.
class ModelSpec
{
public:
    // made: a model made anew, to learn which absent keys leave their member as it was made.
    ModelSpec(std::string_view name, std::vector<ModelField> fields, void *made);

    [[nodiscard]] std::string_view name() const { return m_name; }
    [[nodiscard]] std::span<const ModelField> fields() const { return m_fields; }
    [[nodiscard]] std::string_view path(std::size_t index) const { return m_paths[index]; }
    // The field's member in a model of the table's type, as fields()[index].member gives it,
    // without a call per key.
    [[nodiscard]] void *member(std::size_t index, void *model) const
    {
        const std::ptrdiff_t offset = m_offsets[index];
        return offset < 0 ? nullptr : static_cast<char *>(model) + offset;
    }
    // The index of the field with that key, looked for at `guess` first; fields().size() when no
    // field has it.
    [[nodiscard]] std::size_t indexOf(std::string_view key, std::size_t guess) const
    {
        if (guess < m_fields.size() && keyEquals(m_fields[guess].key, key))
            return guess;
        return indexElsewhere(key);
    }
    // The fields whose key read as absent does something to a model made anew, in table order:
    // a record that lacks any other key leaves its member as it was made.
    [[nodiscard]] std::span<const std::uint32_t> absentReads() const { return m_absentReads; }
    // The field whose key came after the field `previous` in the last record read, on any thread
    // (fields().size() stands for the start of a record): the service writes a model's keys in
    // one order, so after the first record each key is found at its guess.
    [[nodiscard]] std::size_t nextGuess(std::size_t previous) const
    {
        return m_nextGuess[previous].load(std::memory_order_relaxed);
    }
    void learnNext(std::size_t previous, std::size_t next) const
    {
        m_nextGuess[previous].store(std::uint32_t(next), std::memory_order_relaxed);
    }

private:
    [[nodiscard]] std::size_t indexElsewhere(std::string_view key) const;
    static std::uint64_t keyWord(const char *data) noexcept
    {
        std::uint64_t word = 0;
        std::memcpy(&word, data, 8);
        return word;
    }
    static std::uint32_t keyHalf(const char *data) noexcept
    {
        std::uint32_t half = 0;
        std::memcpy(&half, data, 4);
        return half;
    }
    // A key of fewer than eight bytes: two loads that overlap, or its bytes, rather than a call.
    static bool shortKeyEquals(const char *left, const char *right, std::size_t size) noexcept
    {
        if (size >= 4)
            return keyHalf(left) == keyHalf(right)
                   && keyHalf(left + size - 4) == keyHalf(right + size - 4);
        for (std::size_t at = 0; at < size; ++at) {
            if (left[at] != right[at])
                return false;
        }
        return true;
    }
    // Keys are a few words: compared a word at a time, the last word over the last eight bytes,
    // without a call to memcmp for each key of each record.
    static bool keyEquals(std::string_view left, std::string_view right) noexcept
    {
        const std::size_t size = left.size();
        if (size != right.size())
            return false;
        if (size < 8)
            return shortKeyEquals(left.data(), right.data(), size);
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (keyWord(left.data() + at) != keyWord(right.data() + at))
                return false;
        }
        return keyWord(left.data() + size - 8) == keyWord(right.data() + size - 8);
    }

    std::string_view m_name;
    std::vector<ModelField> m_fields;
    std::vector<std::string> m_paths;
    std::vector<std::uint32_t> m_absentReads;
    // Of each field's member from the model's address; -1 for a key without a member.
    std::vector<std::ptrdiff_t> m_offsets;
    // (key, index) of every field, sorted by key.
    std::vector<std::pair<std::string_view, std::size_t>> m_byKey;
    // A guess only: threads that read the same model race on it harmlessly.
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_nextGuess;
};

template<class M>
[[nodiscard]] ModelSpec makeModelSpec(std::string_view name,
                                      std::initializer_list<ModelFieldOf<M>> entries)
{
    std::vector<ModelField> fields;
    fields.reserve(entries.size());
    for (const ModelFieldOf<M> &entry : entries)
        fields.push_back(entry.field);
    M made{};
    return ModelSpec(name, std::move(fields), &made);
}

// A model declares its own table (a model derived from another declares its own too).
template<class T>
concept ApiModel = std::is_same_v<typename T::ApiModelType, T>;

// read(JsonArg, path) -> T; write(const T&, WriteMode). Answers are parsed into an arena that is
// dropped whole after the read, so a reader that keeps JSON copies it into the default resource.
template<class T> struct FieldCodec;

// --- generic reader, writer and text form ---------------------------------------------------
// Instantiated once per model, by VELTO_API_FIELDS in the model's own source file; everything
// else goes through the model's fromJson, writeJsonInto, toJson and toString.

namespace detail {
[[nodiscard]] JsonValue jsonString(const QString &text);
[[nodiscard]] bool listsKey(const ExplicitNulls &keys, std::string_view key);
[[nodiscard]] JsonValue maskedSecret(const JsonValue &value);
[[nodiscard]] QString namedText(std::string_view name, const JsonObject &written);
} // namespace detail

namespace detail {
// Finds the keys of a field table in an object, in table order. The service writes a model's
// keys in the order of its table, so each key is first looked for just after the previous one
// found (one comparison); a key elsewhere is looked up, and the walk goes on after it.
class ObjectKeyWalk
{
public:
    explicit ObjectKeyWalk(const JsonObject &object)
        : m_object(object)
        , m_next(object.begin())
    {}

    [[nodiscard]] const JsonValue *find(std::string_view key)
    {
        const boost::json::string_view wanted(key.data(), key.size());
        if (m_next != m_object.end() && m_next->key() == wanted)
            return &(m_next++)->value();
        return findElsewhere(wanted);
    }

private:
    [[nodiscard]] const JsonValue *findElsewhere(boost::json::string_view key);

    const JsonObject &m_object;
    JsonObject::const_iterator m_next;
};
} // namespace detail

namespace detail {
// The table's reader and writer, on a model given by address (an M for M's table).
void readFields(const ModelSpec &spec, void *model, const JsonObject &object);
// The reader over an object on the tape.
void readFieldsTape(const ModelSpec &spec, void *model, TapeArg object);
void writeFields(const ModelSpec &spec, const void *model, JsonObject &out, WriteMode mode,
                 const ExplicitNulls *explicitNulls);
} // namespace detail

// Reads the model's keys; a failure is the first failing key in table order.
template<ApiModel M> [[nodiscard]] M readModel(const JsonObject &object)
{
    M model{};
    detail::readFields(M::spec(), &model, object);
    return model;
}

template<ApiModel M> [[nodiscard]] M readModelTape(TapeArg object)
{
    M model{};
    detail::readFieldsTape(M::spec(), &model, object);
    return model;
}

namespace detail {
// Asks for size bytes at at to be brought in for writing (a hint: any address will do).
inline void prefetchForWrite(const void *at, std::size_t size) noexcept
{
    constexpr std::size_t kCacheLine = 64;
    for (std::size_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_prefetch(static_cast<const char *>(at) + offset, 1);
}
} // namespace detail

// As readModelTape, for an element of a list, which is made in place at the list's end: the
// memory of the element after it, which it is made in next, is asked for while this one is read.
// A record is large and written once, and each record's memory is new to the cache.
template<ApiModel M> [[nodiscard]] M readModelTapeElement(TapeArg object, bool another)
{
    M model{};
    if (another)
        detail::prefetchForWrite(&model + 1, sizeof(M));
    detail::readFieldsTape(M::spec(), &model, object);
    return model;
}

// Appends the model's keys to out in table order (a union variant writes its tag first).
template<ApiModel M> void writeModelInto(const M &model, JsonObject &out, WriteMode mode)
{
    const ExplicitNulls *explicitNulls = nullptr;
    if constexpr (requires { model.explicitNulls; })
        explicitNulls = &model.explicitNulls;
    detail::writeFields(M::spec(), &model, out, mode, explicitNulls);
}

template<ApiModel M>
[[nodiscard]] JsonObject writeModel(const M &model, WriteMode mode = WriteMode::Json)
{
    return model.toJson(mode);
}

// The text of a written value: objects as {key: value, ...}, lists as [a, b], texts unquoted.
[[nodiscard]] QString jsonText(const JsonValue &value);

// "Name(" + written object with secrets masked + ")".
template<ApiModel M> [[nodiscard]] QString modelText(const M &model)
{
    return model.toString();
}

// --- field codecs ---------------------------------------------------------------------------

template<> struct FieldCodec<QString>
{
    static QString read(JsonArg value, std::string_view path) { return decString(value, path); }
    static QString readTape(TapeArg value) { return tapeString(value); }
    static JsonValue write(const QString &value, WriteMode) { return detail::jsonString(value); }
};

template<> struct FieldCodec<qint64>
{
    static qint64 read(JsonArg value, std::string_view path) { return decInt(value, path); }
    static qint64 readTape(TapeArg value) { return tapeInt(value); }
    static JsonValue write(qint64 value, WriteMode) { return JsonValue(std::int64_t(value)); }
};

template<> struct FieldCodec<double>
{
    static double read(JsonArg value, std::string_view path) { return decDouble(value, path); }
    static double readTape(TapeArg value) { return tapeDouble(value); }
    static JsonValue write(double value, WriteMode) { return JsonValue(value); }
};

template<> struct FieldCodec<bool>
{
    static bool read(JsonArg value, std::string_view path) { return decBool(value, path); }
    static bool readTape(TapeArg value) { return tapeBool(value); }
    static JsonValue write(bool value, WriteMode) { return JsonValue(value); }
};

template<> struct FieldCodec<ApiDateTime>
{
    static ApiDateTime read(JsonArg value, std::string_view path)
    {
        return decDateTime(value, path);
    }
    static ApiDateTime readTape(TapeArg value) { return tapeDateTime(value); }
    static JsonValue write(const ApiDateTime &value, WriteMode)
    {
        return detail::jsonString(encDateTime(value));
    }
};

// "JSON object": any object, held as it came.
template<> struct FieldCodec<JsonObject>
{
    static JsonObject read(JsonArg value, std::string_view path) { return decJsonMap(value, path); }
    static JsonObject readTape(TapeArg value)
    {
        if (!value.get() || value.get()->kind != TapeKind::Object)
            throw TapeMiss();
        return value.tape().keepObject(value.get());
    }
    static JsonValue write(const JsonObject &value, WriteMode) { return value; }
};

// "any JSON value": taken unchanged (an absent key as null) and always written. Copied into the
// default memory resource, so the model does not hold the whole answer's memory.
template<> struct FieldCodec<JsonValue>
{
    static JsonValue read(JsonArg value, std::string_view)
    {
        return value.get() ? JsonValue(*value.get(), boost::json::storage_ptr()) : JsonValue();
    }
    static JsonValue readTape(TapeArg value)
    {
        return value.get() ? value.tape().keep(value.get()) : JsonValue();
    }
    static JsonValue write(const JsonValue &value, WriteMode) { return value; }
};

namespace detail {
// The array of a list key: nullptr when absent or null; anything else fails at path.
[[nodiscard]] const boost::json::array *listArray(JsonArg value, std::string_view path);
[[nodiscard]] std::string itemPath(std::string_view path, std::string_view suffix);

// Reads each element of an array as it is visited, so a list is made at its final size in one
// pass, without the growth paths of append: every list type of every file that decodes one
// would otherwise compile them again.
template<class T> class DecodingIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;

    DecodingIterator() = default;
    DecodingIterator(const JsonValue *at, const std::string *path)
        : m_at(at)
        , m_path(path)
    {}

    T operator*() const { return FieldCodec<T>::read(*m_at, *m_path); }
    DecodingIterator &operator++()
    {
        ++m_at;
        return *this;
    }
    DecodingIterator operator++(int)
    {
        DecodingIterator before = *this;
        ++m_at;
        return before;
    }
    friend bool operator==(const DecodingIterator &left, const DecodingIterator &right)
    {
        return left.m_at == right.m_at;
    }

private:
    const JsonValue *m_at = nullptr;
    const std::string *m_path = nullptr;
};
} // namespace detail

// T read from the tape: by its codec's tape reader, or else by its tree reader over the value
// made from the tape (in the answer's memory).
template<class T> [[nodiscard]] T readFromTape(TapeArg value, std::string_view path)
{
    if constexpr (requires { FieldCodec<T>::readTape(value); }) {
        return FieldCodec<T>::readTape(value);
    } else {
        if (!value.get())
            return FieldCodec<T>::read(nullptr, path);
        const JsonValue json = value.tape().value(value.get());
        return FieldCodec<T>::read(json, path);
    }
}

namespace detail {
// DecodingIterator over the elements of an array on the tape.
template<class T> class TapeDecodingIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;

    TapeDecodingIterator() = default;
    TapeDecodingIterator(TapeArg at, std::uint32_t index, std::uint32_t count,
                         const std::string *path)
        : m_at(at)
        , m_index(index)
        , m_count(count)
        , m_path(path)
    {}

    T operator*() const
    {
        if constexpr (requires { FieldCodec<T>::readTapeElement(m_at, true); })
            return FieldCodec<T>::readTapeElement(m_at, m_index + 1 < m_count);
        else
            return readFromTape<T>(m_at, *m_path);
    }
    TapeDecodingIterator &operator++()
    {
        m_at = m_at.at(tapeNext(m_at.get()));
        ++m_index;
        return *this;
    }
    TapeDecodingIterator operator++(int)
    {
        TapeDecodingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TapeDecodingIterator &left, const TapeDecodingIterator &right)
    {
        return left.m_index == right.m_index;
    }

private:
    TapeArg m_at{nullptr};
    std::uint32_t m_index = 0;
    std::uint32_t m_count = 0;
    const std::string *m_path = nullptr;
};
} // namespace detail

template<class T> struct FieldCodec<QList<T>>
{
    static QList<T> read(JsonArg value, std::string_view path)
    {
        const boost::json::array *array = detail::listArray(value, path);
        if (!array || array->empty())
            return {};
        const std::string itemPath = detail::itemPath(path, "[]");
        return QList<T>(detail::DecodingIterator<T>(array->data(), &itemPath),
                        detail::DecodingIterator<T>(array->data() + array->size(), &itemPath));
    }
    static QList<T> readTape(TapeArg value)
    {
        if (value.isNull())
            return {};
        const TapeToken *array = value.get();
        if (array->kind != TapeKind::Array)
            throw TapeMiss();
        if (array->size == 0)
            return {};
        // A failure reads the answer again from its tree, which names the place.
        static const std::string kItemPath = "[]";
        return QList<T>(
            detail::TapeDecodingIterator<T>(value.at(array + 1), 0, array->size, &kItemPath),
            detail::TapeDecodingIterator<T>(value, array->size, array->size, &kItemPath));
    }
    static JsonValue write(const QList<T> &value, WriteMode mode)
    {
        boost::json::array out;
        out.reserve(std::size_t(value.size()));
        for (const T &item : value)
            out.push_back(FieldCodec<T>::write(item, mode));
        return out;
    }
};

template<class T> struct FieldCodec<ApiMap<T>>
{
    static ApiMap<T> read(JsonArg value, std::string_view path)
    {
        const std::string itemPath = detail::itemPath(path, "{}");
        return decMap(value, path, [&itemPath](const JsonValue &item) {
            return FieldCodec<T>::read(item, itemPath);
        });
    }
    static JsonValue write(const ApiMap<T> &value, WriteMode mode)
    {
        JsonObject out;
        for (const auto &[key, item] : value)
            out[key.toStdString()] = FieldCodec<T>::write(item, mode);
        return out;
    }
};

template<ApiModel M> struct FieldCodec<M>
{
    static M read(JsonArg value, std::string_view path)
    {
        return M::fromJson(decObjectRef(value, path));
    }
    static M readTape(TapeArg value) { return readModelTape<M>(value); }
    static M readTapeElement(TapeArg value, bool another)
    {
        return readModelTapeElement<M>(value, another);
    }
    static JsonValue write(const M &value, WriteMode mode) { return value.toJson(mode); }
};

// A key that may be null: null or absent reads as nullopt; nullopt is left out when written
// (or written as null when the model lists the key in its explicit nulls).
template<class T> struct FieldCodec<std::optional<T>>
{
    static std::optional<T> read(JsonArg value, std::string_view path)
    {
        if (value.isNull())
            return std::nullopt;
        return FieldCodec<T>::read(value, path);
    }
    static std::optional<T> readTape(TapeArg value)
    {
        if (value.isNull())
            return std::nullopt;
        return readFromTape<T>(value, {});
    }
    static std::optional<JsonValue> write(const std::optional<T> &value, WriteMode mode)
    {
        if (!value)
            return std::nullopt;
        return FieldCodec<T>::write(*value, mode);
    }
};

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
    X(double)                                                                                      \
    X(bool)                                                                                        \
    X(ApiDateTime)                                                                                 \
    X(JsonObject)                                                                                  \
    X(JsonValue)                                                                                   \
    X(QList<QString>)                                                                              \
    X(std::optional<QString>)                                                                      \
    X(std::optional<qint64>)                                                                       \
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
// first, which the processor's own look ahead does not follow.
#define VELTO_API_MEMBERWISE(Type)                                                                 \
    Type::Type(const Type &) = default;                                                            \
    Type::Type(Type &&) noexcept = default;                                                        \
    Type &Type::operator=(const Type &) = default;                                                 \
    Type &Type::operator=(Type &&) noexcept = default;                                             \
    Type::~Type()                                                                                  \
    {                                                                                              \
        ::velto::api::detail::prefetchForWrite(this + 1, sizeof(Type));                            \
    }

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
