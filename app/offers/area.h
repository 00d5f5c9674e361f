// The offers area as the app plugs it in: the deals ("/menu/deals") and discounts ("/discounts")
// routes and the area's string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::offers {

[[nodiscard]] shell::DashArea offersArea();

} // namespace velto::offers
