// Registries of the native objects the app holds by handle id.
#pragma once

#include "bridge/wire/codec.h"

#include "base/async_sync.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace velto::bridge {

// The object behind a handle sits behind a reader-writer lock that calls take for reading:
// sync calls and jobs block on it, tasks await it without holding a thread. The lock is not
// tied to a thread, so a task may release it on another worker than the one that took it.
template<class T> struct HandleSlot
{
    explicit HandleSlot(std::shared_ptr<T> obj)
        : object(std::move(obj))
    {}
    [[nodiscard]] base::AsyncSharedMutex::Guard hold() { return lock.lock_shared_blocking(); }
    [[nodiscard]] base::Task<base::AsyncSharedMutex::Guard> hold_async()
    {
        return lock.lock_shared();
    }
    base::AsyncSharedMutex lock;
    std::shared_ptr<T> object;
};

template<class T> class HandleRegistry
{
public:
    static constexpr uint64_t kLastId = 2'147'483'600;

    // Registers a new object with one holder (the app's handle).
    uint64_t add(std::shared_ptr<T> object)
    {
        std::unique_lock guard(lock_);
        // A registered entry is never replaced: skip ids still in use after wrapping.
        for (;;) {
            const uint64_t id = next_;
            next_ = next_ >= kLastId ? 1 : next_ + 1;
            if (!entries_.count(id)) {
                entries_.emplace(id, Entry{1, std::make_shared<HandleSlot<T>>(std::move(object))});
                return id;
            }
        }
    }

    // Unknown ids are ignored: the app never sends one, and ignoring cannot corrupt an entry.
    void retain(uint64_t id)
    {
        std::unique_lock guard(lock_);
        if (auto it = entries_.find(id); it != entries_.end() && it->second.holders < INT32_MAX)
            ++it->second.holders;
    }

    void release(uint64_t id)
    {
        std::shared_ptr<HandleSlot<T>> dropped; // destroyed outside the lock
        std::unique_lock guard(lock_);
        auto it = entries_.find(id);
        if (it == entries_.end())
            return;
        if (--it->second.holders <= 0) {
            dropped = std::move(it->second.slot);
            entries_.erase(it);
        }
    }

    std::shared_ptr<HandleSlot<T>> find(uint64_t id) const
    {
        std::shared_lock guard(lock_);
        auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : it->second.slot;
    }

    int32_t holders(uint64_t id) const
    {
        std::shared_lock guard(lock_);
        auto it = entries_.find(id);
        return it == entries_.end() ? 0 : it->second.holders;
    }

private:
    struct Entry
    {
        int32_t holders;
        std::shared_ptr<HandleSlot<T>> slot;
    };
    mutable std::shared_mutex lock_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t next_ = 1;
};

// One call's use of a handle: the holder the app added for the call, given back when the
// call ends (also on failure or panic), and the object kept alive until then.
template<class T> class Borrowed
{
public:
    Borrowed(HandleRegistry<T> &registry, uint64_t id)
        : registry_(&registry)
        , id_(id)
    {
        slot_ = registry.find(id);
        if (!slot_) {
            registry_ = nullptr;
            throw MalformedRequest("unknown handle id " + std::to_string(id));
        }
    }
    Borrowed(const Borrowed &) = delete;
    Borrowed &operator=(const Borrowed &) = delete;
    ~Borrowed()
    {
        if (registry_)
            registry_->release(id_);
    }

    HandleSlot<T> &slot() const { return *slot_; }
    T &object() const { return *slot_->object; }

private:
    HandleRegistry<T> *registry_;
    uint64_t id_;
    std::shared_ptr<HandleSlot<T>> slot_;
};

} // namespace velto::bridge
