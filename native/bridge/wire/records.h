// Records of the transport, configuration and errors as they cross the bridge.
#pragma once

#include "bridge/wire/codec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::bridge {

struct ApiPair
{
    std::string name;
    std::string value;
    bool operator==(const ApiPair &) const = default;
};

struct ApiFile
{
    std::string field;
    std::string filename;
    std::optional<std::string> content_type;
    std::vector<uint8_t> bytes;
    bool operator==(const ApiFile &) const = default;
};

struct ApiCall
{
    std::string method;
    std::string path;
    std::vector<ApiPair> query;
    std::vector<ApiPair> headers;
    std::optional<std::string> body;
    std::vector<ApiPair> form;
    std::vector<ApiFile> files;
    bool operator==(const ApiCall &) const = default;
};

struct ApiReply
{
    uint16_t status = 0;
    std::vector<ApiPair> headers;
    std::vector<uint8_t> body;
};

enum class ApiFailureKind : int32_t {
    offline = 0,
    blocked_upstream = 1,
    unauthenticated = 2,
    forbidden = 3,
    validation = 4,
    server = 5,
    transient = 6,
    internal = 7,
};

struct ApiFailure
{
    uint16_t status = 0;
    std::optional<std::string> code;
    std::string message;
    ApiFailureKind kind = ApiFailureKind::internal;
    std::optional<std::string> detail;
    // Last, so a reader of the fields before it needs no other change: the seconds a
    // refusal's Retry-After asked to wait.
    std::optional<uint32_t> retry_after_secs;
};

struct ApiStreamItem
{
    bool opened = false;
    std::string event;
    std::string data;
    std::optional<std::string> id;
    std::optional<ApiFailure> failure;
};

struct VeltoConfig
{
    std::string base_url;
    std::string env;
    std::string db_path;
    std::string lang;
    std::optional<std::string> app_version;
};

// The core's error at the bridge; variant index = kind.
struct VeltoError
{
    enum class Kind : int32_t {
        offline = 0,
        unauthenticated = 1,
        forbidden = 2,
        validation = 3,
        server = 4,
        transient = 5,
        internal = 6,
    };
    Kind kind = Kind::internal;
    std::string first;   // detail; resource (forbidden); field (validation)
    std::string second;  // action (forbidden); detail (validation)
    uint16_t status = 0; // server only
    std::string code;    // server only
};

void write_pair(WireWriter &w, const ApiPair &p);
ApiPair read_pair(WireReader &r);
void write_call(WireWriter &w, const ApiCall &c);
ApiCall read_call(WireReader &r);
void write_reply(WireWriter &w, const ApiReply &r);
void write_failure(WireWriter &w, const ApiFailure &f);
void write_stream_item(WireWriter &w, const ApiStreamItem &item);
void write_config(WireWriter &w, const VeltoConfig &c);
VeltoConfig read_config(WireReader &r);
void write_velto_error(WireWriter &w, const VeltoError &e);

// The client version the core announces: the configured one trimmed, or "0.7.0".
std::string client_version_of(const VeltoConfig &c);

} // namespace velto::bridge
