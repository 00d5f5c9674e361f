// Test support for the core facade: a core over an in-memory store with a signed-in session,
// and a sync timer that moves only with a manual clock.
#pragma once

#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include "base/clock.h"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace velto::core::testing {

// Gives tests a core over a freshly opened store, a filled session state and a timer they drive by
// hand. A coroutine that sleeps on the timer is parked in a list with a deadline on the manual
// clock; advance moves the clock, takes out the sleepers that are due and posts each back to its
// executor. When the coroutine runs on another thread, call wait_for_sleepers before advance: if
// the clock moves first, the deadline is counted from the later time and the sleeper stays parked.
inline std::shared_ptr<Core> facade_core(std::string locale = "en")
{
    auto store = ledger::open_store("");
    EXPECT_TRUE(store);
    return std::make_shared<Core>(
        *store, CoreConfig{"https://api.velto.test", "test", "", locale, "0.7.0"});
}

// Pass nullopt for the organisation, branch or token to get a session that lacks it.
inline SessionState facade_session(std::optional<std::string> org = "org-1",
                                   std::optional<std::string> branch = "br-1",
                                   std::optional<std::string> token = "tok-1")
{
    SessionState state;
    state.snapshot.user_id = "u-1";
    state.snapshot.display_name = "Mona";
    state.snapshot.role = "manager";
    state.snapshot.org_id = std::move(org);
    state.snapshot.branch_id = std::move(branch);
    state.snapshot.currency_code = "EGP";
    state.snapshot.tax_rate = 0.14;
    state.snapshot.online = true;
    state.token = std::move(token);
    return state;
}

// Sleepers wake only when advance() moves the manual clock past their deadline.
class ManualSyncTimer final : public SyncTimer
{
public:
    explicit ManualSyncTimer(base::ManualClock &clock)
        : clock_(clock)
    {}

    base::Task<void> sleep(std::chrono::nanoseconds duration) override
    {
        auto initiation = [this, duration](auto handler) {
            auto executor = boost::asio::get_associated_executor(handler);
            // std::function needs a copyable callable and the completion handler can only be
            // moved, so the handler lives behind a shared pointer.
            auto held = std::make_shared<decltype(handler)>(std::move(handler));
            std::function<void()> fire = [executor, held]() {
                // Posting resumes the coroutine on its own executor and not inside advance. The
                // handler is moved out because it may be completed once.
                boost::asio::post(executor, [held]() mutable { std::move (*held)(); });
            };
            std::lock_guard g(mutex_);
            // The clock is read under the mutex that advance holds while moving it. A zero
            // duration parks as well, until the next advance.
            sleepers_.push_back({clock_.steady_now() + duration, std::move(fire)});
            changed_.notify_all();
        };
        auto waiting = boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &, void()>(
            std::move(initiation), boost::asio::use_awaitable);
        co_await std::move(waiting);
    }

    // Moves the clock and wakes every sleeper whose deadline has come.
    void advance(std::chrono::nanoseconds by)
    {
        // Collected under the lock and called after it is released, so a woken task can sleep
        // again without waiting on advance.
        std::list<std::function<void()>> due;
        {
            std::lock_guard g(mutex_);
            clock_.advance(by);
            for (auto it = sleepers_.begin(); it != sleepers_.end();) {
                // A deadline equal to the new time is due. A task that sleeps 3 s in a loop wakes
                // once on a 10 s advance, as its next deadline starts from the new time.
                if (it->deadline <= clock_.steady_now()) {
                    due.push_back(std::move(it->fire));
                    it = sleepers_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto &fire : due)
            fire();
    }

    // Waits (bounded) until `count` tasks sleep on this timer.
    bool wait_for_sleepers(std::size_t count)
    {
        std::unique_lock g(mutex_);
        return changed_.wait_for(g, std::chrono::seconds(5),
                                 [&] { return sleepers_.size() >= count; });
    }
    std::size_t sleepers() const
    {
        std::lock_guard g(mutex_);
        return sleepers_.size();
    }

private:
    struct Sleeper
    {
        base::Clock::SteadyTime deadline;
        std::function<void()> fire;
    };
    // Held by reference, so the clock must outlive the timer.
    base::ManualClock &clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Sleeper> sleepers_; // guarded by mutex_
};

} // namespace velto::core::testing
