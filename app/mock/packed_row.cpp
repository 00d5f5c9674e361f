#include "mock/packed_row.h"

#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::mock {

namespace json = boost::json;

namespace {

// A packed value is a tag byte and what the tag says follows, in host byte order (the bytes never
// leave the process): an object is its shape then its values in the shape's key order, an array
// its count then its elements.
enum Tag : std::uint8_t {
    kNull,
    kFalse,
    kTrue,
    kInt8,   // 1 byte, an int64 in [-128, 127]
    kInt32,  // 4 bytes, an int64 in the int32 range
    kInt64,  // 8 bytes
    kUint64, // 8 bytes
    kDouble, // 8 bytes
    kShared, // 8 bytes: an interned text
    kInline, // 1 byte of length, then the text
    kArray,  // 4 bytes of count, then the elements
    kObject, // 8 bytes: the shape, then its values
};

struct Key
{
    explicit Key(std::string keyText)
        : text(std::move(keyText))
    {}

    std::string text;
    // Texts first seen under this key, and texts found interned already: a key whose texts are
    // mostly new (ids, instants) stops interning them. Counted by every packing thread.
    mutable std::atomic<std::uint32_t> fresh{0};
    mutable std::atomic<std::uint32_t> found{0};
};

struct Shape
{
    std::vector<const Key *> keys;
};

struct ShapeOrder
{
    bool operator()(const std::vector<const Key *> &a, const std::vector<const Key *> &b) const
    {
        return a < b;
    }
};

// An interned text: its length, then its bytes.
struct Interned
{
    std::uint32_t size = 0;
    [[nodiscard]] std::string_view text() const
    {
        return {reinterpret_cast<const char *>(this + 1), size};
    }
};

constexpr std::uint32_t kFreshBeforeJudging = 64;

// Whether a key's texts have turned out mostly new: its new texts are kept in the row.
bool mostlyFresh(const Key &key)
{
    const std::uint32_t fresh = key.fresh.load(std::memory_order_relaxed);
    return fresh > kFreshBeforeJudging && key.found.load(std::memory_order_relaxed) * 4 < fresh;
}
constexpr std::size_t kChunk = std::size_t(64) << 10;

class Pools
{
public:
    const Key *key(std::string_view text)
    {
        if (const auto at = m_keyIndex.find(text); at != m_keyIndex.end())
            return at->second;
        Key &added = m_keys.emplace_back(std::string(text));
        m_keyIndex.emplace(added.text, &added);
        return &added;
    }

    const Shape *shape(std::vector<const Key *> keys)
    {
        if (const auto at = m_shapeIndex.find(keys); at != m_shapeIndex.end())
            return at->second;
        Shape &added = m_shapes.emplace_back(Shape{keys});
        m_shapeIndex.emplace(std::move(keys), &added);
        return &added;
    }

    // The interned text, or nullptr when the key's texts are not worth interning and text is new.
    const Interned *text(const Key &key, std::string_view text)
    {
        if (const auto at = m_textIndex.find(text); at != m_textIndex.end()) {
            key.found.fetch_add(1, std::memory_order_relaxed);
            return at->second;
        }
        key.fresh.fetch_add(1, std::memory_order_relaxed);
        if (mostlyFresh(key) && text.size() <= std::numeric_limits<std::uint8_t>::max())
            return nullptr;
        auto *interned
            = new (room(sizeof(Interned) + text.size())) Interned{std::uint32_t(text.size())};
        std::memcpy(interned + 1, text.data(), text.size());
        m_textIndex.emplace(interned->text(), interned);
        return interned;
    }

    [[nodiscard]] MockPackedPools held() const
    {
        MockPackedPools pools;
        pools.texts = m_textIndex.size();
        pools.shapes = m_shapes.size();
        pools.bytes = m_chunks.size() * kChunk + m_large;
        // An index entry: its node (view, pointer, next, hash) and its bucket.
        pools.bytes += m_textIndex.size() * (sizeof(void *) * 5 + sizeof(std::string_view));
        for (const Shape &shape : m_shapes)
            pools.bytes += sizeof(Shape) + shape.keys.size() * sizeof(void *) * 2;
        return pools;
    }

