// The core's calls that mirror the service's generated REST client (branch list, reports,
// permissions, grants): one GET on the normal client with the configuration's user agent and
// bearer token, sent once, the answer's content type classified, the body read as UTF-8 (an
// invalid byte becomes U+FFFD) and then decoded, or a call error that says what failed. Any
// thread.
#pragma once

#include "core/error.h"
#include "core/net/client.h"
#include "core/net/error_body.h"

#include "base/error.h"
#include "base/http_client.h"
#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::core {

// The class of an answer's content type, compared byte for byte, case included.
struct ContentKind
{
    enum Kind { Json, Text, Other };
    Kind kind = Other;
    std::string other; // the content type's text, unchanged, for Other
    friend bool operator==(const ContentKind &, const ContentKind &) = default;
};
// Json: begins with "application" and holds "json"; Text: begins with "text/plain"; else Other.
[[nodiscard]] ContentKind content_type_of(std::string_view text);

// The four kinds of a failed call. Every call's error entity is the same `ErrorEntity`, so the
// value is not generic over it.
struct CallTransport
{
    base::Error error; // the request could not be built or sent, or its body not read
};
struct CallJson
{
    std::string message; // a success answer that is no record of the call, or not JSON
};
struct CallIo
{
    base::HttpFailure kind;
    std::string message;
};
using ApiCallError = std::variant<CallTransport, CallJson, CallIo, ServiceRefusal>;
template<class T> using CallResult = tl::expected<T, ApiCallError>;

// Transport by net_error_from_transport; Json as Internal "decode: <message>"; Io as Offline
// for a connection kind, Transient otherwise; Response by net_error_from_response (the entity is
// not looked at).
[[nodiscard]] CoreError core_error_from_call_error(ApiCallError error);

// GETs base path + path with the query. A status 400 to 599 is the refusal with its entity; any
// other status with a JSON content type answers the body's text; a text/plain or other content
// type is Json "Received `<type>` content type response that cannot be converted to `<model>`".
// `headers` go between the user agent and the bearer token.
[[nodiscard]] base::Task<CallResult<std::string>>
api_call_text(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
              std::string model, std::vector<TextPair> headers = {});

// The same, the text read as one T by the record layer (only white space after it).
template<class T>
[[nodiscard]] base::Task<CallResult<T>>
api_call_record(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
                std::string model)
{
    auto asking = api_call_text(net, std::move(config), std::move(path), std::move(query),
                                std::move(model));
    auto text = co_await std::move(asking);
    if (!text)
        co_return tl::unexpected(std::move(text.error()));
    auto record = base::json::read_text<T>(*text);
    if (!record)
        co_return tl::unexpected(ApiCallError(CallJson{record.error().message()}));
    co_return std::move(*record);
}

// The calls above with every failure mapped by core_error_from_call_error.
[[nodiscard]] base::Task<CoreResult<boost::json::value>>
api_get_json(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
             std::string model);
[[nodiscard]] base::Task<CoreResult<std::string>>
api_get_json_text(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
                  std::string model);
// The generated client's path parameter: the form-urlencoded bytes of the text.
std::string api_path_segment(std::string_view text);

} // namespace velto::core
