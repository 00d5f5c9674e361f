// The process heap's set-up for start-up: sized for the threads start-up fills, the threads' heaps
// kept to the main one and one shared, and the main heap grown for what start-up allocates next.
#pragma once

#include <cstddef>
#include <functional>

namespace velto::app {

struct HeapStretch
{
    void *start = nullptr;
    std::size_t size = 0; // 0 when the heap did not grow
};

// Call before any thread starts. Answers the stretch the main heap grew by.
HeapStretch sizeHeapsForStartUp();

// Has the kernel clear the next `bytes` of this thread's heap now, a piece at a time while
// `keepGoing` answers true, so that what the thread allocates next finds them ready: for a thread
// that would otherwise wait with nothing to do. Answers how many bytes were made ready.
std::size_t clearHeapAhead(std::size_t bytes, const std::function<bool()> &keepGoing);

} // namespace velto::app
