// The grants a synced staff row of type "teller" carries, and the reading of synced rows they
// come from. Pure except where a store is named; any thread.
#pragma once

#include "core/error.h"

#include "core/session/state.h"

#include "authz/snapshot.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace velto::core {

class Store;

// The parsed `data` of the branch's synced rows of one type, in row id order, read as deep as
// intake took them; a row that does not read is skipped and logged. A failed read is an error,
// never an empty list: a caller writing from the rows would write as if the branch had none.
[[nodiscard]] CoreResult<std::vector<boost::json::value>>
sync_rows_of_type(Store &store, std::string_view branch_id, std::string_view type);

// Each of the four maxima is set only for an integer that fits 64 bits; "own" only for true.
[[nodiscard]] authz::Limits limits_from_json(const boost::json::value &value);
// None when the row has no "capabilities" array.
[[nodiscard]] std::optional<authz::AuthzGrants>
authz_grants_from_row(const boost::json::object &row);
// "resource:action" texts, split at the first colon; elements without one are skipped.
[[nodiscard]] std::vector<PermissionEntry>
permission_entries_from_strings(const boost::json::array &items);

} // namespace velto::core
