// Locks awaited rather than blocked on, which may be held across awaits: a mutex and a
// readers-writer lock, each handing the lock straight to the next waiter. Safe from any thread.
#pragma once

#include "base/async_parking.h"

#include <memory>
#include <mutex>
#include <optional>

namespace velto::base {

// A mutex whose lock is awaited rather than blocked on, and may be held across awaits. Waiters
// get the lock in arrival order; unlocking hands it straight to the next waiter.
class AsyncMutex
{
public:
    class Guard
    {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex *mutex)
            : mutex_(mutex)
        {}
        Guard(Guard &&other) noexcept
            : mutex_(std::exchange(other.mutex_, nullptr))
        {}
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                mutex_ = std::exchange(other.mutex_, nullptr);
            }
            return *this;
        }
        ~Guard() { unlock(); }
        void unlock()
        {
            if (mutex_ != nullptr)
                std::exchange(mutex_, nullptr)->unlock();
        }
        [[nodiscard]] bool owns_lock() const { return mutex_ != nullptr; }

    private:
        AsyncMutex *mutex_ = nullptr;
    };

    // Cancellable while waiting; the lock is not taken then.
    [[nodiscard]] Task<Guard> lock();
    [[nodiscard]] std::optional<Guard> try_lock();
    [[nodiscard]] bool is_locked() const;

private:
    struct TakeIfFree
    {
        AsyncMutex *self;
        bool operator()() const;
    };
    void unlock();

    mutable std::mutex mutex_;
    bool locked_ = false;     // guarded by mutex_
    detail::Parking parking_; // guarded by mutex_
};

// A readers-writer lock awaited rather than blocked on. Readers share it; a writer holds it
// alone. A waiting writer keeps new readers out, and a writer's unlock lets the readers that
// waited in before the next writer, so neither side starves. Locks are handed straight to the
// woken waiters.
class AsyncSharedMutex
{
public:
    class Guard
    {
    public:
        Guard() = default;
        Guard(AsyncSharedMutex *mutex, bool shared)
            : mutex_(mutex)
            , shared_(shared)
        {}
        Guard(Guard &&other) noexcept
            : mutex_(std::exchange(other.mutex_, nullptr))
            , shared_(other.shared_)
        {}
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                mutex_ = std::exchange(other.mutex_, nullptr);
                shared_ = other.shared_;
            }
            return *this;
        }
        ~Guard() { unlock(); }
        void unlock()
        {
            if (mutex_ != nullptr)
                std::exchange(mutex_, nullptr)->unlock(shared_);
        }
        [[nodiscard]] bool owns_lock() const { return mutex_ != nullptr; }

    private:
        AsyncSharedMutex *mutex_ = nullptr;
        bool shared_ = false;
    };

    [[nodiscard]] Task<Guard> lock_shared();
    [[nodiscard]] Task<Guard> lock();
    // Shares the lock when no writer holds it or waits for it.
    [[nodiscard]] std::optional<Guard> try_lock_shared();
    // Shares the lock, blocking the calling thread while a writer is ahead. For threads outside
    // any runtime (the UI thread's calls, pool jobs); never call it from a runtime worker.
    [[nodiscard]] Guard lock_shared_blocking();

private:
    struct TakeShared
    {
        AsyncSharedMutex *self;
        bool operator()() const;
    };
    struct TakeExclusive
    {
        AsyncSharedMutex *self;
        bool operator()() const;
    };
    void unlock(bool shared);

    std::mutex mutex_;
    std::size_t readers_ = 0;         // guarded by mutex_
    bool writer_ = false;             // guarded by mutex_
    std::size_t writers_waiting_ = 0; // guarded by mutex_
    detail::Parking reader_queue_;    // guarded by mutex_
    detail::Parking writer_queue_;    // guarded by mutex_
};

} // namespace velto::base
