#include "base/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/text_utf8.h"

namespace velto::base {

namespace {

using SteadyClock = std::chrono::steady_clock;

void http_global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Error http_error(HttpFailure failure, std::string message)
{
    ErrorKind kind = ErrorKind::Network;
    switch (failure) {
    case HttpFailure::Build:
        kind = ErrorKind::InvalidInput;
        break;
    case HttpFailure::Timeout:
    case HttpFailure::Idle:
        kind = ErrorKind::Timeout;
        break;
    case HttpFailure::Cancelled:
        kind = ErrorKind::Cancelled;
        break;
    case HttpFailure::TooLarge:
        kind = ErrorKind::InvalidInput;
        break;
    default:
        break;
    }
    return Error(kind, std::move(message)).with_code(static_cast<std::int64_t>(failure));
}

bool http_is_token(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || std::strchr("\"(),/:;<=>?@[\\]{}", c) != nullptr)
            return false;
    }
    return true;
}

bool http_is_header_value(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 32 && u != '\t') || u == 127;
    });
}

bool http_same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

bool http_has_header(const HttpHeaders &headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto &pair) { return http_same_name(pair.first, name); });
}

std::string http_lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

struct HttpHead
{
    int status = 0;
    HttpHeaders headers;
};

std::optional<HttpFailure> http_failure(const Error &error)
{
    const std::int64_t code = error.code();
    if (code >= static_cast<std::int64_t>(HttpFailure::Build)
        && code <= static_cast<std::int64_t>(HttpFailure::TooLarge))
        return static_cast<HttpFailure>(code);
    return std::nullopt;
}

// One transfer. Created by the awaiting task, then touched only by the driver thread; the
// senders inside are thread-safe.
struct HttpTransfer
{
    CURL *easy = nullptr;
    curl_slist *header_list = nullptr;
    curl_mime *mime = nullptr;
    HttpRequest request;
    bool streaming = false;
    bool added = false;
    std::atomic<bool> finished{false}; // written by the driver thread, read by cancellers
    std::optional<std::chrono::milliseconds> idle_timeout;
    std::optional<std::size_t> max_body_bytes;
    bool too_large = false; // the body passed max_body_bytes
    SteadyClock::time_point last_activity;
    int status = 0;
    HttpHeaders headers;
    bool head_delivered = false;
    std::string body;
    std::optional<OneShot<Result<HttpResponse>>::Sender> done;
    std::optional<OneShot<Result<HttpHead>>::Sender> head;
    std::optional<Channel<Result<std::string>>::Sender> chunks;
    char error_buffer[CURL_ERROR_SIZE] = {};

    ~HttpTransfer()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (header_list != nullptr)
            curl_slist_free_all(header_list);
        if (mime != nullptr)
            curl_mime_free(mime);
    }

    void deliver_head()
    {
        if (head_delivered || !head)
            return;
        head_delivered = true;
        head->send(HttpHead{status, headers});
        head.reset();
    }
};

struct CurlHttpClient::Driver
{
    explicit Driver(HttpClientOptions opts)
        : options(std::move(opts))
        , multi(curl_multi_init())
    {}

    HttpClientOptions options;
    CURLM *multi;
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpTransfer>> to_add;                // guarded by mutex
    std::vector<std::shared_ptr<HttpTransfer>> to_cancel;             // guarded by mutex
    bool stopping = false;                                            // guarded by mutex
    std::unordered_map<CURL *, std::shared_ptr<HttpTransfer>> active; // driver thread only
    std::atomic<std::size_t> active_count{0};
    std::thread thread;

