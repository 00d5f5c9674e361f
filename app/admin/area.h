// The administration area as the app plugs it in: the access routes and its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::admin {

[[nodiscard]] shell::DashArea adminArea();

} // namespace velto::admin
