// The HTTP client glue: requests over libcurl's multi interface, awaited from runtime tasks.
// A client's sockets and timers are waited on by one executor (the runtime's when it is given,
// else a thread of the client's own); tasks on any executor await their transfers and resume on
// their own executor. Redirects are never followed; TLS peer and
// host verification are always on. A transfer ends when its awaiting task is cancelled, when
// its CancelToken is cancelled, or when its stream is dropped, and its connection is then
// closed rather than reused.
//
// A write (any method but GET, HEAD, OPTIONS and TRACE) leaves at most once: it goes on a
// connection of its own, and libcurl's resend of a request whose reused connection died before
// any answer byte is refused for it, so a service that did the write and then dropped the
// connection is never asked twice; the failure says the request went. A read may go twice.
//
// HttpTransport is the seam: code that sends requests takes one, tests give a fake or a client
// pointed at a loopback server.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/error.h"

namespace velto::base {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpFilePart
{
    std::string field;
    std::string filename;
    std::string bytes;
    std::optional<std::string> content_type;
};

struct HttpMultipart
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<HttpFilePart> files;
};

struct HttpRequest
{
    std::string method = "GET"; // any HTTP token, sent as given
    std::string url;
    HttpHeaders headers; // sent in order; a repeated name keeps every value
    std::optional<std::string> body;
    std::optional<HttpMultipart> multipart; // sets its own multipart Content-Type
};

struct HttpResponse
{
    int status = 0;
    HttpHeaders headers; // in arrival order, names in ASCII lower case, values as UTF-8
    std::string body;    // decoded content (gzip, deflate, brotli)
};

// How a transfer failed; carried as Error::code().
enum class HttpFailure : std::int64_t {
    Build = 1,   // the request could not be built (bad URL, bad header)
    Connect = 2, // resolving or connecting failed (refused, unreachable, TLS handshake)
    Send = 3,    // the connection failed while the request was sent
    Receive = 4, // the connection failed while the answer was read (reset, early end)
    Timeout = 5, // connect or whole-request time-out
    Idle = 6,    // no data for longer than the idle time-out
    Cancelled = 7,
    TooLarge = 8, // the answer passed the client's size cap, or its headers libcurl's
    // The service's certificate was refused (not trusted, expired, issued for another name).
    Certificate = 9,
};

[[nodiscard]] std::optional<HttpFailure> http_failure(const Error &error);
// Whether a method only reads (GET, HEAD, OPTIONS, TRACE, as sent: methods are case-sensitive),
// so that sending it again does nothing the first did not. Every other method is a write.
[[nodiscard]] bool http_method_only_reads(std::string_view method);
// Whether a Send, Receive or Timeout failure came after the request had gone out (its bytes
// handed to the connection): the service may have done what it asked, whatever became of the
// answer.
[[nodiscard]] bool http_request_went(const Error &error);

// Why a service's certificate was refused, in the client's words.
enum class CertificateFault { Untrusted, Expired, OtherName };

// The host and fault of a Certificate failure; none for any other error.
struct RefusedCertificate
{
    std::string host;
    CertificateFault fault = CertificateFault::Untrusted;
};
[[nodiscard]] std::optional<RefusedCertificate> http_refused_certificate(const Error &error);

struct HttpClientOptions
{
    std::chrono::milliseconds connect_timeout{4000};
    std::optional<std::chrono::milliseconds> total_timeout; // none: no whole-request limit
    std::optional<std::chrono::milliseconds> idle_timeout;  // longest wait for the next bytes
    // Largest answer body `send` accepts (after decoding); a larger one fails as TooLarge.
    // Streams are not capped here: their reader bounds what it keeps.
    std::optional<std::size_t> max_body_bytes;
    std::string user_agent; // a request carrying a control character in it is refused
    // Added to every request under each name the request does not already carry.
    HttpHeaders default_headers;
    // PEM trust anchors; none means the system's store.
    std::optional<std::string> ca_pem;
    // Where the client waits for its sockets and timers: tasks on the same executor then never
    // wait for another thread. None: the client runs one thread of its own. A given executor's
    // context must outlive the client.
    std::optional<Executor> executor;
    // Chunks (each at most 16 KiB) a stream holds for its reader; when that many wait, the
    // transfer is paused until the reader takes one, so a slow reader costs no more memory.
    std::size_t stream_buffer_chunks = 64;
};

