// A table row kept compactly: its keys as a shared shape (one list of interned key texts for every
// row with the same keys in the same order), its texts interned once for the process, its values
// as one small byte string. unpack() gives back the same JSON, key order and number kinds
// included, so what a handler answers from it is the text it answered from the object.
//
// The interned keys, shapes and texts stay for the process's life: the demo service's rows repeat
// the same few thousand texts. Packing takes a lock; unpacking and reading take none, and any
// thread may read a packed row.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace velto::mock {

class MockPackedRow
{
public:
    [[nodiscard]] static std::shared_ptr<const MockPackedRow> pack(const boost::json::object &row);

    // The row as it was packed, its memory from storage.
    [[nodiscard]] boost::json::object unpack(boost::json::storage_ptr storage = {}) const;
    // The row with only those of its keys, in its order: for a test that reads no others.
    [[nodiscard]] boost::json::object unpackOnly(std::span<const std::string_view> keys,
                                                 boost::json::storage_ptr storage = {}) const;
    // The row's "id" text; empty when it has none or it is not a text.
    [[nodiscard]] std::string_view id() const { return text("id"); }
    // The text under key, read in place; empty when the row has no such key or it is not a text.
    [[nodiscard]] std::string_view text(std::string_view key) const;
    // The bytes the row takes, for the memory bench; the interned texts and shapes are apart.
    [[nodiscard]] std::size_t bytes() const { return sizeof(MockPackedRow) + m_size; }

    MockPackedRow(std::unique_ptr<std::uint8_t[]> data, std::size_t size)
        : m_data(std::move(data))
        , m_size(size)
    {}

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
};

using MockPackedRowRef = std::shared_ptr<const MockPackedRow>;

// What the interned pools hold, for the memory bench.
struct MockPackedPools
{
    std::size_t texts = 0;
    std::size_t shapes = 0;
    std::size_t bytes = 0;
};
[[nodiscard]] MockPackedPools mockPackedPools();

} // namespace velto::mock
