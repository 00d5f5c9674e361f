// The menu catalogue area as the app plugs it in: its routes ("/menu/items", "/menu/groups") and
// its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::menu {

[[nodiscard]] shell::DashArea menuArea();

} // namespace velto::menu