    void submit(const std::shared_ptr<HttpTransfer> &transfer)
    {
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                to_add.push_back(transfer);
                curl_multi_wakeup(multi);
                return;
            }
        }
        finish(*transfer,
               http_error(HttpFailure::Cancelled, "cancelled: the HTTP client is closed"));
    }

    void cancel(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (transfer->finished.load())
            return;
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        to_cancel.push_back(transfer);
        curl_multi_wakeup(multi);
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            stopping = true;
            curl_multi_wakeup(multi);
        }
        if (thread.joinable())
            thread.join();
        std::vector<std::shared_ptr<HttpTransfer>> left;
        {
            std::lock_guard lock(mutex);
            left = std::move(to_add);
        }
        for (auto &[easy, transfer] : active)
            left.push_back(transfer);
        for (auto &transfer : left)
            finish(*transfer,
                   http_error(HttpFailure::Cancelled, "cancelled: the HTTP client is closed"));
        active.clear();
        curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // Ends a transfer: detaches it from the multi handle (which closes an unfinished
    // connection) and hands its outcome to the awaiting side.
    void finish(HttpTransfer &transfer, std::optional<Error> error)
    {
        if (transfer.finished)
            return;
        transfer.finished = true;
        if (transfer.added) {
            curl_multi_remove_handle(multi, transfer.easy);
            transfer.added = false;
            active.erase(transfer.easy);
            active_count = active.size();
        }
        if (transfer.easy != nullptr) {
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        if (!transfer.streaming) {
            if (transfer.done) {
                if (error)
                    transfer.done->send(fail(*error));
                else
                    transfer.done->send(HttpResponse{transfer.status, std::move(transfer.headers),
                                                     std::move(transfer.body)});
                transfer.done.reset();
            }
            return;
        }
        if (!transfer.head_delivered && transfer.head) {
            if (error) {
                transfer.head->send(fail(*error));
                transfer.head.reset();
                transfer.head_delivered = true;
            } else {
                transfer.deliver_head();
            }
        }
        if (transfer.chunks) {
            if (error)
                transfer.chunks->try_send(fail(*error));
            transfer.chunks.reset();
        }
    }

    Error error_for(HttpTransfer &transfer, CURLcode code)
    {
        std::string detail
            = transfer.error_buffer[0] != '\0' ? transfer.error_buffer : curl_easy_strerror(code);
        const std::string prefix = "cannot reach " + transfer.request.url + ": ";
        if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED)
            return http_error(HttpFailure::TooLarge,
                              "cannot read the answer of " + transfer.request.url
                                  + ": it is larger than "
                                  + std::to_string(transfer.max_body_bytes.value_or(0)) + " bytes");
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connected);
            return http_error(HttpFailure::Timeout,
                              prefix
                                  + (connected == 0 ? "connect timed out" : "request timed out"));
        }
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return http_error(HttpFailure::Build, prefix + detail);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return http_error(HttpFailure::Connect, prefix + detail);
        case CURLE_SEND_ERROR:
            return http_error(HttpFailure::Send, prefix + detail);
        default:
            return http_error(HttpFailure::Receive, prefix + detail);
        }
    }

    void run()
    {
        while (true) {
            std::vector<std::shared_ptr<HttpTransfer>> adding;
            std::vector<std::shared_ptr<HttpTransfer>> cancelling;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
                adding.swap(to_add);
                cancelling.swap(to_cancel);
            }
            const auto now = SteadyClock::now();
            for (auto &transfer : adding) {
                if (transfer->finished)
                    continue;
                transfer->last_activity = now;
                if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                    finish(*transfer, http_error(HttpFailure::Build, "cannot start the transfer"));
                    continue;
                }
                transfer->added = true;
                active.emplace(transfer->easy, transfer);
            }
            active_count = active.size();
            for (auto &transfer : cancelling)
                finish(*transfer, http_error(HttpFailure::Cancelled, "cancelled"));

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const auto it = active.find(message->easy_handle);
                if (it == active.end())
                    continue;
                auto transfer = it->second;
                const CURLcode code = message->data.result;
                if (code == CURLE_OK)
                    finish(*transfer, std::nullopt);
                else
                    finish(*transfer, error_for(*transfer, code));
            }

            // Idle time-outs, and how long to wait for the next event.
            long wait_ms = 1000;
            long curl_wait = -1;
            curl_multi_timeout(multi, &curl_wait);
            if (curl_wait >= 0)
                wait_ms = std::min(wait_ms, curl_wait);
            const auto checked = SteadyClock::now();
            std::vector<std::shared_ptr<HttpTransfer>> idle;
            for (auto &[easy, transfer] : active) {
                if (!transfer->idle_timeout)
                    continue;
                const auto deadline = transfer->last_activity + *transfer->idle_timeout;
                if (checked >= deadline) {
                    idle.push_back(transfer);
                } else {
                    const auto remaining
                        = std::chrono::ceil<std::chrono::milliseconds>(deadline - checked).count();
                    wait_ms = std::min<long>(wait_ms, static_cast<long>(remaining));
                }
            }
            for (auto &transfer : idle)
                finish(*transfer,
                       http_error(HttpFailure::Idle,
                                  "cannot reach " + transfer->request.url + ": no data for "
                                      + std::to_string(transfer->idle_timeout->count()) + " ms"));
            if (!idle.empty())
                continue;
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max(wait_ms, 0L)), nullptr);
        }
    }
};

