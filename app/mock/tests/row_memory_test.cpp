#include "mock/row_memory.h"
#include "mock/seed_history.h"

#include <boost/json/serialize.hpp>
#include <boost/json/storage_ptr.hpp>

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace velto::mock {
namespace {

namespace json = boost::json;

// Counts what is taken and not yet given back.
class CountingMemory final : public json::memory_resource
{
public:
    std::size_t pieces = 0;
    std::size_t bytes = 0;
    std::size_t allocations = 0;

private:
    void *do_allocate(std::size_t n, std::size_t align) override
    {
        ++pieces;
        ++allocations;
        bytes += n;
        return ::operator new(n, std::align_val_t(align));
    }
    void do_deallocate(void *p, std::size_t n, std::size_t align) override
    {
        --pieces;
        bytes -= n;
        ::operator delete(p, n, std::align_val_t(align));
    }
    bool do_is_equal(const json::memory_resource &other) const noexcept override
    {
        return this == &other;
    }
};

json::object rowIn(const json::storage_ptr &memory, int n)
{
    json::object row(memory);
    row["id"] = "0c6f3f7e-5d55-4a8e-9c39-" + std::to_string(100000000000 + n);
    row["teller_name"] = "Mostafa Ibrahim, the evening teller";
    row["total_amount"] = n * 100;
    row["payment_legs"] = json::array{json::object{{"method", "cash"}, {"amount", n * 100}}};
    return row;
}

TEST(MockRowMemoryTest, RowsAreBumpsOfOneBlockUntilSealedThenCopiesAndEditsAreFreed)
{
    CountingMemory upstream;
    {
        MockRowMemory rows(&upstream, std::size_t(64) << 10);
        const json::storage_ptr memory = rows.storage();
        std::vector<json::object> written;
        for (int n = 0; n < 50; ++n)
            written.push_back(rowIn(memory, n));
        // Some five hundred allocations of the rows, in one block.
        EXPECT_EQ(upstream.allocations, 1u);
        EXPECT_EQ(upstream.pieces, 1u);
        // A piece too large for a block has memory of its own, given back when freed.
        {
            json::string large(memory);
            large.reserve(std::size_t(32) << 10);
            EXPECT_EQ(upstream.pieces, 2u);
        }
        EXPECT_EQ(upstream.pieces, 1u);

        rows.seal();
        const std::size_t blocks = upstream.bytes;
        {
            // A copy keeps the row's resource: sealed, it takes memory that is given back.
            json::object copy = written[7];
            copy["note"] = "A note long enough to need memory of its own";
            EXPECT_EQ(copy.storage().get(), memory.get());
            EXPECT_GT(upstream.bytes, blocks);
        }
        EXPECT_EQ(upstream.bytes, blocks);
        // An edit of a written row (its table may move to memory of its own on the first): a
        // text written is freed when replaced again.
        written[3]["teller_name"] = nullptr;
        const std::size_t edited = upstream.bytes;
        written[3]["teller_name"] = "Heba Samir, who took over the till for the evening";
        EXPECT_GT(upstream.bytes, edited);
        written[3]["teller_name"] = nullptr;
        EXPECT_EQ(upstream.bytes, edited);
        EXPECT_EQ(json::serialize(written[3]["payment_legs"]),
                  R"([{"method":"cash","amount":300}])");
    }
    // The blocks go with the last row.
    EXPECT_EQ(upstream.pieces, 0u);
    EXPECT_EQ(upstream.bytes, 0u);
}

TEST(MockRowMemoryTest, SeedRowsWrittenBesideTheDrawsAreTheOrdersJson)
{
    const auto history = MockSeed::History::build(MockSeed::nowMs(), 4, true);
    ASSERT_EQ(history->orderRows.size(), history->orders.size());
    for (std::size_t i = 0; i < history->orders.size(); ++i) {
        const json::object &row = history->orderRows[i];
        const json::object again = history->orderJson(history->orders[i]);
        // Byte for byte, keys in the same order.
        ASSERT_EQ(json::serialize(row), json::serialize(again)) << i;
    }
}

} // namespace
} // namespace velto::mock
