/*
 * Runs numbered chunks on the calling thread and on pool threads, which draw indexes from one
 * atomic counter until it reaches the count. Finished chunks are counted under a mutex, and the
 * caller sleeps until all are done. On the application's own thread a plain loop replaces all of
 * this.
 */
#include "platform/pool_chunks.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace velto::platform {

namespace {

// Held by the caller and by every helper it asked for: a helper that starts after the last chunk
// was taken finds nothing left and touches nothing else.
struct Chunks
{
    const std::function<void(int)> *work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by `lock`.
    int done = 0;
    std::exception_ptr error;

    void take()
    {
        // With count 3 and two takers, 0, 1 and 2 are handed out once each; the takers then draw 3
        // and 4 and stop.
        for (int chunk = next.fetch_add(1); chunk < count; chunk = next.fetch_add(1)) {
            std::exception_ptr thrown;
            try {
                (*work)(chunk);
            } catch (...) {
                thrown = std::current_exception();
            }
            const std::lock_guard held(lock);
            if (thrown && !error)
                error = thrown;
            // A chunk that threw counts as done too, or the caller would wait forever.
            if (++done == count)
                ended.notify_all();
        }
    }
};

} // namespace

void runChunksOnPool(int count, int helpers, const std::function<void(int chunk)> &work)
{
    if (count <= 0)
        return;
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        std::exception_ptr error;
        for (int chunk = 0; chunk < count; ++chunk) {
            try {
                work(chunk);
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        if (error)
            std::rethrow_exception(error);
        return;
    }
    auto chunks = std::make_shared<Chunks>();
    // Not a copy: the caller's function outlives every chunk because the wait below holds the
    // caller here.
    chunks->work = &work;
    chunks->count = count;
    // The caller takes chunks as well, so count 4 with helpers 8 starts 3 tasks, and count 1
    // starts none.
    for (int helper = 0; helper < std::min(helpers, count - 1); ++helper)
        QThreadPool::globalInstance()->start([chunks] { chunks->take(); });
    chunks->take();
    std::unique_lock held(chunks->lock);
    chunks->ended.wait(held, [&] { return chunks->done == chunks->count; });
    if (chunks->error)
        std::rethrow_exception(chunks->error);
}

} // namespace velto::platform
