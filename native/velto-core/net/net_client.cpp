#include "velto-core/net/net_client.h"

#include <boost/json.hpp>
#include <curl/curl.h>
#include "velto-core/rfc3339.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

namespace velto::native {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void curl_init_once()
{
    static CurlGlobal global;
}

std::string url_encode(CURL *curl, const std::string &s)
{
    char *out = curl_easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
    std::string r = out ? out : "";
    curl_free(out);
    return r;
}

std::string trim_ws(const std::string &s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

struct Transfer {
    RawAnswer answer;
    bool no_token = false;  // the refresh request carries no Authorization
    std::string line;  // partial header or event line
    // event stream state
    bool streaming = false;
    bool opened = false;
    bool stop = false;
    const std::function<bool()> *on_open = nullptr;
    const std::function<bool(const StreamEvent &)> *on_event = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    StreamEvent pending;
    std::string event_line;
    bool has_data = false;
};

size_t on_header(char *data, size_t size, size_t n, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    std::string line(data, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->answer.headers.clear();  // a new answer after a redirect or 100-continue
        const auto sp = line.find(' ');
        if (sp != std::string::npos)
            t->answer.status = static_cast<uint16_t>(std::atoi(line.c_str() + sp + 1));
        return size * n;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos)
        t->answer.headers.emplace_back(line.substr(0, colon), trim_ws(line.substr(colon + 1)));
    return size * n;
}

void stream_dispatch_line(Transfer *t, std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty()) {
        if (t->has_data || !t->pending.event.empty()) {
            if (t->pending.event.empty())
                t->pending.event = "message";
            if (!(*t->on_event)(t->pending))
                t->stop = true;
        }
        t->pending = StreamEvent{};
        t->has_data = false;
        return;
    }
    if (line[0] == ':')
        return;
    const auto colon = line.find(':');
    std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    if (field == "event") {
        t->pending.event = value;
    } else if (field == "data") {
        if (t->has_data)
            t->pending.data += "\n";
        t->pending.data += value;
        t->has_data = true;
    } else if (field == "id") {
        t->pending.id = value;
    }
}

size_t on_body(char *data, size_t size, size_t n, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t len = size * n;
    if (!t->streaming) {
        t->answer.body.insert(t->answer.body.end(), data, data + len);
        return len;
    }
    if (t->answer.status < 200 || t->answer.status > 299) {
        t->answer.body.insert(t->answer.body.end(), data, data + len);
        return len;
    }
    if (!t->opened) {
        t->opened = true;
        if (!(*t->on_open)())
            return 0;
    }
    for (size_t i = 0; i < len; ++i) {
        if (data[i] == '\n') {
            stream_dispatch_line(t, std::move(t->event_line));
            t->event_line.clear();
            if (t->stop)
                return 0;
        } else {
            t->event_line.push_back(data[i]);
        }
    }
    return len;
}

int on_progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    return (t->cancelled && t->cancelled->load()) || t->stop ? 1 : 0;
}

}  // namespace

NetClient::NetClient(std::string base_url, std::string client_version)
    : base_url_(std::move(base_url)), client_version_(std::move(client_version))
{
    curl_init_once();
}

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
    const std::optional<int64_t> ms = rfc3339 ? parse_rfc3339_ms(*rfc3339) : std::nullopt;
    std::lock_guard g(expiry_mutex_);
    expiry_ms_ = ms;
}

std::optional<int64_t> NetClient::token_expiry() const
{
    std::lock_guard g(expiry_mutex_);
    return expiry_ms_;
}

bool NetClient::token_expired(int64_t now_ms) const
{
    if (!staff_device())
        return false;
    const auto expiry = token_expiry();
    return expiry && now_ms + 60000 >= *expiry;
}

