// The JSON readers and writers of the service client. Every reader takes the value (absent when
// the key was missing) and a path naming it ("Org.name", "list_users[]", "MyAuthz.limits{}");
// a value of the wrong shape fails with one ApiException (status 0, code "decode") whose message
// names that path, what was expected there and what came. The "N" form of a reader gives nullopt
// for an absent value or JSON null and otherwise reads like the plain form.
//
// Paths are only formatted on failure, so passing string literals costs nothing per value.
#pragma once

#include "api/exception.h"
#include "api/request.h"
#include "api/tape.h"

#include <QList>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto::api {

// An instant in UTC with microsecond precision, the service's date-time.
using ApiDateTime = std::chrono::sys_time<std::chrono::microseconds>;

// A JSON value handed to a reader: a pointer (nullptr when the key was absent, as
// boost::json::object::if_contains gives it) or a reference.
class JsonArg
{
public:
    JsonArg(const boost::json::value *value) noexcept
        : m_value(value)
    {}
    JsonArg(const boost::json::value &value) noexcept
        : m_value(&value)
    {}
    JsonArg(std::nullptr_t) noexcept
        : m_value(nullptr)
    {}

    // Absent or JSON null.
    [[nodiscard]] bool isNull() const noexcept { return !m_value || m_value->is_null(); }
    // nullptr when absent.
    [[nodiscard]] const boost::json::value *get() const noexcept { return m_value; }

private:
    const boost::json::value *m_value;
};

// A read-only map from text keys to values that keeps the order of the answer's object.
template<typename T> class ApiMap
{
public:
    using Entry = std::pair<QString, T>;
    using const_iterator = typename QList<Entry>::const_iterator;

    ApiMap() = default;
    // The keys must be distinct (as in a JSON object).
    explicit ApiMap(QList<Entry> entries)
        : m_entries(std::move(entries))
    {}

    // nullptr when the key is absent.
    [[nodiscard]] const T *find(QStringView key) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    [[nodiscard]] bool contains(QStringView key) const { return find(key) != nullptr; }
    [[nodiscard]] T value(QStringView key, T fallback = T{}) const
    {
        const T *found = find(key);
        return found ? *found : std::move(fallback);
    }
    [[nodiscard]] QList<QString> keys() const
    {
        QList<QString> result;
        result.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            result.append(entry.first);
        return result;
    }

    [[nodiscard]] qsizetype size() const { return m_entries.size(); }
    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.cbegin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.cend(); }
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// While one lives on a thread, the short texts read there share their storage between equal
// values: an answer's statuses, branch ids and names are stored once however many records repeat
// them. Those texts are written side by side into small blocks of Qt's own string memory, each
// text a QString over its part of a block that holds a reference to the block, so reading one
// takes no allocation and dropping one frees nothing until the last text of its block goes. The
// pool counts the texts it hands out and adds them to their blocks' references when it goes, so
// the texts must stay on its thread until then. It keeps views of the JSON texts it has read, so
// it must not outlive the JSON; pools nest.
class AnswerTextPool
{
public:
    // bodySize sizes the table (a larger answer repeats more texts).
    explicit AnswerTextPool(std::size_t bodySize);
    ~AnswerTextPool();
    AnswerTextPool(const AnswerTextPool &) = delete;
    AnswerTextPool &operator=(const AnswerTextPool &) = delete;

    // The text of the UTF-8 bytes, shared with an equal one read before when there is one.
    [[nodiscard]] QString text(std::string_view utf8);
    // The text of the UTF-8 bytes in the pool's memory, not looked up: for a text that no other
    // of the answer repeats, whose lookup would only take a slot from one that does.
    [[nodiscard]] QString ownText(std::string_view utf8);
    // The innermost pool of this thread, or nullptr.
    [[nodiscard]] static AnswerTextPool *current() noexcept;

private:
    struct Block
    {
        QTypedArrayData<char16_t> *data;
        // Texts handed out of the block, not yet among its references.
        int texts;
    };
    // Texts of up to this many bytes are told apart by the copy of their bytes in their slot.
    static constexpr std::size_t kSlotBytes = 40;
    // A text has two slots to go in, side by side, found by its hash alone: one lookup is one
    // cache line or two, the answer's own bytes read only for a longer text. A text met again
    // keeps its slot; one that came once gives it up to the next text, so the ids that each
    // record has once do not keep the repeated texts out.
    struct alignas(64) Slot
    {
        std::uint64_t head[kSlotBytes / 8]; // the text's first bytes, zero-padded
        const char *data;                   // the whole text, in the answer
        char16_t *text;                     // nullptr while the slot is free
        std::uint32_t block;
        std::uint8_t size;
        std::uint8_t textSize;
        bool met;
    };
    struct Written
    {
        char16_t *text;
        std::uint32_t textSize;
        std::uint32_t block;
    };

