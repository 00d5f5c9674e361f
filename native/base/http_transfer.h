// What the HTTP client's files share: the checked header lines of a client, the pooled easy
// handles, one transfer's state, one watched socket, and the request checks and building
// (http_request.cpp) that the driver of transfers (http_client.cpp) calls.
#pragma once

#include "base/http_client.h"

#include <curl/curl.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velto::base {

using SteadyClock = std::chrono::steady_clock;

void http_global_init();
Error http_error(HttpFailure failure, std::string message);
// A failure that came after the request went out (http_request_went).
Error http_error_after_request(HttpFailure failure, std::string message);
// Whether the text is an HTTP token (a header name), and a header value that can be sent.
bool http_is_token(std::string_view text);
bool http_is_header_value(std::string_view text);
// Header names compared as HTTP compares them: ASCII case folded.
bool http_has_header(const HttpHeaders &headers, std::string_view name);
std::string http_lower(std::string_view text);
// The host part of a URL as libcurl reads it; the URL itself when it does not read.
std::string http_host_of(const std::string &url);
// libcurl's write callbacks of a transfer's body and header lines.
std::size_t http_write_body(char *data, std::size_t size, std::size_t count, void *user);
std::size_t http_write_header(char *data, std::size_t size, std::size_t count, void *user);
// libcurl's call before each time it sends the request (again, after a reused connection died
// before any answer byte): refuses a send past the transfer's allowance.
int http_before_send(void *user, char *remote_ip, char *local_ip, int remote_port, int local_port);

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
    // Times libcurl may still send the request: once for a write, twice for a read. Set when it
    // asked to send once more past that, which ended the transfer.
    int sends_left = 1;
    bool resend_refused = false;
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
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 0L);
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

// `easy` is a configured handle the transfer takes over (a null one: none could be made).
Result<std::shared_ptr<HttpTransfer>> http_build(const HttpClientOptions &options,
                                                 const HttpClientLines &lines, HttpEasy easy,
                                                 HttpRequest request, bool streaming);

} // namespace velto::base
