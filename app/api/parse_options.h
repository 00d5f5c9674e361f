#pragma once

#include <boost/json/parse_options.hpp>

namespace velto::api {

// The one nesting limit of every JSON text the app reads (the service's answers, what it stored,
// what came from outside): the native core's reader refuses the same depth, so no answer one
// side refuses is read by the other.
inline constexpr int kJsonMaxDepth = 127;

// How every answer body (and every other JSON text) is parsed, as tokens or as a tree: the
// parser keeps its own stack, so nesting costs no recursion; Boost's default of 32 levels would
// refuse deep but valid answers.
[[nodiscard]] boost::json::parse_options answerParseOptions();

} // namespace velto::api
