/*
 * Parses stored JSON text with Boost.JSON under one shared set of options, so the three ways of
 * reporting bad text (an empty optional, an error code, an exception) differ in nothing else.
 */
#include "core/store/stored_json.h"

#include "base/json_reader.h"

#include <boost/json/parse.hpp>

namespace velto::core {

namespace json = boost::json;

const json::parse_options &stored_json_options()
{
    // Built once, on the first call; C++ guards the initialisation of a local static, so threads
    // may race to be first.
    static const json::parse_options options = [] {
        json::parse_options o;
        o.max_depth = static_cast<std::size_t>(base::json::kMaxDepth);
        return o;
    }();
    return options;
}

std::optional<json::value> stored_json_read(std::string_view text, json::storage_ptr storage)
{
    json::error_code ec;
    auto value = json::parse(text, ec, std::move(storage), stored_json_options());
    if (ec)
        return std::nullopt;
    return value;
}

json::value stored_json_parse(std::string_view text, json::error_code &ec)
{
    auto value = json::parse(text, ec, {}, stored_json_options());
    return ec ? json::value(nullptr) : std::move(value);
}

json::value stored_json_parse(std::string_view text)
{
    return json::parse(text, {}, stored_json_options());
}

} // namespace velto::core
