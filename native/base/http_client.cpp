#include "base/http_client.h"

#include <curl/curl.h>

#include <boost/asio/defer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <sys/socket.h>
#include <unistd.h>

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

// The characters of an HTTP token, looked up rather than searched for: every header name of
// every request passes here.
constexpr std::array<bool, 256> kHttpTokenChars = [] {
    std::array<bool, 256> table{};
    for (int c = 33; c < 127; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("\"(),/:;<=>?@[\\]{}"))
        table[static_cast<unsigned char>(c)] = false;
    return table;
}();

bool http_is_token(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return kHttpTokenChars[static_cast<unsigned char>(c)];
    });
}

bool http_is_header_value(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 32 && u != '\t') || u == 127;
    });
}

char http_ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool http_same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return http_ascii_lower(x) == http_ascii_lower(y);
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
        c = http_ascii_lower(c);
    return out;
}

std::size_t http_write_body(char *data, std::size_t size, std::size_t count, void *user);
std::size_t http_write_header(char *data, std::size_t size, std::size_t count, void *user);

} // namespace

// The header lines a client adds to its requests, checked once: the default headers that can be
// sent (others are dropped), the user agent, and whether the defaults name an Accept.
struct HttpClientLines
{
    explicit HttpClientLines(const HttpClientOptions &options)
    {
        for (const auto &[name, value] : options.default_headers) {
            if (http_is_token(name) && http_is_header_value(value)) {
                defaults.emplace_back(name, value);
                fixed_size += name.size() + value.size() + 3;
            }
        }
        if (!options.user_agent.empty()
            && !http_has_header(options.default_headers, "user-agent")) {
            user_agent = options.user_agent;
            user_agent_valid = http_is_header_value(options.user_agent);
            fixed_size += options.user_agent.size() + 13;
        }
        defaults_accept = http_has_header(options.default_headers, "accept");
    }

    HttpHeaders defaults;
    std::optional<std::string> user_agent;
    bool user_agent_valid = true; // else a request that would carry it is refused
    bool defaults_accept = false;
    std::size_t fixed_size = 16; // bytes of these lines, and of "Accept:" and "Expect:"
};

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

// A pooled easy handle. It keeps what every request of its client shares (protocols, TLS
// checks, time-outs, callbacks, ...), set once when it is made; each request sets only what is
// its own and clears that when it ends.
struct HttpEasy
{
    CURL *curl = nullptr;
    bool anchors = false; // the client's trust anchors are copied into the handle
};

// One transfer. Created by the awaiting task, then touched only under its driver's mutex; the
// senders inside are thread-safe.
struct HttpTransfer
{
    HttpEasy easy;
    // The request's header lines in one block, and libcurl's list nodes over them: two
    // allocations instead of two a line. libcurl only reads the list.
    std::string header_text;
    std::vector<curl_slist> header_nodes;
    curl_mime *mime = nullptr;
    HttpRequest request;
    bool custom_method = false; // CURLOPT_CUSTOMREQUEST is set on `easy`
    bool streaming = false;
    bool added = false;
    std::atomic<bool> finished{false}; // written under the driver's mutex, read by cancellers
    std::optional<std::chrono::milliseconds> idle_timeout;
    std::unique_ptr<boost::asio::steady_timer> idle_timer;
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
    // A stream's chunks the reader has not taken yet, and at most how many; `paused` is set
    // by the write callback (under the driver's mutex) when it asks libcurl to pause, and read
    // by the reader without it.
    std::size_t stream_cap = 0;
    std::atomic<std::size_t> queued{0};
    std::atomic<bool> paused{false};
    char error_buffer[CURL_ERROR_SIZE] = {};

    ~HttpTransfer()
    {
        // The form first: freeing it unbinds it from the handle.
        if (mime != nullptr)
            curl_mime_free(mime);
        if (easy.curl != nullptr)
            curl_easy_cleanup(easy.curl);
    }

