// The time zone a branch's local dates are read in. Any thread.
#pragma once

#include <date/tz.h>

#include <string_view>

namespace velto::core {

class Store;

// The session branch's synced zone (the "timezone" of its synced branch_settings row, else of
// its newest synced till that names a known zone), else the stored "branch_tz", else
// Africa/Cairo; the first fallback of the process records the warning "timefmt.fallback_tz".
// An unknown zone name counts as none. Never null.
[[nodiscard]] const date::time_zone *timefmt_branch_tz(Store &store, std::string_view branch_id);
// Makes the next fallback the process's first again (tests).
void timefmt_fallback_reset_for_tests();

} // namespace velto::core
