// The process heap's set-up for start-up: sized for the threads start-up fills, the threads' heaps
// kept to the main one and one shared, and the main heap's first stretch on huge pages.
#pragma once

#include <cstddef>

namespace velto::app {

struct HeapStretch
{
    void *start = nullptr;
    std::size_t size = 0; // 0 when nothing was advised
};

// Call before any thread starts. Answers the stretch of the main heap advised to use huge pages.
HeapStretch sizeHeapsForStartUp();

} // namespace velto::app
