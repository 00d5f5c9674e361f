// Correcting an attendance record: its check-in and check-out as the branch's wall-clock times,
// its status and the reason; the form follows the record until the first edit.
#pragma once

#include "team/data/attendance_summary.h"

#include "api/client/staff_attendance.h"
#include "platform/provider_container.h"

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

// `listKey`: the page's list, through which the dialog follows the record; `zone` the branch's.
kit::DashOverlayRoute *showAttendanceCorrectDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::AttendanceRecord &record,
                                                   const AttendanceFilter &listKey,
                                                   const std::string &zone);

// Adding a record by hand for a person and day, its punches in the branch's wall-clock time.
// `branchId`: the page's branch, none for all branches (the person's branch is then used, or
// asked for when they work at several).
kit::DashOverlayRoute *showAttendanceAddDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const std::optional<QString> &branchId);
// Loads ahead what the add dialog reads.
void warmAttendanceAdd(platform::ProviderContainer &container);

} // namespace velto::team
