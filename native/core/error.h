// The core's error value: seven variants in a fixed order that the bridge mirrors. A plain
// value: copies are deep and independent, and every thread may build, copy and print one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace velto::core {

struct CoreError
{
    // The order is the variant index the bridge's failure kinds follow.
    enum class Kind { offline, auth, forbidden, invalid, server, transient, internal };
    Kind kind = Kind::internal;
    std::string first;   // text; code (forbidden); field (invalid); message (server)
    std::string second;  // message (forbidden); detail (invalid)
    uint16_t status = 0; // server only
    std::string code;    // server only: the service's error code, or the status's reason phrase

    static CoreError offline(std::string t) { return {Kind::offline, std::move(t), {}, 0, {}}; }
    static CoreError auth(std::string t) { return {Kind::auth, std::move(t), {}, 0, {}}; }
    static CoreError forbidden(std::string r, std::string a)
    {
        return {Kind::forbidden, std::move(r), std::move(a), 0, {}};
    }
    static CoreError invalid(std::string f, std::string d)
    {
        return {Kind::invalid, std::move(f), std::move(d), 0, {}};
    }
    static CoreError server(uint16_t status, std::string code, std::string message)
    {
        return {Kind::server, std::move(message), {}, status, std::move(code)};
    }
    static CoreError transient(std::string t) { return {Kind::transient, std::move(t), {}, 0, {}}; }
    static CoreError internal(std::string t) { return {Kind::internal, std::move(t), {}, 0, {}}; }
    // A store failure as every caller reports it.
    static CoreError db(const std::string &message) { return internal("db: " + message); }
    // The errors the facade's own checks give.
    static CoreError not_signed_in() { return auth("not signed in"); }
    static CoreError no_branch() { return invalid("branch_id", "session has no branch"); }
    static CoreError no_organization() { return invalid("org_id", "no organization selected"); }

    [[nodiscard]] int variant_index() const { return static_cast<int>(kind); }
    [[nodiscard]] bool is_offline() const { return kind == Kind::offline; }
    [[nodiscard]] bool is_auth() const { return kind == Kind::auth; }
    [[nodiscard]] bool is_forbidden() const { return kind == Kind::forbidden; }
    [[nodiscard]] bool is_invalid() const { return kind == Kind::invalid; }
    [[nodiscard]] bool is_server() const { return kind == Kind::server; }
    [[nodiscard]] bool is_transient() const { return kind == Kind::transient; }
    [[nodiscard]] bool is_internal() const { return kind == Kind::internal; }

    // The service's error code: the code of Forbidden and Server, empty for the others.
    [[nodiscard]] std::string_view error_code() const
    {
        return kind == Kind::forbidden ? std::string_view(first)
               : kind == Kind::server  ? std::string_view(code)
                                       : std::string_view();
    }
    // The message text of every variant (the detail of Invalid, the message of Forbidden).
    [[nodiscard]] std::string_view message() const
    {
        return kind == Kind::forbidden || kind == Kind::invalid ? std::string_view(second)
                                                                : std::string_view(first);
    }
    // The field of Invalid, empty for the others.
    [[nodiscard]] std::string_view field() const
    {
        return kind == Kind::invalid ? std::string_view(first) : std::string_view();
    }

    // The text form used in logs, stored last errors and status lines: "offline: …",
    // "auth required: …", "forbidden: code/message", "invalid: field: message",
    // "server 404: CODE" (never the message), "transient: …", "internal: …".
    [[nodiscard]] std::string display() const;

    bool operator==(const CoreError &) const = default;
};

template<class T> using CoreResult = tl::expected<T, CoreError>;

} // namespace velto::core
