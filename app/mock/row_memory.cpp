/*
 * Serves small allocations by moving a pointer through large blocks until a shared flag is set,
 * then passes every request upstream. Freeing tells the two kinds apart by address: a pointer
 * inside a block is left alone, any other goes back upstream. The blocks themselves are returned
 * in the destructor.
 */
#include "mock/row_memory.h"

#include <cstdint>
#include <functional>
#include <new>
#include <utility>

namespace velto::mock {

MockRowBlocks::MockRowBlocks(std::shared_ptr<const std::atomic<bool>> sealed,
                             boost::json::memory_resource *upstream, std::size_t blockSize)
    : m_sealed(std::move(sealed))
    , m_upstream(upstream)
    , m_blockSize(blockSize)
{}

MockRowBlocks::~MockRowBlocks()
{
    for (const Block &block : m_blocks)
        upstreamDeallocate(block.begin, block.size, alignof(std::max_align_t));
}

void *MockRowBlocks::upstreamAllocate(std::size_t bytes, std::size_t align)
{
    if (m_upstream)
        return m_upstream->allocate(bytes, align);
    return ::operator new(bytes, std::align_val_t(align));
}

void MockRowBlocks::upstreamDeallocate(void *p, std::size_t bytes, std::size_t align)
{
    if (m_upstream)
        m_upstream->deallocate(p, bytes, align);
    else
        ::operator delete(p, bytes, std::align_val_t(align));
}

bool MockRowBlocks::inBlocks(const void *p) const
{
    // std::less orders pointers into unrelated blocks, which the built-in comparison does not
    // promise.
    const std::less<const void *> before;
    for (const Block &block : m_blocks) {
        if (!before(p, block.begin) && before(p, block.begin + block.size))
            return true;
    }
    return false;
}

void *MockRowBlocks::do_allocate(std::size_t bytes, std::size_t align)
{
    // A large piece would leave most of a block unused: it gets memory of its own.
    if (m_sealed->load(std::memory_order_acquire) || bytes > m_blockSize / 4)
        return upstreamAllocate(bytes, align);
    // Rounds the next free address up to the alignment, a power of two: 0x1005 at 8 becomes
    // 0x1008.
    const auto at = [&] {
        const auto address = reinterpret_cast<std::uintptr_t>(m_next);
        return reinterpret_cast<char *>((address + align - 1) & ~std::uintptr_t(align - 1));
    };
    char *start = m_next ? at() : nullptr;
    // The rest of the old block stays unused; its memory is still listed in m_blocks for the
    // destructor.
    if (!start || start + bytes > m_end) {
        auto *block = static_cast<char *>(upstreamAllocate(m_blockSize, alignof(std::max_align_t)));
        m_blocks.push_back({block, m_blockSize});
        m_next = block;
        m_end = block + m_blockSize;
        start = at();
    }
    m_next = start + bytes;
    return start;
}

void MockRowBlocks::do_deallocate(void *p, std::size_t bytes, std::size_t align)
{
    // A bump is given back with its block.
    if (!inBlocks(p))
        upstreamDeallocate(p, bytes, align);
}

MockRowMemory::MockRowMemory(boost::json::memory_resource *upstream, std::size_t blockSize)
    : m_sealed(std::make_shared<std::atomic<bool>>(false))
    , m_storage(boost::json::make_shared_resource<MockRowBlocks>(m_sealed, upstream, blockSize))
{}

} // namespace velto::mock
