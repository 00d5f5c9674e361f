// What the capability catalogue says, for tests that check a role's defaults against it.
#pragma once

#include "state/authz/capability_catalogue.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace velto::state::testing {

// How many capabilities the catalogue gives `role` by default (legacy rows are never defaults).
inline std::size_t catalogueDefaultsOf(const std::string &role)
{
    std::size_t count = 0;
    for (const auto &row : capabilityCatalogue())
        count += row.tier != "legacy"
                 && std::find(row.defaultRoles.begin(), row.defaultRoles.end(), role)
                        != row.defaultRoles.end();
    return count;
}

} // namespace velto::state::testing
