// Memory for rows one thread writes in bulk (the demo seed's orders): while they are written, an
// allocation is a bump in large blocks, where the allocator would hand a new thread its memory a
// page at a time, some forty times a row. Once sealed it hands out and takes back the upstream's
// memory, so what is later copied from a row (a copy keeps its source's memory resource) or
// written into one is freed as usual; the blocks go with the last row that holds the resource.
//
//     MockRowMemory rows;
//     json::object row(rows.storage());           // written on this thread only
//     ...
//     rows.seal();                                 // before other threads use the rows
#pragma once

#include <boost/json/memory_resource.hpp>
#include <boost/json/storage_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace velto::mock {

// The memory resource itself; MockRowMemory holds it with its seal.
class MockRowBlocks final : public boost::json::memory_resource
{
public:
    // upstream: where blocks and, once sealed, every allocation come from (nullptr: operator new).
    MockRowBlocks(std::shared_ptr<const std::atomic<bool>> sealed,
                  boost::json::memory_resource *upstream, std::size_t blockSize);
    ~MockRowBlocks() override;
    MockRowBlocks(const MockRowBlocks &) = delete;
    MockRowBlocks &operator=(const MockRowBlocks &) = delete;

private:
    void *do_allocate(std::size_t bytes, std::size_t align) override;
    void do_deallocate(void *p, std::size_t bytes, std::size_t align) override;
    [[nodiscard]] bool do_is_equal(const memory_resource &other) const noexcept override
    {
        return this == &other;
    }

    [[nodiscard]] void *upstreamAllocate(std::size_t bytes, std::size_t align);
    void upstreamDeallocate(void *p, std::size_t bytes, std::size_t align);
    [[nodiscard]] bool inBlocks(const void *p) const;

    struct Block
    {
        char *begin = nullptr;
        std::size_t size = 0;
    };
    std::shared_ptr<const std::atomic<bool>> m_sealed;
    boost::json::memory_resource *m_upstream;
    std::size_t m_blockSize;
    std::vector<Block> m_blocks;
    char *m_next = nullptr;
    char *m_end = nullptr;
};

class MockRowMemory
{
public:
    // Each writing thread's last block is partly used: small enough that the seed's eight leave
    // little over, large enough that a block is many pages.
    static constexpr std::size_t kBlockSize = std::size_t(128) << 10;

    explicit MockRowMemory(boost::json::memory_resource *upstream = nullptr,
                           std::size_t blockSize = kBlockSize);

    // What the rows are written with; shared by every row and copy that holds it.
    [[nodiscard]] const boost::json::storage_ptr &storage() const { return m_storage; }
    // From here on any thread may allocate and free through it; the blocks stay as they are.
    void seal() { m_sealed->store(true, std::memory_order_release); }
    [[nodiscard]] bool sealed() const { return m_sealed->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> m_sealed;
    boost::json::storage_ptr m_storage;
};

} // namespace velto::mock
