/*
 * Turns the core's service calls into HTTP requests, and their answers into bytes or CoreError
 * values. A request is built in http_request_of, which has url_of confine it to the service's
 * origin before credential headers are added, and then goes to one of two transports: one for
 * bounded answers, one for long-lived event streams. The token and the staff credential sit behind
 * separate mutexes and are read when a request is built, so a replacement affects later requests
 * only. Stream bytes pass through EventStreamParser to the caller's handlers. Failures are mapped
 * by net_error_from_response and net_error_from_transport.
 */
#include "velto-core/net/net_client.h"

#include <boost/json.hpp>
#include <curl/curl.h>
#include "velto-core/rfc3339.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>

// GCC 12 at -O2 takes Asio's own coroutine frame allocator and its sized delete for a
// mismatched pair (a false positive); the frames are allocated and freed by Asio alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace velto::native {

namespace {

// Ties a libcurl URL handle to its scope, so the many early returns in url_of release it.
struct CurlUrlFree {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

// Copies one part of a parsed URL, because libcurl allocates the text and it must go back through
// curl_free. A part the URL does not have comes back as none, which lets url_of compare absent
// parts as equal.
std::optional<std::string> url_part(CURLU *url, CURLUPart part, unsigned flags = 0)
{
    char *out = nullptr;
    if (curl_url_get(url, part, &out, flags) != CURLUE_OK || !out)
        return std::nullopt;
    std::string text(out);
    curl_free(out);
    return text;
}

// Percent-encodes everything but the unreserved characters of RFC 3986.
void net_append_encoded(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // The cast keeps bytes above 0x7f positive, as std::isalnum and the kHex index need. A
        // space becomes "%20", and the two UTF-8 bytes of "é" become "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
}

bool net_same_name(std::string_view a, std::string_view b)
{
    // Header names compare without regard to case. The size test has to come first, since
    // std::equal reads as many characters from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool net_carries(const base::HttpHeaders &headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto &pair) { return net_same_name(pair.first, name); });
}

std::shared_ptr<base::HttpTransport> net_curl_client(const NetLimits &limits, bool streaming)
{
    base::HttpClientOptions options;
    options.connect_timeout = limits.connect_timeout;
    // A stream stays open for as long as the service has events, so it gets a limit on silence
    // instead of one on total time. It also gets no body cap here; stream() bounds the error body
    // and each event itself.
    if (streaming) {
        options.idle_timeout = limits.stream_idle_timeout;
    } else {
        options.total_timeout = limits.request_timeout;
        options.max_body_bytes = limits.max_answer_bytes;
    }
    return std::make_shared<base::CurlHttpClient>(std::move(options));
}

RawAnswer raw_answer_of(base::HttpResponse response)
{
    RawAnswer answer;
    answer.status = static_cast<uint16_t>(response.status);
    answer.headers = std::move(response.headers);
    answer.body.assign(response.body.begin(), response.body.end());
    return answer;
}

std::optional<boost::json::value> net_parse_json(const std::vector<uint8_t> &body)
{
    // With an error code passed in, malformed JSON is reported rather than thrown. An empty body
    // is malformed too, so an answer without content reads as none.
    boost::json::error_code ec;
    auto v = boost::json::parse(
        boost::json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    if (ec)
        return std::nullopt;
    return v;
}

// Takes the parse result as it is, so callers need not test it first. A body that is not an
// object, a missing key and a member of another type all give none: {"code": 42} has no text code.
std::optional<std::string> net_text_member(const std::optional<boost::json::value> &v, const char *key)
{
    if (!v || !v->is_object())
        return std::nullopt;
    const auto *member = v->get_object().if_contains(key);
    if (!member || !member->is_string())
        return std::nullopt;
    return std::string(member->get_string());
}

}  // namespace

// Builds the two transports from the same limits and hands over to the constructor below, which
// takes ready-made ones. The base URL is not checked here; a bad one shows up as an internal error
// from url_of on each request.
NetClient::NetClient(std::string base_url, std::string client_version, NetLimits limits)
    : NetClient(std::move(base_url), std::move(client_version), net_curl_client(limits, false),
                net_curl_client(limits, true), limits)
{
}

NetClient::NetClient(std::string base_url, std::string client_version,
                     std::shared_ptr<base::HttpTransport> requests,
                     std::shared_ptr<base::HttpTransport> streams, NetLimits limits)
    : base_url_(std::move(base_url)), client_version_(std::move(client_version)), limits_(limits),
      requests_(std::move(requests)), streams_(std::move(streams))
{
}

// None removes the token, and later requests then go out without the default Authorization header.
// A request already built keeps the token it was given.
void NetClient::replace_token(std::optional<std::string> token)
{
    std::lock_guard g(token_mutex_);
    token_ = std::move(token);
}

std::optional<std::string> NetClient::token() const
{
    std::lock_guard g(token_mutex_);
    return token_;
}

CoreResult<void> NetClient::replace_staff_device(std::optional<std::string> credential)
{
    // Headers are built per request, so storing the credential is the whole rebuild.
    std::lock_guard g(staff_mutex_);
    staff_device_ = std::move(credential);
    return {};
}

std::optional<std::string> NetClient::staff_device() const
{
    std::lock_guard g(staff_mutex_);
    return staff_device_;
}

void NetClient::store_token_expiry(const std::optional<std::string> &rfc3339)
{
    // The text is parsed before the lock is taken, so readers wait only for the assignment. An
    // absent text clears the earlier expiry, and token_expired then answers false.
    const std::optional<int64_t> ms = rfc3339 ? parse_rfc3339_ms(*rfc3339) : std::nullopt;
    std::lock_guard g(expiry_mutex_);
    expiry_ms_ = ms;
}

std::optional<int64_t> NetClient::token_expiry() const
{
    std::lock_guard g(expiry_mutex_);
    return expiry_ms_;
}

// Only a client holding a staff credential reports expiry, because that is the header
// refresh_token relies on; without one the answer is false whatever the clock says.
bool NetClient::token_expired(int64_t now_ms) const
{
    if (!staff_device())
        return false;
    const auto expiry = token_expiry();
    // A token counts as expired one minute early, so it does not run out on the way to the
    // service. With an expiry of 1000000 ms the answer turns true at 940000. An unknown expiry
    // counts as not expired.
    return expiry && now_ms + 60000 >= *expiry;
}

CoreResult<std::string> NetClient::url_of(const std::string &path,
                                          const std::vector<TextPair> &query) const
{
    auto refuse = [&path](const std::string &why) {
        return tl::unexpected(CoreError::invalid("path", "cannot send to \"" + path + "\": " + why));
    };
    // An empty path is allowed and means the base address itself. The leading slash keeps the path
    // from running on from the host or the last base segment.
    if (!path.empty() && path.front() != '/')
        return refuse("a request path starts with \"/\"");
    // A "#" would start a fragment and cut off whatever follows it. Query pairs need no such
    // check, since they are percent-encoded below.
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '#')
            return refuse("the path holds a control character or \"#\"");
    }
    CurlUrl base(curl_url());
    if (!base || curl_url_set(base.get(), CURLUPART_URL, base_url_.c_str(), 0) != CURLUE_OK)
        return tl::unexpected(CoreError::internal("the service address \"" + base_url_ + "\" is not a URL"));
    const auto scheme = url_part(base.get(), CURLUPART_SCHEME);
    const auto host = url_part(base.get(), CURLUPART_HOST);
    const auto port = url_part(base.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const auto user = url_part(base.get(), CURLUPART_USER);
    std::string base_path = url_part(base.get(), CURLUPART_PATH).value_or("/");

    // The path may carry a query of its own ahead of the request's pairs.
    std::string request_path = path;
    std::string query_text;
    if (const auto mark = request_path.find('?'); mark != std::string::npos) {
        query_text = request_path.substr(mark + 1);
        request_path.resize(mark);
    }
    std::string full_path;
    if (request_path.empty()) {
        full_path = base_path;
    } else {
        // Trailing slashes go because the request path brings its own: "/api/" and "/items" join
        // as "/api/items", not "/api//items".
        while (!base_path.empty() && base_path.back() == '/')
            base_path.pop_back();
        full_path = base_path;
        // Only spaces are encoded here. An escape such as "%2F" passes through as written and is
        // not encoded twice, so callers escape reserved characters inside a segment themselves.
        for (const char c : request_path) {
            if (c == ' ')
                full_path += "%20";
            else
                full_path.push_back(c);
        }
    }
    // The pairs follow the path's own query in the order given, and a repeated name is sent
    // repeatedly.
    for (const auto &[name, value] : query) {
        if (!query_text.empty())
            query_text.push_back('&');
        net_append_encoded(query_text, name);
        query_text.push_back('=');
        net_append_encoded(query_text, value);
    }
    // A null part is removed from the handle, so a query or fragment written in the base address
    // does not reach the request.
    if (curl_url_set(base.get(), CURLUPART_PATH, full_path.c_str(), 0) != CURLUE_OK
        || curl_url_set(base.get(), CURLUPART_QUERY, query_text.empty() ? nullptr : query_text.c_str(), 0)
            != CURLUE_OK
        || curl_url_set(base.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return refuse("not a valid path");
    auto url = url_part(base.get(), CURLUPART_URL);
    if (!url)
        return refuse("not a valid path");
    // Read back as the HTTP client will read it: the origin must be the service's own.
    CurlUrl check(curl_url());
    if (!check || curl_url_set(check.get(), CURLUPART_URL, url->c_str(), 0) != CURLUE_OK)
        return refuse("not a valid path");
    // The port is compared with its default filled in, and the user as well, because text before
    // an "@" can make another name look like the host.
    if (url_part(check.get(), CURLUPART_SCHEME) != scheme || url_part(check.get(), CURLUPART_HOST) != host
        || url_part(check.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT) != port
        || url_part(check.get(), CURLUPART_USER) != user)
        return refuse("it leaves the service's host");
    return *url;
}

CoreResult<base::HttpRequest> NetClient::http_request_of(const RawRequest &request, Auth auth) const
{
    // The URL is checked before any credential is put on the request.
    auto url = url_of(request.path, request.query);
    if (!url)
        return tl::unexpected(url.error());
    base::HttpRequest http;
    http.method = request.method;
    http.url = std::move(*url);
    http.headers = request.headers;
    // A header the caller set wins over the default, whatever its case: a request carrying its own
    // "authorization" is not given the stored token.
    auto add_default = [&http](std::string name, std::string value) {
        if (!net_carries(http.headers, name))
            http.headers.emplace_back(std::move(name), std::move(value));
    };
    add_default("User-Agent", "velto-dashboard/" + client_version_);
    add_default("X-Velto-Client", client_version_);
    // The staff credential goes out under Auth::none too. That is how refresh_token identifies the
    // device without sending the old token.
    if (auto staff = staff_device())
        add_default("X-Staff-Device", *staff);
    if (auth == Auth::current_token) {
        if (auto current = token())
            add_default("Authorization", "Bearer " + *current);
    }
    if (const auto *json = std::get_if<std::string>(&request.body)) {
        add_default("Content-Type", "application/json");
        http.body = *json;
    } else if (const auto *form = std::get_if<MultipartBody>(&request.body)) {
        // No Content-Type is set for a form, because it must name the boundary and none is chosen
        // here.
        base::HttpMultipart multipart;
        multipart.fields = form->fields;
        for (const auto &file : form->files)
            multipart.files.push_back({file.field, file.filename,
                                       std::string(file.bytes.begin(), file.bytes.end()), file.content_type});
        http.multipart = std::move(multipart);
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        // An empty body is still announced, so the service does not wait for one.
        http.body = std::string();
    }
    return http;
}

// Any HTTP status counts as an answer here, 500 included; only a request that could not be built
// or sent is an error. Callers check the status themselves or go through net_checked.
base::Task<CoreResult<RawAnswer>> NetClient::send(RawRequest request)
{
    auto built = http_request_of(request, Auth::current_token);
    if (!built)
        co_return tl::unexpected(built.error());
    auto transport = requests_;
    auto sending = transport->send(std::move(*built), base::CancelToken());
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(net_error_from_transport(answer.error()));
    co_return raw_answer_of(std::move(*answer));
}

// Gets a new staff token, one caller at a time. The caller passes the token its failed call used:
// if two calls both saw "t1", the first stores "t2", and the second finds "t2" after its wait and
// returns without traffic. The client must outlive the task, which writes the token after
// suspending.
base::Task<CoreResult<void>> NetClient::refresh_token(std::optional<std::string> seen_token, int64_t now_ms)
{
    auto locking = refresh_lock_.lock();
    // The result of the lock stays in this local until the coroutine ends, so waiting callers
    // compare tokens only after the new one is stored.
    auto refreshing = co_await std::move(locking);
    // Another caller already replaced the token: refresh only if that one has expired too.
    if (token() != seen_token && !token_expired(now_ms))
        co_return CoreResult<void>{};
    RawRequest request{"POST", "/auth/staff/refresh", {}, {}, {}};
    auto built = http_request_of(request, Auth::none);
    if (!built)
        co_return tl::unexpected(built.error());
    auto transport = requests_;
    auto sending = transport->send(std::move(*built), base::CancelToken());
    auto sent = co_await std::move(sending);
    if (!sent)
        co_return tl::unexpected(net_error_from_transport(sent.error()));
    RawAnswer answer = raw_answer_of(std::move(*sent));
    if (answer.status < 200 || answer.status > 299)
        co_return tl::unexpected(net_error_from_response(answer.status, answer.body));
    const auto v = net_parse_json(answer.body);
    const auto fresh = net_text_member(v, "token");
    // An answer without a text "token" leaves the old token and its expiry in place.
    if (!fresh)
        co_return tl::unexpected(CoreError::transient("refresh: no token"));
    replace_token(*fresh);
    // Without "expires_at" the old expiry is cleared, so the new token is not judged by the
    // previous token's time.
    store_token_expiry(net_text_member(v, "expires_at"));
    co_return CoreResult<void>{};
}

namespace {

// Turns a status outside 200 to 299 into a failure. A transport failure has no status and an empty
// body, which is how callers tell it from a refusal by the service.
tl::expected<RawAnswer, SendFailure> net_checked(CoreResult<RawAnswer> answer)
{
    if (!answer)
        return tl::unexpected(SendFailure{answer.error(), std::nullopt, {}});
    // Braced initialisers run left to right, so the error is made from the body before the body is
    // moved into the failure.
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected(SendFailure{net_error_from_response(answer->status, answer->body),
                                          answer->status, std::move(answer->body)});
    return std::move(*answer);
}

}  // namespace

// Sends with the current token and hands back only the body bytes. No body differs from a JSON
// null, which is sent as the text "null".
base::Task<tl::expected<std::vector<uint8_t>, SendFailure>> NetClient::send_authorized(
    std::string method, std::string path, std::optional<boost::json::value> body)
{
    RawRequest request{std::move(method), std::move(path), {}, {}, {}};
    if (body)
        request.body = boost::json::serialize(*body);
    auto sending = send(std::move(request));
    auto answer = net_checked(co_await std::move(sending));
    if (!answer)
        co_return tl::unexpected(std::move(answer.error()));
    co_return std::move(answer->body);
}

base::Task<tl::expected<ReplayAnswer, SendFailure>> NetClient::send_replay(std::string path,
                                                                          boost::json::value body)
{
    RawRequest request{"POST", std::move(path), {}, {}, boost::json::serialize(body)};
    auto sending = send(std::move(request));
    auto answer = net_checked(co_await std::move(sending));
    if (!answer)
        co_return tl::unexpected(std::move(answer.error()));
    ReplayAnswer replay{std::move(answer->body), std::nullopt};
    // The first header of this name decides. If its value is not a positive number, sync_seq stays
    // none and the replay still succeeds.
    for (const auto &[name, value] : answer->headers) {
        if (net_same_name(name, "x-velto-sync-seq")) {
            replay.sync_seq = sync_seq_from_header(value);
            break;
        }
    }
    co_return replay;
}

// Runs one event stream to its end. The service closing it, a handler answering false and a
// cancellation all end it normally; a refused status also comes back as an answer, with its body,
// so the caller must check the status. On success the body stays empty, since the events went to
// the handlers.
base::Task<CoreResult<RawAnswer>> NetClient::stream(RawRequest request, StreamHandlers handlers,
                                                    base::CancelToken cancel)
{
    auto built = http_request_of(request, Auth::current_token);
    if (!built)
        co_return tl::unexpected(built.error());
    auto transport = streams_;
    auto opening = transport->open_stream(std::move(*built), cancel);
    auto opened = co_await std::move(opening);
    if (!opened) {
        // A cancelled opening is an empty answer rather than an error, so a deliberate stop is not
        // reported as a lost connection.
        if (cancel.is_cancelled())
            co_return RawAnswer{};
        co_return tl::unexpected(net_error_from_transport(opened.error()));
    }
    base::HttpStream body = std::move(*opened);
    RawAnswer answer;
    answer.status = static_cast<uint16_t>(body.status());
    answer.headers = body.headers();
    if (answer.status < 200 || answer.status > 299) {
        // The error body, as far as the cap; a failure while reading keeps what arrived.
        while (answer.body.size() < limits_.max_answer_bytes) {
            auto reading = body.next();
            auto chunk = co_await std::move(reading);
            if (!chunk || !*chunk)
                break;
            // Only what still fits is copied. With a cap of 1000 bytes and 900 held, a chunk of
            // 300 adds 100, and the loop then ends.
            const std::size_t room = limits_.max_answer_bytes - answer.body.size();
            const std::string &bytes = **chunk;
            answer.body.insert(answer.body.end(), bytes.begin(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
        }
        co_return answer;
    }
    // Called once, before any event and only for a successful status; false closes the stream
    // without reading it.
    if (!handlers.on_open())
        co_return answer;
    // A new parser for each stream, so half an event from a broken connection cannot run into the
    // next one.
    EventStreamParser parser(limits_.max_event_bytes);
    for (;;) {
        auto reading = body.next();
        auto chunk = co_await std::move(reading);
        if (!chunk) {
            if (cancel.is_cancelled())
                co_return answer;
            co_return tl::unexpected(net_error_from_transport(chunk.error()));
        }
        // An empty optional is the regular end of the body. An event whose closing blank line has
        // not arrived is dropped.
        if (!*chunk)
            co_return answer;
        auto fed = parser.feed(**chunk, handlers.on_event);
        if (!fed)
            co_return tl::unexpected(fed.error());
        if (!*fed)
            co_return answer;
    }
}

// Cuts the bytes into lines, however the network split them, and keeps an unfinished line in
// partial_ for the next call. True asks for more; false means the handler wants to stop, and the
// rest of the chunk is then left unread.
CoreResult<bool> EventStreamParser::feed(std::string_view chunk,
                                         const std::function<bool(const StreamEvent &)> &emit)
{
    while (!chunk.empty()) {
        const auto end = chunk.find('\n');
        if (end == std::string_view::npos) {
            // Checked before appending, so a line that never ends cannot grow the buffer past the
            // cap. With a cap of 100, 60 bytes counted for the event and 30 held, a chunk of 11 is
            // refused.
            if (partial_.size() + chunk.size() + event_bytes_ > max_event_bytes_)
                return tl::unexpected(CoreError::transient(
                    "event stream: one event is larger than " + std::to_string(max_event_bytes_) + " bytes"));
            partial_.append(chunk);
            return true;
        }
        std::string_view text = chunk.substr(0, end);
        chunk.remove_prefix(end + 1);
        if (!partial_.empty()) {
            partial_.append(text);
            // The line is moved to a local and partial_ emptied before parsing, so an early return
            // leaves no old text for the next call.
            const std::string whole = std::move(partial_);
            partial_.clear();
            auto go_on = line(whole, emit);
            if (!go_on || !*go_on)
                return go_on;
        } else {
            auto go_on = line(text, emit);
            if (!go_on || !*go_on)
                return go_on;
        }
    }
    return true;
}

// Handles one line without its newline: a blank line closes the event, and other lines add to it.
// A trailing carriage return is dropped, so both "\n" and "\r\n" endings work.
CoreResult<bool> EventStreamParser::line(std::string_view text,
                                         const std::function<bool(const StreamEvent &)> &emit)
{
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (text.empty()) {
        bool go_on = true;
        // An event goes out when it has a data line, even an empty one, or a name. A block of
        // comments or a lone id emits nothing.
        if (has_data_ || !pending_.event.empty()) {
            if (pending_.event.empty())
                pending_.event = "message";
            go_on = emit(pending_);
        }
        // Everything is reset whether or not an event went out, the id included, so an id belongs
        // only to the event that carried it. The handler must copy what it wants to keep.
        pending_ = StreamEvent{};
        has_data_ = false;
        event_bytes_ = 0;
        return go_on;
    }
    // Comment lines, often sent as keep-alives, are skipped before counting, so they do not use up
    // the event's allowance.
    if (text.front() == ':')
        return true;
    // The added 1 stands for the newline. Lines with unknown field names count too, though they
    // are ignored below.
    event_bytes_ += text.size() + 1;
    if (event_bytes_ > max_event_bytes_)
        return tl::unexpected(CoreError::transient(
            "event stream: one event is larger than " + std::to_string(max_event_bytes_) + " bytes"));
    const auto colon = text.find(':');
    // Without a colon the whole line is the field name and the value is empty. Only one space
    // after the colon is dropped, so further indentation belongs to the value.
    const std::string_view field = text.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (field == "event") {
        pending_.event = value;
    } else if (field == "data") {
        // Data lines are joined by newlines: "data: a" and "data: b" give "a\nb". The flag is
        // needed because an empty first data line leaves the text empty but still calls for the
        // separator.
        if (has_data_)
            pending_.data += "\n";
        pending_.data += value;
        has_data_ = true;
    } else if (field == "id") {
        pending_.id = std::string(value);
    }
    return true;
}

// The first pair with exactly this name wins. The list is taken by value, so the text can be moved
// out of it.
std::optional<std::string> pair_value(std::vector<TextPair> pairs, std::string_view key)
{
    for (auto &[name, value] : pairs)
        if (name == key)
            return std::move(value);
    return std::nullopt;
}

// Reads a positive decimal number, allowing outer blanks and one plus sign: " +42 " gives 42.
// Zero, negative, overflowing and partly numeric values such as "42x" give none.
std::optional<int64_t> sync_seq_from_header(std::string_view value)
{
    // Bytes above 0x7f are refused whether char is signed or not: they are either below the space
    // or above the tilde.
    for (const char c : value)
        if (c != '\t' && (c < ' ' || c > '~'))
            return std::nullopt;
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (value.front() == '+')
        value.remove_prefix(1);
    // One plus sign was removed because std::from_chars does not accept it; a second one makes the
    // value invalid.
    if (value.empty() || value.front() == '+')
        return std::nullopt;
    int64_t number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (ec != std::errc() || ptr != end || number <= 0)
        return std::nullopt;
    return number;
}

std::optional<std::string> error_body_code(const std::vector<uint8_t> &body)
{
    return net_text_member(net_parse_json(body), "code");
}

// The first of the three keys that holds text wins, so an "error" object falls through to
// "message". net_error_from_response uses the same order.
std::optional<std::string> error_body_message(const std::vector<uint8_t> &body)
{
    const auto v = net_parse_json(body);
    for (const char *key : {"error", "message", "detail"})
        if (auto text = net_text_member(v, key))
            return text;
    return std::nullopt;
}

std::string reason_or_error(uint16_t status)
{
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "error";
    }
}

namespace {

template <std::size_t N>
bool net_code_in(std::string_view code, const std::string_view (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// These codes become auth on a 401 and forbidden on any other status, with the code itself as the
// error's first text.
constexpr std::string_view kAccessRefusals[] = {
    "SULVANE_OFF", "TILL_ONLY", "OWNER_ONLY", "TOKEN_EXPIRED", "ORG_SUSPENDED", "DEVICE_REVOKED",
    "STAFF_APP_ONLY", "NO_TILL_SESSION", "EMPLOYEE_INACTIVE", "PRIVACY_NOT_ACCEPTED",
    "MANAGER_ACCOUNT_NEEDED"};
// These codes keep their status and carry readable text as the message. A code in neither list
// carries the raw body there, so moving one changes what callers receive.
constexpr std::string_view kDecisionAndRosterRules[] = {
    "OWN_DECISION", "FLAG_HANDLED", "PERIOD_CLOSED", "ALREADY_DECIDED", "REASON_REQUIRED",
    "OVERLAPPING_REQUEST", "REQUEST_ALREADY_DECIDED", "FLAG_COVER_CONFIRM_OR_REJECT", "SWAP_STALE",
    "SHIFT_EMPTY", "SWAP_EXISTS", "NOT_ROSTERED", "SWAP_STARTED", "SHIFT_STARTED", "SHIFT_INACTIVE",
    "SHIFTS_OVERLAP", "ALREADY_CLAIMED", "SHIFT_NOT_ON_DAY", "ALREADY_ROSTERED", "SUGGESTION_STALE",
    "NO_PENDING_CLAIM", "SHIFT_DAYS_IN_USE", "SWAP_OTHER_BRANCH", "SHIFT_OTHER_BRANCH",
    "WEEK_NOT_PUBLISHED", "CLAIM_ALREADY_DECIDED", "EMPLOYEE_NOT_AT_BRANCH"};

}  // namespace

// Maps a refused answer to an error, with the body's code taking precedence over the status: a 503
// with an unlisted code is a server error, while one without a code is transient. The checks run
// from specific to general, so their order matters.
CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body)
{
    const auto v = net_parse_json(body);
    const auto code = net_text_member(v, "code");
    std::optional<std::string> body_message;
    for (const char *key : {"error", "message", "detail"})
        if ((body_message = net_text_member(v, key)))
            break;
    const std::string message = body_message.value_or(reason_or_error(status));
    if (code) {
        if (*code == "PAYMENT_METHOD_UNAVAILABLE")
            return CoreError::invalid("payment_method", "payment method not available here");
        if (status == 429 && *code == "PIN_THROTTLED") {
            // The message holds the bare number of seconds, at least 1: 30 gives "30", while 0, a
            // negative number, a fraction or a missing member gives "1".
            std::string seconds = "1";
            if (v && v->is_object()) {
                const auto *retry = v->get_object().if_contains("retry_after_seconds");
                if (retry && retry->is_int64() && retry->get_int64() >= 2)
                    seconds = std::to_string(retry->get_int64());
                else if (retry && retry->is_uint64())
                    seconds = std::to_string(retry->get_uint64());
            }
            return CoreError::server(status, *code, seconds);
        }
        if (net_code_in(*code, kAccessRefusals)) {
            if (status == 401)
                return CoreError::auth(*code);
            return CoreError::forbidden(*code, body_message.value_or(std::string()));
        }
        if (net_code_in(*code, kDecisionAndRosterRules))
            return CoreError::server(status, *code, message);
        // Any other code keeps the whole body, so the caller can read its further fields.
        return CoreError::server(status, *code, std::string(body.begin(), body.end()));
    }
    // Without a code the field at fault is unknown, so it stays empty.
    if (status == 400 || status == 422)
        return CoreError::invalid(std::string(), message);
    // A 401 or 403 with no code and no message did not come from the service as far as can be
    // told, so it counts as offline rather than as a lost session or permission.
    if (status == 401) {
        if (body_message)
            return CoreError::auth(*body_message);
        return CoreError::offline("captive portal or proxy returned 401 without a backend error body: "
                                  + reason_or_error(status));
    }
    if (status == 403) {
        if (body_message)
            return CoreError::forbidden("api", *body_message);
        return CoreError::offline("blocked before reaching the Velto server (403 without a Velto answer)");
    }
    // Covers the other statuses below 500, redirects included. A 404 with {"error":"x"} gives
    // status 404, code "Not Found" and message "x". From 500 up the failure is transient.
    if (status < 500)
        return CoreError::server(status, reason_or_error(status), message);
    return CoreError::transient(message);
}

CoreError net_error_from_transport(const base::Error &error)
{
    // An error that is not an HTTP failure has no kind to map, so it becomes transient with its
    // full text.
    const auto failure = base::http_failure(error);
    if (!failure)
        return CoreError::transient(error.text());
    switch (*failure) {
    case base::HttpFailure::Connect:
    case base::HttpFailure::Send:
    case base::HttpFailure::Receive:
    case base::HttpFailure::Timeout:
    case base::HttpFailure::Idle:
        return CoreError::offline(error.message());
    case base::HttpFailure::Build:
        // A request the client refused to put on the wire (a control character in a header).
        return CoreError::invalid("request", error.message());
    // An oversized or cancelled answer says nothing about connectivity, so it is transient and not
    // offline.
    case base::HttpFailure::TooLarge:
    case base::HttpFailure::Cancelled:
        break;
    }
    return CoreError::transient(error.message());
}

}  // namespace velto::native

#pragma GCC diagnostic pop
