// The core's service client: base URL, default headers, the access-token cell, the
// staff-device credential and the token expiry; requests are sent with libcurl.
#pragma once

#include "velto-core/core_error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velto::native {

using TextPair = std::pair<std::string, std::string>;

struct FilePart {
    std::string field;
    std::string filename;
    std::optional<std::string> content_type;
    std::vector<uint8_t> bytes;
};

struct MultipartBody {
    std::vector<TextPair> fields;
    std::vector<FilePart> files;
};

struct RawRequest {
    std::string method;
    std::string path;
    std::vector<TextPair> query;
    std::vector<TextPair> headers;
    std::variant<std::monostate, std::string, MultipartBody> body;  // none, JSON, multipart
};

struct RawAnswer {
    uint16_t status = 0;
    std::vector<TextPair> headers;
    std::vector<uint8_t> body;
};

// One event of an event stream.
struct StreamEvent {
    std::string event;
    std::string data;
    std::optional<std::string> id;
};

class NetClient {
public:
    NetClient(std::string base_url, std::string client_version);

    const std::string &base_url() const { return base_url_; }
    const std::string &client_version() const { return client_version_; }

    void replace_token(std::optional<std::string> token);
    std::optional<std::string> token() const;
    CoreResult<void> replace_staff_device(std::optional<std::string> credential);
    std::optional<std::string> staff_device() const;
    void store_token_expiry(const std::optional<std::string> &rfc3339);
    std::optional<int64_t> token_expiry() const;
    bool token_expired(int64_t now_ms) const;

    // Gets a new access token when the seen one is still current and has expired, or was
    // refused as expired. One refresh runs at a time.
    CoreResult<void> refresh_token(const std::optional<std::string> &seen_token, int64_t now_ms);

    // Sends one request; transport failures become Offline or Transient.
    CoreResult<RawAnswer> send(const RawRequest &request) const;
    // Opens an event stream; `on_open` runs once the service answered 2xx, `on_event` for each
    // event; either returning false, or `cancelled` turning true, ends the stream.
    CoreResult<RawAnswer> stream(const RawRequest &request, const std::function<bool()> &on_open,
                                 const std::function<bool(const StreamEvent &)> &on_event,
                                 const std::atomic<bool> &cancelled) const;

private:
    std::string base_url_;
    std::string client_version_;
    mutable std::mutex token_mutex_;
    std::optional<std::string> token_;
    mutable std::mutex staff_mutex_;
    std::optional<std::string> staff_device_;
    std::mutex refresh_mutex_;
    mutable std::mutex expiry_mutex_;
    std::optional<int64_t> expiry_ms_;
};

// Maps a failed answer (status outside 2xx) to the core's error.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body);
// The service's error code and message from an error body, when it carries them.
std::pair<std::optional<std::string>, std::string> service_error_of(const std::vector<uint8_t> &body);

}  // namespace velto::native
