// The reports area as the app plugs it in: the report routes and the assistant's, and the area's
// string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::reports {

[[nodiscard]] shell::DashArea reportsArea();

} // namespace velto::reports
