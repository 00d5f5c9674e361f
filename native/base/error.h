// The platform layer's error type: a kind of fault, a message and the lower error it wraps. What
// the core answers its callers with is `core::CoreError` (native/core/error.h), which says where
// one of these becomes one of those.
// Any thread may create, copy and read errors; they hold no shared mutable state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace velto::base {

enum class ErrorKind {
    InvalidInput, // input that does not read: bad JSON, bad text, bad argument
    NotFound,
    Corruption, // stored data that no longer reads
    Io,         // file system
    Network,    // transport failure before an answer
    Timeout,
    Cancelled,
    Overflow,    // arithmetic beyond the type's range
    Unavailable, // a service or resource that is not there now
    Internal,    // a fault of ours; never bad input
};

[[nodiscard]] std::string_view error_kind_name(ErrorKind kind);

class Error
{
public:
    Error(ErrorKind kind, std::string message);
    // Wraps `cause`: the full text becomes "<message>: <cause's full text>".
    Error(ErrorKind kind, std::string message, Error cause);

    [[nodiscard]] static Error invalid_input(std::string message);
    [[nodiscard]] static Error not_found(std::string message);
    [[nodiscard]] static Error corruption(std::string message);
    [[nodiscard]] static Error io(std::string message);
    [[nodiscard]] static Error network(std::string message);
    [[nodiscard]] static Error timeout(std::string message);
    [[nodiscard]] static Error cancelled(std::string message = "cancelled");
    [[nodiscard]] static Error overflow(std::string message);
    [[nodiscard]] static Error unavailable(std::string message);
    [[nodiscard]] static Error internal(std::string message);

    // A new error of the same kind whose message is "<context>: <this error's text>".
    [[nodiscard]] Error wrap(std::string context) const;
    // A detail number for callers that classify errors further (the HTTP glue puts its
    // HttpFailure here); 0 when none.
    [[nodiscard]] Error with_code(std::int64_t code) const
    {
        Error out = *this;
        out.code_ = code;
        return out;
    }
    [[nodiscard]] std::int64_t code() const { return code_; }

    [[nodiscard]] ErrorKind kind() const { return kind_; }
    [[nodiscard]] const std::string &message() const { return message_; }
    [[nodiscard]] const Error *cause() const { return cause_.get(); }
    // The message followed by the chain of causes.
    [[nodiscard]] std::string text() const;

    [[nodiscard]] bool is_invalid_input() const { return kind_ == ErrorKind::InvalidInput; }
    [[nodiscard]] bool is_not_found() const { return kind_ == ErrorKind::NotFound; }
    [[nodiscard]] bool is_corruption() const { return kind_ == ErrorKind::Corruption; }
    [[nodiscard]] bool is_io() const { return kind_ == ErrorKind::Io; }
    [[nodiscard]] bool is_network() const { return kind_ == ErrorKind::Network; }
    [[nodiscard]] bool is_timeout() const { return kind_ == ErrorKind::Timeout; }
    [[nodiscard]] bool is_cancelled() const { return kind_ == ErrorKind::Cancelled; }
    [[nodiscard]] bool is_overflow() const { return kind_ == ErrorKind::Overflow; }

    friend bool operator==(const Error &a, const Error &b)
    {
        return a.kind_ == b.kind_ && a.text() == b.text();
    }

private:
    ErrorKind kind_;
    std::string message_;
    std::shared_ptr<const Error> cause_;
    std::int64_t code_ = 0;
};

template<class T> using Result = tl::expected<T, Error>;

using Status = tl::expected<void, Error>;

[[nodiscard]] inline tl::unexpected<Error> fail(Error error)
{
    return tl::unexpected<Error>(std::move(error));
}

} // namespace velto::base