// A streamed answer: status and headers, then the body as chunks as they arrive. Dropping the
// stream ends the transfer and closes its connection. One task reads it at a time.
class HttpStream
{
public:
    struct Shared;
    HttpStream(int status, HttpHeaders headers, std::shared_ptr<Shared> shared);
    // A stream fed by a channel, for fakes of HttpTransport: each item is a chunk or the failure
    // that ends the body; dropping every sender ends it cleanly.
    [[nodiscard]] static HttpStream from_channel(int status, HttpHeaders headers,
                                                 Channel<Result<std::string>>::Receiver chunks);
    HttpStream(HttpStream &&) noexcept;
    HttpStream &operator=(HttpStream &&) noexcept;
    ~HttpStream();

    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const HttpHeaders &headers() const { return headers_; }
    // The next chunk of body bytes (chunks are cut wherever the network cut them), none at the
    // end of the body, or the failure that ended it (an idle time-out, a dropped connection).
    // Taking a chunk resumes a transfer paused for a full buffer; the idle time-out counts only
    // time the service was silent, never time spent waiting for the reader.
    [[nodiscard]] Task<Result<std::optional<std::string>>> next();

private:
    int status_ = 0;
    HttpHeaders headers_;
    std::shared_ptr<Shared> shared_;
};

class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    // The whole answer, whatever its status; an error only when no answer was read.
    [[nodiscard]] virtual Task<Result<HttpResponse>> send(HttpRequest request, CancelToken cancel)
        = 0;
    // Answers once the status and headers have arrived.
    [[nodiscard]] virtual Task<Result<HttpStream>> open_stream(HttpRequest request,
                                                               CancelToken cancel)
        = 0;
};

// A scripted HttpTransport for tests of code that sends requests: records every request and
// answers it with the handler's result (a Cancelled error when no handler is set).
class FakeHttpTransport final : public HttpTransport
{
public:
    using SendHandler = std::function<Result<HttpResponse>(const HttpRequest &)>;
    using StreamHandler = std::function<Result<HttpStream>(const HttpRequest &)>;

    void on_send(SendHandler handler);
    void on_stream(StreamHandler handler);
    [[nodiscard]] std::vector<HttpRequest> requests() const;

    [[nodiscard]] Task<Result<HttpResponse>> send(HttpRequest request,
                                                  CancelToken cancel = {}) override;
    [[nodiscard]] Task<Result<HttpStream>> open_stream(HttpRequest request,
                                                       CancelToken cancel = {}) override;

private:
    mutable std::mutex mutex_;
    SendHandler send_;              // guarded by mutex_
    StreamHandler stream_;          // guarded by mutex_
    std::vector<HttpRequest> seen_; // guarded by mutex_
};

class CurlHttpClient final : public HttpTransport
{
public:
    explicit CurlHttpClient(HttpClientOptions options);
    // Ends every transfer (their tasks see Cancelled) and joins the driver thread.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    [[nodiscard]] Task<Result<HttpResponse>> send(HttpRequest request,
                                                  CancelToken cancel = {}) override;
    [[nodiscard]] Task<Result<HttpStream>> open_stream(HttpRequest request,
                                                       CancelToken cancel = {}) override;

    // Transfers currently running, for tests.
    [[nodiscard]] std::size_t active_transfers() const;

    struct Driver;

private:
    std::shared_ptr<Driver> driver_;
};

} // namespace velto::base
