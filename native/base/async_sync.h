// Coordination between tasks: cancellation signals, an async mutex held across awaits, one-shot
// and multi-shot channels, and racing a task against a deadline or a cancellation. Every waiting
// operation is an Asio async operation that honours per-operation cancellation (so a task that
// loses a race stops waiting), and resumes on the waiting task's own executor. All types are
// safe to use from any thread.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "base/async_runtime.h"
#include "base/error.h"

namespace velto::base {

// While one lives on a thread, the tasks it wakes are queued as continuations: a task of the
// runtime this thread is running resumes on this thread once the current handler returns,
// instead of waking another thread for it. For wakers that end their handler at once after
// waking (an I/O completion); elsewhere a woken task is posted (on a `Runtime` worker that
// also keeps it on the worker; see async_runtime.h).
class ResumeHere
{
public:
    ResumeHere() { ++depth(); }
    ~ResumeHere() { --depth(); }
    ResumeHere(const ResumeHere &) = delete;
    ResumeHere &operator=(const ResumeHere &) = delete;
    [[nodiscard]] static bool active() { return depth() > 0; }

private:
    static int &depth()
    {
        thread_local int value = 0;
        return value;
    }
};

// While one lives on a thread, a task it wakes whose executor runs on this thread is resumed at
// once, inside the waking call, instead of being queued: an answer read by an I/O handler goes
// on to its task without another turn of the scheduler. For wakers that hold no lock and whose
// state may change under them while the task runs. The woken task runs without it, so what that
// task wakes in turn is queued as usual; a task of another executor is posted to it.
class ResumeInline
{
public:
    ResumeInline() { ++depth(); }
    ~ResumeInline() { --depth(); }
    ResumeInline(const ResumeInline &) = delete;
    ResumeInline &operator=(const ResumeInline &) = delete;
    [[nodiscard]] static bool active() { return depth() > 0; }

    // Lifts every ResumeInline of this thread while the resumed task runs.
    class Lifted
    {
    public:
        Lifted()
            : saved_(depth())
        {
            depth() = 0;
        }
        ~Lifted() { depth() = saved_; }
        Lifted(const Lifted &) = delete;
        Lifted &operator=(const Lifted &) = delete;

    private:
        int saved_;
    };

private:
    static int &depth()
    {
        thread_local int value = 0;
        return value;
    }
};

namespace detail {

// Tasks parked until a primitive wakes them. All members are used under the owner's mutex.
class Parking
{
public:
    // A parked task's completion, resumed on its own executor. (Asio 1.81's
    // any_completion_handler recurses forever on move assignment, so the erasure is ours.)
    struct Resumer
    {
        virtual ~Resumer() = default;
        virtual void resume(boost::system::error_code error) = 0;
    };
    template<class H> struct ResumerOf final : Resumer
    {
        explicit ResumerOf(H h)
            : handler(std::move(h))
        {}
        void resume(boost::system::error_code error) override
        {
            auto executor = boost::asio::get_associated_executor(handler);
            auto resumption = [h = std::move(handler), error]() mutable { std::move(h)(error); };
            if (ResumeInline::active()) {
                const ResumeInline::Lifted lifted;
                boost::asio::dispatch(executor, std::move(resumption));
            } else if (ResumeHere::active())
                boost::asio::defer(executor, std::move(resumption));
            else
                boost::asio::post(executor, std::move(resumption));
        }
        H handler;
    };
    using Handler = std::unique_ptr<Resumer>;

    struct Waiter
    {
        Handler handler;
        bool done = false;
    };

    // Parks the awaiting task until wake_*; `ready` is checked under `mutex` first and, when
    // true, the task does not park. Throws operation_aborted when the wait is cancelled.
    // Not a coroutine itself, so no frame holds the caller's `ready` type.
    template<class Ready> Task<void> park(std::mutex &mutex, Ready ready)
    {
        auto initiation = [this, &mutex, ready = std::move(ready)](auto handler) mutable {
            auto slot = boost::asio::get_associated_cancellation_slot(handler);
            using H = decltype(handler);
            std::unique_lock lock(mutex);
            if (ready()) {
                lock.unlock();
                complete(std::make_unique<ResumerOf<H>>(std::move(handler)), {});
                return;
            }
            auto waiter = std::make_shared<Waiter>();
            waiter->handler = std::make_unique<ResumerOf<H>>(std::move(handler));
            waiters_.push_back(waiter);
            lock.unlock();
            if (slot.is_connected()) {
                std::weak_ptr<Waiter> weak = waiter;
                slot.assign([this, &mutex, weak](boost::asio::cancellation_type) {
                    auto w = weak.lock();
                    if (!w)
                        return;
                    std::unique_lock inner(mutex);
                    if (w->done)
                        return;
                    w->done = true;
                    waiters_.remove(w);
                    Handler h = std::move(w->handler);
                    inner.unlock();
                    complete(std::move(h), boost::asio::error::operation_aborted);
                });
            }
        };
        return boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &,
                                           void(boost::system::error_code)>(
            std::move(initiation), boost::asio::use_awaitable);
    }

