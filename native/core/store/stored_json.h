// The one reader of JSON text the store keeps (synced rows, ledger rows, records, queued
// payloads): as deep as the intake reader accepts (base::json::kMaxDepth), so a row taken in
// is never lost on reading it back, as it was at Boost's own default of 32 levels. Pure; any
// thread.
#pragma once

#include <boost/json/error.hpp>
#include <boost/json/parse_options.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace velto::core {

// The parse options stored text is read with.
[[nodiscard]] const boost::json::parse_options &stored_json_options();
// The text parsed; none when it does not read.
[[nodiscard]] std::optional<boost::json::value>
stored_json_read(std::string_view text, boost::json::storage_ptr storage = {});
// Boost's forms: null with `ec` set when the text does not read, or a thrown
// boost::system::system_error.
[[nodiscard]] boost::json::value stored_json_parse(std::string_view text,
                                                   boost::json::error_code &ec);
[[nodiscard]] boost::json::value stored_json_parse(std::string_view text);

} // namespace velto::core