namespace {

std::size_t http_write_body(char *data, std::size_t size, std::size_t count, void *user)
{
    auto &transfer = *static_cast<HttpTransfer *>(user);
    const std::size_t length = size * count;
    transfer.last_activity = SteadyClock::now();
    if (!transfer.streaming) {
        if (transfer.max_body_bytes && transfer.body.size() + length > *transfer.max_body_bytes) {
            transfer.too_large = true;
            return 0; // abort: the answer is larger than the cap
        }
        transfer.body.append(data, length);
        return length;
    }
    transfer.deliver_head();
    if (!transfer.chunks || !transfer.chunks->try_send(std::string(data, length)))
        return 0; // the stream was dropped: abort
    return length;
}

std::size_t http_write_header(char *data, std::size_t size, std::size_t count, void *user)
{
    auto &transfer = *static_cast<HttpTransfer *>(user);
    const std::size_t length = size * count;
    transfer.last_activity = SteadyClock::now();
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A status line starts a new header block (after 1xx answers too).
        transfer.headers.clear();
        const std::size_t space = line.find(' ');
        transfer.status = space == std::string_view::npos
                              ? 0
                              : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return length;
    }
    if (line.empty()) {
        if (transfer.status >= 200 && transfer.streaming)
            transfer.deliver_head();
        return length;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    transfer.headers.emplace_back(http_lower(line.substr(0, colon)), to_valid_utf8(value));
    return length;
}

Result<std::shared_ptr<HttpTransfer>> http_build(const HttpClientOptions &options,
                                                 HttpRequest request, bool streaming)
{
    http_global_init();
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->streaming = streaming;
    transfer->idle_timeout = options.idle_timeout;
    transfer->max_body_bytes = streaming ? std::nullopt : options.max_body_bytes;
    transfer->request = std::move(request);
    const HttpRequest &r = transfer->request;
    auto refuse = [&](const std::string &message) {
        return fail(http_error(HttpFailure::Build,
                               "cannot build the request to " + r.url + ": " + message));
    };
    if (!http_is_token(r.method))
        return refuse("not an HTTP method: " + r.method);
    CURL *easy = curl_easy_init();
    if (easy == nullptr)
        return refuse("out of memory");
    transfer->easy = easy;

    curl_slist *list = nullptr;
    // The transfer owns the list at once, so a refusal below frees it.
    auto add_line = [&list, &transfer](const std::string &line) {
        list = curl_slist_append(list, line.c_str());
        transfer->header_list = list;
    };
    for (const auto &[name, value] : r.headers) {
        if (!http_is_token(name))
            return refuse("not a header name: " + name);
        if (!http_is_header_value(value))
            return refuse("not a header value for " + http_lower(name));
        add_line(value.empty() ? name + ";" : name + ": " + value);
    }
    for (const auto &[name, value] : options.default_headers) {
        if (!http_has_header(r.headers, name) && http_is_token(name) && http_is_header_value(value))
            add_line(value.empty() ? name + ";" : name + ": " + value);
    }
    if (!options.user_agent.empty() && !http_has_header(r.headers, "user-agent")
        && !http_has_header(options.default_headers, "user-agent")) {
        if (!http_is_header_value(options.user_agent))
            return refuse("not a header value for user-agent");
        add_line("User-Agent: " + options.user_agent);
    }
    // curl's own defaults that the request did not ask for.
    if (!http_has_header(r.headers, "accept")
        && !http_has_header(options.default_headers, "accept"))
        add_line("Accept:");
    if (!http_has_header(r.headers, "expect"))
        add_line("Expect:");
    transfer->header_list = list;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The anchors are copied into every handle: only where TLS will read them.
    if (options.ca_pem && r.url.size() >= 8 && http_same_name(std::string_view(r.url).substr(0, 8), "https://")) {
        curl_blob blob{const_cast<char *>(options.ca_pem->data()), options.ca_pem->size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connect_timeout.count()));
    if (options.total_timeout)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(options.total_timeout->count()));
    if (transfer->max_body_bytes)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(*transfer->max_body_bytes));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &http_write_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &http_write_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (r.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.multipart) {
        curl_mime *mime = curl_mime_init(easy);
        transfer->mime = mime;
        for (const auto &[name, value] : r.multipart->fields) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto &file : r.multipart->files) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, file.field.c_str());
            curl_mime_data(part, file.bytes.data(), file.bytes.size());
            curl_mime_filename(part, file.filename.c_str());
            if (file.content_type && !file.content_type->empty()
                && curl_mime_type(part, file.content_type->c_str()) != CURLE_OK)
                return refuse("not a media type: " + *file.content_type);
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        if (r.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else if (r.body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body->data());
    }
    return transfer;
}

} // namespace

// Ends the transfer when the awaiting task goes away before it finished.
struct HttpTransferGuard
{
    std::shared_ptr<CurlHttpClient::Driver> driver;
    std::shared_ptr<HttpTransfer> transfer;
    ~HttpTransferGuard()
    {
        if (driver && transfer)
            driver->cancel(transfer);
    }
};

struct HttpStream::Shared
{
    std::weak_ptr<CurlHttpClient::Driver> driver;
    std::shared_ptr<HttpTransfer> transfer;
    Channel<Result<std::string>>::Receiver chunks;
    CancelRegistration registration;

