// The start-up heap: the main heap grows once, and what start-up allocates next (a window-sized
// image) comes from that stretch rather than from a mapping of its own.
#include "velto_dashboard/real/start_heap.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace velto::app;

namespace {

#if defined(__GLIBC__)
// The heaps glibc has made so far, from its own report.
int heapCount()
{
    char *text = nullptr;
    std::size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    if (report == nullptr)
        return -1;
    (void)malloc_info(0, report);
    std::fclose(report);
    const QByteArray heaps(text, qsizetype(size));
    std::free(text);
    return int(heaps.count("<heap nr="));
}
#endif

} // namespace

TEST(StartHeap, MainHeapStretchServesTheNextLargeBlocks)
{
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the main heap is grown on Linux with glibc only";
#else
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's main heap";
#endif
    // A 1280x800 image's pixels: from the stretch given back, not a mapping of its own.
    constexpr std::size_t kImage = 1280 * 800 * 4;
    const HeapStretch stretch = sizeHeapsForStartUp();
    ASSERT_NE(stretch.start, nullptr);
    EXPECT_GE(stretch.size, kImage);
    const auto *end = static_cast<const char *>(stretch.start) + stretch.size;
    void *volatile image = std::malloc(kImage);
    const auto *first = static_cast<const char *>(image);
    EXPECT_GT(first + kImage, static_cast<const char *>(stretch.start));
    EXPECT_LE(first + kImage, end);
    std::free(image);
#endif
}

// Every thread that allocated had a heap of its own, each keeping its free and part-used pages
// resident: about fifteen in the app. Threads allocating at once now share one beside the main.
TEST(StartHeap, ThreadsAllocatingAtOnceShareOneHeapBesideTheMainOne)
{
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heaps are glibc's";
#else
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's heaps";
#endif
    // glibc fixes its limit on heaps once it has made more than eight, so the app sets it before
    // any thread allocates. Here other tests' threads may have made theirs first: check in a
    // process of its own then.
    if (heapCount() > 2 && !qEnvironmentVariableIsSet("VELTO_HEAP_TEST_ALONE")) {
        QProcess alone;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELTO_HEAP_TEST_ALONE"), QStringLiteral("1"));
        alone.setProcessEnvironment(environment);
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StartHeap."
                                    "ThreadsAllocatingAtOnceShareOneHeapBesideTheMainOne")});
        ASSERT_TRUE(alone.waitForFinished(60000));
        const QByteArray output = alone.readAll();
        EXPECT_EQ(alone.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    (void)sizeHeapsForStartUp();
    const int before = heapCount();
    ASSERT_GE(before, 1);
    constexpr int kThreads = 8;
    std::latch allocated(kThreads);
    std::latch release(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&allocated, &release] {
            // Held until every thread has allocated, so none takes over a heap another let go.
            void *volatile held = std::malloc(4096);
            allocated.count_down();
            release.wait();
            std::free(held);
        });
    allocated.wait();
    const int during = heapCount();
    release.count_down();
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_LE(during, std::max(before, 2));
#endif
}

// The UI thread clears the heap ahead while it would wait: it stops as soon as it is told to, and
// the next allocation lands on the pages it made resident.
TEST(StartHeap, ClearingAheadStopsWhenToldAndLeavesTheNextBlockResident)
{
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap is cleared ahead on Linux with glibc only";
#else
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's main heap";
#endif
    (void)sizeHeapsForStartUp();
    constexpr std::size_t kAhead = 4 << 20;
    EXPECT_EQ(clearHeapAhead(kAhead, [] { return false; }), 0u);
    int asked = 0;
    const std::size_t some = clearHeapAhead(kAhead, [&asked] { return ++asked <= 2; });
    EXPECT_GT(some, 0u);
    EXPECT_LT(some, kAhead);
    ASSERT_EQ(clearHeapAhead(kAhead, [] { return true; }), kAhead);

    void *volatile next = std::malloc(kAhead / 2);
    ASSERT_NE(next, nullptr);
    const long page = sysconf(_SC_PAGESIZE);
    const auto from = reinterpret_cast<std::uintptr_t>(next) & ~std::uintptr_t(page - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(next) + kAhead / 2;
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    ASSERT_EQ(mincore(reinterpret_cast<void *>(from), to - from, resident.data()), 0);
    std::size_t missing = 0;
    for (const unsigned char flags : resident)
        missing += (flags & 1) == 0;
    EXPECT_EQ(missing, 0u) << "of " << resident.size() << " pages";
    std::free(next);
#endif
}
