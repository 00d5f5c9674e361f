/*
 * Builds errors and renders them as text. Each named maker fixes the kind, wrap puts an error
 * under a new message as its cause, and text walks that chain from the outermost message inwards.
 */
#include "base/error.h"

namespace velto::base {

std::string_view error_kind_name(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::InvalidInput:
        return "invalid input";
    case ErrorKind::NotFound:
        return "not found";
    case ErrorKind::Corruption:
        return "corruption";
    case ErrorKind::Io:
        return "i/o";
    case ErrorKind::Network:
        return "network";
    case ErrorKind::Timeout:
        return "timeout";
    case ErrorKind::Cancelled:
        return "cancelled";
    case ErrorKind::Overflow:
        return "overflow";
    case ErrorKind::Unavailable:
        return "unavailable";
    case ErrorKind::Internal:
        return "internal";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

Error::Error(ErrorKind kind, std::string message)
    : kind_(kind)
    , message_(std::move(message))
{}

Error::Error(ErrorKind kind, std::string message, Error cause)
    : kind_(kind)
    , message_(std::move(message))
    , cause_(std::make_shared<const Error>(std::move(cause)))
{}

Error Error::invalid_input(std::string message)
{
    // This brace form, here and in the makers below, needs the constructor to stay non-explicit.
    return {ErrorKind::InvalidInput, std::move(message)};
}
Error Error::not_found(std::string message)
{
    return {ErrorKind::NotFound, std::move(message)};
}
Error Error::corruption(std::string message)
{
    return {ErrorKind::Corruption, std::move(message)};
}
Error Error::io(std::string message)
{
    return {ErrorKind::Io, std::move(message)};
}
Error Error::network(std::string message)
{
    return {ErrorKind::Network, std::move(message)};
}
Error Error::timeout(std::string message)
{
    return {ErrorKind::Timeout, std::move(message)};
}
Error Error::cancelled(std::string message)
{
    return {ErrorKind::Cancelled, std::move(message)};
}
Error Error::overflow(std::string message)
{
    return {ErrorKind::Overflow, std::move(message)};
}
Error Error::unavailable(std::string message)
{
    return {ErrorKind::Unavailable, std::move(message)};
}
Error Error::internal(std::string message)
{
    return {ErrorKind::Internal, std::move(message)};
}

Error Error::wrap(std::string context) const
{
    Error out{kind_, std::move(context), *this};
    // The wrapping constructor leaves code_ at 0, so it is copied here; otherwise callers that
    // classify by code would lose it.
    out.code_ = code_;
    return out;
}

std::string Error::text() const
{
    std::string out = message_;
    for (const Error *c = cause(); c != nullptr; c = c->cause()) {
        out += ": ";
        // Appends message_, not text(), since text() would repeat the deeper causes. Kinds and
        // codes do not appear.
        out += c->message_;
    }
    return out;
}

} // namespace velto::base
