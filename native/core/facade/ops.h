// The vocabulary around queued commands: the capability a command needs, the change topics it
// touches, the topic of a change-feed row type, and the text a user sees when the service
// refuses a queued command. Pure functions (refusal_message reads only its arguments); the
// loyalty note writes the store and the core's log. Any thread.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Core;

// The capability key a queued command needs; none for most.
[[nodiscard]] std::optional<std::string_view> op_required_cap(std::string_view op_type,
                                                              std::string_view payload);
// The discount capability of a create_order or settle_open_ticket payload.
[[nodiscard]] std::optional<std::string_view> discount_cap_of(const boost::json::value &payload);
// "outbox" followed by the topics the command touches.
[[nodiscard]] std::vector<std::string_view> outbox_op_topics(std::string_view op_type);
// The change topic of a change-feed row type ("catalog" for any unknown type).
[[nodiscard]] std::string_view sync_type_topic(std::string_view row_type);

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