    // Under the owner's mutex: takes the first parked task, or an empty handler.
    [[nodiscard]] Handler take_one()
    {
        while (!waiters_.empty()) {
            auto w = waiters_.front();
            waiters_.pop_front();
            if (w->done)
                continue;
            w->done = true;
            return std::move(w->handler);
        }
        return {};
    }

    [[nodiscard]] std::vector<Handler> take_all()
    {
        std::vector<Handler> out;
        while (Handler h = take_one())
            out.push_back(std::move(h));
        return out;
    }

    [[nodiscard]] bool empty() const { return waiters_.empty(); }

    // Outside the owner's mutex: resumes a taken task on its executor.
    static void complete(Handler handler, boost::system::error_code error)
    {
        if (handler)
            handler->resume(error);
    }

private:
    std::list<std::shared_ptr<Waiter>> waiters_;
};

} // namespace detail

// ---- cancellation --------------------------------------------------------------------------

class CancelRegistration;

// The observing side of a cancellation signal. Copies share one signal.
class CancelToken
{
public:
    // A token of no source: never cancelled. It holds nothing, so passing one costs nothing.
    CancelToken() = default;
    [[nodiscard]] bool is_cancelled() const;
    // False for a token no source can cancel: a callback given to on_cancel would never run.
    [[nodiscard]] bool can_be_cancelled() const { return state_ != nullptr; }
    // Completes once the signal is cancelled (at once when it already is).
    [[nodiscard]] Task<void> cancelled() const;
    // Runs `callback` once on cancellation, on the cancelling thread (at once, here, when already
    // cancelled). The callback stops being called when the registration is destroyed.
    [[nodiscard]] CancelRegistration on_cancel(std::function<void()> callback) const;

    struct State;

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<State> state)
        : state_(std::move(state))
    {}
    std::shared_ptr<State> state_;
};

// The owning side. cancel() cancels, and so does destroying the source: a dropped signal
// cancels everything that watches it.
class CancelSource
{
public:
    CancelSource();
    ~CancelSource();
    CancelSource(CancelSource &&) noexcept = default;
    CancelSource &operator=(CancelSource &&other) noexcept;
    CancelSource(const CancelSource &) = delete;
    CancelSource &operator=(const CancelSource &) = delete;

    void cancel();
    [[nodiscard]] CancelToken token() const { return CancelToken(state_); }
    [[nodiscard]] bool is_cancelled() const { return token().is_cancelled(); }

private:
    std::shared_ptr<CancelToken::State> state_;
};

class CancelRegistration
{
public:
    CancelRegistration() = default;
    ~CancelRegistration();
    CancelRegistration(CancelRegistration &&other) noexcept;
    CancelRegistration &operator=(CancelRegistration &&other) noexcept;
    CancelRegistration(const CancelRegistration &) = delete;
    CancelRegistration &operator=(const CancelRegistration &) = delete;

private:
    friend class CancelToken;
    CancelRegistration(std::shared_ptr<CancelToken::State> state, std::uint64_t id)
        : state_(std::move(state))
        , id_(id)
    {}
    std::shared_ptr<CancelToken::State> state_;
    std::uint64_t id_ = 0;
};

// ---- async mutex ---------------------------------------------------------------------------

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

// ---- channels ------------------------------------------------------------------------------

