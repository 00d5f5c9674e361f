// Broadcast streams: a controller that several listeners can follow. Events are delivered in a
// microtask, in order, to the listeners that were listening when the event was added.
#pragma once

#include "platform/microtask.h"

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace velto::platform {

// Owns one stream listener; cancelling (or destroying) it stops the events.
class [[nodiscard]] StreamSubscription
{
public:
    StreamSubscription() = default;
    // The flag is shared with the listener, so setting it here is seen by events already queued
    // for delivery.
    explicit StreamSubscription(std::shared_ptr<bool> cancelled)
        : m_cancelled(std::move(cancelled))
    {}
    StreamSubscription(StreamSubscription &&) noexcept = default;
    StreamSubscription &operator=(StreamSubscription &&other) noexcept
    {
        if (this != &other) {
            // The listener held until now is cancelled first; otherwise it would go on getting
            // events with no subscription left to stop it.
            cancel();
            m_cancelled = std::move(other.m_cancelled);
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription &) = delete;
    StreamSubscription &operator=(const StreamSubscription &) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        // Only the flag is set; the listener itself leaves the list at the next pruning. Dropping
        // the pointer makes a second cancel, or one on a moved-from subscription, do nothing.
        if (m_cancelled)
            *m_cancelled = true;
        m_cancelled.reset();
    }

private:
    std::shared_ptr<bool> m_cancelled;
};

template<typename T> class StreamController;

template<typename T> class Stream
{
public:
    using DataCallback = std::function<void(const T &)>;
    using ErrorCallback = std::function<void(const std::exception_ptr &)>;
    using DoneCallback = std::function<void()>;

    Stream() = default;

    // The returned subscription has to be kept: dropping it cancels the listener at once.
    StreamSubscription listen(DataCallback onData, ErrorCallback onError = {},
                              DoneCallback onDone = {}) const
    {
        auto listener = std::make_shared<Listener>(Listener{std::move(onData), std::move(onError),
                                                            std::move(onDone),
                                                            std::make_shared<bool>(false)});
        // A default-constructed stream has no state and is treated as closed. The done call is
        // queued, not made here, so the caller can still cancel it through the subscription it
        // gets back.
        if (!m_state || m_state->closed) {
            // A closed stream only says it is done.
            scheduleMicrotask([listener] {
                if (!*listener->cancelled && listener->onDone)
                    listener->onDone();
            });
            return StreamSubscription(listener->cancelled);
        }
        // Cancelled listeners are pruned here too, so repeated listening and cancelling does not
        // grow the list when no event is ever added.
        std::erase_if(m_state->listeners, [](const auto &entry) { return *entry->cancelled; });
        m_state->listeners.push_back(listener);
        return StreamSubscription(listener->cancelled);
    }

private:
    friend class StreamController<T>;

    struct Listener
    {
        DataCallback onData;
        ErrorCallback onError;
        DoneCallback onDone;
        std::shared_ptr<bool> cancelled;
    };
    // Shared by the controller and the streams it hands out, so a stream can still be listened to
    // after its controller is gone.
    struct State
    {
        std::vector<std::shared_ptr<Listener>> listeners;
        bool closed = false;
    };

    explicit Stream(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {}

    std::shared_ptr<State> m_state;
};

template<typename T> class StreamController
{
public:
    StreamController()
        : m_state(std::make_shared<State>())
    {}

    [[nodiscard]] Stream<T> stream() const { return Stream<T>(m_state); }

    void add(T value) const
    {
        if (m_state->closed)
            return;
        // A copy of the list as it is now: whoever listens between this call and the microtask
        // does not get the event.
        auto targets = liveListeners();
        // The microtask owns its targets and the value, so delivery does not depend on the
        // controller still existing.
        scheduleMicrotask([targets = std::move(targets), value = std::move(value)] {
            for (const auto &listener : targets) {
                // Read right before each call, so a callback can cancel a listener further down
                // the same list and that one is skipped.
                if (!*listener->cancelled && listener->onData)
                    listener->onData(value);
            }
        });
    }

    // Delivered like a value, and the stream stays open afterwards. The warning appears once for
    // each live listener without an error callback.
    void addError(std::exception_ptr error) const
    {
        if (m_state->closed)
            return;
        auto targets = liveListeners();
        scheduleMicrotask([targets = std::move(targets), error = std::move(error)] {
            for (const auto &listener : targets) {
                if (*listener->cancelled)
                    continue;
                if (listener->onError)
                    listener->onError(error);
                else
                    qWarning("A stream error had no listener to handle it");
            }
        });
    }

    // Ends the stream: listeners get done after the events added before.
    void close() const
    {
        if (m_state->closed)
            return;
        // From here on add, addError and a second close return early, so done is queued only once
        // and no event can follow it.
        m_state->closed = true;
        // Copied before the list is cleared, or nobody would be told. Clearing lets go of the
        // callbacks once done has been delivered; one that holds the controller would otherwise
        // keep the state, and so itself, alive.
        auto targets = liveListeners();
        m_state->listeners.clear();
        scheduleMicrotask([targets = std::move(targets)] {
            for (const auto &listener : targets) {
                if (!*listener->cancelled && listener->onDone)
                    listener->onDone();
            }
        });
    }

    [[nodiscard]] bool isClosed() const { return m_state->closed; }
    // False after close as well, since that empties the list.
    [[nodiscard]] bool hasListeners() const { return !liveListeners().empty(); }

private:
    using State = typename Stream<T>::State;
    using Listener = typename Stream<T>::Listener;

    // Const although it prunes: the list belongs to the shared state, not to the controller
    // object.
    [[nodiscard]] std::vector<std::shared_ptr<Listener>> liveListeners() const
    {
        std::erase_if(m_state->listeners, [](const auto &entry) { return *entry->cancelled; });
        return m_state->listeners;
    }

    std::shared_ptr<State> m_state;
};

} // namespace velto::platform
