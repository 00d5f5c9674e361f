// The selling caches rebuilt from the branch's synced rows after every pull: the payment
// methods, discounts, add-ons, deals and the unified catalogue in the key-value table, the floor
// and transfer mirrors (each rebuilt and brought in line with the queued commands in one
// transaction, so a cart held meanwhile is never lost), the delivery preparation time, the grants
// and the tax policy on the session. Nothing before the branch's first full snapshot. A step whose
// rows cannot be read writes nothing; a failing step never stops the next. Never fails; any thread
// but the UI's.
#pragma once

#include "core/store/store.h"

#include <boost/json/value.hpp>

#include <string>

namespace velto::core {

class Core;

void menu_rebuild_from_sync(Core &core, const std::string &branch_id);

// A copy of a menu item's modifier groups with every option's "recipe" taken out: two groups
// values that differ only in recipes are the same here. Any value but an array is copied as is.
[[nodiscard]] boost::json::value modifier_groups_without_recipes(const boost::json::value &groups);

// Whether a full snapshot of the branch was ever applied ("sync:last_full_at:<branch>" holds a
// value, an empty one too); false when the store fails.
[[nodiscard]] bool menu_full_snapshot_seen(Core &core, const std::string &branch_id);

// Re-applies to "floor:tables" what this device has queued and the service not yet confirmed:
// booking seatings and no-shows first, then table holds, releases and clearings, `now` as the
// seating time. On the caller's connection, inside its transaction.
void floor_replay_pending_ops(Store::Lock &l, const std::string &now);

} // namespace velto::core