    std::mutex mutex;

private:
    void *room(std::size_t bytes)
    {
        bytes = (bytes + alignof(Interned) - 1) & ~(alignof(Interned) - 1);
        if (bytes > kChunk / 4) {
            m_large += bytes;
            return m_largeBlocks.emplace_back(std::make_unique<std::uint8_t[]>(bytes)).get();
        }
        if (m_chunks.empty() || m_used + bytes > kChunk) {
            m_chunks.push_back(std::make_unique<std::uint8_t[]>(kChunk));
            m_used = 0;
        }
        void *at = m_chunks.back().get() + m_used;
        m_used += bytes;
        return at;
    }

    std::deque<Key> m_keys;
    std::unordered_map<std::string_view, const Key *> m_keyIndex;
    std::deque<Shape> m_shapes;
    std::map<std::vector<const Key *>, const Shape *, ShapeOrder> m_shapeIndex;
    std::unordered_map<std::string_view, const Interned *> m_textIndex;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_largeBlocks;
    std::size_t m_used = 0;
    std::size_t m_large = 0;
};

Pools &pools()
{
    static Pools *shared = new Pools; // never destroyed: rows may be read while the process ends
    return *shared;
}

// What one thread has found in the shared pools, found again without their lock: the seed packs
// its orders on several threads at once, and a row's keys, shape and most of its texts are ones
// met before. What the pools hand out stays for the process's life.
struct SeenInPools
{
    // Texts kept at most: the threads that pack rows for good are few, and most texts repeat.
    static constexpr std::size_t kTextsAtMost = 16384;

    std::unordered_map<std::string_view, const Key *> keys;
    std::map<std::vector<const Key *>, const Shape *, ShapeOrder> shapes;
    std::unordered_map<std::string_view, const Interned *> texts;
};

thread_local SeenInPools t_seen;

class Writer
{
public:
    explicit Writer(Pools &into)
        : m_pools(into)
    {}

    void object(const json::object &object)
    {
        std::vector<const Key *> keys;
        keys.reserve(object.size());
        for (const json::key_value_pair &entry : object)
            keys.push_back(key(entry.key()));
        put(kObject);
        const Shape *shape = this->shape(std::move(keys));
        putRaw(shape);
        std::size_t i = 0;
        for (const json::key_value_pair &entry : object)
            value(entry.value(), *shape->keys[i++]);
    }

    // key: the key the value is under (an array's elements: the array's).
    void value(const json::value &value, const Key &key)
    {
        switch (value.kind()) {
        case json::kind::null:
            put(kNull);
            break;
        case json::kind::bool_:
            put(value.get_bool() ? kTrue : kFalse);
            break;
        case json::kind::int64: {
            const std::int64_t n = value.get_int64();
            if (n >= -128 && n <= 127) {
                put(kInt8);
                putRaw(std::int8_t(n));
            } else if (n >= std::numeric_limits<std::int32_t>::min()
                       && n <= std::numeric_limits<std::int32_t>::max()) {
                put(kInt32);
                putRaw(std::int32_t(n));
            } else {
                put(kInt64);
                putRaw(n);
            }
            break;
        }
        case json::kind::uint64:
            put(kUint64);
            putRaw(value.get_uint64());
            break;
        case json::kind::double_:
            put(kDouble);
            putRaw(value.get_double());
            break;
        case json::kind::string: {
            const json::string &text = value.get_string();
            const std::string_view view(text.data(), text.size());
            if (const Interned *interned = this->text(key, view)) {
                put(kShared);
                putRaw(interned);
            } else {
                put(kInline);
                putRaw(std::uint8_t(view.size()));
                m_bytes.insert(m_bytes.end(), view.begin(), view.end());
            }
            break;
        }
        case json::kind::array: {
            const json::array &array = value.get_array();
            put(kArray);
            putRaw(std::uint32_t(array.size()));
            for (const json::value &element : array)
                this->value(element, key);
            break;
        }
        case json::kind::object:
            object(value.get_object());
            break;
        }
    }

