// The value of an asynchronous provider: loading, data or error. A reload keeps the earlier value
// (and error) visible, and a failure that the retry rule will try again reports that it is
// retrying.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velto::platform {

template<typename T> class AsyncValue
{
public:
    // A first load with nothing to show yet.
    [[nodiscard]] static AsyncValue loading()
    {
        AsyncValue value;
        value.m_loading = true;
        return value;
    }
    [[nodiscard]] static AsyncValue data(T data)
    {
        AsyncValue value;
        value.m_value = std::make_shared<const T>(std::move(data));
        return value;
    }
    [[nodiscard]] static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue value;
        value.m_error = std::move(error);
        return value;
    }

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool hasValue() const { return m_value != nullptr; }
    [[nodiscard]] bool hasError() const { return m_error != nullptr; }
    // Waiting for, or running, an automatic retry after a failure.
    [[nodiscard]] bool isRetrying() const { return m_retrying; }
    // Loading while an earlier value or error is still shown.
    [[nodiscard]] bool isReloading() const { return m_loading && (hasValue() || hasError()); }

    // The current or earlier value; nullptr when there is none.
    [[nodiscard]] const T *value() const { return m_value.get(); }
    [[nodiscard]] const std::exception_ptr &error() const { return m_error; }

    // The value, or the error thrown, or std::logic_error while nothing has loaded yet.
    [[nodiscard]] const T &requireValue() const
    {
        if (m_error && !m_loading)
            std::rethrow_exception(m_error);
        if (!m_value) {
            if (m_error)
                std::rethrow_exception(m_error);
            throw std::logic_error("Cannot read the value: it is still loading");
        }
        return *m_value;
    }

    // This state with the earlier value (and error, when this one has none) carried over.
    [[nodiscard]] AsyncValue withPrevious(const AsyncValue &previous) const
    {
        AsyncValue next = *this;
        if (!next.m_value && previous.m_value && (next.m_loading || next.m_error))
            next.m_value = previous.m_value;
        if (next.m_loading && !next.m_error)
            next.m_error = previous.m_error;
        return next;
    }

    [[nodiscard]] AsyncValue asLoading() const
    {
        AsyncValue next = *this;
        next.m_loading = true;
        return next;
    }
    [[nodiscard]] AsyncValue withRetrying(bool retrying) const
    {
        AsyncValue next = *this;
        next.m_retrying = retrying;
        return next;
    }

    friend bool operator==(const AsyncValue &a, const AsyncValue &b)
    {
        if (a.m_loading != b.m_loading || a.m_retrying != b.m_retrying || a.m_error != b.m_error)
            return false;
        if constexpr (requires(const T &x) { x == x; })
            return a.m_value && b.m_value ? *a.m_value == *b.m_value : !a.m_value && !b.m_value;
        else
            return !a.m_value && !b.m_value;
    }

private:
    // Shared, never changed: the states of one provider pass its value on without copying it.
    std::shared_ptr<const T> m_value;
    std::exception_ptr m_error;
    bool m_loading = false;
    bool m_retrying = false;
};

} // namespace velto::platform
