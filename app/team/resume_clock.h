// The team pages' name for the pages' resume clock, which the reports share.
#pragma once

#include "pages/resume_clock.h"

namespace velto::team {

using StaffResumeClock = pages::ResumeClock;

} // namespace velto::team
