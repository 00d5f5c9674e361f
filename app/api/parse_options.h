#pragma once

#include <boost/json/parse_options.hpp>

namespace velto::api {

// How every answer body is parsed, as tokens or as a tree: the parser keeps its own stack, so
// nesting costs no recursion, and Boost's default of 32 levels would refuse deep but valid answers.
[[nodiscard]] boost::json::parse_options answerParseOptions();

} // namespace velto::api
