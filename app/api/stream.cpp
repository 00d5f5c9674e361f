/*
 * Joins a reading coroutine to a producer through one shared state, which holds the queued texts,
 * the failure, the end flags and at most one waiting reader. Pushing, ending or cancelling resumes
 * that reader inside the call itself, so the reader's code may run, and may drop either end,
 * before the call returns. relayStream builds on this by chaining one stream to another, started
 * by the outer stream's first read.
 */
#include "api/stream.h"

#include <QCoroTask>

#include <stdexcept>

namespace velto::api {

namespace {

void resumeStreamWaiter(detail::ApiStreamState &state)
{
    // The waiter is cleared before it is resumed, because the resumed coroutine may call next()
    // again and store itself as the new waiter.
    if (std::coroutine_handle<> waiter = std::exchange(state.waiter, nullptr))
        waiter.resume();
}

} // namespace

bool ApiStream::NextAwaiter::await_ready() const noexcept
{
    return !m_state || !m_state->pending.empty() || m_state->ended;
}

void ApiStream::NextAwaiter::await_suspend(std::coroutine_handle<> waiter)
{
    if (m_state->waiter)
        throw std::logic_error("Cannot read an event stream: another read is still pending");
    m_state->waiter = waiter;
}

std::optional<QString> ApiStream::NextAwaiter::await_resume()
{
    if (!m_state)
        return std::nullopt;
    // Texts go before the failure: after push a, push b and fail, the reads give a, b, the
    // exception, then nullopt.
    if (!m_state->pending.empty()) {
        QString text = std::move(m_state->pending.front());
        m_state->pending.pop_front();
        return text;
    }
    if (std::exception_ptr failure = std::exchange(m_state->failure, nullptr))
        std::rethrow_exception(failure);
    return std::nullopt;
}

ApiStream::NextAwaiter ApiStream::next()
{
    if (m_state && !m_state->read) {
        // Marked before the action runs, so a next() made from within it does not start it again.
        // The action runs before the awaiter is looked at, so a text it pushes is read without
        // suspending.
        m_state->read = true;
        // Keep the state alive: the action may end the stream.
        std::shared_ptr<detail::ApiStreamState> state = m_state;
        // Moved out of the state first, as an action that ends the stream clears onFirstRead while
        // it is still running.
        if (std::function<void()> action = std::exchange(state->onFirstRead, nullptr))
            action();
    }
    return NextAwaiter(m_state);
}

ApiStream::~ApiStream()
{
    cancel();
}

ApiStream &ApiStream::operator=(ApiStream &&other) noexcept
{
    if (this != &other) {
        // The stream held until now is cancelled first, so its producer is told before its state
        // is let go.
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

std::pair<ApiStream, ApiStreamWriter> ApiStream::create()
{
    auto state = std::make_shared<detail::ApiStreamState>();
    ApiStream stream;
    stream.m_state = state;
    return {std::move(stream), ApiStreamWriter(std::move(state))};
}

ApiStream ApiStream::failed(std::exception_ptr failure)
{
    auto [stream, writer] = create();
    writer.fail(std::move(failure));
    return std::move(stream);
}

void ApiStream::cancel()
{
    // Keep the state alive: the resumed reader may drop this stream.
    std::shared_ptr<detail::ApiStreamState> state = m_state;
    if (!state || state->cancelled)
        return;
    // Read before ended is set below; afterwards a live producer could not be told from a finished
    // one, whose cancel action must not run.
    const bool producerRunning = !state->ended;
    // The flags are set before any outside code runs, so a cancel() made from the action returns
    // at once and a push() is refused.
    state->cancelled = true;
    state->ended = true;
    state->pending.clear();
    state->failure = nullptr;
    state->onFirstRead = nullptr;
    std::function<void()> onCancel = std::exchange(state->onCancel, nullptr);
    if (producerRunning && onCancel)
        onCancel();
    resumeStreamWaiter(*state);
}

bool ApiStream::atEnd() const
{
    // A failure not yet thrown counts as something left to read.
    return !m_state || (m_state->ended && m_state->pending.empty() && !m_state->failure);
}

bool ApiStreamWriter::push(QString text)
{
    // A copy keeps the state alive while the resumed reader runs, even if that destroys this
    // writer.
    std::shared_ptr<detail::ApiStreamState> state = m_state;
    if (!state || state->ended)
        return false;
    state->pending.push_back(std::move(text));
    resumeStreamWaiter(*state);
    return true;
}

void ApiStreamWriter::finish()
{
    end(nullptr);
}

void ApiStreamWriter::fail(std::exception_ptr failure)
{
    end(std::move(failure));
}

void ApiStreamWriter::end(std::exception_ptr failure)
{
    std::shared_ptr<detail::ApiStreamState> state = m_state;
    if (!state || state->ended)
        return;
    state->ended = true;
    state->failure = std::move(failure);
    // The actions may hold a writer, and so this very state, as relayStream's does; clearing them
    // breaks that circle.
    state->onCancel = nullptr;
    state->onFirstRead = nullptr;
    resumeStreamWaiter(*state);
}

void ApiStreamWriter::setOnCancel(std::function<void()> action)
{
    if (!m_state)
        return;
    // After a cancel the action runs now; after a normal end or a failure it is dropped, as there
    // is nothing left to cancel.
    if (m_state->cancelled) {
        if (action)
            action();
        return;
    }
    if (!m_state->ended)
        m_state->onCancel = std::move(action);
}

void ApiStreamWriter::setOnFirstRead(std::function<void()> action)
{
    if (!m_state || m_state->ended)
        return;
    if (m_state->read) {
        if (action)
            action();
        return;
    }
    m_state->onFirstRead = std::move(action);
}

bool ApiStreamWriter::isCancelled() const
{
    return m_state && m_state->cancelled;
}

bool ApiStreamWriter::isEnded() const
{
    return !m_state || m_state->ended;
}

QCoro::Task<void> relayStreamTexts(std::shared_ptr<ApiStream> inner, ApiStreamWriter writer,
                                   std::function<void(const std::exception_ptr &)> onFailure)
{
    try {
        // The result of push can be ignored: cancelling the outer stream cancels inner too, so the
        // next read gives nullopt and the loop ends.
        while (std::optional<QString> text = co_await inner->next())
            writer.push(std::move(*text));
        writer.finish();
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        if (onFailure)
            onFailure(failure);
        writer.fail(std::move(failure));
    }
}

ApiStream relayStream(ApiStream inner, std::function<void(const std::exception_ptr &)> onFailure)
{
    auto [outer, writer] = ApiStream::create();
    auto shared = std::make_shared<ApiStream>(std::move(inner));
    // Set apart from the first-read action, so an outer stream dropped before any read still
    // cancels inner.
    writer.setOnCancel([shared] { shared->cancel(); });
    // The task owns the inner stream until it ends; it runs without being awaited and never
    // throws. It starts with the first read, so nothing below is opened before a reader asks.
    ApiStreamWriter relay = writer;
    writer.setOnFirstRead([shared, relay, onFailure = std::move(onFailure)]() mutable {
        relayStreamTexts(shared, std::move(relay), std::move(onFailure));
    });
    return std::move(outer);
}

} // namespace velto::api
