// The start-of-run clean-up of held orders: after a stop, this device's carts and its mirror of
// held orders may disagree. Empty carts let go of the order they were resumed from, orders this
// device had resumed that no cart carries any more go back to "held" (kept, never dropped), and
// live held orders of other devices leave this device's mirror. Never fails; blocking, run by
// core open under the cart lock before anything else reaches the store.
#pragma once

#include <string>

namespace velto::core {

class Store;

// `device` is this device's LAN id, `now` the service-corrected time as RFC 3339 text.
void held_cleanup_run(Store &store, const std::string &device, const std::string &now);

} // namespace velto::core
