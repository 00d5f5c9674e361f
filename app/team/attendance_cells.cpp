/*
 * Maps an attendance status code to a display tone.
 */
#include "team/attendance_cells.h"

namespace velto::team {

// The match is exact and case-sensitive; an empty or unknown code falls through to Neutral.
design::DashTone atTone(const QString &status)
{
    if (status == u"present")
        return design::DashTone::Success;
    if (status == u"late" || status == u"half_day")
        return design::DashTone::Warning;
    if (status == u"absent")
        return design::DashTone::Danger;
    if (status == u"on_leave")
        return design::DashTone::Info;
    return design::DashTone::Neutral;
}

} // namespace velto::team
