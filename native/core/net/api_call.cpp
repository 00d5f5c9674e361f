#include "core/net/api_call.h"

#include "core/net/errors.h"

#include "base/json_reader.h"
#include "base/text_utf8.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace {

bool call_visible_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u <= 126);
    });
}

std::string content_type_text(const std::vector<TextPair> &headers)
{
    for (const auto &[name, value] : headers)
        if (name == "content-type")
            return call_visible_ascii(value) ? value : "application/octet-stream";
    return "application/octet-stream";
}

} // namespace

ContentKind content_type_of(std::string_view text)
{
    if (text.starts_with("application") && text.find("json") != std::string_view::npos)
        return {ContentKind::Json, {}};
    if (text.starts_with("text/plain"))
        return {ContentKind::Text, {}};
    return {ContentKind::Other, std::string(text)};
}

CoreError core_error_from_call_error(ApiCallError error)
{
    struct Convert
    {
        // Every call of this frame is a GET: a lost answer is a read that failed.
        CoreError operator()(CallTransport &e) const
        {
            return net_error_from_transport(e.error, RequestKind::read);
        }
        CoreError operator()(CallJson &e) const
        {
            return CoreError::internal("decode: " + e.message);
        }
        CoreError operator()(CallIo &e) const
        {
            return is_connection_failure(e.kind) ? CoreError::offline(std::move(e.message))
                                                 : CoreError::transient(std::move(e.message));
        }
        CoreError operator()(ServiceRefusal &e) const
        {
            return net_error_from_response(
                e.status, std::vector<uint8_t>(e.content.begin(), e.content.end()));
        }
    };
    return std::visit(Convert{}, error);
}

std::string api_path_segment(std::string_view text)
{
    std::string out;
    net_append_form_encoded(out, text);
    return out;
}

base::Task<CallResult<std::string>> api_call_text(NetClient &net, ApiConfig config,
                                                  std::string path, std::vector<TextPair> query,
                                                  std::string model, std::vector<TextPair> headers)
{
    RawRequest request{"GET", std::move(path), std::move(query), {}, {}};
    request.headers.emplace_back("User-Agent", config.user_agent);
    for (auto &header : headers)
        request.headers.push_back(std::move(header));
    if (config.bearer_token)
        request.headers.emplace_back("Authorization", "Bearer " + *config.bearer_token);
    auto url = net.url_of(request.path, request.query);
    if (!url)
        co_return tl::unexpected(ApiCallError(
            CallTransport{base::Error::invalid_input(std::string(url.error().message()))
                              .with_code(static_cast<int64_t>(base::HttpFailure::Build))}));
    base::HttpRequest http;
    http.method = "GET";
    http.url = std::move(*url);
    http.headers = std::move(request.headers);
    auto sending = net.send_built_keeping_failure(config.client, std::move(http));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(ApiCallError(CallTransport{std::move(answer.error())}));
    std::string body = base::to_valid_utf8(
        std::string_view(reinterpret_cast<const char *>(answer->body.data()), answer->body.size()));
    if (answer->status >= 400 && answer->status <= 599)
        co_return tl::unexpected(ApiCallError(service_refusal_of(answer->status, std::move(body))));
    const std::string type = content_type_text(answer->headers);
    const ContentKind kind = content_type_of(type);
    if (kind.kind == ContentKind::Text)
        co_return tl::unexpected(ApiCallError(
            CallJson{"Received `text/plain` content type response that cannot be converted to `"
                     + model + "`"}));
    if (kind.kind == ContentKind::Other)
        co_return tl::unexpected(ApiCallError(
            CallJson{"Received `" + type + "` content type response that cannot be converted to `"
                     + model + "`"}));
    co_return body;
}

base::Task<CoreResult<std::string>> api_get_json_text(NetClient &net, ApiConfig config,
                                                      std::string path, std::vector<TextPair> query,
                                                      std::string model)
{
    auto asking = api_call_text(net, std::move(config), std::move(path), std::move(query),
                                std::move(model));
    auto text = co_await std::move(asking);
    if (!text)
        co_return tl::unexpected(core_error_from_call_error(std::move(text.error())));
    co_return std::move(*text);
}

base::Task<CoreResult<boost::json::value>> api_get_json(NetClient &net, ApiConfig config,
                                                        std::string path,
                                                        std::vector<TextPair> query,
                                                        std::string model)
{
    auto asking = api_get_json_text(net, std::move(config), std::move(path), std::move(query),
                                    std::move(model));
    auto text = co_await std::move(asking);
    if (!text)
        co_return tl::unexpected(text.error());
    auto parsed = base::json::parse(*text);
    if (!parsed)
        co_return tl::unexpected(CoreError::internal("decode: " + parsed.error().message()));
    co_return std::move(*parsed);
}

} // namespace velto::core
