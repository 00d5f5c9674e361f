// Helpers of the platform tests: run a task to its end without a nested loop, settle queued work.
#pragma once

#include "platform/microtask.h"

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace velto::platform::testing {

template<typename T> struct Outcome
{
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
    [[nodiscard]] bool done() const { return value.has_value() || error != nullptr; }
    [[nodiscard]] std::string errorText() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            return failure.what();
        }
        return {};
    }
};

template<typename T>
QCoro::Task<void> captureInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
}

// Starts the task; the returned outcome fills in when it ends (never throws).
template<typename T> std::shared_ptr<Outcome<T>> capture(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    captureInto<T>(std::move(task), outcome);
    return outcome;
}

// Runs microtasks and posted events until both are idle.
inline void settle()
{
    for (int round = 0; round < 20; ++round) {
        runMicrotasks();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!hasPendingMicrotasks())
            QCoreApplication::processEvents();
        if (!hasPendingMicrotasks() && round > 2)
            break;
    }
}

} // namespace velto::platform::testing
