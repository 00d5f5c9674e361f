// The HTTP client over libcurl's multi socket interface: the driver that runs a client's transfers
// on the executor's reactor, the client's sends and streams over it, and a stream's reads.
#include "base/http_client.h"

#include "base/http_transfer.h"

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
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &http_before_send);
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
        // Once the status line is in, running out of memory is libcurl refusing a header line
        // past its own cap (100 KiB) or headers past its total.
        if (code == CURLE_OUT_OF_MEMORY && transfer.status != 0)
            return http_error(HttpFailure::TooLarge,
                              "cannot read the answer of " + transfer.request.url
                                  + ": its headers are too large: " + detail);
        // An earlier send of this request went before the connection died: the service may
        // have acted on it.
        if (transfer.resend_refused)
            return http_error_after_request(
                HttpFailure::Receive,
                prefix
                    + "the connection closed before any answer, and the request is not sent again");
        // Bytes of the request already handed to the connection: from then on the service may
        // have acted on it, whatever became of its answer.
        long sent = 0;
        curl_easy_getinfo(transfer.easy.curl, CURLINFO_REQUEST_SIZE, &sent);
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT: {
            // A connection kept from an earlier request has no connect time of its own: what
            // was sent tells a request that went from one that never reached the service.
            if (sent > 0)
                return http_error_after_request(HttpFailure::Timeout, prefix + "request timed out");
            curl_off_t connected = 0;
            curl_easy_getinfo(transfer.easy.curl, CURLINFO_CONNECT_TIME_T, &connected);
            return http_error(HttpFailure::Timeout,
                              prefix
                                  + (connected == 0 ? "connect timed out" : "request timed out"));
        }
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return http_error(HttpFailure::Build, prefix + detail);
        case CURLE_PEER_FAILED_VERIFICATION:
            return http_error(HttpFailure::Certificate, "cannot trust the certificate of "
                                                            + http_host_of(transfer.request.url)
                                                            + ": " + detail);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return http_error(HttpFailure::Connect, prefix + detail);
        case CURLE_SEND_ERROR:
            return sent > 0 ? http_error_after_request(HttpFailure::Send, prefix + detail)
                            : http_error(HttpFailure::Send, prefix + detail);
        default:
            return sent > 0 ? http_error_after_request(HttpFailure::Receive, prefix + detail)
                            : http_error(HttpFailure::Receive, prefix + detail);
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

} // namespace velto::base