// One value from one sender to one receiver. Dropping the sender without sending makes the
// receive fail with Cancelled.
template<class T> class OneShot
{
    struct State
    {
        std::mutex mutex;
        std::optional<T> value;     // guarded by mutex
        bool sender_gone = false;   // guarded by mutex
        bool receiver_gone = false; // guarded by mutex
        detail::Parking parking;    // guarded by mutex
    };

public:
    class Sender
    {
    public:
        explicit Sender(std::shared_ptr<State> state)
            : state_(std::move(state))
        {}
        Sender(Sender &&) noexcept = default;
        Sender &operator=(Sender &&other) noexcept
        {
            if (this != &other) {
                drop();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Sender() { drop(); }
        // False when the receiver is gone (the value is dropped) or a value was already sent.
        bool send(T value)
        {
            if (!state_)
                return false;
            std::unique_lock lock(state_->mutex);
            if (state_->receiver_gone || state_->value || state_->sender_gone)
                return false;
            state_->value.emplace(std::move(value));
            state_->sender_gone = true;
            auto handler = state_->parking.take_one();
            lock.unlock();
            detail::Parking::complete(std::move(handler), {});
            state_.reset();
            return true;
        }

    private:
        void drop()
        {
            if (!state_)
                return;
            std::unique_lock lock(state_->mutex);
            state_->sender_gone = true;
            auto handler = state_->parking.take_one();
            lock.unlock();
            detail::Parking::complete(std::move(handler), {});
            state_.reset();
        }
        std::shared_ptr<State> state_;
    };

    class Receiver
    {
    public:
        explicit Receiver(std::shared_ptr<State> state)
            : state_(std::move(state))
        {}
        Receiver(Receiver &&) noexcept = default;
        Receiver &operator=(Receiver &&) noexcept = default;
        ~Receiver()
        {
            if (state_) {
                std::lock_guard lock(state_->mutex);
                state_->receiver_gone = true;
            }
        }
        // The value, or Cancelled when the sender was dropped without sending.
        [[nodiscard]] Task<Result<T>> receive()
        {
            auto state = state_;
            auto wait = state->parking.park(state->mutex,
                                            [state] { return state->value || state->sender_gone; });
            // A named awaitable: GCC 12 destroys lambda temporaries of a co_await twice.
            co_await std::move(wait);
            std::lock_guard lock(state->mutex);
            if (state->value) {
                T value = std::move(*state->value);
                state->value.reset();
                co_return value;
            }
            co_return fail(Error::cancelled("the sender was dropped"));
        }

    private:
        std::shared_ptr<State> state_;
    };

    [[nodiscard]] static std::pair<Sender, Receiver> make()
    {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

// Many values from any number of senders to one receiver, in send order. A capacity of 0 means
// unbounded; with a capacity, send waits while the channel is full. When every sender is gone the
// receiver still gets the values already sent and then none; when the receiver is gone, sends
// fail.
template<class T> class Channel
{
    struct State
    {
        explicit State(std::size_t cap)
            : capacity(cap)
        {}
        std::mutex mutex;
        std::deque<T> items; // guarded by mutex
        std::size_t capacity;
        std::size_t senders = 1;         // guarded by mutex
        bool receiver_gone = false;      // guarded by mutex
        detail::Parking receivers;       // guarded by mutex
        detail::Parking senders_waiting; // guarded by mutex
    };

public:
    class Sender
    {
    public:
        explicit Sender(std::shared_ptr<State> state)
            : state_(std::move(state))
        {}
        Sender(const Sender &other)
            : state_(other.state_)
        {
            if (state_) {
                std::lock_guard lock(state_->mutex);
                ++state_->senders;
            }
        }
        Sender &operator=(const Sender &other)
        {
            if (this != &other) {
                Sender copy(other);
                *this = std::move(copy);
            }
            return *this;
        }
        Sender(Sender &&) noexcept = default;
        Sender &operator=(Sender &&other) noexcept
        {
            if (this != &other) {
                drop();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Sender() { drop(); }

        // False when the receiver is gone or the channel is full.
        bool try_send(T value)
        {
            std::unique_lock lock(state_->mutex);
            if (state_->receiver_gone
                || (state_->capacity != 0 && state_->items.size() >= state_->capacity))
                return false;
            state_->items.push_back(std::move(value));
            auto handler = state_->receivers.take_one();
            lock.unlock();
            detail::Parking::complete(std::move(handler), {});
            return true;
        }

        // Waits for room; false when the receiver is gone.
        [[nodiscard]] Task<bool> send(T value)
        {
            auto state = state_;
            while (true) {
                auto wait = state->senders_waiting.park(state->mutex, [state] {
                    return state->receiver_gone || state->capacity == 0
                           || state->items.size() < state->capacity;
                });
                // A named awaitable: GCC 12 destroys lambda temporaries of a co_await twice.
                co_await std::move(wait);
                std::unique_lock lock(state->mutex);
                if (state->receiver_gone)
                    co_return false;
                if (state->capacity != 0 && state->items.size() >= state->capacity)
                    continue;
                state->items.push_back(std::move(value));
                auto handler = state->receivers.take_one();
                lock.unlock();
                detail::Parking::complete(std::move(handler), {});
                co_return true;
            }
        }

        [[nodiscard]] bool is_closed() const
        {
            std::lock_guard lock(state_->mutex);
            return state_->receiver_gone;
        }

    private:
        void drop()
        {
            if (!state_)
                return;
            std::unique_lock lock(state_->mutex);
            std::vector<detail::Parking::Handler> handlers;
            if (--state_->senders == 0)
                handlers = state_->receivers.take_all();
            lock.unlock();
            for (auto &h : handlers)
                detail::Parking::complete(std::move(h), {});
            state_.reset();
        }
        std::shared_ptr<State> state_;
    };

    class Receiver
    {
    public:
        explicit Receiver(std::shared_ptr<State> state)
            : state_(std::move(state))
        {}
        Receiver(Receiver &&) noexcept = default;
        Receiver &operator=(Receiver &&other) noexcept
        {
            if (this != &other) {
                close();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Receiver() { close(); }

        // The next value, or none once every sender is gone and nothing is left.
        [[nodiscard]] Task<std::optional<T>> receive()
        {
            auto state = state_;
            std::optional<T> out;
            while (!out) {
                auto wait = state->receivers.park(
                    state->mutex, [state] { return !state->items.empty() || state->senders == 0; });
                // A named awaitable: GCC 12 destroys lambda temporaries of a co_await twice.
                co_await std::move(wait);
                out = take(*state);
                if (!out && closed(*state))
                    break;
            }
            co_return out;
        }

        [[nodiscard]] std::optional<T> try_receive() { return take(*state_); }

        // Refuses further sends and drops what is queued.
        void close()
        {
            if (!state_)
                return;
            std::unique_lock lock(state_->mutex);
            state_->receiver_gone = true;
            state_->items.clear();
            auto handlers = state_->senders_waiting.take_all();
            lock.unlock();
            for (auto &h : handlers)
                detail::Parking::complete(std::move(h), {});
        }

    private:
        static std::optional<T> take(State &state)
        {
            std::unique_lock lock(state.mutex);
            if (state.items.empty())
                return std::nullopt;
            std::optional<T> value(std::move(state.items.front()));
            state.items.pop_front();
            auto handler = state.senders_waiting.take_one();
            lock.unlock();
            detail::Parking::complete(std::move(handler), {});
            return value;
        }
        static bool closed(State &state)
        {
            std::lock_guard lock(state.mutex);
            return state.senders == 0 && state.items.empty();
        }

        std::shared_ptr<State> state_;
    };

    [[nodiscard]] static std::pair<Sender, Receiver> make(std::size_t capacity = 0)
    {
        auto state = std::make_shared<State>(capacity);
        return {Sender(state), Receiver(state)};
    }
};

// ---- racing --------------------------------------------------------------------------------

namespace detail {

template<class T> struct IsResult : std::false_type
{
};
template<class U> struct IsResult<tl::expected<U, Error>> : std::true_type
{
    using Value = U;
};

template<class T> using Raced = std::conditional_t<IsResult<T>::value, T, Result<T>>;

// A race of a task against a waiter (a deadline, a cancellation). Both contenders run on one
// strand, and everything below runs there: Asio's per-operation cancellation is not
// thread-safe, and on a runtime of several threads a stop emitted from another thread can land
// while the loser is parking, and be lost. A contender is only ever stopped while it is
// suspended; one that has not started yet is told so and never starts (Asio's spawn throws
// outside the task when a cancellation arrives before its first step).
template<class T> struct RaceState
{
    struct Side
    {
        boost::asio::cancellation_signal signal;
        bool started = false;
        bool stop_asked = false;
        bool over = false; // the contender's body has returned
    };

    explicit RaceState(Executor on)
        : strand(std::move(on))
    {}

    void stop(int i)
    {
        Side &side = sides[i];
        if (side.over)
            return;
        if (!side.started) {
            side.stop_asked = true;
            return;
        }
        side.signal.emit(boost::asio::cancellation_type::terminal);
    }

    void ended(int i)
    {
        ++finished;
        if (winner < 0) {
            winner = i;
            stop(1 - i);
        }
        if (finished == 2 && waiter)
            Parking::complete(std::move(waiter), {});
    }

    Executor strand;
    Side sides[2];
    int winner = -1;
    int finished = 0;
    bool outer_cancelled = false;
    std::optional<T> value;
    std::exception_ptr error;
    Parking::Handler waiter; // the racing task, resumed once both contenders ended
};

template<class T> Task<void> race_task_side(std::shared_ptr<RaceState<T>> race, Task<T> task)
{
    auto &side = race->sides[0];
    if (!side.stop_asked) {
        side.started = true;
        try {
            race->value.emplace(co_await std::move(task));
        } catch (...) {
            race->error = std::current_exception();
        }
    }
    side.over = true;
}

template<class T> Task<void> race_other_side(std::shared_ptr<RaceState<T>> race, Task<void> other)
{
    auto &side = race->sides[1];
    if (!side.stop_asked) {
        side.started = true;
        try {
            co_await std::move(other);
        } catch (...) {
            // A stopped waiter ends by throwing; either way it has ended.
        }
    }
    side.over = true;
}

template<class T> Task<Raced<T>> race_against(Task<T> task, Task<void> other, Error lost)
{
    // A race inside a raced task keeps the outer strand, where an outer cancel arrives.
    Executor strand = co_await boost::asio::this_coro::executor;
    if (strand.target<boost::asio::strand<Executor>>() == nullptr)
        strand = boost::asio::make_strand(strand);
    auto race = std::make_shared<RaceState<T>>(strand);
    boost::asio::co_spawn(
        strand, race_task_side(race, std::move(task)),
        boost::asio::bind_cancellation_slot(race->sides[0].signal.slot(),
                                            [race](std::exception_ptr) { race->ended(0); }));
    boost::asio::co_spawn(
        strand, race_other_side(race, std::move(other)),
        boost::asio::bind_cancellation_slot(race->sides[1].signal.slot(),
                                            [race](std::exception_ptr) { race->ended(1); }));
    auto initiation = [race](auto handler) {
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            // Cancelling the race stops both contenders; it still ends when both have.
            slot.assign([race](boost::asio::cancellation_type) {
                boost::asio::dispatch(race->strand, [race] {
                    race->outer_cancelled = true;
                    race->stop(0);
                    race->stop(1);
                });
            });
        }
        using H = decltype(handler);
        Parking::Handler waiter = std::make_unique<Parking::ResumerOf<H>>(std::move(handler));
        boost::asio::dispatch(race->strand, [race, waiter = std::move(waiter)]() mutable {
            if (race->finished == 2)
                Parking::complete(std::move(waiter), {});
            else
                race->waiter = std::move(waiter);
        });
    };
    auto both_ended = boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &,
                                                  void(boost::system::error_code)>(
        std::move(initiation), boost::asio::use_awaitable);
    co_await std::move(both_ended);
    if (race->winner == 0 && race->error)
        std::rethrow_exception(race->error);
    if (race->outer_cancelled && !(race->winner == 0 && race->value))
        throw boost::system::system_error(boost::asio::error::operation_aborted);
    if (race->winner == 0 && race->value)
        co_return std::move(*race->value);
    co_return fail(std::move(lost));
}

} // namespace detail

// Runs `task` until it ends or `timeout` passes; on time-out the task is cancelled and the answer
// is a Timeout error. A task that itself answers Result<U> gives Result<U>.
template<class T>
[[nodiscard]] Task<detail::Raced<T>> with_timeout(Task<T> task,
                                                  std::chrono::steady_clock::duration timeout)
{
    return detail::race_against(std::move(task), sleep_for(timeout), Error::timeout("timed out"));
}

// Runs `task` until it ends or the token is cancelled (then a Cancelled error; the task is
// cancelled).
template<class T> [[nodiscard]] Task<detail::Raced<T>> with_cancel(Task<T> task, CancelToken token)
{
    return detail::race_against(std::move(task), token.cancelled(), Error::cancelled());
}

} // namespace velto::base
