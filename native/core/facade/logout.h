// The sign-out of a core, which reaches its carts and held orders above the session.
#pragma once

#include "core/error.h"
#include "core/session/core.h"

namespace velto::core::facade {

// Signs out in the fixed order of steps; only the outbox deletion, when asked for, and the
// erasing of the session (the write-ahead log emptied, the secret key replaced) can fail the
// call. Blocks on the store for up to a few seconds while another connection reads: a job,
// never the UI thread.
[[nodiscard]] CoreResult<void> logout(Core &core, bool clear_outbox);
// Holds every cart with lines as a held order, a table's on its table; a cart whose hold fails
// keeps its lines and is marked with its owner. Under the cart lock; never fails.
void cart_signout_handover(Core &core);

} // namespace velto::core::facade
