// Runs a task to its end in a test: settles queued events and microtasks until it finishes,
// rethrows its failure, and gives up with an error after a time-out instead of hanging.
// QCoro::waitFor alone never returns for a task that throws, so failures are caught inside.
#pragma once

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace velto::platform::testing {

inline constexpr std::chrono::milliseconds kTaskTimeout{10000};

// Processes pending Qt events, deferred deletions and microtasks once, without waiting.
void settleOnce();

// Settles until `finished` says so; waits for timers and sockets in between. Throws
// std::runtime_error when `timeout` passes first.
void settleUntil(const std::function<bool()> &finished,
                 std::chrono::milliseconds timeout = kTaskTimeout);

template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = kTaskTimeout)
{
    std::exception_ptr failure;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto wrapper
            = [](QCoro::Task<> inner, std::exception_ptr &error, bool &finished) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        };
        auto running = wrapper(std::move(task), failure, done);
        settleUntil([&] { return done; }, timeout);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        auto wrapper = [](QCoro::Task<T> inner, std::optional<T> &out, std::exception_ptr &error,
                          bool &finished) -> QCoro::Task<> {
            try {
                // Awaited apart from emplace: GCC 12 mishandles a throwing co_await in an argument.
                T value = co_await std::move(inner);
                out.emplace(std::move(value));
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        };
        auto running = wrapper(std::move(task), result, failure, done);
        settleUntil([&] { return done; }, timeout);
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace velto::platform::testing
