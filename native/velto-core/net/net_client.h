// The core's service client: base URL, default headers, the access-token cell, the
// staff-device credential and the token expiry; requests are sent with libcurl.
#pragma once

#include "velto-core/core_error.h"

#include <boost/json/value.hpp>
#include <tl/expected.hpp>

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

// A failed request of the core's own: the error, and for an error status also the status and
// the answer body.
struct SendFailure {
    CoreError error;
    std::optional<uint16_t> status;
    std::vector<uint8_t> body;
};

// The answer to a replay batch: the body, and the service's sync sequence when its header
// held a positive number.
struct ReplayAnswer {
    std::vector<uint8_t> body;
    std::optional<int64_t> sync_seq;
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

    // Sends one of the core's own requests with the current token; the body, when given, as
    // JSON. No refresh and no retry: callers do that.
    tl::expected<std::vector<uint8_t>, SendFailure> send_authorized(
        const std::string &method, const std::string &path,
        const std::optional<boost::json::value> &body) const;
    // POSTs a replay batch and reads the answer's "x-velto-sync-seq".
    tl::expected<ReplayAnswer, SendFailure> send_replay(const std::string &path,
                                                        const boost::json::value &body) const;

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

// The value of the first pair named exactly `key`; the list is consumed.
std::optional<std::string> pair_value(std::vector<TextPair> pairs, std::string_view key);
// A sync sequence header value: printable ASCII or tab only, trimmed, an optionally signed
// decimal 64-bit integer above 0; anything else gives none.
std::optional<int64_t> sync_seq_from_header(std::string_view value);

// Maps a failed answer (status outside 2xx) to the core's error.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body);
// The service's error code and message from an error body, when it carries them.
std::pair<std::optional<std::string>, std::string> service_error_of(const std::vector<uint8_t> &body);

}  // namespace velto::native