    // Clears from the handle what this request set on it (method, body, form, headers, its
    // pointers into this transfer), so the handle can serve another request as if new, and
    // gives the handle up.
    HttpEasy release_easy()
    {
        CURL *curl = easy.curl;
        // Freeing the form unbinds it from the handle.
        if (mime != nullptr) {
            curl_mime_free(mime);
            mime = nullptr;
        }
        if (request.body) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        }
        if (custom_method)
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
        // Last: clearing a body or form makes the handle a POST again. Also ends a HEAD's NOBODY.
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
        return std::exchange(easy, HttpEasy{});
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

// One socket that libcurl asked to watch. libcurl owns the socket: the descriptor is released,
// never closed, when libcurl lets go of it. A connection's socket stays registered with the
// reactor while it waits in libcurl's pool, so a reused connection costs no registration; its
// watch is dropped when libcurl closes the socket.
struct HttpWatch
{
    HttpWatch(const Executor &executor, curl_socket_t fd)
        : descriptor(executor)
    {
        boost::system::error_code error;
        descriptor.assign(fd, error);
    }
    ~HttpWatch() { forget(); }
    void forget()
    {
        removed = true;
        if (descriptor.is_open())
            (void)descriptor.release();
    }

    boost::asio::posix::stream_descriptor descriptor;
    int what = 0;
    bool reading = false;
    bool writing = false;
    bool removed = false;
};

// Runs every transfer of a client with libcurl's socket interface: the sockets and libcurl's
// timer are waited on by the executor's reactor, and every call into libcurl is made under
// `mutex` on whichever thread gets there (a submitting task, a cancelling one, or the executor
// reporting a ready socket). Completions go to the awaiting task's own executor: on the
// runtime's executor a request takes no hop to another thread, and the task of an answer read
// by a socket handler goes on inside that handler, so its next request is sent before the
// thread waits again.
struct CurlHttpClient::Driver : std::enable_shared_from_this<CurlHttpClient::Driver>
{
    explicit Driver(HttpClientOptions opts)
        : options(std::move(opts))
        , lines(options)
    {
        if (options.executor) {
            executor = *options.executor;
        } else {
            own_context.emplace(1);
            own_work.emplace(own_context->get_executor());
            executor = own_context->get_executor();
        }
        timer = std::make_unique<boost::asio::steady_timer>(executor);
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Driver::on_socket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Driver::on_timer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }

    void start()
    {
        if (own_context)
            thread = std::thread([context = &*own_context] { context->run(); });
    }

    HttpClientOptions options;
    HttpClientLines lines;
    // Without a given executor, the client runs one of its own on its own thread.
    std::optional<boost::asio::io_context> own_context;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>
        own_work;
    std::thread thread;
    Executor executor;

    std::mutex mutex; // guards every member below and every call into `multi`
    CURLM *multi = nullptr;
    bool stopping = false;
    // libcurl's one timer. `deadline` is when libcurl wants to be called back; the reactor's
    // timer is re-armed only when that comes earlier than where it is armed, and fires early
    // otherwise (then re-armed for the deadline): each re-arm is a system call, and libcurl
    // moves its deadline several times per transfer. A deadline of "now" is a kick instead.
    std::unique_ptr<boost::asio::steady_timer> timer;
    std::optional<SteadyClock::time_point> deadline;
    std::optional<SteadyClock::time_point> armed_at; // when the pending wait of `timer` fires
    std::uint64_t timer_generation = 0;              // tells a stale wait from the pending one
    bool kick_wanted = false;                        // libcurl asked to be called back at once
    bool kick_queued = false;                        // a kick is queued on the executor
    std::unordered_map<curl_socket_t, std::shared_ptr<HttpWatch>> watches;
    // Connection sockets opened through the client, until libcurl closes them through it.
    std::unordered_set<curl_socket_t> connections;
    std::unordered_map<CURL *, std::shared_ptr<HttpTransfer>> active;
    std::atomic<std::size_t> active_count{0};
    // Whole answers of ended transfers, handed to their tasks once `mutex` is released: a task
    // resumed at once may send its next request, which takes `mutex` again.
    using Answer = std::pair<OneShot<Result<HttpResponse>>::Sender, Result<HttpResponse>>;
    std::vector<Answer> answers;
    // Easy handles of ended transfers, cleared of their requests, for the next ones: making and
    // freeing a handle per request, or resetting and configuring it again, costs more than the
    // rest of a request's own work on a reused connection.
    std::vector<HttpEasy> spare_easy;
    static constexpr std::size_t kSpareEasyMax = 8;

