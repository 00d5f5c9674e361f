// The text a user sees when the service refuses a queued command, and the note kept when it
// refuses a loyalty redemption while accepting the sale. refusal_message reads only its
// arguments; the loyalty note writes the store and the core's log. Any thread.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

class Core;

// The user's text for a queued command the service refused with this status and body.
[[nodiscard]] std::string refusal_message(std::string_view locale, std::string_view op_type,
                                          uint16_t status, std::string_view body);
// A refusal carrying no service answer keeps the text it holds; else the core's locale is read.
[[nodiscard]] std::string refusal_message_for(const Core &core, std::string_view op_type,
                                              std::optional<uint16_t> status,
                                              std::optional<std::string_view> body,
                                              std::string held_text);

// Keeps a loyalty redemption the service refused while accepting the sale: kv
// "loyalty_refused:<op id>" and a warning in the core's log. Nothing when the result has none.
void note_loyalty_redemption_refused(Core &core, std::string_view op_id,
                                     const boost::json::value &result);

} // namespace velto::core
