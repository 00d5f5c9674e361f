// Waking parked tasks: the thread-local modes that keep a woken task on the waking thread, and
// the parking list every waiting primitive of async_sync.h stands on. Safe from any thread.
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
            const auto helpers = helpers_for_outside_work(context_of(executor));
            auto resumption = [h = std::move(handler), error]() mutable { std::move(h)(error); };
            if (ResumeInline::active()) {
                const ResumeInline::Lifted lifted;
                boost::asio::dispatch(executor, std::move(resumption));
            } else if (ResumeHere::active())
                boost::asio::defer(executor, std::move(resumption));
            else
                boost::asio::post(executor, std::move(resumption));
            // Woken from another thread (a cancel, a value sent): a free worker takes it while
            // the runner is busy.
            call_helper(helpers);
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

} // namespace velto::base