namespace {

CoreResult<RawAnswer> perform(const NetClient &net, const RawRequest &request, Transfer &t)
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return tl::unexpected(CoreError::internal("could not create an HTTP client"));
    std::string url = net.base_url() + request.path;
    if (!request.query.empty()) {
        url += url.find('?') == std::string::npos ? "?" : "&";
        bool first = true;
        for (const auto &[k, v] : request.query) {
            if (!first)
                url += "&";
            first = false;
            url += url_encode(curl, k) + "=" + url_encode(curl, v);
        }
    }
    curl_slist *headers = nullptr;
    auto add_header = [&headers](const std::string &h) { headers = curl_slist_append(headers, h.c_str()); };
    add_header("User-Agent: velto-dashboard/" + net.client_version());
    add_header("X-Velto-Client: " + net.client_version());
    if (auto staff = net.staff_device())
        add_header("X-Staff-Device: " + *staff);
    bool has_auth = false;
    for (const auto &[k, v] : request.headers) {
        add_header(k + ": " + v);
        if (curl_strequal(k.c_str(), "Authorization"))
            has_auth = true;
    }
    if (auto token = net.token(); token && !has_auth && !t.no_token)
        add_header("Authorization: Bearer " + *token);
    curl_mime *mime = nullptr;
    std::string json_body;
    if (const auto *body = std::get_if<std::string>(&request.body)) {
        json_body = *body;
        add_header("Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json_body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json_body.size()));
    } else if (const auto *form = std::get_if<MultipartBody>(&request.body)) {
        mime = curl_mime_init(curl);
        for (const auto &[k, v] : form->fields) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, k.c_str());
            curl_mime_data(part, v.data(), v.size());
        }
        for (const auto &f : form->files) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, f.field.c_str());
            curl_mime_filename(part, f.filename.c_str());
            if (f.content_type)
                curl_mime_type(part, f.content_type->c_str());
            curl_mime_data(part, reinterpret_cast<const char *>(f.bytes.data()), f.bytes.size());
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    }
    if (std::holds_alternative<std::monostate>(request.body) &&
        (request.method == "POST" || request.method == "PUT" || request.method == "PATCH")) {
        // An empty body is still announced, so the service does not wait for one.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET" && std::holds_alternative<std::monostate>(request.body))
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (request.method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (t.streaming) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    } else {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        if (t.streaming && (t.stop || (t.cancelled && t.cancelled->load())))
            return t.answer;  // ended on our side
        const std::string message = curl_easy_strerror(rc);
        switch (rc) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return tl::unexpected(CoreError::offline(message));
        default:
            return tl::unexpected(CoreError::transient(message));
        }
    }
    return t.answer;
}

}  // namespace

CoreResult<void> NetClient::refresh_token(const std::optional<std::string> &seen_token, int64_t now_ms)
{
    std::lock_guard refreshing(refresh_mutex_);
    // Another caller already replaced the token: refresh only if that one has expired too.
    if (token() != seen_token && !token_expired(now_ms))
        return {};
    RawRequest request{"POST", "/auth/staff/refresh", {}, {}, {}};
    Transfer t;
    t.no_token = true;
    auto answer = perform(*this, request, t);
    if (!answer)
        return tl::unexpected(answer.error());
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected(net_error_from_response(answer->status, answer->body));
    boost::json::error_code ec;
    auto v = boost::json::parse(
        boost::json::string_view(reinterpret_cast<const char *>(answer->body.data()), answer->body.size()), ec);
    if (ec || !v.is_object())
        return tl::unexpected(CoreError::transient("refresh: no token"));
    const auto &o = v.get_object();
    const auto *tok = o.if_contains("token");
    if (!tok || !tok->is_string())
        return tl::unexpected(CoreError::transient("refresh: no token"));
    replace_token(std::string(tok->get_string()));
    const auto *expires = o.if_contains("expires_at");
    store_token_expiry(expires && expires->is_string() ? std::optional<std::string>(std::string(expires->get_string()))
                                                       : std::nullopt);
    return {};
}

namespace {

tl::expected<RawAnswer, SendFailure> send_checked(const NetClient &net, const RawRequest &request)
{
    auto answer = net.send(request);
    if (!answer)
        return tl::unexpected(SendFailure{answer.error(), std::nullopt, {}});
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected(SendFailure{net_error_from_response(answer->status, answer->body),
                                          answer->status, std::move(answer->body)});
    return std::move(*answer);
}

}  // namespace