    // Writes a new text into the last block (into a new one when it does not fit).
    [[nodiscard]] Written blockText(std::string_view utf8);
    [[nodiscard]] QString handOut(std::uint32_t block, char16_t *text, std::uint32_t textSize);

    std::unique_ptr<Slot[]> m_slots;
    std::vector<Block> m_blocks;
    char16_t *m_blockNext = nullptr;
    char16_t *m_blockEnd = nullptr;
    std::size_t m_mask = 0;
    bool m_pooled = true;
    AnswerTextPool *m_outer = nullptr;
};

// The failure of a reader: "Unexpected server data at <path>: expected <expected>, got <got>."
// with details {"path", "expected", "value"}. got is the text in double quotes (cut to 60 UTF-16
// code units and "…") or the name of the value's type ("Null" for absent or null).
[[nodiscard]] ApiException decodeError(std::string_view path, std::string_view expected,
                                       JsonArg value);

// What a failure message shows of a value (the "got" part).
[[nodiscard]] QString describeJsonValue(JsonArg value);

// Scalars.
[[nodiscard]] qint64 decInt(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<qint64> decIntN(JsonArg value, std::string_view path);
[[nodiscard]] double decDouble(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<double> decDoubleN(JsonArg value, std::string_view path);
[[nodiscard]] bool decBool(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<bool> decBoolN(JsonArg value, std::string_view path);
[[nodiscard]] QString decString(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<QString> decStringN(JsonArg value, std::string_view path);
// An ISO-8601 date or date-time text; without "Z" or an offset it is local time of the machine.
[[nodiscard]] ApiDateTime decDateTime(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<ApiDateTime> decDateTimeN(JsonArg value, std::string_view path);

// The readers above over an answer's tape: a value they would refuse throws TapeMiss instead.
[[nodiscard]] qint64 tapeInt(TapeArg value);
[[nodiscard]] double tapeDouble(TapeArg value);
[[nodiscard]] bool tapeBool(TapeArg value);
[[nodiscard]] QString tapeString(TapeArg value);
// tapeString for a text that no other of the answer repeats (AnswerTextPool::ownText).
[[nodiscard]] QString tapeOwnString(TapeArg value);
[[nodiscard]] ApiDateTime tapeDateTime(TapeArg value);

// A JSON object, copied (into the default memory resource, so it does not hold the answer's).
[[nodiscard]] boost::json::object decJsonMap(JsonArg value, std::string_view path);
[[nodiscard]] std::optional<boost::json::object> decJsonMapN(JsonArg value, std::string_view path);

// The object itself without copying; fails like decJsonMap.
[[nodiscard]] const boost::json::object &decObjectRef(JsonArg value, std::string_view path);

// The parsed text of an ISO-8601 date or date-time, or nullopt.
[[nodiscard]] std::optional<ApiDateTime> parseApiDateTime(std::string_view text);

// A model: read(const boost::json::object &) applied to the object.
template<typename Read>
[[nodiscard]] auto decObject(JsonArg value, std::string_view path, Read &&read)
{
    return std::forward<Read>(read)(decObjectRef(value, path));
}

template<typename Read>
[[nodiscard]] auto decObjectN(JsonArg value, std::string_view path, Read &&read)
    -> std::optional<std::decay_t<decltype(read(std::declval<const boost::json::object &>()))>>
{
    if (value.isNull())
        return std::nullopt;
    return decObject(value, path, std::forward<Read>(read));
}

// An enumeration: fromJson(const QString &) applied to the text.
template<typename FromJson>
[[nodiscard]] auto decEnum(JsonArg value, std::string_view path, FromJson &&fromJson)
{
    return std::forward<FromJson>(fromJson)(decString(value, path));
}

template<typename FromJson>
[[nodiscard]] auto decEnumN(JsonArg value, std::string_view path, FromJson &&fromJson)
    -> std::optional<std::decay_t<decltype(fromJson(std::declval<QString>()))>>
{
    if (value.isNull())
        return std::nullopt;
    return decEnum(value, path, std::forward<FromJson>(fromJson));
}

// A list: item(const boost::json::value &) for each element in order; absent or null is empty.
template<typename Item>
[[nodiscard]] auto decList(JsonArg value, std::string_view path, Item &&item)
{
    using Result = std::decay_t<decltype(item(std::declval<const boost::json::value &>()))>;
    QList<Result> result;
    if (value.isNull())
        return result;
    const boost::json::array *array = value.get()->if_array();
    if (!array)
        throw decodeError(path, "a list", value);
    result.reserve(qsizetype(array->size()));
    for (const boost::json::value &element : *array)
        result.append(item(element));
    return result;
}

template<typename Item>
[[nodiscard]] auto decListN(JsonArg value, std::string_view path, Item &&item)
    -> std::optional<decltype(decList(value, path, item))>
{
    if (value.isNull())
        return std::nullopt;
    return decList(value, path, std::forward<Item>(item));
}

// A map: item(const boost::json::value &) for each value in the object's order; absent or null
// is empty.
template<typename Item> [[nodiscard]] auto decMap(JsonArg value, std::string_view path, Item &&item)
{
    using Result = std::decay_t<decltype(item(std::declval<const boost::json::value &>()))>;
    if (value.isNull())
        return ApiMap<Result>();
    const boost::json::object *object = value.get()->if_object();
    if (!object)
        throw decodeError(path, "an object", value);
    QList<typename ApiMap<Result>::Entry> entries;
    entries.reserve(qsizetype(object->size()));
    for (const boost::json::key_value_pair &entry : *object) {
        const boost::json::string_view key = entry.key();
        entries.append({QString::fromUtf8(key.data(), qsizetype(key.size())), item(entry.value())});
    }
    return ApiMap<Result>(std::move(entries));
}

template<typename Item>
[[nodiscard]] auto decMapN(JsonArg value, std::string_view path, Item &&item)
    -> std::optional<decltype(decMap(value, path, item))>
{
    if (value.isNull())
        return std::nullopt;
    return decMap(value, path, std::forward<Item>(item));
}

// Writers.

// UTC ISO-8601: "2026-03-01T09:30:00.000Z", six fraction digits when the value carries
// microseconds.
[[nodiscard]] QString encDateTime(ApiDateTime value);
[[nodiscard]] std::optional<QString> encDateTimeN(const std::optional<ApiDateTime> &value);

// The text a value takes in a query: encDateTime for a date-time, otherwise its ordinary text
// form (booleans "true"/"false", integers in decimal).
[[nodiscard]] inline QString queryValue(const QString &value)
{
    return value;
}
[[nodiscard]] inline QString queryValue(QStringView value)
{
    return value.toString();
}
[[nodiscard]] inline QString queryValue(const char *value)
{
    return QString::fromUtf8(value);
}
[[nodiscard]] inline QString queryValue(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
template<std::integral T>
requires(!std::same_as<T, bool>) [[nodiscard]] QString queryValue(T value)
{
    return QString::number(value);
}
// The shortest text that reads back as the same number.
[[nodiscard]] QString queryValue(double value);
[[nodiscard]] inline QString queryValue(ApiDateTime value)
{
    return encDateTime(value);
}

// queryValue, then percent-encoded as one URI component: everything but A-Z a-z 0-9 and
// - _ . ! ~ * ' ( ) as %XX of its UTF-8 bytes ("a/b c" gives "a%2Fb%20c").
[[nodiscard]] QString encodePathSegment(const QString &text);
template<typename T> [[nodiscard]] QString pathSegment(const T &value)
{
    return encodePathSegment(queryValue(value));
}

// The part under another form field name.
[[nodiscard]] ApiFilePart filePartAs(ApiFilePart part, const QString &field);

} // namespace velto::api
