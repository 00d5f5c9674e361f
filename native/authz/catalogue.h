// The capability catalogue: every capability's code and dotted name, in ascending code order.
// Constant data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "authz/snapshot.h"

namespace velto::authz {

// A capability's code; 0 is never a capability.
using Cap = std::uint16_t;

// The name of a code; empty for a code without an entry.
[[nodiscard]] std::string_view cap_name(Cap code);
// The code of a name (exact bytes); 0 for an unknown name.
[[nodiscard]] Cap cap_from_name(std::string_view name);
// The names of the codes a set holds, in catalogue order; codes without an entry give none.
[[nodiscard]] std::vector<std::string> cap_set_names(const CapSet &set);
// How many capabilities the catalogue holds.
[[nodiscard]] std::size_t cap_catalogue_size();

// The legacy permission (resource, action) of a capability, when it has one.
struct CapLegacyPair
{
    std::string_view resource;
    std::string_view action;
};
[[nodiscard]] std::optional<CapLegacyPair> cap_legacy_pair(Cap code);
// The legacy roles that hold a capability: bit i for org_admin (0), branch_manager (1),
// teller (2), waiter (3), kitchen (4); 0 for a code without an entry.
[[nodiscard]] std::uint8_t cap_legacy_roles(Cap code);

} // namespace velto::authz
