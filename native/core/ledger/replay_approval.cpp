/*
 * Converts an optional approval to and from JSON by handing the work to the record layer, which
 * follows the field list in the header's Record specialisation; the way out goes through text that
 * is parsed back into a value.
 */
#include "core/ledger/replay_approval.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

base::Result<std::optional<ReplayApproval>>
replay_approval_from_value(const boost::json::value &value)
{
    return base::json::read_value<std::optional<ReplayApproval>>(value);
}

base::Result<std::optional<ReplayApproval>> replay_approval_from_text(std::string_view text)
{
    return base::json::read_text<std::optional<ReplayApproval>>(text);
}

boost::json::value replay_approval_to_value(const std::optional<ReplayApproval> &approval)
{
    if (!approval)
        return nullptr;
    // The writer's compact text always parses, and keeps the members' order.
    return stored_json_parse(base::json::write_text(*approval));
}

} // namespace velto::core
