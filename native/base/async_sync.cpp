/*
 * Backs cancellation signals and two locks whose waiters are parked tasks. State changes under a
 * mutex, which is released before parked handlers are completed or callbacks run, since these may
 * come back to the same object. A cancel sets its flag once, then wakes the waiters and runs the
 * callbacks; a source that is destroyed or assigned over cancels too. Locks are handed over: the
 * releasing side records the new owner before waking it, so a woken task only builds its guard.
 */
#include "base/async_sync.h"

#include <map>

namespace velto::base {

struct CancelToken::State
{
    std::mutex mutex;
    bool cancelled = false;                                   // guarded by mutex
    detail::Parking parking;                                  // guarded by mutex
    std::map<std::uint64_t, std::function<void()>> callbacks; // guarded by mutex
    std::uint64_t next_id = 1;                                // guarded by mutex
};

namespace {

void cancel_state(const std::shared_ptr<CancelToken::State> &state)
{
    if (!state)
        return;
    std::unique_lock lock(state->mutex);
    // A repeated cancel ends here, so cancel() followed by the source's destructor notifies once.
    if (state->cancelled)
        return;
    state->cancelled = true;
    // Waiters and callbacks leave the state under the same lock that set the flag: an on_cancel
    // coming later sees the flag and runs its callback itself, so none is lost or run twice.
    auto handlers = state->parking.take_all();
    auto callbacks = std::move(state->callbacks);
    // A moved-from map is valid but not guaranteed empty.
    state->callbacks.clear();
    lock.unlock();
    for (auto &h : handlers)
        detail::Parking::complete(std::move(h), {});
    // Runs on the cancelling thread in id order, which is the order of registration. A callback
    // may drop its own registration, whose destructor takes this mutex and then finds nothing to
    // erase.
    for (auto &[id, callback] : callbacks)
        callback();
}

} // namespace

bool CancelToken::is_cancelled() const
{
    if (!state_)
        return false;
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

Task<void> CancelToken::cancelled() const
{
    // Without a source the wait never ends by itself; it ends only when its awaiter is cancelled.
    auto state = state_ ? state_ : std::make_shared<State>();
    return state->parking.park(state->mutex, [state] { return state->cancelled; });
}

CancelRegistration CancelToken::on_cancel(std::function<void()> callback) const
{
    if (!state_)
        return {};
    std::unique_lock lock(state_->mutex);
    if (state_->cancelled) {
        // The mutex is not recursive: a callback that asks is_cancelled() would lock it a second
        // time.
        lock.unlock();
        callback();
        return {};
    }
    const std::uint64_t id = state_->next_id++;
    state_->callbacks.emplace(id, std::move(callback));
    return CancelRegistration(state_, id);
}

CancelSource::CancelSource()
    : state_(std::make_shared<CancelToken::State>())
{}

CancelSource::~CancelSource()
{
    cancel_state(state_);
}

CancelSource &CancelSource::operator=(CancelSource &&other) noexcept
{
    if (this != &other) {
        // Whoever waits on the old state would otherwise lose its only source unnotified.
        cancel_state(state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

void CancelSource::cancel()
{
    cancel_state(state_);
}

CancelRegistration::~CancelRegistration()
{
    if (state_) {
        std::lock_guard lock(state_->mutex);
        state_->callbacks.erase(id_);
    }
}

CancelRegistration::CancelRegistration(CancelRegistration &&other) noexcept
    : state_(std::move(other.state_))
    , id_(other.id_)
{}

CancelRegistration &CancelRegistration::operator=(CancelRegistration &&other) noexcept
{
    // Without this check a self-assignment would erase the registration's own callback.
    if (this != &other) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            state_->callbacks.erase(id_);
        }
        // Replaced only after the lock's scope has ended, as letting go of the old state may
        // destroy the mutex in it.
        state_ = std::move(other.state_);
        id_ = other.id_;
    }
    return *this;
}

Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    // A free lock is taken at once: parking would resume the task through the scheduler.
    if (auto guard = try_lock())
        co_return std::move(*guard);
    // The predicate tests again, since the holder may have unlocked after try_lock() failed.
    auto wait = parking_.park(mutex_, TakeIfFree{this});
    co_await std::move(wait);
    // Either taken at once, or handed over by unlock() with locked_ still true.
    co_return Guard(this);
}

bool AsyncMutex::TakeIfFree::operator()() const
{
    if (self->locked_)
        return false;
    self->locked_ = true;
    return true;
}

std::optional<AsyncMutex::Guard> AsyncMutex::try_lock()
{
    std::lock_guard lock(mutex_);
    if (locked_)
        return std::nullopt;
    locked_ = true;
    return Guard(this);
}

bool AsyncMutex::is_locked() const
{
    std::lock_guard lock(mutex_);
    return locked_;
}

void AsyncMutex::unlock()
{
    std::unique_lock lock(mutex_);
    // With a waiter, locked_ stays true throughout the handover, so no try_lock() can slip in
    // ahead of it.
    auto handler = parking_.take_one();
    if (!handler) {
        locked_ = false;
        return;
    }
    lock.unlock();
    detail::Parking::complete(std::move(handler), {});
}

bool AsyncSharedMutex::TakeShared::operator()() const
{
    // A waiting writer holds back new readers too, or a steady stream of them could keep it out
    // forever.
    if (self->writer_ || self->writers_waiting_ > 0)
        return false;
    ++self->readers_;
    return true;
}

bool AsyncSharedMutex::TakeExclusive::operator()() const
{
    if (self->writer_ || self->readers_ > 0) {
        // A refusal counts the caller as waiting, so each one must be matched by a single
        // decrement: in unlock() on handover, or in lock() when the wait fails.
        ++self->writers_waiting_;
        return false;
    }
    self->writer_ = true;
    return true;
}

Task<AsyncSharedMutex::Guard> AsyncSharedMutex::lock_shared()
{
    // No writer holds it or waits: shared at once, without a turn of the scheduler.
    if (auto guard = try_lock_shared())
        co_return std::move(*guard);
    auto wait = reader_queue_.park(mutex_, TakeShared{this});
    co_await std::move(wait);
    co_return Guard(this, true);
}

std::optional<AsyncSharedMutex::Guard> AsyncSharedMutex::try_lock_shared()
{
    std::lock_guard lock(mutex_);
    if (!TakeShared{this}())
        return std::nullopt;
    return Guard(this, true);
}

// Blocks the calling thread until the lock is shared, so a thread that must itself release the
// exclusive lock would wait forever.
AsyncSharedMutex::Guard AsyncSharedMutex::lock_shared_blocking()
{
    if (auto guard = try_lock_shared())
        return std::move(*guard);
    // A private context whose only work is this wait: the parked waiter is resumed on it.
    boost::asio::io_context context;
    auto waited = boost::asio::co_spawn(context, lock_shared(), boost::asio::use_future);
    context.run();
    return waited.get();
}

Task<AsyncSharedMutex::Guard> AsyncSharedMutex::lock()
{
    try {
        auto wait = writer_queue_.park(mutex_, TakeExclusive{this});
        co_await std::move(wait);
    } catch (...) {
        // Cancelled while waiting: no longer a waiting writer; readers may go on.
        std::unique_lock lock(mutex_);
        --writers_waiting_;
        std::vector<detail::Parking::Handler> readers;
        // Readers parked only because of this writer have nobody else to wake them. With one
        // reader active and two parked behind the last waiting writer, its cancellation makes
        // readers_ 3.
        if (!writer_ && writers_waiting_ == 0) {
            readers = reader_queue_.take_all();
            readers_ += readers.size();
        }
        lock.unlock();
        for (auto &h : readers)
            detail::Parking::complete(std::move(h), {});
        throw;
    }
    co_return Guard(this, false);
}

void AsyncSharedMutex::unlock(bool shared)
{
    std::unique_lock lock(mutex_);
    std::vector<detail::Parking::Handler> woken;
    if (shared) {
        --readers_;
        // Only the last reader out admits a writer.
        if (readers_ == 0) {
            if (auto h = writer_queue_.take_one()) {
                --writers_waiting_;
                writer_ = true;
                woken.push_back(std::move(h));
            }
        }
    } else {
        writer_ = false;
        // Parked readers go before the next writer, so the two sides alternate. With three readers
        // and two writers parked, readers_ becomes 3 and writers_waiting_ stays 2, which parks
        // newcomers; the last of the three then admits one writer.
        woken = reader_queue_.take_all();
        readers_ += woken.size();
        if (woken.empty()) {
            if (auto h = writer_queue_.take_one()) {
                --writers_waiting_;
                writer_ = true;
                woken.push_back(std::move(h));
            }
        }
    }
    lock.unlock();
    for (auto &h : woken)
        detail::Parking::complete(std::move(h), {});
}

} // namespace velto::base