tl::expected<std::vector<uint8_t>, SendFailure> NetClient::send_authorized(
    const std::string &method, const std::string &path,
    const std::optional<boost::json::value> &body) const
{
    RawRequest request{method, path, {}, {}, {}};
    if (body)
        request.body = boost::json::serialize(*body);
    auto answer = send_checked(*this, request);
    if (!answer)
        return tl::unexpected(std::move(answer.error()));
    return std::move(answer->body);
}

tl::expected<ReplayAnswer, SendFailure> NetClient::send_replay(const std::string &path,
                                                               const boost::json::value &body) const
{
    RawRequest request{"POST", path, {}, {}, boost::json::serialize(body)};
    auto answer = send_checked(*this, request);
    if (!answer)
        return tl::unexpected(std::move(answer.error()));
    ReplayAnswer replay{std::move(answer->body), std::nullopt};
    for (const auto &[name, value] : answer->headers) {
        if (curl_strequal(name.c_str(), "x-velto-sync-seq")) {
            replay.sync_seq = sync_seq_from_header(value);
            break;
        }
    }
    return replay;
}

std::optional<std::string> pair_value(std::vector<TextPair> pairs, std::string_view key)
{
    for (auto &[name, value] : pairs)
        if (name == key)
            return std::move(value);
    return std::nullopt;
}

std::optional<int64_t> sync_seq_from_header(std::string_view value)
{
    for (const char c : value)
        if (c != '\t' && (c < ' ' || c > '~'))
            return std::nullopt;
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (value.front() == '+')
        value.remove_prefix(1);
    if (value.empty() || value.front() == '+')
        return std::nullopt;
    int64_t number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (ec != std::errc() || ptr != end || number <= 0)
        return std::nullopt;
    return number;
}

CoreResult<RawAnswer> NetClient::send(const RawRequest &request) const
{
    Transfer t;
    return perform(*this, request, t);
}

CoreResult<RawAnswer> NetClient::stream(const RawRequest &request,
                                        const std::function<bool()> &on_open,
                                        const std::function<bool(const StreamEvent &)> &on_event,
                                        const std::atomic<bool> &cancelled) const
{
    Transfer t;
    t.streaming = true;
    t.on_open = &on_open;
    t.on_event = &on_event;
    t.cancelled = &cancelled;
    return perform(*this, request, t);
}

std::pair<std::optional<std::string>, std::string> service_error_of(const std::vector<uint8_t> &body)
{
    std::optional<std::string> code;
    std::string message;
    boost::json::error_code ec;
    auto v = boost::json::parse(
        boost::json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    if (ec || !v.is_object())
        return {code, message};
    const auto &o = v.get_object();
    if (auto it = o.find("code"); it != o.end() && it->value().is_string())
        code = std::string(it->value().get_string());
    if (auto it = o.find("message"); it != o.end() && it->value().is_string())
        message = std::string(it->value().get_string());
    else if (auto e = o.find("error"); e != o.end() && e->value().is_string())
        message = std::string(e->value().get_string());
    return {code, message};
}

CoreError net_error_from_response(uint16_t status, const std::vector<uint8_t> &body)
{
    auto [code, message] = service_error_of(body);
    if (message.empty())
        message = "HTTP " + std::to_string(status);
    if (status == 401)
        return CoreError::auth(code && *code == "TOKEN_EXPIRED" ? std::string("TOKEN_EXPIRED") : message);
    if (status == 403) {
        if (!code)
            return CoreError::offline("blocked before reaching the Velto server (403 without a Velto answer)");
        const bool own = *code == "OWNER_PIN_NEEDS_UPDATE" || *code == "PIN_WRONG_BRANCH";
        return CoreError::forbidden(own ? *code : std::string("api"), message);
    }
    if (status == 400 || status == 422)
        return CoreError::invalid(code.value_or("request"), message);
    if (status == 408 || status == 429)
        return CoreError::transient(message);
    return CoreError::server(status, message);
}

}  // namespace velto::native
