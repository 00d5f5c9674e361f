// Models of the generated client: the generic reader, writer and text form, which serve every
// model through its field table.
#pragma once

#include "api/client/model_spec.h"

namespace velto::api {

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

namespace detail {
// Asks for a list's header and first elements, which only a pointer in its owner leads to.
template<class T> void prefetchList(const QList<T> &list) noexcept
{
    // The header sits just before the elements; an empty list may have no memory at all, and a
    // hint at any address is harmless.
    const auto data = reinterpret_cast<std::uintptr_t>(list.constData());
    __builtin_prefetch(reinterpret_cast<const void *>(data - 16), 1);
    __builtin_prefetch(reinterpret_cast<const void *>(data), 1);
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

} // namespace velto::api