    [[nodiscard]] const std::vector<std::uint8_t> &bytes() const { return m_bytes; }

private:
    const Key *key(std::string_view text)
    {
        if (const auto at = t_seen.keys.find(text); at != t_seen.keys.end())
            return at->second;
        const Key *found = nullptr;
        {
            const std::lock_guard lock(m_pools.mutex);
            found = m_pools.key(text);
        }
        t_seen.keys.emplace(found->text, found);
        return found;
    }

    const Shape *shape(std::vector<const Key *> keys)
    {
        if (const auto at = t_seen.shapes.find(keys); at != t_seen.shapes.end())
            return at->second;
        const Shape *found = nullptr;
        {
            const std::lock_guard lock(m_pools.mutex);
            found = m_pools.shape(keys);
        }
        t_seen.shapes.emplace(std::move(keys), found);
        return found;
    }

    // As Pools::text: a mostly fresh key's text not seen on this thread is kept in the row, as
    // the pools would keep it unless another thread had met it (it then unpacks the same).
    const Interned *text(const Key &key, std::string_view text)
    {
        if (const auto at = t_seen.texts.find(text); at != t_seen.texts.end()) {
            key.found.fetch_add(1, std::memory_order_relaxed);
            return at->second;
        }
        if (mostlyFresh(key) && text.size() <= std::numeric_limits<std::uint8_t>::max()) {
            key.fresh.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
        const Interned *interned = nullptr;
        {
            const std::lock_guard lock(m_pools.mutex);
            interned = m_pools.text(key, text);
        }
        if (interned && t_seen.texts.size() < SeenInPools::kTextsAtMost)
            t_seen.texts.emplace(interned->text(), interned);
        return interned;
    }

    void put(Tag tag) { m_bytes.push_back(tag); }
    template<class T> void putRaw(const T &raw)
    {
        const auto *from = reinterpret_cast<const std::uint8_t *>(&raw);
        m_bytes.insert(m_bytes.end(), from, from + sizeof raw);
    }

    Pools &m_pools;
    std::vector<std::uint8_t> m_bytes;
};

// Which of a shape's keys are among the wanted ones, kept for the last few shapes and lists a
// thread asked (compared by their texts): a walk asks the same keys of thousands of rows of one
// shape.
const std::vector<bool> &pickedOf(const Shape *shape, std::span<const std::string_view> wanted)
{
    struct Picked
    {
        const Shape *shape = nullptr;
        std::vector<std::string> wanted;
        std::vector<bool> keys;
    };
    thread_local std::array<Picked, 4> t_picked;
    thread_local std::size_t t_next = 0;
    for (const Picked &known : t_picked)
        if (known.shape == shape
            && std::equal(wanted.begin(), wanted.end(), known.wanted.begin(), known.wanted.end()))
            return known.keys;
    Picked &made = t_picked[t_next++ % t_picked.size()];
    made.shape = shape;
    made.wanted.assign(wanted.begin(), wanted.end());
    made.keys.assign(shape->keys.size(), false);
    for (std::size_t i = 0; i < shape->keys.size(); ++i)
        made.keys[i]
            = std::find(wanted.begin(), wanted.end(), std::string_view(shape->keys[i]->text))
              != wanted.end();
    return made.keys;
}

class Reader
{
public:
    Reader(const std::uint8_t *at, json::storage_ptr storage)
        : m_at(at)
        , m_storage(std::move(storage))
    {}

    json::value value()
    {
        switch (Tag(*m_at++)) {
        case kNull:
            return json::value(nullptr, m_storage);
        case kFalse:
            return json::value(false, m_storage);
        case kTrue:
            return json::value(true, m_storage);
        case kInt8:
            return json::value(std::int64_t(take<std::int8_t>()), m_storage);
        case kInt32:
            return json::value(std::int64_t(take<std::int32_t>()), m_storage);
        case kInt64:
            return json::value(take<std::int64_t>(), m_storage);
        case kUint64:
            return json::value(take<std::uint64_t>(), m_storage);
        case kDouble:
            return json::value(take<double>(), m_storage);
        case kShared:
            return json::value(json::string(take<const Interned *>()->text(), m_storage));
        case kInline: {
            const std::size_t size = take<std::uint8_t>();
            const std::string_view text(reinterpret_cast<const char *>(m_at), size);
            m_at += size;
            return json::value(json::string(text, m_storage));
        }
        case kArray: {
            const std::uint32_t count = take<std::uint32_t>();
            json::array array(m_storage);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i)
                array.push_back(value());
            return json::value(std::move(array));
        }
        case kObject:
            return json::value(object());
        }
        return json::value(nullptr, m_storage);
    }

