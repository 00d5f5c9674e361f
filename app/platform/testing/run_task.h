// Runs a task to its end in a test: settles queued events and microtasks until it finishes,
// rethrows its failure, and gives up with an error after a time-out instead of hanging.
// QCoro::waitFor alone never returns for a task that throws, so failures are caught inside.
//
// Test programs run hundreds of tasks of as many result types, so the typed part is kept thin:
// a small awaiter per type, and one coroutine and one settling loop for all (run_task.cpp).
#pragma once

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace velto::platform::testing {

inline constexpr std::chrono::milliseconds kTaskTimeout{10000};

// Processes pending Qt events, deferred deletions and microtasks once, without waiting.
void settleOnce();

// Settles until `finished` says so; waits for timers and sockets in between. Throws
// std::runtime_error when `timeout` passes first.
void settleUntil(const std::function<bool()> &finished,
                 std::chrono::milliseconds timeout = kTaskTimeout);

namespace detail {

// A running task seen without its result type: the awaiter steps of `co_await task`.
class PendingTask
{
public:
    virtual ~PendingTask() = default;
    [[nodiscard]] virtual bool ready() const = 0;
    virtual void suspend(std::coroutine_handle<> waiter) = 0;
    // Takes the result, or throws the task's failure.
    virtual void take() = 0;
};

template<typename T> class TypedPendingTask final : public PendingTask
{
public:
    using Result = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    TypedPendingTask(QCoro::Task<T> task, std::optional<Result> &result)
        : m_task(std::move(task))
        , m_result(result)
    {}

    [[nodiscard]] bool ready() const override { return m_task.operator co_await().await_ready(); }
    void suspend(std::coroutine_handle<> waiter) override
    {
        m_task.operator co_await().await_suspend(waiter);
    }
    void take() override
    {
        if constexpr (std::is_void_v<T>) {
            m_task.operator co_await().await_resume();
            m_result.emplace();
        } else {
            m_result.emplace(m_task.operator co_await().await_resume());
        }
    }

private:
    QCoro::Task<T> m_task;
    std::optional<Result> &m_result;
};

// The same for a task whose result is dropped: nothing per type but the awaiter.
template<typename T> class DroppingPendingTask final : public PendingTask
{
public:
    explicit DroppingPendingTask(QCoro::Task<T> task)
        : m_task(std::move(task))
    {}

    [[nodiscard]] bool ready() const override { return m_task.operator co_await().await_ready(); }
    void suspend(std::coroutine_handle<> waiter) override
    {
        m_task.operator co_await().await_suspend(waiter);
    }
    void take() override { (void)m_task.operator co_await().await_resume(); }

private:
    QCoro::Task<T> m_task;
};

// Awaits `task` to its end, settling as it goes; rethrows its failure. After a time-out the
// task is left behind: nothing touches it when it ends later.
void runPending(PendingTask &task, std::chrono::milliseconds timeout);

} // namespace detail

template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = kTaskTimeout)
{
    using Pending = detail::TypedPendingTask<T>;
    std::optional<typename Pending::Result> result;
    Pending pending(std::move(task), result);
    detail::runPending(pending, timeout);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs the task to its end and drops its result; rethrows its failure.
template<typename T>
void finishTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = kTaskTimeout)
{
    detail::DroppingPendingTask<T> pending(std::move(task));
    detail::runPending(pending, timeout);
}

} // namespace velto::platform::testing
