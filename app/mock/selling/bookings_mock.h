// The bookings routes of the demo service: a branch's booking settings, the day's availability
// grid, the day list with its export, one booking, creating, editing and moving a booking through
// seat, complete, no-show and cancel, and the two floor reads the booking screens need where no
// floor routes are registered.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"
#include "mock/server.h"

#include <memory>

namespace velto::mock::selling {

void registerBookingsMocks(MockServer &server, MockDb &db, SellingRules rules);

} // namespace velto::mock::selling
