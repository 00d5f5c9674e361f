// The core's service client: base URL, default headers, the access-token cell, the
// staff-device credential and the token expiry. Requests and event streams go through
// native/base's HTTP client (libcurl multi) and are awaited on the caller's runtime; no thread
// waits on the network. Every member may be called from any thread.
#pragma once

#include "velto-core/core_error.h"

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/http_client.h"

#include <boost/json/value.hpp>
#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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
    std::string path;  // "/" and below the base URL's path; empty means the base URL itself
    std::vector<TextPair> query;
    std::vector<TextPair> headers;
    std::variant<std::monostate, std::string, MultipartBody> body;  // none, JSON, multipart
};

struct RawAnswer {
    uint16_t status = 0;
    std::vector<TextPair> headers;  // in arrival order, names in lower case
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

// Limits of the two HTTP clients. The defaults are the product's; tests shorten them.
struct NetLimits {
    std::chrono::milliseconds connect_timeout{4000};
    std::chrono::milliseconds request_timeout{20000};  // a whole ordinary request
    std::chrono::milliseconds stream_idle_timeout{60000};  // between two chunks of a stream
    // Far above any answer of the service, and the size of the whole offline cache.
    std::size_t max_answer_bytes = 64u << 20;
    // One event of a stream (its lines and data together).
    std::size_t max_event_bytes = 1u << 20;
};

// Event-stream callbacks: on_open once the service answered 2xx, on_event per event; either
// answering false ends the stream without a failure.
struct StreamHandlers {
    std::function<bool()> on_open;
    std::function<bool(const StreamEvent &)> on_event;
};

class NetClient {
public:
    NetClient(std::string base_url, std::string client_version, NetLimits limits = {});
    // Sends through the given transports instead (tests).
    NetClient(std::string base_url, std::string client_version,
              std::shared_ptr<base::HttpTransport> requests,
              std::shared_ptr<base::HttpTransport> streams, NetLimits limits = {});

    const std::string &base_url() const { return base_url_; }
    const std::string &client_version() const { return client_version_; }
    const NetLimits &limits() const { return limits_; }

    void replace_token(std::optional<std::string> token);
    std::optional<std::string> token() const;
    CoreResult<void> replace_staff_device(std::optional<std::string> credential);
    std::optional<std::string> staff_device() const;
    void store_token_expiry(const std::optional<std::string> &rfc3339);
    std::optional<int64_t> token_expiry() const;
    bool token_expired(int64_t now_ms) const;

    // Gets a new access token when the seen one is still current and has expired, or was
    // refused as expired. One refresh runs at a time; the others wait without a thread.
    [[nodiscard]] base::Task<CoreResult<void>> refresh_token(std::optional<std::string> seen_token,
                                                             int64_t now_ms);

    // Sends one of the core's own requests with the current token; the body, when given, as
    // JSON. No refresh and no retry: callers do that.
    [[nodiscard]] base::Task<tl::expected<std::vector<uint8_t>, SendFailure>> send_authorized(
        std::string method, std::string path, std::optional<boost::json::value> body);
    // POSTs a replay batch and reads the answer's "x-velto-sync-seq".
    [[nodiscard]] base::Task<tl::expected<ReplayAnswer, SendFailure>> send_replay(
        std::string path, boost::json::value body);

    // Sends one request with the current token (unless it carries its own Authorization);
    // transport failures become Offline or Transient. Any status is an answer.
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> send(RawRequest request);
    // Opens an event stream and relays its events until it ends, a handler answers false or
    // `cancel` fires (the connection is then closed). An answer outside 2xx comes back whole
    // as the result; a 2xx stream that ended comes back with its status and no body.
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> stream(RawRequest request, StreamHandlers handlers,
                                                           base::CancelToken cancel);

    // The URL of a request: the base URL's scheme, host and port, its path followed by the
    // request path, and the query encoded. A path that is not empty and does not start with
    // "/", holds a control character or "#", or a URL that would leave the base URL's origin
    // is refused (Invalid), before any header is attached.
    CoreResult<std::string> url_of(const std::string &path,
                                   const std::vector<TextPair> &query) const;

private:
    enum class Auth { current_token, none };
    CoreResult<base::HttpRequest> http_request_of(const RawRequest &request, Auth auth) const;

    std::string base_url_;
    std::string client_version_;
    NetLimits limits_;
    std::shared_ptr<base::HttpTransport> requests_;
    std::shared_ptr<base::HttpTransport> streams_;
    mutable std::mutex token_mutex_;
    std::optional<std::string> token_;  // guarded by token_mutex_
    mutable std::mutex staff_mutex_;
    std::optional<std::string> staff_device_;  // guarded by staff_mutex_
    base::AsyncMutex refresh_lock_;
    mutable std::mutex expiry_mutex_;
    std::optional<int64_t> expiry_ms_;  // guarded by expiry_mutex_
};

// The value of the first pair named exactly `key`; the list is consumed.
std::optional<std::string> pair_value(std::vector<TextPair> pairs, std::string_view key);
// A sync sequence header value: printable ASCII or tab only, trimmed, an optionally signed
// decimal 64-bit integer above 0; anything else gives none.
std::optional<int64_t> sync_seq_from_header(std::string_view value);

// Maps a failed answer (status outside 2xx) to the core's error.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body);
// Maps a failure of the HTTP client: Offline when the service could not be reached or the
// connection broke, Transient otherwise.
CoreError net_error_from_transport(const base::Error &error);
// The service's error code (a text "code") and message (the first text of "error", "message",
// "detail") from an error body, when it carries them.
std::optional<std::string> error_body_code(const std::vector<uint8_t> &body);
std::optional<std::string> error_body_message(const std::vector<uint8_t> &body);
// The standard reason phrase of a status, or "error".
std::string reason_or_error(uint16_t status);

// The event-stream parser: cuts bytes at line feeds and hands out each finished event. One
// line or event larger than the cap is refused.
class EventStreamParser {
public:
    explicit EventStreamParser(std::size_t max_event_bytes) : max_event_bytes_(max_event_bytes) {}
    // Feeds a chunk; calls `emit` per finished event until it answers false. Answers false when
    // `emit` stopped, and an error when an event grew past the cap.
    CoreResult<bool> feed(std::string_view chunk, const std::function<bool(const StreamEvent &)> &emit);

private:
    CoreResult<bool> line(std::string_view text, const std::function<bool(const StreamEvent &)> &emit);

    std::size_t max_event_bytes_;
    std::string partial_;
    StreamEvent pending_;
    bool has_data_ = false;
    std::size_t event_bytes_ = 0;
};

}  // namespace velto::native
