// Waits for a task in a nested event loop and rethrows its failure (QCoro::waitFor alone
// would wait forever for a task that throws).
#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace velto::app::testing {

template <class T>
T wait(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        auto guarded = [](QCoro::Task<T> t, std::exception_ptr &f) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                f = std::current_exception();
            }
        };
        QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        auto guarded = [](QCoro::Task<T> t, std::exception_ptr &f) -> QCoro::Task<std::optional<T>> {
            try {
                co_return co_await std::move(t);
            } catch (...) {
                f = std::current_exception();
            }
            co_return std::nullopt;
        };
        std::optional<T> value = QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
}

} // namespace velto::app::testing
