// The vocabulary around queued commands: the capability a command needs, the change topics it
// touches and the topic of a change-feed row type. Pure functions; any thread.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// The capability key a queued command needs; none for most.
[[nodiscard]] std::optional<std::string_view> op_required_cap(std::string_view op_type,
                                                              std::string_view payload);
// The discount capability of a create_order or settle_open_ticket payload.
[[nodiscard]] std::optional<std::string_view> discount_cap_of(const boost::json::value &payload);
// "outbox" followed by the topics the command touches.
[[nodiscard]] std::vector<std::string_view> outbox_op_topics(std::string_view op_type);
// The change topic of a change-feed row type ("catalog" for any unknown type).
[[nodiscard]] std::string_view sync_type_topic(std::string_view row_type);

} // namespace velto::core
