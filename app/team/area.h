// The team area as the app plugs it in: its eleven routes under "/staff" and its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::team {

[[nodiscard]] shell::DashArea teamArea();

} // namespace velto::team
