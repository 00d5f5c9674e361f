// Awaiting work on the application's pool: a coroutine hands a job to the global thread pool and
// resumes on the application's thread with what the job returned or threw, so a large decode or
// parse never holds the UI thread. Needs a running application, which the answer is posted to.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace velto::platform {

// Await a named PoolJob, one per statement: GCC 12 mishandles temporaries inside a co_await. The
// job, and what it holds, are destroyed on the pool thread; the result is moved out on the
// application's thread.
template<typename Job> class PoolJob
{
public:
    using Result = std::invoke_result_t<Job &>;

    explicit PoolJob(Job job)
        : m_job(std::move(job))
    {}

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        QObject *context = QCoreApplication::instance();
        // The answer is posted to the application: without one it would never come.
        if (!context)
            throw std::logic_error("Work on the pool needs a running application");
        // The application waits for the global pool before it goes, so the context outlives the
        // job. The awaiter lives in the suspended frame until the posted resume runs.
        QThreadPool::globalInstance()->start([this, waiter, context] {
            {
                Job job = std::move(*m_job);
                m_job.reset();
                try {
                    m_result.emplace(job());
                } catch (...) {
                    m_error = std::current_exception();
                }
            }
            QMetaObject::invokeMethod(
                context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        });
    }
    Result await_resume()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(*m_result);
    }

private:
    std::optional<Job> m_job;
    std::optional<Result> m_result;
    std::exception_ptr m_error;
};

} // namespace velto::platform
