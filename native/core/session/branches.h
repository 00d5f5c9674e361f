// The branch list of the session's organisation as the bridge answers it.
#pragma once

#include "core/error.h"

#include <optional>
#include <string>
#include <string_view>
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

// The active branches of a `GET /branches` answer's text, in the service's order, each branch
// read whole (core/session/branch_record.h); Internal "decode: …" when one does not read.
CoreResult<std::vector<BranchRow>> branch_rows_from_json(std::string_view answer);

} // namespace velto::core
