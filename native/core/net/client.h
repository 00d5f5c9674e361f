// The core's one client of the service: base URL, the device and client headers, the access
// token with its expiry, the staff-device credential, the server clock and two HTTP clients (the
// normal one and the streaming one). Requests and streams go through native/base's HTTP client
// (libcurl multi) and are awaited on the caller's runtime; no thread waits on the network.
// Every member may be called from any thread; each lock is held only to copy or swap one value.
#pragma once

#include "core/error.h"
#include "core/net/clock.h"
#include "core/net/errors.h"
#include "core/net/event_stream.h"

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/http_client.h"

#include <boost/json/value.hpp>
#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velto::core {

using TextPair = std::pair<std::string, std::string>;

struct FilePart
{
    std::string field;
    std::string filename;
    std::optional<std::string> content_type;
    std::vector<uint8_t> bytes;
};

struct MultipartBody
{
    std::vector<TextPair> fields;
    std::vector<FilePart> files;
};

struct RawRequest
{
    std::string method;
    std::string path; // "/" and below the base URL's path; empty means the base URL itself
    std::vector<TextPair> query;
    std::vector<TextPair> headers;
    std::variant<std::monostate, std::string, MultipartBody> body; // none, JSON, multipart
};

struct RawAnswer
{
    uint16_t status = 0;
    std::vector<TextPair> headers; // in arrival order, names in lower case
    std::vector<uint8_t> body;
};

// A failed request of the core's own: the error, and for an error status also the status and
// the answer body.
struct SendFailure
{
    CoreError error;
    std::optional<uint16_t> status;
    std::vector<uint8_t> body;
};

// The answer to a replay batch: the body, and the service's sync sequence when its header
// held a positive number.
struct ReplayAnswer
{
    std::vector<uint8_t> body;
    std::optional<int64_t> sync_seq;
};

// Limits of the two HTTP clients. The defaults are the product's; tests shorten them.
struct NetLimits
{
    std::chrono::milliseconds connect_timeout{4000};
    std::chrono::milliseconds request_timeout{20000};     // a whole ordinary request
    std::chrono::milliseconds stream_idle_timeout{60000}; // between two chunks of a stream
    // Far above any answer of the service, and the size of the whole offline cache.
    std::size_t max_answer_bytes = 64u << 20;
    // One event of a stream (its lines and data together); a line alone is held to 1 MiB.
    std::size_t max_event_bytes = EventStreamParser::kMaxEventBytes;
};

// Event-stream callbacks: on_open once the service answered 2xx, on_event per event; either
// answering false ends the stream without a failure.
struct StreamHandlers
{
    std::function<bool()> on_open;
    std::function<bool(const StreamEvent &)> on_event;
};

// The access token, shared with the realtime stream so that it sees a replaced token.
class TokenCell
{
public:
    [[nodiscard]] std::optional<std::string> get() const
    {
        std::shared_lock g(lock_);
        return token_;
    }
    void set(std::optional<std::string> token)
    {
        std::unique_lock g(lock_);
        token_ = std::move(token);
    }

private:
    mutable std::shared_mutex lock_;
    std::optional<std::string> token_; // guarded by lock_
};

// One HTTP client with the default headers it was built with. Immutable once built; a rebuild
// makes a new one, so a request in flight finishes on the client it started on.
struct ServiceClient
{
    std::shared_ptr<base::HttpTransport> transport;
    base::HttpHeaders defaults; // added under every name a request does not already carry
};
using ServiceClientHandle = std::shared_ptr<const ServiceClient>;

// Builds one transport from the options of the normal or the streaming client; a failure is
// the library's description. The default builds a CurlHttpClient.
using TransportFactory
    = std::function<tl::expected<std::shared_ptr<base::HttpTransport>, std::string>(
        const base::HttpClientOptions &options, bool streaming)>;

