// The core's error value: seven variants in a fixed order that the bridge mirrors. A plain
// value: copies are deep and independent, and every thread may build, copy and print one.
//
// `base::Error` (native/base/error.h) is what the layers below the core fail with: a kind of
// fault (bad input, I/O, network, ...) and a message. `CoreError` is what the core answers its
// callers with, in the terms the app shows: offline, signed out, refused, invalid, the service's
// own error. A transport failure becomes one in `net_error_from_transport` (core/net/errors.h);
// everything else a lower layer fails with becomes `internal`. What each variant carries is
// read through the accessors below, never by position: the same slot means a code for one kind
// and a message for another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace velto::core {

class CoreError
{
public:
    // The order is the variant index the bridge's failure kinds follow.
    enum class Kind { offline, auth, forbidden, invalid, server, transient, internal };

    CoreError() = default;

    static CoreError offline(std::string t) { return {Kind::offline, std::move(t)}; }
    static CoreError auth(std::string t) { return {Kind::auth, std::move(t)}; }
    static CoreError forbidden(std::string code, std::string message)
    {
        return {Kind::forbidden, std::move(code), std::move(message)};
    }
    static CoreError invalid(std::string field, std::string detail)
    {
        return {Kind::invalid, std::move(field), std::move(detail)};
    }
    static CoreError server(uint16_t status, std::string code, std::string message)
    {
        return {Kind::server, std::move(message), {}, status, std::move(code)};
    }
    static CoreError transient(std::string t) { return {Kind::transient, std::move(t)}; }
    static CoreError internal(std::string t) { return {Kind::internal, std::move(t)}; }
    // A store failure as every caller reports it.
    static CoreError db(const std::string &message) { return internal("db: " + message); }
    // The errors the facade's own checks give.
    static CoreError not_signed_in() { return auth("not signed in"); }
    static CoreError no_branch() { return invalid("branch_id", "session has no branch"); }
    static CoreError no_organization() { return invalid("org_id", "no organization selected"); }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] int variant_index() const { return static_cast<int>(kind_); }
    [[nodiscard]] bool is_offline() const { return kind_ == Kind::offline; }
    [[nodiscard]] bool is_auth() const { return kind_ == Kind::auth; }
    [[nodiscard]] bool is_forbidden() const { return kind_ == Kind::forbidden; }
    [[nodiscard]] bool is_invalid() const { return kind_ == Kind::invalid; }
    [[nodiscard]] bool is_server() const { return kind_ == Kind::server; }
    [[nodiscard]] bool is_transient() const { return kind_ == Kind::transient; }
    [[nodiscard]] bool is_internal() const { return kind_ == Kind::internal; }

    // The service's error code: the code of Forbidden and Server (of Server, the status's
    // reason phrase when the answer named none), empty for the others.
    [[nodiscard]] std::string_view error_code() const
    {
        return kind_ == Kind::forbidden ? std::string_view(first_)
               : kind_ == Kind::server  ? std::string_view(code_)
                                        : std::string_view();
    }
    // The message text of every variant (the detail of Invalid, the message of Forbidden).
    [[nodiscard]] std::string_view message() const
    {
        return kind_ == Kind::forbidden || kind_ == Kind::invalid ? std::string_view(second_)
                                                                  : std::string_view(first_);
    }
    // The field of Invalid, empty for the others.
    [[nodiscard]] std::string_view field() const
    {
        return kind_ == Kind::invalid ? std::string_view(first_) : std::string_view();
    }
    // The answer's status of Server, or of an outage's answer (see with_answer); 0 otherwise.
    [[nodiscard]] uint16_t status() const { return status_; }
    // The code of Server's answer, or of an outage's answer (see with_answer); empty otherwise.
    [[nodiscard]] std::string_view answer_code() const { return code_; }
    // The same error telling the status and code-shaped code of the answer it came from, where
    // it has none yet: what an event may say of an outage, never its message.
    [[nodiscard]] CoreError with_answer(uint16_t status, std::string code) const
    {
        CoreError out = *this;
        if (out.status_ == 0)
            out.status_ = status;
        if (out.code_.empty() && kind_ != Kind::forbidden)
            out.code_ = std::move(code);
        return out;
    }
    // The same error with another message (the detail of Invalid, the message of Forbidden).
    [[nodiscard]] CoreError with_message(std::string message) const
    {
        CoreError out = *this;
        (kind_ == Kind::forbidden || kind_ == Kind::invalid ? out.second_ : out.first_)
            = std::move(message);
        return out;
    }

    // The text form used in logs, stored last errors and status lines: "offline: …",
    // "auth required: …", "forbidden: code/message", "invalid: field: message",
    // "server 404: CODE" (never the message), "transient: …", "internal: …".
    [[nodiscard]] std::string display() const;

    bool operator==(const CoreError &) const = default;

private:
    CoreError(Kind kind, std::string first, std::string second = {}, uint16_t status = 0,
              std::string code = {})
        : kind_(kind)
        , first_(std::move(first))
        , second_(std::move(second))
        , status_(status)
        , code_(std::move(code))
    {}

    Kind kind_ = Kind::internal;
    std::string first_;   // text; code (forbidden); field (invalid); message (server)
    std::string second_;  // message (forbidden); detail (invalid)
    uint16_t status_ = 0; // server, or an outage's answer
    std::string code_;    // server: the service's error code, or the status's reason phrase; an
                          // outage's answer: its code-shaped code
};

template<class T> using CoreResult = tl::expected<T, CoreError>;

} // namespace velto::core
