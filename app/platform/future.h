// Futures on the UI thread, on top of QCoro tasks: a completer (a one-shot result that any number
// of coroutines can await; they resume in microtasks, in the order they began to wait), delays on
// the replaceable clock, yielding one turn of the event loop, and time limits on a task.
#pragma once

#include "platform/clock.h"
#include "platform/microtask.h"
#include "platform/stream.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace velto::platform {

// The failure of a task that ran out of time.
class TimeoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A result delivered once, by hand. Copies share the result.
template<typename T = void> class Completer
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    // Declared before the awaiter that names it.
    struct State;

public:
    Completer()
        : m_state(std::make_shared<State>())
    {}

    // Delivers the value; later completions are ignored.
    template<typename U = T>
    requires(!std::is_void_v<U>) void complete(U value) const
    {
        if (m_state->done)
            return;
        m_state->value.emplace(std::move(value));
        finish();
    }
    template<typename U = T>
    requires std::is_void_v<U>
    void complete() const
    {
        if (m_state->done)
            return;
        m_state->value.emplace();
        finish();
    }
    void fail(std::exception_ptr error) const
    {
        if (m_state->done)
            return;
        m_state->error = std::move(error);
        finish();
    }

    // Holds a plain pointer: the awaited completer outlives the await, and GCC 12 mishandles
    // awaiter temporaries that own resources.
    struct Awaiter
    {
        typename Completer::State *state;
        bool await_ready() const { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const
        {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>)
                return *state->value;
        }
    };
    [[nodiscard]] Awaiter operator co_await() const { return Awaiter{m_state.get()}; }

    // The result as a task of its own.
    [[nodiscard]] QCoro::Task<T> future() const { return awaitCompleter(*this); }

private:
    struct State
    {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    static QCoro::Task<T> awaitCompleter(Completer completer) { co_return co_await completer; }

    void finish() const
    {
        m_state->done = true;
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        for (auto waiter : waiters)
            scheduleMicrotask([waiter] { waiter.resume(); });
    }

    std::shared_ptr<State> m_state;
};

// Resumes after `duration` on `clock` (a FakeClock in tests).
[[nodiscard]] QCoro::Task<void> delay(std::shared_ptr<Clock> clock, Clock::Duration duration);

// Resumes after the queued events and microtasks of this turn have run (a zero-length delay).
[[nodiscard]] QCoro::Task<void> yieldOnce();

namespace detail {

template<typename T> QCoro::Task<void> forwardInto(QCoro::Task<T> task, Completer<T> completer)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            completer.complete();
        } else {
            completer.complete(co_await task);
        }
    } catch (...) {
        completer.fail(std::current_exception());
    }
}

} // namespace detail

// `task`'s result, or TimeoutError("Cannot <what>: no answer within N ms") when `limit` passes
// first. The task keeps running; its late result is dropped.
template<typename T>
[[nodiscard]] QCoro::Task<T> withTimeout(std::shared_ptr<Clock> clock, QCoro::Task<T> task,
                                         Clock::Duration limit, std::string what)
{
    Completer<T> completer;
    auto timer = clock->startTimer(limit, [completer, limit, what] {
        completer.fail(std::make_exception_ptr(TimeoutError(
            "Cannot " + what + ": no answer within " + std::to_string(limit.count()) + " ms")));
    });
    detail::forwardInto<T>(std::move(task), completer);
    co_return co_await completer;
}

// The next event of a broadcast stream; its error is thrown, and a stream that ends first
// throws std::runtime_error.
template<typename T> [[nodiscard]] QCoro::Task<T> nextEvent(Stream<T> stream)
{
    Completer<T> completer;
    auto subscription
        = stream.listen([completer](const T &value) { completer.complete(value); },
                        [completer](const std::exception_ptr &error) { completer.fail(error); },
                        [completer] {
                            completer.fail(std::make_exception_ptr(std::runtime_error(
                                "Cannot read the next event: the stream ended")));
                        });
    co_return co_await completer;
}

// Starts `task` and drops its result; a failure is logged ("Cannot <what>: ...") instead of lost
// silently. The one way to start work nobody awaits (docs/coding.md): the task's body holds its
// page by QPointer and checks it after each co_await.
void runDetached(QCoro::Task<void> task, std::string what);

namespace detail {

template<typename T> QCoro::Task<void> resultDropped(QCoro::Task<T> task)
{
    (void)co_await task;
}

// Type-erased, so that a frame made in this header holds no caller's lambda type.
template<typename T> struct ContinuationOf
{
    using type = std::function<void(T)>;
};
template<> struct ContinuationOf<void>
{
    using type = std::function<void()>;
};
template<typename T> using Continuation = typename ContinuationOf<T>::type;

template<typename T>
QCoro::Task<void> thenWhileOwned(QCoro::Task<T> task, QPointer<QObject> owner, Continuation<T> then)
{
    if constexpr (std::is_void_v<T>) {
        co_await task;
        if (owner)
            then();
    } else {
        T value = co_await task;
        if (owner)
            then(std::move(value));
    }
}

} // namespace detail

// The same for a task with a result nobody reads.
template<typename T>
requires(!std::is_void_v<T>) void runDetached(QCoro::Task<T> task, std::string what)
{
    runDetached(detail::resultDropped<T>(std::move(task)), std::move(what));
}

// Starts `task` and, once it ends, hands its result to `then` while `owner` is still there: a
// page closed meanwhile gets nothing. A failure is logged as above and `then` is not called.
template<typename T, typename Then>
void runDetached(QCoro::Task<T> task, QObject *owner, std::string what, Then then)
{
    detail::Continuation<T> next;
    if constexpr (std::is_void_v<T>)
        next = std::move(then);
    else if constexpr (std::is_invocable_v<Then &, T &&>)
        next = std::move(then);
    else
        next = [then = std::move(then)](T) mutable { then(); };
    runDetached(
        detail::thenWhileOwned<T>(std::move(task), QPointer<QObject>(owner), std::move(next)),
        std::move(what));
}

} // namespace velto::platform
