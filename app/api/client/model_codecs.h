// Models of the generated client: the codec of each member type.
#pragma once

#include "api/client/model_io.h"
#include "api/piastres.h"

namespace velto::api {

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

// Money: an integer of piastres on the wire, as every amount the service sends.
template<> struct FieldCodec<Piastres>
{
    static Piastres read(JsonArg value, std::string_view path)
    {
        return Piastres(decInt(value, path));
    }
    static Piastres readTape(TapeArg value) { return Piastres(tapeInt(value)); }
    static JsonValue write(Piastres value, WriteMode) { return JsonValue(value.value()); }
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

// A series period as the service writes it: the business zone's wall-clock date ("2026-12-30")
// or hour ("2026-12-30T14:00:00"), without a zone. Read here, once: `wallClock` holds the
// reading (its UTC fields are the local clock's) or nothing for a text that does not read, so a
// page skips that one point and never formats the text itself.
struct ApiPeriod
{
    QString text;
    std::optional<ApiDateTime> wallClock;
    bool operator==(const ApiPeriod &) const = default;
};

// The wall-clock reading of a period text; nothing for a text with a zone or that does not read.
[[nodiscard]] std::optional<ApiDateTime> readWallClockPeriod(QStringView text);

template<> struct FieldCodec<ApiPeriod>
{
    static ApiPeriod read(JsonArg value, std::string_view path)
    {
        QString text = decString(value, path);
        auto wallClock = readWallClockPeriod(text);
        return {std::move(text), wallClock};
    }
    static ApiPeriod readTape(TapeArg value)
    {
        QString text = tapeString(value);
        auto wallClock = readWallClockPeriod(text);
        return {std::move(text), wallClock};
    }
    static JsonValue write(const ApiPeriod &value, WriteMode)
    {
        return detail::jsonString(value.text);
    }
};

// "JSON object": any object, held as it came.
template<> struct FieldCodec<JsonObject>
{
    static JsonObject read(JsonArg value, std::string_view path) { return decJsonMap(value, path); }
    static JsonObject readTape(TapeArg value)
    {
        if (!value.get() || value.get()->kind() != TapeKind::Object)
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

namespace detail {
// A record of a list read while its answer is parsed.
template<class T> struct TapeRecordRead
{
    // Made in place in the list's room, with the next record's room asked for meanwhile.
    static T read(TapeArg element) { return FieldCodec<T>::readTapeElement(element, true); }
};
template<class T> using TapeRecordOps = TapeListOpsOf<T, TapeRecordRead<T>>;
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
        if (array->kind() != TapeKind::Array)
            throw TapeMiss();
        constexpr bool kRecords = requires
        {
            FieldCodec<T>::readTapeElement(value, true);
        };
        if (array->wide()) {
            // Its records were read as the body was parsed.
            if constexpr (kRecords) {
                if (void *list = value.tape().takeList(array, detail::TapeRecordOps<T>::kOps))
                    return std::move(*static_cast<QList<T> *>(list));
            }
            throw TapeMiss();
        }
        if (array->size() == 0)
            return {};
        if constexpr (kRecords)
            value.tape().offerList(array, detail::TapeRecordOps<T>::kOps);
        // A failure reads the answer again from its tree, which names the place.
        static const std::string kItemPath = "[]";
        return QList<T>(
            detail::TapeDecodingIterator<T>(value.at(array + 1), 0, array->size(), &kItemPath),
            detail::TapeDecodingIterator<T>(value, array->size(), array->size(), &kItemPath));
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

} // namespace velto::api
