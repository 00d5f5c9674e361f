#include "core/net/client.h"

#include "core/net/errors.h"
#include "core/rfc3339.h"

#include "base/text_utf8.h"

#include <boost/json.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>

namespace velto::core {

namespace {

struct CurlUrlFree
{
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

std::optional<std::string> net_url_part(CURLU *url, CURLUPart part, unsigned flags = 0)
{
    char *out = nullptr;
    if (curl_url_get(url, part, &out, flags) != CURLUE_OK || !out)
        return std::nullopt;
    std::string text(out);
    curl_free(out);
    return text;
}

bool net_same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

bool net_carries(const base::HttpHeaders &headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto &pair) { return net_same_name(pair.first, name); });
}

// No byte 0-31 but tab, and no 127.
bool net_header_safe(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u != 127);
    });
}

RawAnswer net_raw_answer_of(base::HttpResponse response)
{
    RawAnswer answer;
    answer.status = static_cast<uint16_t>(response.status);
    answer.headers = std::move(response.headers);
    answer.body.assign(response.body.begin(), response.body.end());
    return answer;
}

std::optional<std::string> net_body_text_member(const std::vector<uint8_t> &body, const char *key)
{
    boost::json::error_code ec;
    auto v = boost::json::parse(
        boost::json::string_view(reinterpret_cast<const char *>(body.data()), body.size()), ec);
    if (ec || !v.is_object())
        return std::nullopt;
    const auto *member = v.get_object().if_contains(key);
    if (!member || !member->is_string())
        return std::nullopt;
    return std::string(member->get_string());
}

TransportFactory net_default_factory()
{
    return [](const base::HttpClientOptions &options,
              bool) -> tl::expected<std::shared_ptr<base::HttpTransport>, std::string> {
        try {
            return std::make_shared<base::CurlHttpClient>(options);
        } catch (const std::exception &e) {
            return tl::unexpected(std::string(e.what()));
        }
    };
}

TransportFactory net_fixed_factory(std::shared_ptr<base::HttpTransport> requests,
                                   std::shared_ptr<base::HttpTransport> streams)
{
    return [requests, streams](
               const base::HttpClientOptions &,
               bool streaming) -> tl::expected<std::shared_ptr<base::HttpTransport>, std::string> {
        return streaming ? streams : requests;
    };
}

std::string net_trimmed(std::string_view text)
{
    return std::string(base::trim_white_space(text));
}

} // namespace

int64_t net_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void net_append_form_encoded(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x80 && std::isalnum(u)) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.push_back(c);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
}

base::HttpHeaders net_service_headers(const std::optional<std::string> &device_id,
                                      const std::optional<std::string> &staff_device,
                                      const std::optional<std::string> &client_version)
{
    base::HttpHeaders headers;
    if (device_id && net_header_safe(*device_id))
        headers.emplace_back("X-Velto-Device", *device_id);
    if (staff_device && net_header_safe(*staff_device))
        headers.emplace_back("X-Staff-Device", *staff_device);
    std::string client = client_version ? net_trimmed(*client_version) : std::string();
    if (client.empty())
        client = "0.7.0";
    const std::string value = "pos/" + client + " (windows)";
    if (net_header_safe(value))
        headers.emplace_back("X-Velto-Client", value);
    return headers;
}

base::HttpClientOptions net_client_options(const NetLimits &limits, bool streaming)
{
    base::HttpClientOptions options;
    options.connect_timeout = limits.connect_timeout;
    if (streaming) {
        options.idle_timeout = limits.stream_idle_timeout;
    } else {
        options.total_timeout = limits.request_timeout;
        options.max_body_bytes = limits.max_answer_bytes;
    }
    options.user_agent = std::string(NetClient::kUserAgent);
    options.ca_pem = net_builtin_roots();
    return options;
}

// "localhost", or an address literal in 127.0.0.0/8 or ::1. Parsed, never matched by prefix:
// "127.attacker.example" is a name anyone can register.
bool net_is_loopback_host(std::string_view host)
{
    if (net_same_name(host, "localhost"))
        return true;
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        in6_addr v6{};
        return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6) == 1
               && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return false;
}