struct NetOptions
{
    std::string base_url;
    std::optional<std::string> device_id;
    std::optional<std::string> client_version;        // the app never gives one
    std::shared_ptr<std::atomic<int64_t>> clock_skew; // none: a cell of the client's own at 0
    NetLimits limits;
    TransportFactory factory; // none: libcurl clients trusting the built-in roots
    // Where the libcurl clients wait for their sockets: the runtime's, so that requests take
    // no hop to another thread; none gives each client a thread of its own.
    std::optional<base::Executor> executor;
};

// The configuration of the core's calls that mirror the service's generated client: base path,
// user agent, the normal client and a bearer token.
struct ApiConfig
{
    std::string base_path;
    std::string user_agent;
    ServiceClientHandle client;
    std::optional<std::string> bearer_token;
};

class NetClient
{
public:
    static constexpr std::string_view kUserAgent = "velto-core/0.1.0";

    // Builds both clients; Internal "http client: …" or "stream client: …" when one cannot be
    // built.
    static CoreResult<std::unique_ptr<NetClient>> create(NetOptions options);
    // The same, for callers that cannot fail: a client that cannot be built is left out and its
    // requests fail as transient.
    explicit NetClient(NetOptions options);
    // Shorthands for tests: libcurl clients with the given limits, or fixed transports.
    NetClient(std::string base_url, std::string client_version, NetLimits limits = {});
    NetClient(std::string base_url, std::string client_version,
              std::shared_ptr<base::HttpTransport> requests,
              std::shared_ptr<base::HttpTransport> streams, NetLimits limits = {});
    NetClient(const NetClient &) = delete;
    NetClient &operator=(const NetClient &) = delete;

    const std::string &base_url() const { return base_url_; }
    const NetLimits &limits() const { return limits_; }
    std::optional<std::string> device_id() const { return device_id_; }

    bool has_token() const { return token_cell_->get().has_value(); }
    void replace_token(std::optional<std::string> token) { token_cell_->set(std::move(token)); }
    std::optional<std::string> token() const { return token_cell_->get(); }
    std::shared_ptr<TokenCell> token_cell() const { return token_cell_; }

    bool has_staff_device() const { return staff_device().has_value(); }
    std::optional<std::string> staff_device() const;
    // Replaces the credential and rebuilds both clients with it; on a failed build the new
    // credential stays and the old clients stay in use.
    CoreResult<void> replace_staff_device(std::optional<std::string> credential);

    // Known when the text parses as RFC 3339; anything else forgets the expiry.
    void store_token_expiry(const std::optional<std::string> &rfc3339);
    void clear_token_expiry();
    std::optional<int64_t> token_expiry() const;
    // A staff token counts as expired one minute before its known expiry.
    bool token_expired(int64_t now_ms) const;
    bool token_expired() const;

    ServiceClientHandle http_client() const;
    ServiceClientHandle stream_client() const;
    ApiConfig api_config() const;

    ServerClock &clock() { return clock_; }
    const ServerClock &clock() const { return clock_; }

    // Renews the staff token. Holds the refresh gate for the whole renewal; when another task
    // replaced the seen token meanwhile and the new one has not expired, returns at once.
    // Auth when the service refuses, Transient "refresh: no token" for an answer without one.
    [[nodiscard]] base::Task<CoreResult<void>> refresh_token(std::optional<std::string> seen_token);

    // Sends one of the core's own requests with the current token; the body, when given, as
    // JSON. No refresh and no retry: callers do that.
    [[nodiscard]] base::Task<tl::expected<std::vector<uint8_t>, SendFailure>>
    send_authorized(std::string method, std::string path, std::optional<boost::json::value> body);
    // POSTs a replay batch and reads the answer's "x-velto-sync-seq".
    [[nodiscard]] base::Task<tl::expected<ReplayAnswer, SendFailure>>
    send_replay(std::string path, boost::json::value body);