    // A configured easy handle, reused when one is spare; a null one when none could be made.
    HttpEasy take_easy()
    {
        {
            std::lock_guard lock(mutex);
            if (!spare_easy.empty()) {
                HttpEasy easy = spare_easy.back();
                spare_easy.pop_back();
                return easy;
            }
        }
        return make_easy();
    }

    // A new handle with what every request of the client shares.
    HttpEasy make_easy()
    {
        CURL *curl = curl_easy_init();
        if (curl == nullptr)
            return {};
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connect_timeout.count()));
        if (options.total_timeout)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(options.total_timeout->count()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &http_write_body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &http_write_header);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Driver::on_open_socket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Driver::on_close_socket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        return HttpEasy{curl, false};
    }

    // How the tasks whose answers a call hands over resume: queued on their executor (posted
    // from a task's own call, deferred from a call that returns to its handler at once), or
    // at once on this thread from an I/O or timer handler.
    enum class Resume { Post, Defer, Inline };

    // Takes the answers staged under `mutex`; call with `mutex` held.
    [[nodiscard]] std::vector<Answer> take_answers()
    {
        std::vector<Answer> out;
        out.swap(answers);
        return out;
    }

    // Outside `mutex`: gives each task its answer.
    static void hand_over(std::vector<Answer> ready, Resume resume)
    {
        if (ready.empty())
            return;
        std::optional<ResumeHere> deferred;
        std::optional<ResumeInline> at_once;
        if (resume == Resume::Defer)
            deferred.emplace();
        else if (resume == Resume::Inline)
            at_once.emplace();
        for (auto &[sender, outcome] : ready)
            sender.send(std::move(outcome));
    }

    void submit(const std::shared_ptr<HttpTransfer> &transfer)
    {
        std::vector<Answer> ready;
        {
            std::lock_guard lock(mutex);
            submit_locked(transfer);
            ready = take_answers();
        }
        hand_over(std::move(ready), Resume::Defer);
    }

    void submit_locked(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (transfer->finished)
            return; // cancelled before it was submitted
        if (stopping) {
            finish(*transfer,
                   http_error(HttpFailure::Cancelled, "cancelled: the HTTP client is closed"));
            return;
        }
        transfer->last_activity = SteadyClock::now();
        if (curl_multi_add_handle(multi, transfer->easy.curl) != CURLM_OK) {
            finish(*transfer, http_error(HttpFailure::Build, "cannot start the transfer"));
            settle();
            return;
        }
        transfer->added = true;
        active.emplace(transfer->easy.curl, transfer);
        active_count = active.size();
        if (transfer->idle_timeout) {
            transfer->idle_timer = std::make_unique<boost::asio::steady_timer>(executor);
            watch_idle(transfer);
        }
        // libcurl asks for a kick to start the transfer: given here, on the submitting thread,
        // the request goes out now instead of after a trip through the reactor.
        if (kick_wanted) {
            kick_wanted = false;
            act(CURL_SOCKET_TIMEOUT, 0);
        }
    }

    void cancel(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (transfer->finished.load())
            return;
        std::vector<Answer> ready;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            finish(*transfer, http_error(HttpFailure::Cancelled, "cancelled"));
            settle();
            ready = take_answers();
        }
        hand_over(std::move(ready), Resume::Post);
    }

    // A stream's reader took a chunk: lets a transfer paused for a full buffer go on.
    void resume(const std::shared_ptr<HttpTransfer> &transfer)
    {
        std::vector<Answer> ready;
        {
            std::lock_guard lock(mutex);
            resume_locked(transfer);
            ready = take_answers();
        }
        hand_over(std::move(ready), Resume::Defer);
    }

    void resume_locked(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (stopping || transfer->finished || !transfer->added || !transfer->paused)
            return;
        transfer->paused = false;
        // The wait for the reader is not the service's silence.
        transfer->last_activity = SteadyClock::now();
        // Hands the held-back bytes to the write callback at once, which may pause again.
        if (curl_easy_pause(transfer->easy.curl, CURLPAUSE_CONT) != CURLE_OK) {
            finish(*transfer, http_error(HttpFailure::Receive,
                                         "cannot read the answer of " + transfer->request.url
                                             + ": cannot resume the transfer"));
        }
        settle();
    }

    void stop()
    {
        std::vector<Answer> ready;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            stopping = true;
            std::vector<std::shared_ptr<HttpTransfer>> left;
            for (auto &[easy, transfer] : active)
                left.push_back(transfer);
            for (auto &transfer : left)
                finish(*transfer,
                       http_error(HttpFailure::Cancelled, "cancelled: the HTTP client is closed"));
            active.clear();
            for (const HttpEasy &easy : spare_easy)
                curl_easy_cleanup(easy.curl);
            spare_easy.clear();
            curl_multi_cleanup(multi);
            multi = nullptr;
            for (auto &[fd, watch] : watches)
                watch->forget();
            watches.clear();
            // No reactor object outlives the stop: a given executor may go away after it.
            timer.reset();
            ready = take_answers();
        }
        hand_over(std::move(ready), Resume::Post);
        if (own_context) {
            own_work.reset();
            own_context->stop();
            if (thread.joinable())
                thread.join();
        }
    }

    // Ends a transfer: detaches it from the multi handle (which closes an unfinished
    // connection) and hands its outcome to the awaiting side. Under `mutex`.
    void finish(HttpTransfer &transfer, std::optional<Error> error)
    {
        if (transfer.finished)
            return;
        transfer.finished = true;
        transfer.idle_timer.reset();
        std::shared_ptr<HttpTransfer> keep;
        if (transfer.added) {
            curl_multi_remove_handle(multi, transfer.easy.curl);
            transfer.added = false;
            if (auto it = active.find(transfer.easy.curl); it != active.end()) {
                keep = std::move(it->second);
                active.erase(it);
            }
            active_count = active.size();
        }
        // Only the handle of a transfer libcurl ended itself is kept: one cut short (cancelled,
        // timed out, too large, paused) may still hold bytes or state of its request.
        if (transfer.easy.curl != nullptr) {
            if (!error && !stopping && spare_easy.size() < kSpareEasyMax)
                spare_easy.push_back(transfer.release_easy());
            else
                curl_easy_cleanup(std::exchange(transfer.easy, HttpEasy{}).curl);
        }
        if (!transfer.streaming) {
            if (transfer.done) {
                if (error)
                    answers.emplace_back(std::move(*transfer.done), fail(*error));
                else
                    answers.emplace_back(std::move(*transfer.done),
                                         HttpResponse{transfer.status, std::move(transfer.headers),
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
            curl_easy_getinfo(transfer.easy.curl, CURLINFO_CONNECT_TIME_T, &connected);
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

    // Under `mutex`, after a call into libcurl: queues the kick it asked for. Deferred, so on an
    // executor thread it runs next on the same thread rather than waking another.
    void settle()
    {
        if (!kick_wanted || kick_queued || stopping)
            return;
        kick_wanted = false;
        kick_queued = true;
        boost::asio::defer(executor, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self)
                return;
            std::vector<Answer> ready;
            {
                std::lock_guard lock(self->mutex);
                self->kick_queued = false;
                if (!self->stopping)
                    self->act(CURL_SOCKET_TIMEOUT, 0);
                ready = self->take_answers();
            }
            hand_over(std::move(ready), Resume::Inline);
        });
    }

    // Under `mutex`: arms the reactor's timer for `when`, replacing a pending wait.
    void arm_timer(SteadyClock::time_point when)
    {
        armed_at = when;
        const std::uint64_t generation = ++timer_generation;
        timer->expires_at(when);
        timer->async_wait([weak = weak_from_this(), generation](boost::system::error_code error) {
            if (error)
                return;
            auto self = weak.lock();
            if (!self)
                return;
            std::vector<Answer> ready;
            {
                std::lock_guard lock(self->mutex);
                self->on_deadline(generation);
                ready = self->take_answers();
            }
            hand_over(std::move(ready), Resume::Inline);
        });
    }

    // Under `mutex`: the reactor's timer fired for the wait `generation` armed.
    void on_deadline(std::uint64_t generation)
    {
        if (stopping || generation != timer_generation)
            return; // a later arm replaced this wait
        armed_at.reset();
        if (!deadline)
            return; // libcurl no longer wants a call
        if (*deadline > SteadyClock::now()) {
            arm_timer(*deadline);
            return;
        }
        deadline.reset();
        act(CURL_SOCKET_TIMEOUT, 0);
    }

    // Under `mutex`: lets libcurl act on a socket (or its timer) and ends what finished. Whole
    // answers wait in `answers` for the caller to hand over; the readers of streams woken here
    // resume on this thread when it runs theirs, once the handler ends.
    void act(curl_socket_t fd, int events)
    {
        const ResumeHere continuation;
        int running = 0;
        curl_multi_socket_action(multi, fd, events, &running);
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
        settle();
    }

    // Under `mutex`: waits for what libcurl wants of the socket, once per direction.
    void arm(curl_socket_t fd, const std::shared_ptr<HttpWatch> &watch)
    {
        if (watch->removed || !watch->descriptor.is_open())
            return;
        using Wait = boost::asio::posix::descriptor_base::wait_type;
        const auto wait_for = [&](Wait wait, bool HttpWatch::*busy, int select) {
            (*watch).*busy = true;
            watch->descriptor.async_wait(wait, [weak = weak_from_this(), watch, fd, busy,
                                                select](boost::system::error_code error) {
                auto self = weak.lock();
                if (!self)
                    return;
                std::vector<Answer> ready;
                {
                    std::lock_guard lock(self->mutex);
                    (*watch).*busy = false;
                    if (self->stopping || watch->removed)
                        return;
                    if (error == boost::asio::error::operation_aborted)
                        return;
                    // A pooled connection's socket that libcurl is not watching now: the event
                    // is left to libcurl's own check of the connection before it reuses it.
                    const int wanted = select == CURL_CSELECT_IN ? CURL_POLL_IN : CURL_POLL_OUT;
                    if ((watch->what & wanted) == 0)
                        return;
                    self->act(fd, error ? CURL_CSELECT_ERR : select);
                    self->arm(fd, watch);
                    ready = self->take_answers();
                }
                // The answer's task goes on here and may send its next request at once.
                hand_over(std::move(ready), Resume::Inline);
            });
        };
        if ((watch->what & CURL_POLL_IN) != 0 && !watch->reading)
            wait_for(Wait::wait_read, &HttpWatch::reading, CURL_CSELECT_IN);
        if ((watch->what & CURL_POLL_OUT) != 0 && !watch->writing)
            wait_for(Wait::wait_write, &HttpWatch::writing, CURL_CSELECT_OUT);
    }

    // libcurl's socket callback, called inside a libcurl call, so under `mutex`.
    static int on_socket(CURL *, curl_socket_t fd, int what, void *user, void *)
    {
        auto &self = *static_cast<Driver *>(user);
        if (what == CURL_POLL_REMOVE) {
            auto it = self.watches.find(fd);
            if (it == self.watches.end())
                return 0;
            if (self.connections.count(fd) != 0) {
                it->second->what = 0; // kept until the socket is closed
                return 0;
            }
            // Not ours to track: released now, since the same number may come back for a new
            // socket at once.
            it->second->forget();
            self.watches.erase(it);
            return 0;
        }
        auto &watch = self.watches[fd];
        if (!watch)
            watch = std::make_shared<HttpWatch>(self.executor, fd);
        watch->what = what;
        self.arm(fd, watch);
        return 0;
    }

    // libcurl's socket opening and closing callbacks, called inside libcurl calls, so under
    // `mutex`: they tell the client when a connection's socket number is given back.
    static curl_socket_t on_open_socket(void *user, curlsocktype, curl_sockaddr *address)
    {
        auto &self = *static_cast<Driver *>(user);
        const curl_socket_t fd
            = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd != CURL_SOCKET_BAD)
            self.connections.insert(fd);
        return fd;
    }

    static int on_close_socket(void *user, curl_socket_t fd)
    {
        auto &self = *static_cast<Driver *>(user);
        self.connections.erase(fd);
        if (auto it = self.watches.find(fd); it != self.watches.end()) {
            it->second->forget();
            self.watches.erase(it);
        }
        return ::close(fd);
    }

    // libcurl's timer callback, called inside a libcurl call, so under `mutex`.
    static int on_timer(CURLM *, long timeout_ms, void *user)
    {
        auto &self = *static_cast<Driver *>(user);
        if (!self.timer)
            return 0;
        if (timeout_ms < 0) {
            // A pending wait is left to fire and find nothing to do.
            self.deadline.reset();
            self.kick_wanted = false;
            return 0;
        }
        if (timeout_ms == 0) {
            // libcurl must not be called back from inside its own call: the caller kicks.
            self.deadline.reset();
            self.kick_wanted = true;
            return 0;
        }
        self.kick_wanted = false;
        self.deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
        if (!self.armed_at || *self.deadline < *self.armed_at)
            self.arm_timer(*self.deadline);
        return 0;
    }

    // Under `mutex`: ends the transfer when no bytes came for its idle time-out.
    void watch_idle(const std::shared_ptr<HttpTransfer> &transfer)
    {
        transfer->idle_timer->expires_at(transfer->last_activity + *transfer->idle_timeout);
        transfer->idle_timer->async_wait([weak = weak_from_this(), held = std::weak_ptr(transfer)](
                                             boost::system::error_code error) {
            if (error)
                return;
            auto self = weak.lock();
            auto transfer = held.lock();
            if (!self || !transfer)
                return;
            std::vector<Answer> ready;
            {
                std::lock_guard lock(self->mutex);
                self->on_idle(transfer);
                ready = self->take_answers();
            }
            hand_over(std::move(ready), Resume::Inline);
        });
    }

    // Under `mutex`: the idle timer of `transfer` fired.
    void on_idle(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (stopping || transfer->finished || !transfer->idle_timer)
            return;
        if (transfer->paused) {
            // Waiting for the reader: the service is not silent.
            transfer->last_activity = SteadyClock::now();
            watch_idle(transfer);
            return;
        }
        if (SteadyClock::now() < transfer->last_activity + *transfer->idle_timeout) {
            watch_idle(transfer);
            return;
        }
        const ResumeHere continuation;
        finish(*transfer,
               http_error(HttpFailure::Idle,
                          "cannot reach " + transfer->request.url + ": no data for "
                              + std::to_string(transfer->idle_timeout->count()) + " ms"));
        settle();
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
    if (!transfer.chunks || transfer.chunks->is_closed())
        return 0; // the stream was dropped: abort
    // Marked before the count is read: a reader taking a chunk meanwhile either is seen in the
    // count or sees the mark and resumes the transfer.
    transfer.paused = true;
    if (transfer.queued.load() >= transfer.stream_cap)
        return CURL_WRITEFUNC_PAUSE; // libcurl keeps these bytes and stops reading the socket
    transfer.paused = false;
    transfer.queued.fetch_add(1);
    if (!transfer.chunks->try_send(std::string(data, length)))
        return 0;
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
    // Room for a usual answer's headers at once, not grown line by line.
    if (transfer.headers.capacity() == 0)
        transfer.headers.reserve(16);
    transfer.headers.emplace_back(http_lower(line.substr(0, colon)), to_valid_utf8(value));
    return length;
}

// Appends one header line as libcurl reads it, ended by a NUL.
void http_add_line(std::string &text, std::string_view name, std::string_view value)
{
    text.append(name);
    // "Name;" sends the header with an empty value ("Name:" would remove it).
    if (value.empty()) {
        text.push_back(';');
    } else {
        text.append(": ");
        text.append(value);
    }
    text.push_back('\0');
}

// `easy` is a configured handle the transfer takes over (a null one: none could be made).
Result<std::shared_ptr<HttpTransfer>> http_build(const HttpClientOptions &options,
                                                 const HttpClientLines &lines, HttpEasy easy,
                                                 HttpRequest request, bool streaming)
{
    http_global_init();
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->easy = easy;
    transfer->streaming = streaming;
    transfer->idle_timeout = options.idle_timeout;
    transfer->max_body_bytes = streaming ? std::nullopt : options.max_body_bytes;
    transfer->stream_cap = std::max<std::size_t>(options.stream_buffer_chunks, 1);
    transfer->request = std::move(request);
    const HttpRequest &r = transfer->request;
    auto refuse = [&](const std::string &message) {
        return fail(http_error(HttpFailure::Build,
                               "cannot build the request to " + r.url + ": " + message));
    };
    CURL *curl = easy.curl;
    if (curl == nullptr)
        return refuse("out of memory");
    if (!http_is_token(r.method))
        return refuse("not an HTTP method: " + r.method);

    std::string &text = transfer->header_text;
    std::size_t size = lines.fixed_size;
    for (const auto &[name, value] : r.headers)
        size += name.size() + value.size() + 3;
    text.reserve(size);
    for (const auto &[name, value] : r.headers) {
        if (!http_is_token(name))
            return refuse("not a header name: " + name);
        if (!http_is_header_value(value))
            return refuse("not a header value for " + http_lower(name));
        http_add_line(text, name, value);
    }
    for (const auto &[name, value] : lines.defaults) {
        if (!http_has_header(r.headers, name))
            http_add_line(text, name, value);
    }
    if (lines.user_agent && !http_has_header(r.headers, "user-agent")) {
        if (!lines.user_agent_valid)
            return refuse("not a header value for user-agent");
        http_add_line(text, "User-Agent", *lines.user_agent);
    }
    // curl's own defaults that the request did not ask for.
    if (!lines.defaults_accept && !http_has_header(r.headers, "accept"))
        text.append("Accept:\0", 8);
    if (!http_has_header(r.headers, "expect"))
        text.append("Expect:\0", 8);
    // The nodes over the lines, now that the text no longer moves.
    const auto count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    transfer->header_nodes.resize(count);
    char *line = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        transfer->header_nodes[i].data = line;
        transfer->header_nodes[i].next = i + 1 < count ? &transfer->header_nodes[i + 1] : nullptr;
        line += std::strlen(line) + 1;
    }

    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    // The anchors are copied into a handle once, when it first sends where TLS reads them.
    if (options.ca_pem && !easy.anchors && r.url.size() >= 8
        && http_same_name(std::string_view(r.url).substr(0, 8), "https://")) {
        curl_blob blob{const_cast<char *>(options.ca_pem->data()), options.ca_pem->size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        transfer->easy.anchors = true;
    }
    // Streams are not capped: 0 lifts a send's cap from the handle.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(transfer->max_body_bytes.value_or(0)));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER,
                     transfer->header_nodes.empty() ? nullptr : transfer->header_nodes.data());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer->error_buffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, transfer.get());

    // libcurl sends GET, or POST with a body or a form, by itself; any other method is named.
    const std::string_view own_method = r.multipart || r.body ? "POST" : "GET";
    if (r.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (r.method != own_method) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        transfer->custom_method = true;
    }
    if (r.multipart) {
        curl_mime *mime = curl_mime_init(curl);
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
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        // A form ends a HEAD's NOBODY: the method is named, as given.
        if (r.method != "POST" && !transfer->custom_method) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            transfer->custom_method = true;
        }
    } else if (r.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body->data());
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
    if (const auto &transfer = shared->transfer) {
        transfer->queued.fetch_sub(1);
        if (transfer->paused.load())
            if (auto driver = shared->driver.lock())
                driver->resume(transfer);
    }
    co_return std::optional<std::string>(std::move(**item));
}