    // After the object's tag.
    json::object object()
    {
        const Shape *shape = take<const Shape *>();
        json::object object(m_storage);
        object.reserve(shape->keys.size());
        for (const Key *key : shape->keys)
            object.emplace(key->text, value());
        return object;
    }

    // After the object's tag: only the wanted keys.
    json::object objectOnly(std::span<const std::string_view> wanted)
    {
        const Shape *shape = take<const Shape *>();
        const std::vector<bool> &picked = pickedOf(shape, wanted);
        json::object object(m_storage);
        object.reserve(std::size_t(std::count(picked.begin(), picked.end(), true)));
        for (std::size_t i = 0; i < shape->keys.size(); ++i) {
            if (!picked[i]) {
                skip();
                continue;
            }
            object.emplace(shape->keys[i]->text, value());
        }
        return object;
    }

    // Steps over one value.
    void skip()
    {
        switch (Tag(*m_at++)) {
        case kNull:
        case kFalse:
        case kTrue:
            return;
        case kInt8:
            m_at += 1;
            return;
        case kInt32:
            m_at += 4;
            return;
        case kInt64:
        case kUint64:
        case kDouble:
        case kShared:
            m_at += 8;
            return;
        case kInline:
            m_at += 1 + *m_at;
            return;
        case kArray:
            for (std::uint32_t count = take<std::uint32_t>(); count > 0; --count)
                skip();
            return;
        case kObject:
            for (std::size_t count = take<const Shape *>()->keys.size(); count > 0; --count)
                skip();
            return;
        }
    }

    // The text at the cursor, if it is one.
    [[nodiscard]] std::string_view textHere()
    {
        if (*m_at == kShared) {
            ++m_at;
            return take<const Interned *>()->text();
        }
        if (*m_at == kInline) {
            ++m_at;
            const std::size_t size = take<std::uint8_t>();
            return {reinterpret_cast<const char *>(m_at), size};
        }
        return {};
    }

    template<class T> T take()
    {
        T raw;
        std::memcpy(&raw, m_at, sizeof raw);
        m_at += sizeof raw;
        return raw;
    }

private:
    const std::uint8_t *m_at;
    json::storage_ptr m_storage;
};

} // namespace

std::shared_ptr<const MockPackedRow> MockPackedRow::pack(const json::object &row)
{
    // The pools' lock is taken only for what this thread has not met in them yet.
    Writer writer(pools());
    writer.object(row);
    const std::vector<std::uint8_t> &bytes = writer.bytes();
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::memcpy(data.get(), bytes.data(), bytes.size());
    return std::make_shared<const MockPackedRow>(std::move(data), bytes.size());
}

json::object MockPackedRow::unpack(json::storage_ptr storage) const
{
    Reader reader(m_data.get() + 1, std::move(storage));
    return reader.object();
}

json::object MockPackedRow::unpackOnly(std::span<const std::string_view> keys,
                                       json::storage_ptr storage) const
{
    Reader reader(m_data.get() + 1, std::move(storage));
    return reader.objectOnly(keys);
}

std::string_view MockPackedRow::text(std::string_view key) const
{
    Reader reader(m_data.get() + 1, {});
    const Shape *shape = reader.take<const Shape *>();
    for (const Key *at : shape->keys) {
        if (at->text == key)
            return reader.textHere();
        reader.skip();
    }
    return {};
}

MockPackedPools mockPackedPools()
{
    Pools &shared = pools();
    const std::lock_guard lock(shared.mutex);
    return shared.held();
}

} // namespace velto::mock
