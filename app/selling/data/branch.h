// The branch the selling pages (floor, bookings) work in: the scope's branch, none for all
// branches.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <optional>

namespace velto::selling {

// Changes only when the scope's branch changes.
extern const platform::Provider<std::optional<QString>> sellBranchIdProvider;

} // namespace velto::selling
