// Cancellation signals: a source that cancels, the tokens that watch it (awaited, polled or with
// a callback) and the registrations that end a callback's watch. Safe from any thread.
#pragma once

#include "base/async_parking.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace velto::base {

class CancelRegistration;

// The observing side of a cancellation signal. Copies share one signal.
class CancelToken
{
public:
    // A token of no source: never cancelled. It holds nothing, so passing one costs nothing.
    CancelToken() = default;
    [[nodiscard]] bool is_cancelled() const;
    // False for a token no source can cancel: a callback given to on_cancel would never run.
    [[nodiscard]] bool can_be_cancelled() const { return state_ != nullptr; }
    // Completes once the signal is cancelled (at once when it already is).
    [[nodiscard]] Task<void> cancelled() const;
    // Runs `callback` once on cancellation, on the cancelling thread (at once, here, when already
    // cancelled). The callback stops being called when the registration is destroyed.
    [[nodiscard]] CancelRegistration on_cancel(std::function<void()> callback) const;

    struct State;

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<State> state)
        : state_(std::move(state))
    {}
    std::shared_ptr<State> state_;
};

// The owning side. cancel() cancels, and so does destroying the source: a dropped signal
// cancels everything that watches it.
class CancelSource
{
public:
    CancelSource();
    ~CancelSource();
    CancelSource(CancelSource &&) noexcept = default;
    CancelSource &operator=(CancelSource &&other) noexcept;
    CancelSource(const CancelSource &) = delete;
    CancelSource &operator=(const CancelSource &) = delete;

    void cancel();
    [[nodiscard]] CancelToken token() const { return CancelToken(state_); }
    [[nodiscard]] bool is_cancelled() const { return token().is_cancelled(); }

private:
    std::shared_ptr<CancelToken::State> state_;
};

class CancelRegistration
{
public:
    CancelRegistration() = default;
    ~CancelRegistration();
    CancelRegistration(CancelRegistration &&other) noexcept;
    CancelRegistration &operator=(CancelRegistration &&other) noexcept;
    CancelRegistration(const CancelRegistration &) = delete;
    CancelRegistration &operator=(const CancelRegistration &) = delete;

private:
    friend class CancelToken;
    CancelRegistration(std::shared_ptr<CancelToken::State> state, std::uint64_t id)
        : state_(std::move(state))
        , id_(id)
    {}
    std::shared_ptr<CancelToken::State> state_;
    std::uint64_t id_ = 0;
};

} // namespace velto::base
