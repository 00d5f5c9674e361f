// Holding a cart: the lines of a scope become a held order (on a table when one is given and
// free), its table holds are queued and the scope is emptied, all in one transaction, so the
// lines are in the cart or in a held order, never both or neither. Callers hold the core's
// cart lock. Any thread but the UI's: it waits on the store.
#pragma once

#include "core/error.h"
#include "core/facade/cart.h"

#include <boost/json/object.hpp>

#include <optional>
#include <string>

namespace velto::core {

class Core;

// The snapshot a held order keeps of the scope's cart; Invalid "cart" when it has no lines.
[[nodiscard]] CoreResult<boost::json::object> cart_snapshot(Store::Lock &l, const CartScope &scope);
// The same of lines already loaded.
[[nodiscard]] CoreResult<boost::json::object> cart_snapshot(Store::Lock &l, const CartScope &scope,
                                                            const std::vector<StoredLine> &lines);

// Whether the target table was dropped (unknown, or another live order sits on it); refused
// before anything is read without a session or a branch, and with the held order's refusals.
// Held on a table, the lines lose their staff-drink marks, and the notices are kept once the
// hold is stored.
[[nodiscard]] CoreResult<bool> cart_hold(Core &core, const CartScope &scope,
                                         const std::string &name,
                                         const std::optional<std::string> &started_at,
                                         const std::optional<std::string> &target_table);

} // namespace velto::core
