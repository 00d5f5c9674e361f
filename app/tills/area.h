// The tills area as the app plugs it in: its route and its string files (it reads the native
// rules through the domain ports start-up installs).
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::tills {

[[nodiscard]] shell::DashArea tillsArea();

} // namespace velto::tills
