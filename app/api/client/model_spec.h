// Models of the generated client: the field entry, the model's spec and the model concept.
// The conventions of models are described in model.h.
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
    // A text that no other value of the same answer repeats (a record's own id): read into the
    // answer's text memory without looking for an equal text read before.
    kOwnText = 8,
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

} // namespace velto::api
