// The bookings area as the app plugs it in: its route ("/bookings"), its page of the settings
// ("/settings/bookings", given through the settings seam) and its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::bookings {

[[nodiscard]] shell::DashArea bookingsArea();

} // namespace velto::bookings