    ~Shared()
    {
        if (!transfer)
            return;
        if (auto d = driver.lock())
            d->cancel(transfer);
    }
};

HttpStream::HttpStream(int status, HttpHeaders headers, std::shared_ptr<Shared> shared)
    : status_(status)
    , headers_(std::move(headers))
    , shared_(std::move(shared))
{}

HttpStream HttpStream::from_channel(int status, HttpHeaders headers,
                                    Channel<Result<std::string>>::Receiver chunks)
{
    auto shared = std::make_shared<Shared>(std::weak_ptr<CurlHttpClient::Driver>(), nullptr,
                                           std::move(chunks), CancelRegistration());
    return HttpStream(status, std::move(headers), std::move(shared));
}

HttpStream::HttpStream(HttpStream &&) noexcept = default;
HttpStream &HttpStream::operator=(HttpStream &&) noexcept = default;
HttpStream::~HttpStream() = default;

Task<Result<std::optional<std::string>>> HttpStream::next()
{
    auto shared = shared_;
    auto item = co_await shared->chunks.receive();
    if (!item)
        co_return std::optional<std::string>();
    if (!*item)
        co_return fail(item->error());
    co_return std::optional<std::string>(std::move(**item));
}

CurlHttpClient::CurlHttpClient(HttpClientOptions options)
{
    http_global_init();
    driver_ = std::make_shared<Driver>(std::move(options));
    driver_->thread = std::thread([driver = driver_.get()] { driver->run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    driver_->stop();
}

std::size_t CurlHttpClient::active_transfers() const
{
    return driver_->active_count.load();
}

Task<Result<HttpResponse>> CurlHttpClient::send(HttpRequest request, CancelToken cancel)
{
    auto driver = driver_;
    auto built = http_build(driver->options, std::move(request), false);
    if (!built)
        co_return fail(built.error());
    auto transfer = std::move(*built);
    auto channel = OneShot<Result<HttpResponse>>::make();
    transfer->done.emplace(std::move(channel.first));
    HttpTransferGuard guard{driver, transfer};
    std::function<void()> on_cancel = [driver, transfer] { driver->cancel(transfer); };
    auto registration = cancel.on_cancel(std::move(on_cancel));
    driver->submit(transfer);
    auto outcome = co_await channel.second.receive();
    if (!outcome)
        co_return fail(http_error(HttpFailure::Cancelled, "cancelled"));
    co_return std::move(*outcome);
}

Task<Result<HttpStream>> CurlHttpClient::open_stream(HttpRequest request, CancelToken cancel)
{
    auto driver = driver_;
    auto built = http_build(driver->options, std::move(request), true);
    if (!built)
        co_return fail(built.error());
    auto transfer = std::move(*built);
    auto head_channel = OneShot<Result<HttpHead>>::make();
    auto chunk_channel = Channel<Result<std::string>>::make();
    transfer->head.emplace(std::move(head_channel.first));
    transfer->chunks.emplace(std::move(chunk_channel.first));
    HttpTransferGuard guard{driver, transfer};
    std::function<void()> on_cancel = [driver, transfer] { driver->cancel(transfer); };
    auto registration = cancel.on_cancel(std::move(on_cancel));
    driver->submit(transfer);
    auto head = co_await head_channel.second.receive();
    if (!head)
        co_return fail(http_error(HttpFailure::Cancelled, "cancelled"));
    if (!*head)
        co_return fail(head->error());
    auto shared = std::make_shared<HttpStream::Shared>(std::weak_ptr<Driver>(driver), transfer,
                                                       std::move(chunk_channel.second),
                                                       std::move(registration));
    guard.transfer.reset(); // the stream owns the transfer now
    HttpHead value = std::move(**head);
    co_return HttpStream(value.status, std::move(value.headers), std::move(shared));
}

void FakeHttpTransport::on_send(SendHandler handler)
{
    std::lock_guard lock(mutex_);
    send_ = std::move(handler);
}

void FakeHttpTransport::on_stream(StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    stream_ = std::move(handler);
}

std::vector<HttpRequest> FakeHttpTransport::requests() const
{
    std::lock_guard lock(mutex_);
    return seen_;
}

Task<Result<HttpResponse>> FakeHttpTransport::send(HttpRequest request, CancelToken)
{
    SendHandler handler;
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(request);
        handler = send_;
    }
    if (!handler)
        co_return fail(http_error(HttpFailure::Cancelled, "no answer scripted"));
    co_return handler(request);
}

Task<Result<HttpStream>> FakeHttpTransport::open_stream(HttpRequest request, CancelToken)
{
    StreamHandler handler;
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(request);
        handler = stream_;
    }
    if (!handler)
        co_return fail(http_error(HttpFailure::Cancelled, "no stream scripted"));
    co_return handler(request);
}

} // namespace velto::base
