// Racing a task against a deadline or a cancellation: the loser is cancelled, and the answer is
// the task's or a Timeout or Cancelled error. Safe from any thread.
#pragma once

#include "base/async_cancel.h"
#include "base/async_parking.h"

#include <chrono>
#include <memory>
#include <type_traits>

namespace velto::base {

namespace detail {

template<class T> struct IsResult : std::false_type
{
};
template<class U> struct IsResult<tl::expected<U, Error>> : std::true_type
{
    using Value = U;
};

template<class T> using Raced = std::conditional_t<IsResult<T>::value, T, Result<T>>;

// A race of a task against a waiter (a deadline, a cancellation). Both contenders run on one
// strand, and everything below runs there: Asio's per-operation cancellation is not
// thread-safe, and on a runtime of several threads a stop emitted from another thread can land
// while the loser is parking, and be lost. A contender is only ever stopped while it is
// suspended; one that has not started yet is told so and never starts (Asio's spawn throws
// outside the task when a cancellation arrives before its first step).
template<class T> struct RaceState
{
    struct Side
    {
        boost::asio::cancellation_signal signal;
        bool started = false;
        bool stop_asked = false;
        bool over = false; // the contender's body has returned
    };

    explicit RaceState(Executor on)
        : strand(std::move(on))
    {}

    void stop(int i)
    {
        Side &side = sides[i];
        if (side.over)
            return;
        if (!side.started) {
            side.stop_asked = true;
            return;
        }
        side.signal.emit(boost::asio::cancellation_type::terminal);
    }

    void ended(int i)
    {
        ++finished;
        if (winner < 0) {
            winner = i;
            stop(1 - i);
        }
        if (finished == 2 && waiter)
            Parking::complete(std::move(waiter), {});
    }

    Executor strand;
    Side sides[2];
    int winner = -1;
    int finished = 0;
    bool outer_cancelled = false;
    std::optional<T> value;
    std::exception_ptr error;
    Parking::Handler waiter; // the racing task, resumed once both contenders ended
};

template<class T> Task<void> race_task_side(std::shared_ptr<RaceState<T>> race, Task<T> task)
{
    auto &side = race->sides[0];
    if (!side.stop_asked) {
        side.started = true;
        try {
            race->value.emplace(co_await std::move(task));
        } catch (...) {
            race->error = std::current_exception();
        }
    }
    side.over = true;
}

template<class T> Task<void> race_other_side(std::shared_ptr<RaceState<T>> race, Task<void> other)
{
    auto &side = race->sides[1];
    if (!side.stop_asked) {
        side.started = true;
        try {
            co_await std::move(other);
        } catch (...) {
            // A stopped waiter ends by throwing; either way it has ended.
        }
    }
    side.over = true;
}

template<class T> Task<Raced<T>> race_against(Task<T> task, Task<void> other, Error lost)
{
    // A race inside a raced task keeps the outer strand, where an outer cancel arrives.
    Executor strand = co_await boost::asio::this_coro::executor;
    if (strand.target<boost::asio::strand<Executor>>() == nullptr)
        strand = boost::asio::make_strand(strand);
    auto race = std::make_shared<RaceState<T>>(strand);
    boost::asio::co_spawn(
        strand, race_task_side(race, std::move(task)),
        boost::asio::bind_cancellation_slot(race->sides[0].signal.slot(),
                                            [race](std::exception_ptr) { race->ended(0); }));
    boost::asio::co_spawn(
        strand, race_other_side(race, std::move(other)),
        boost::asio::bind_cancellation_slot(race->sides[1].signal.slot(),
                                            [race](std::exception_ptr) { race->ended(1); }));
    auto initiation = [race](auto handler) {
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            // Cancelling the race stops both contenders; it still ends when both have.
            slot.assign([race](boost::asio::cancellation_type) {
                const auto helpers = helpers_for_outside_work(context_of(race->strand));
                boost::asio::dispatch(race->strand, [race] {
                    race->outer_cancelled = true;
                    race->stop(0);
                    race->stop(1);
                });
                call_helper(helpers);
            });
        }
        using H = decltype(handler);
        Parking::Handler waiter = std::make_unique<Parking::ResumerOf<H>>(std::move(handler));
        boost::asio::dispatch(race->strand, [race, waiter = std::move(waiter)]() mutable {
            if (race->finished == 2)
                Parking::complete(std::move(waiter), {});
            else
                race->waiter = std::move(waiter);
        });
    };
    auto both_ended = boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &,
                                                  void(boost::system::error_code)>(
        std::move(initiation), boost::asio::use_awaitable);
    co_await std::move(both_ended);
    if (race->winner == 0 && race->error)
        std::rethrow_exception(race->error);
    if (race->outer_cancelled && !(race->winner == 0 && race->value))
        throw boost::system::system_error(boost::asio::error::operation_aborted);
    if (race->winner == 0 && race->value)
        co_return std::move(*race->value);
    co_return fail(std::move(lost));
}

} // namespace detail

// Runs `task` until it ends or `timeout` passes; on time-out the task is cancelled and the answer
// is a Timeout error. A task that itself answers Result<U> gives Result<U>.
template<class T>
[[nodiscard]] Task<detail::Raced<T>> with_timeout(Task<T> task,
                                                  std::chrono::steady_clock::duration timeout)
{
    return detail::race_against(std::move(task), sleep_for(timeout), Error::timeout("timed out"));
}

// Runs `task` until it ends or the token is cancelled (then a Cancelled error; the task is
// cancelled).
template<class T> [[nodiscard]] Task<detail::Raced<T>> with_cancel(Task<T> task, CancelToken token)
{
    return detail::race_against(std::move(task), token.cancelled(), Error::cancelled());
}

} // namespace velto::base
