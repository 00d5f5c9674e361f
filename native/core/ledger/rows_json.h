// Lenient readers of the JSON the ledger stores: a member counts only when it has the expected
// type (an integer only when it is a JSON integer within the signed 64-bit range), and stored
// text that does not parse reads as null. Pure functions; any thread.
#pragma once

#include <boost/json/parse_options.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

// How stored rows are read back: as deep as intake accepted them.
[[nodiscard]] const boost::json::parse_options &ledger_json_options();
// The text parsed; none when it does not parse.
[[nodiscard]] std::optional<boost::json::value>
ledger_json_read(std::string_view text, boost::json::storage_ptr storage = {});
// The text parsed, or JSON null when it does not parse.
[[nodiscard]] boost::json::value ledger_json_parse(std::string_view text);
// The member when `value` is an object holding it; null pointer otherwise.
[[nodiscard]] const boost::json::value *ledger_json_member(const boost::json::value &value,
                                                           std::string_view name);
// A non-empty string member.
[[nodiscard]] std::optional<std::string> ledger_json_text_member(const boost::json::value &value,
                                                                 std::string_view name);
// A string member, empty included.
[[nodiscard]] std::optional<std::string> ledger_json_string(const boost::json::value &value,
                                                            std::string_view name);
// A JSON integer member within the signed 64-bit range.
[[nodiscard]] std::optional<int64_t> ledger_json_int(const boost::json::value &value,
                                                     std::string_view name);
// A boolean member as 1 or 0.
[[nodiscard]] std::optional<int64_t> ledger_json_bool(const boost::json::value &value,
                                                      std::string_view name);
// A number member as floating point (integers convert).
[[nodiscard]] std::optional<double> ledger_json_double(const boost::json::value &value,
                                                       std::string_view name);

} // namespace velto::core