CurlHttpClient::CurlHttpClient(HttpClientOptions options)
{
    http_global_init();
    driver_ = std::make_shared<Driver>(std::move(options));
    driver_->start();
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
    auto built = http_build(driver->options, driver->lines, driver->take_easy(), std::move(request),
                            false);
    if (!built)
        co_return fail(built.error());
    auto transfer = std::move(*built);
    auto channel = OneShot<Result<HttpResponse>>::make();
    transfer->done.emplace(std::move(channel.first));
    HttpTransferGuard guard{driver, transfer};
    CancelRegistration registration;
    if (cancel.can_be_cancelled()) {
        std::function<void()> on_cancel = [driver, transfer] { driver->cancel(transfer); };
        registration = cancel.on_cancel(std::move(on_cancel));
    }
    driver->submit(transfer);
    auto outcome = co_await channel.second.receive();
    if (!outcome)
        co_return fail(http_error(HttpFailure::Cancelled, "cancelled"));
    co_return std::move(*outcome);
}

Task<Result<HttpStream>> CurlHttpClient::open_stream(HttpRequest request, CancelToken cancel)
{
    auto driver = driver_;
    auto built
        = http_build(driver->options, driver->lines, driver->take_easy(), std::move(request), true);
    if (!built)
        co_return fail(built.error());
    auto transfer = std::move(*built);
    auto head_channel = OneShot<Result<HttpHead>>::make();
    // One place past the chunks' cap, so the failure that ends the body always fits.
    auto chunk_channel = Channel<Result<std::string>>::make(transfer->stream_cap + 1);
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