CoreResult<void> net_check_base_url(const std::string &base_url)
{
    auto refuse = [&base_url](const std::string &why) {
        return tl::unexpected(CoreError::invalid("base_url", "cannot use the service address \""
                                                                 + base_url + "\": " + why));
    };
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base_url.c_str(), 0) != CURLUE_OK)
        return refuse("it is not a URL");
    const auto scheme = net_url_part(url.get(), CURLUPART_SCHEME).value_or("");
    if (scheme == "https")
        return {};
    if (scheme != "http")
        return refuse("only https is supported");
    // The access token travels in clear over http: only to this machine.
    const auto host = net_url_part(url.get(), CURLUPART_HOST).value_or("");
    if (net_is_loopback_host(host))
        return {};
    return refuse("the access token would travel unencrypted; use https");
}

CoreResult<std::unique_ptr<NetClient>> NetClient::create(NetOptions options)
{
    auto client = std::make_unique<NetClient>(std::move(options));
    auto built = client->rebuild_clients();
    if (!built)
        return tl::unexpected(built.error());
    return client;
}

NetClient::NetClient(NetOptions options)
    : base_url_(std::move(options.base_url))
    , base_origin_(origin_of(base_url_))
    , client_version_(std::move(options.client_version))
    , device_id_(std::move(options.device_id))
    , limits_(options.limits)
    , factory_(options.factory ? std::move(options.factory) : net_default_factory())
    , executor_(std::move(options.executor))
    , token_cell_(std::make_shared<TokenCell>())
    , clock_(std::move(options.clock_skew))
{
    (void)rebuild_clients();
}

NetClient::NetClient(std::string base_url, std::string client_version, NetLimits limits)
    : NetClient(NetOptions{
        std::move(base_url), std::nullopt, std::move(client_version), nullptr, limits, {}, {}})
{}

NetClient::NetClient(std::string base_url, std::string client_version,
                     std::shared_ptr<base::HttpTransport> requests,
                     std::shared_ptr<base::HttpTransport> streams, NetLimits limits)
    : NetClient(NetOptions{std::move(base_url),
                           std::nullopt,
                           std::move(client_version),
                           nullptr,
                           limits,
                           net_fixed_factory(std::move(requests), std::move(streams)),
                           {}})
{}

CoreResult<void> NetClient::rebuild_clients()
{
    const base::HttpHeaders headers
        = net_service_headers(device_id_, staff_device(), client_version_);
    base::HttpClientOptions normal_options = net_client_options(limits_, false);
    base::HttpClientOptions stream_options = net_client_options(limits_, true);
    normal_options.executor = stream_options.executor = executor_;
    auto normal = factory_(normal_options, false);
    if (!normal)
        return tl::unexpected(CoreError::internal("http client: " + normal.error()));
    auto stream = factory_(stream_options, true);
    if (!stream)
        return tl::unexpected(CoreError::internal("stream client: " + stream.error()));
    auto normal_handle
        = std::make_shared<const ServiceClient>(ServiceClient{std::move(*normal), headers});
    auto stream_handle
        = std::make_shared<const ServiceClient>(ServiceClient{std::move(*stream), headers});
    {
        std::unique_lock g(clients_lock_);
        normal_ = std::move(normal_handle);
    }
    {
        std::unique_lock g(clients_lock_);
        stream_ = std::move(stream_handle);
    }
    return {};
}

std::optional<std::string> NetClient::staff_device() const
{
    std::shared_lock g(staff_lock_);
    return staff_device_;
}

CoreResult<void> NetClient::replace_staff_device(std::optional<std::string> credential)
{
    {
        std::unique_lock g(staff_lock_);
        staff_device_ = std::move(credential);
    }
    return rebuild_clients();
}

