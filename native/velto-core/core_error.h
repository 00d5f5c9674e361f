// The core's error value: seven variants in a fixed order that the bridge mirrors.
#pragma once

#include <cstdint>
#include <string>

#include <tl/expected.hpp>

namespace velto::native {

struct CoreError {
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

    std::string display() const;
};

template <class T>
using CoreResult = tl::expected<T, CoreError>;

}  // namespace velto::native
