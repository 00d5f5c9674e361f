// A server event stream as a sequence of texts, read with co_await inside QCoro tasks.
//
// ApiStream is the reading end, ApiStreamWriter the producing end of one stream; both live on
// the UI thread. The reader awaits next(): the next text, nullopt once the stream has ended, or
// the stream's failure rethrown (an ApiException as a rule). Texts pushed before the end are
// always delivered first. Dropping or cancelling the reader ends the stream at once, even while
// a next() is pending (it then gives nullopt), and tells the producer through its cancel action,
// so a consumer can close a live connection without waiting for another event.
//
//     auto stream = transport->stream(request);
//     while (auto text = co_await stream.next())
//         handle(*text);
#pragma once

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velto::api {

class ApiStreamWriter;

namespace detail {

struct ApiStreamState
{
    std::deque<QString> pending;
    std::exception_ptr failure;
    std::coroutine_handle<> waiter;
    std::function<void()> onCancel;
    std::function<void()> onFirstRead;
    bool read = false;      // the reader has asked for a text
    bool ended = false;     // no more texts will come (finished, failed or cancelled)
    bool cancelled = false; // the reader ended it
};

} // namespace detail

class ApiStream
{
public:
    class NextAwaiter
    {
    public:
        explicit NextAwaiter(std::shared_ptr<detail::ApiStreamState> state)
            : m_state(std::move(state))
        {}
        [[nodiscard]] bool await_ready() const noexcept;
        // Throws std::logic_error when another next() of the same stream is still pending.
        void await_suspend(std::coroutine_handle<> waiter);
        std::optional<QString> await_resume();

    private:
        std::shared_ptr<detail::ApiStreamState> m_state;
    };

    // A stream that has already ended with nothing in it.
    ApiStream() = default;
    ~ApiStream();
    ApiStream(ApiStream &&other) noexcept = default;
    ApiStream &operator=(ApiStream &&other) noexcept;
    ApiStream(const ApiStream &) = delete;
    ApiStream &operator=(const ApiStream &) = delete;

    // A new open stream and the writer that feeds it.
    [[nodiscard]] static std::pair<ApiStream, ApiStreamWriter> create();
    // A stream that fails with failure on its first read.
    [[nodiscard]] static ApiStream failed(std::exception_ptr failure);

    // co_await gives the next text, nullopt at the end, or throws the stream's failure (once;
    // reads after that give nullopt). Only one next() may be pending at a time.
    // The first call runs the producer's first-read action, if it set one.
    [[nodiscard]] NextAwaiter next();

    // Ends the stream from the reading side: pending texts are dropped, a pending next() gives
    // nullopt, and the producer's cancel action runs once (unless it had already ended).
    void cancel();

    // Whether every text has been read and the stream has ended.
    [[nodiscard]] bool atEnd() const;

private:
    std::shared_ptr<detail::ApiStreamState> m_state;
};

class ApiStreamWriter
{
public:
    ApiStreamWriter() = default;

    // Delivers one text to the reader (resuming a pending next() at once). Returns false, and
    // drops the text, once the stream has ended or was cancelled.
    bool push(QString text);
    // Ends the stream normally after the texts already pushed.
    void finish();
    // Ends the stream with a failure, delivered after the texts already pushed.
    void fail(std::exception_ptr failure);
    // The action run when the reader cancels; runs at once when that already happened.
    void setOnCancel(std::function<void()> action);
    // The action run when the reader first asks for a text, so a producer can wait for a reader
    // before it opens anything; runs at once when that already happened, never once it ended.
    void setOnFirstRead(std::function<void()> action);

    [[nodiscard]] bool isCancelled() const;
    [[nodiscard]] bool isEnded() const;

private:
    friend class ApiStream;
    explicit ApiStreamWriter(std::shared_ptr<detail::ApiStreamState> state)
        : m_state(std::move(state))
    {}
    void end(std::exception_ptr failure);

    std::shared_ptr<detail::ApiStreamState> m_state;
};

// Passes every text, the end and the failure of inner to writer; onFailure (when set) sees the
// failure first. Never throws.
QCoro::Task<void> relayStreamTexts(std::shared_ptr<ApiStream> inner, ApiStreamWriter writer,
                                   std::function<void(const std::exception_ptr &)> onFailure);

// A stream that passes on every text, the end and the failure of inner, and cancels inner when
// it is cancelled itself. Inner is first read when the returned stream is. onFailure (when set)
// sees the failure before it is passed on; a decorator uses this to watch the streams it forwards.
[[nodiscard]] ApiStream relayStream(ApiStream inner,
                                    std::function<void(const std::exception_ptr &)> onFailure);

} // namespace velto::api