void NetClient::store_token_expiry(const std::optional<std::string> &rfc3339)
{
    const std::optional<int64_t> ms = rfc3339 ? parse_rfc3339_ms(*rfc3339) : std::nullopt;
    std::unique_lock g(expiry_lock_);
    expiry_ms_ = ms;
}

void NetClient::clear_token_expiry()
{
    std::unique_lock g(expiry_lock_);
    expiry_ms_.reset();
}

std::optional<int64_t> NetClient::token_expiry() const
{
    std::shared_lock g(expiry_lock_);
    return expiry_ms_;
}

bool NetClient::token_expired(int64_t now_ms) const
{
    if (!has_staff_device())
        return false;
    const auto expiry = token_expiry();
    return expiry && now_ms + 60000 >= *expiry;
}

bool NetClient::token_expired() const
{
    return token_expired(net_now_ms());
}

ServiceClientHandle NetClient::http_client() const
{
    std::shared_lock g(clients_lock_);
    return normal_;
}

ServiceClientHandle NetClient::stream_client() const
{
    std::shared_lock g(clients_lock_);
    return stream_;
}

ApiConfig NetClient::api_config() const
{
    return ApiConfig{base_url_, std::string(kUserAgent), http_client(), token()};
}

void NetClient::add_defaults(base::HttpRequest &request, const ServiceClient &client)
{
    for (const auto &[name, value] : client.defaults)
        if (!net_carries(request.headers, name))
            request.headers.emplace_back(name, value);
    if (!net_carries(request.headers, "User-Agent"))
        request.headers.emplace_back("User-Agent", std::string(kUserAgent));
}

CoreResult<std::string> NetClient::url_of(const std::string &path,
                                          const std::vector<TextPair> &query) const
{
    if (path.empty() || path.front() != '/')
        return tl::unexpected(CoreError::invalid("path", "must start with '/': " + path));
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '#')
            return tl::unexpected(CoreError::invalid(
                "path", "cannot send to \"" + path + "\": it holds a control character or \"#\""));
    }
    std::string url = base_url_;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    for (const char c : path) {
        if (c == ' ')
            url += "%20";
        else
            url.push_back(c);
    }
    if (!query.empty()) {
        url.push_back(url.find('?') == std::string::npos ? '?' : '&');
        bool first = true;
        for (const auto &[name, value] : query) {
            if (!first)
                url.push_back('&');
            first = false;
            net_append_form_encoded(url, name);
            url.push_back('=');
            net_append_form_encoded(url, value);
        }
    }
    // Read back as the HTTP client will read it: the origin must be the service's own, so a
    // path never takes the token to another host.
    if (!base_origin_)
        return url; // a bad base URL fails at the send, as a transport failure
    const auto origin = origin_of(url);
    if (!origin)
        return url;
    if (*origin != *base_origin_)
        return tl::unexpected(CoreError::invalid("path", "cannot send to \"" + path
                                                             + "\": it leaves the service's host"));
    return url;
}

std::optional<NetClient::Origin> NetClient::origin_of(const std::string &url)
{
    CurlUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return Origin{net_url_part(parsed.get(), CURLUPART_SCHEME),
                  net_url_part(parsed.get(), CURLUPART_HOST),
                  net_url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT),
                  net_url_part(parsed.get(), CURLUPART_USER)};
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
    if (auth == Auth::current_token && !net_carries(http.headers, "Authorization")) {
        if (auto current = token())
            http.headers.emplace_back("Authorization", "Bearer " + *current);
    }
    if (const auto *json = std::get_if<std::string>(&request.body)) {
        if (!net_carries(http.headers, "Content-Type"))
            http.headers.emplace_back("Content-Type", "application/json");
        http.body = *json;
    } else if (const auto *form = std::get_if<MultipartBody>(&request.body)) {
        base::HttpMultipart multipart;
        multipart.fields = form->fields;
        for (const auto &file : form->files)
            multipart.files.push_back({file.field, file.filename,
                                       std::string(file.bytes.begin(), file.bytes.end()),
                                       file.content_type});
        http.multipart = std::move(multipart);
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        // An empty body is still announced, so the service does not wait for one.
        http.body = std::string();
    }
    return http;
}

