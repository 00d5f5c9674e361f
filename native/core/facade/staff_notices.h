// The notices a till shows when cart lines lose their staff-drink marks, kept under
// "cart:staff_notices" (the newest kStaffNoticesKept, oldest first). Any thread but the UI's.
#pragma once

#include "core/facade/cart.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velto::core {

class Core;

inline constexpr std::size_t kStaffNoticesKept = 100;

// The texts of these notices in the core's locale, appended to the stored list in one
// transaction; an unreadable stored list is replaced. Never fails: a store failure keeps the
// list as it was and the texts are still given.
[[nodiscard]] std::vector<std::string>
staff_drink_drop_notices(Core &core, const std::vector<StaffDropNotice> &notices);

} // namespace velto::core
