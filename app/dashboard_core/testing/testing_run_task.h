// Runs a task to its end in a test: settles queued events and microtasks until it finishes and
// rethrows its failure. Unlike QCoro::waitFor it does not hang on a task that fails at once.
#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

namespace velto::core::fakes {

// Processes pending Qt events and microtasks once; false when nothing was pending.
void settleOnce();

template<typename T>
T runTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> inner, std::optional<T> &out, std::exception_ptr &error,
                      bool &finished) -> QCoro::Task<> {
        try {
            out.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrapper(std::move(task), result, failure, done);
    for (int round = 0; !done && round < 100000; ++round)
        settleOnce();
    if (!done)
        throw std::logic_error("The task did not finish: it waits for something no test provides");
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task)
{
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = [](QCoro::Task<> inner, std::exception_ptr &error, bool &finished) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrapper(std::move(task), failure, done);
    for (int round = 0; !done && round < 100000; ++round)
        settleOnce();
    if (!done)
        throw std::logic_error("The task did not finish: it waits for something no test provides");
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace velto::core::fakes