namespace {

// Only an answer the service gave sets its clock: a success, or a failure in its error body.
bool net_answer_is_the_services(const base::HttpResponse &answer)
{
    if (answer.status >= 200 && answer.status <= 299)
        return true;
    const std::vector<uint8_t> body(answer.body.begin(), answer.body.end());
    return error_body_code(body) || error_body_message(body);
}

} // namespace

base::Task<CoreResult<RawAnswer>> NetClient::send_built(ServiceClientHandle client,
                                                        base::HttpRequest request)
{
    if (!client)
        co_return tl::unexpected(CoreError::transient("http client: not built"));
    const RequestKind kind = request_kind_of(request.method);
    auto sending = send_built_keeping_failure(std::move(client), std::move(request));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(net_error_from_transport(answer.error(), kind));
    co_return std::move(*answer);
}

base::Task<base::Result<RawAnswer>>
NetClient::send_built_keeping_failure(ServiceClientHandle client, base::HttpRequest request)
{
    if (!client)
        co_return base::fail(base::Error::unavailable("http client: not built"));
    add_defaults(request, *client);
    auto transport = client->transport;
    auto sending = transport->send(std::move(request), base::CancelToken());
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(std::move(answer.error()));
    clock_.note(answer->headers, net_answer_is_the_services(*answer));
    co_return net_raw_answer_of(std::move(*answer));
}

base::Task<CoreResult<RawAnswer>> NetClient::send_as(RawRequest request, Auth auth)
{
    auto built = http_request_of(request, auth);
    if (!built)
        co_return tl::unexpected(built.error());
    auto sending = send_built(http_client(), std::move(*built));
    co_return co_await std::move(sending);
}

base::Task<CoreResult<RawAnswer>> NetClient::send(RawRequest request)
{
    auto sending = send_as(std::move(request), Auth::current_token);
    co_return co_await std::move(sending);
}

base::Task<CoreResult<RawAnswer>> NetClient::send_without_token(RawRequest request)
{
    auto sending = send_as(std::move(request), Auth::none);
    co_return co_await std::move(sending);
}

base::Task<CoreResult<void>> NetClient::refresh_token(std::optional<std::string> seen_token)
{
    auto locking = refresh_gate_.lock();
    auto gate = co_await std::move(locking);
    // Another caller already replaced the token: refresh only if that one has expired too.
    if (token() != seen_token && !token_expired())
        co_return CoreResult<void>{};
    RawRequest request{"POST", "/auth/staff/refresh", {}, {}, {}};
    auto sending = send_as(std::move(request), Auth::none);
    auto sent = co_await std::move(sending);
    if (!sent)
        co_return tl::unexpected(sent.error());
    if (sent->status < 200 || sent->status > 299)
        co_return tl::unexpected(net_error_from_response(sent->status, sent->body));
    const auto fresh = net_body_text_member(sent->body, "token");
    if (!fresh)
        co_return tl::unexpected(CoreError::transient("refresh: no token"));
    replace_token(*fresh);
    store_token_expiry(net_body_text_member(sent->body, "expires_at"));
    co_return CoreResult<void>{};
}

namespace {

tl::expected<RawAnswer, SendFailure> net_checked(CoreResult<RawAnswer> answer)
{
    if (!answer)
        return tl::unexpected(SendFailure{answer.error(), std::nullopt, {}});
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected(SendFailure{net_error_from_response(answer->status, answer->body),
                                          answer->status, std::move(answer->body)});
    return std::move(*answer);
}

} // namespace

base::Task<tl::expected<std::vector<uint8_t>, SendFailure>>
NetClient::send_authorized(std::string method, std::string path,
                           std::optional<boost::json::value> body)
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
    for (const auto &[name, value] : answer->headers) {
        if (net_same_name(name, "x-velto-sync-seq")) {
            replay.sync_seq = sync_seq_from_header(value);
            break;
        }
    }
    co_return replay;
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

} // namespace velto::core
