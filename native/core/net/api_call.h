// The core's calls that mirror the service's generated REST client (branch list, reports,
// permissions, grants): a GET on the normal client with the configuration's user agent and
// bearer token, the answer read as JSON when its content type says so, and every failure mapped
// to the core's error. Any thread.
#pragma once

#include "core/error.h"
#include "core/net/client.h"

#include <boost/json/value.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// GETs base path + path with the query; answers the JSON value of a 2xx (or other non-error)
// answer. A status 400 to 599 is mapped by net_error_from_response; an answer that is not JSON
// is Internal "decode: Received `<type>` content type response that cannot be converted to
// `<model>`"; a JSON body that does not parse is Internal "decode: <reason>"; a transport
// failure is mapped by net_error_from_transport.
[[nodiscard]] base::Task<CoreResult<boost::json::value>>
api_get_json(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
             std::string model);
// The same checks, answering the body's text unparsed for a reader that reads it in one pass.
[[nodiscard]] base::Task<CoreResult<std::string>>
api_get_json_text(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
                  std::string model);
// The same under a deadline: when it passes first the request is dropped and the answer is
// Offline "the server did not answer in time".
[[nodiscard]] base::Task<CoreResult<boost::json::value>>
api_get_json_within(NetClient &net, ApiConfig config, std::string path, std::vector<TextPair> query,
                    std::string model, std::chrono::milliseconds deadline);
// The generated client's path parameter: the form-urlencoded bytes of the text.
std::string api_path_segment(std::string_view text);

} // namespace velto::core