    // Sends one request on the normal client with the current token (unless told otherwise or
    // the request carries its own Authorization); transport failures become Offline or
    // Transient. Any status is an answer; every answer's headers reach the server clock.
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> send(RawRequest request);
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> send_without_token(RawRequest request);
    // Sends a built request on the given client and reads the whole answer.
    [[nodiscard]] base::Task<CoreResult<RawAnswer>> send_built(ServiceClientHandle client,
                                                               base::HttpRequest request);
    // The same, a transport failure kept as the HTTP client gave it.
    [[nodiscard]] base::Task<base::Result<RawAnswer>>
    send_built_keeping_failure(ServiceClientHandle client, base::HttpRequest request);

    // The URL of a request: the base URL without its trailing "/", then the path, then the
    // query form-encoded. The path must start with "/" (Invalid "path" otherwise); a path that
    // holds a control character or "#", or a URL that would leave the base URL's origin, is
    // refused before any header is attached.
    CoreResult<std::string> url_of(const std::string &path,
                                   const std::vector<TextPair> &query) const;
    // Adds the client's default headers under every name the request does not carry.
    static void add_defaults(base::HttpRequest &request, const ServiceClient &client);

private:
    enum class Auth { current_token, none };
    CoreResult<base::HttpRequest> http_request_of(const RawRequest &request, Auth auth) const;
    CoreResult<void> rebuild_clients();
    base::Task<CoreResult<RawAnswer>> send_as(RawRequest request, Auth auth);

    std::string base_url_;
    // The base URL's scheme, host, port and user as libcurl reads them, read once: every
    // request's URL is checked against them. None when the base URL is not a URL.
    struct Origin
    {
        std::optional<std::string> scheme, host, port, user;
        bool operator==(const Origin &) const = default;
    };
    static std::optional<Origin> origin_of(const std::string &url);
    std::optional<Origin> base_origin_;
    std::optional<std::string> client_version_;
    std::optional<std::string> device_id_; // never changes while the client lives
    NetLimits limits_;
    TransportFactory factory_;
    std::optional<base::Executor> executor_;
    std::shared_ptr<TokenCell> token_cell_;
    ServerClock clock_;
    mutable std::shared_mutex staff_lock_;
    std::optional<std::string> staff_device_; // guarded by staff_lock_
    mutable std::shared_mutex expiry_lock_;
    std::optional<int64_t> expiry_ms_; // guarded by expiry_lock_
    base::AsyncMutex refresh_gate_;
    mutable std::shared_mutex clients_lock_;
    ServiceClientHandle normal_; // guarded by clients_lock_
    ServiceClientHandle stream_; // guarded by clients_lock_
};

// The default headers of both clients: X-Velto-Device, X-Staff-Device (each only when its
// value holds no control byte) and X-Velto-Client "pos/<version> (windows)".
base::HttpHeaders net_service_headers(const std::optional<std::string> &device_id,
                                      const std::optional<std::string> &staff_device,
                                      const std::optional<std::string> &client_version);
// Options of the normal (connect 4 s, whole request 20 s) or the streaming client (connect
// 4 s, 60 s between chunks, no whole-request limit), trusting the built-in roots.
base::HttpClientOptions net_client_options(const NetLimits &limits, bool streaming);
// The built-in trust anchors (PEM), taken from the Mozilla roots at build time.
const std::string &net_builtin_roots();
// A base URL the core may send a token to: https, or http to a loopback host only.
CoreResult<void> net_check_base_url(const std::string &base_url);

// The value of the first pair named exactly `key`; the list is consumed.
std::optional<std::string> pair_value(std::vector<TextPair> pairs, std::string_view key);
// A sync sequence header value: printable ASCII or tab only, trimmed, an optionally signed
// decimal 64-bit integer above 0; anything else gives none.
std::optional<int64_t> sync_seq_from_header(std::string_view value);
// application/x-www-form-urlencoded bytes of the URL standard: a space as "+", ASCII letters,
// digits and "*-._" unchanged, every other byte as "%XX".
void net_append_form_encoded(std::string &out, std::string_view text);

int64_t net_now_ms();

} // namespace velto::core
