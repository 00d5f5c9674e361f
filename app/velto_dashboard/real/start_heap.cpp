#include "velto_dashboard/real/start_heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace velto::app {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr int kHeapStep = 32 << 20;
constexpr int kHeaps = 2;

// The main heap is grown here once, so what start-up allocates next comes from its new stretch
// without a call to the system each time. It stays on small pages: on the virtual machines
// measured, 16 MiB of huge pages usually came in under a millisecond but one time in four took 5 to
// 35 ms (the kernel finding and clearing free 2 MiB blocks), and the slowest tenth of starts
// painted the sign-in form 10 ms later than on small pages.
HeapStretch growMainHeap()
{
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Below the mapping threshold, so it comes from the heap, which grows by it and the top pad;
    // given back at once, it stays (below the trim threshold) for the allocations to come.
    void *volatile grown = std::malloc(kHeapStep / 2);
    std::free(grown);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (start == std::uintptr_t(-1) || end <= start)
        return {};
    return {reinterpret_cast<void *>(start), std::size_t(end - start)};
}

} // namespace

HeapStretch sizeHeapsForStartUp()
{
    // Start-up fills a fresh heap on each of its threads (the demo seed, the strings, the fonts,
    // the library): glibc would make a new thread's heap writable a page's worth at a time and
    // hand big pieces fresh mapped pages each time. Set before any thread starts, as only new
    // heaps take it. A new thread's heap starts with this much writable, and the main heap grows
    // by as much.
    mallopt(M_TOP_PAD, kHeapStep);
    // Pieces up to this size come from the heap and are reused, instead of each being mapped.
    mallopt(M_MMAP_THRESHOLD, kHeapStep);
    // What start-up frees is taken again soon: only a large free top goes back to the system.
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep);
    // Each thread that allocated got a heap of its own (the seed's builders, the demo worker, the
    // strings, the fonts, the library's and Qt's pools: about fifteen), and each kept its own free
    // and part-used pages resident. The main thread keeps the main heap; the others share one.
    mallopt(M_ARENA_MAX, kHeaps);
    return growMainHeap();
}

std::size_t clearHeapAhead(std::size_t bytes, const std::function<bool()> &keepGoing)
{
    // Below the mapping threshold, so the block is the heap's free top; given back, it is the top
    // again (below the trim threshold), its pages now in place for the allocations to come.
    auto *block = static_cast<volatile char *>(std::malloc(bytes));
    if (!block)
        return 0;
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kPiece = 256 << 10;
    std::size_t done = 0;
    while (done < bytes && keepGoing()) {
        const std::size_t end = std::min(bytes, done + kPiece);
        for (std::size_t at = done; at < end; at += kPage)
            block[at] = 0;
        done = end;
    }
    std::free(const_cast<char *>(block));
    return done;
}

#else

HeapStretch sizeHeapsForStartUp()
{
    return {};
}

std::size_t clearHeapAhead(std::size_t, const std::function<bool()> &)
{
    return 0;
}

#endif

} // namespace velto::app
