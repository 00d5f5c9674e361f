#include "core/net/api_call.h"

#include "base/async_sync.h"
#include "base/json_reader.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

bool call_visible_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u <= 126);
    });
}

} // namespace

std::string api_path_segment(std::string_view text)
{
    std::string out;
    net_append_form_encoded(out, text);
    return out;
}

base::Task<CoreResult<std::string>> api_get_json_text(NetClient &net, ApiConfig config,
                                                      std::string path, std::vector<TextPair> query,
                                                      std::string model)
{
    RawRequest request{"GET", std::move(path), std::move(query), {}, {}};
    request.headers.emplace_back("User-Agent", config.user_agent);
    if (config.bearer_token)
        request.headers.emplace_back("Authorization", "Bearer " + *config.bearer_token);
    auto url = net.url_of(request.path, request.query);
    if (!url)
        co_return tl::unexpected(url.error());
    base::HttpRequest http;
    http.method = "GET";
    http.url = std::move(*url);
    http.headers = std::move(request.headers);
    auto sending = net.send_built(config.client, std::move(http));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->status >= 400 && answer->status <= 599)
        co_return tl::unexpected(net_error_from_response(answer->status, answer->body));
    std::string type = "application/octet-stream";
    for (const auto &[name, value] : answer->headers) {
        if (name == "content-type") {
            if (call_visible_ascii(value))
                type = value;
            break;
        }
    }
    std::string lower = type;
    for (auto &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("application", 0) != 0 || lower.find("json") == std::string::npos) {
        if (lower.rfind("text/plain", 0) == 0)
            co_return tl::unexpected(CoreError::internal(
                "decode: Received `text/plain` content type response that cannot be converted to `"
                + model + "`"));
        co_return tl::unexpected(CoreError::internal(
            "decode: Received `" + type + "` content type response that cannot be converted to `"
            + model + "`"));
    }
    co_return std::string(reinterpret_cast<const char *>(answer->body.data()), answer->body.size());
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

base::Task<CoreResult<boost::json::value>>
api_get_json_within(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
                    std::string model, std::chrono::milliseconds deadline)
{
    auto asking
        = api_get_json(net, std::move(config), std::move(path), std::move(query), std::move(model));
    auto racing = base::with_timeout(std::move(asking), deadline);
    auto raced = co_await std::move(racing);
    if (!raced)
        co_return tl::unexpected(CoreError::offline("the server did not answer in time"));
    co_return std::move(*raced);
}

} // namespace velto::core
