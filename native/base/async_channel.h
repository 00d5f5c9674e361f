// Channels between tasks: one value from one sender (OneShot), and many values from any number
// of senders in send order (Channel). Safe from any thread.
#pragma once

#include "base/async_parking.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace velto::base {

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

} // namespace velto::base
