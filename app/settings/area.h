// The settings area as the app plugs it in: its fifteen routes under "/settings", each inside the
// settings frame, and its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::settings {

[[nodiscard]] shell::DashArea settingsArea();

} // namespace velto::settings
