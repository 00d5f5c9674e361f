// The branch list of the session's organisation as the bridge answers it.
#pragma once

#include "core/error.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

struct BranchRow
{
    std::string id; // lower-case hyphenated UUID
    std::string name;
    bool active = true;
    std::optional<std::string> logo_url;
    bool operator==(const BranchRow &) const = default;
};

// The active branches of a `GET /branches` answer, in the service's order; Internal
// "decode: …" when the answer is not a list of branches.
CoreResult<std::vector<BranchRow>> branch_rows_from_json(const boost::json::value &answer);

} // namespace velto::core
