// A branch's plan rebuilt from the live tables on every read: a never-saved branch gets a plan
// proposed from its registered devices, its receipt printer and its kitchen stations; a saved one
// gets its stored slots, printers and links back, with the printer addresses that the branch and
// kitchen station pages edit folded in. Nothing here writes.
#pragma once

#include "mock/db.h"
#include "state/branch_plan/model.h"

#include <QString>

#include <boost/json/object.hpp>

#include <map>
#include <utility>
#include <vector>

namespace velto::mock::admin {

// Counts per kitchen station id, in the order the stations first occur.
using PlanSectionCounts = std::vector<std::pair<QString, qint64>>;

// The branch's devices that are not retired, by kind and then code.
[[nodiscard]] MockRows planRegisteredDevices(MockDb &db, const QString &branchId);
// The organisation's categories that are not deleted (and, when active, not switched off), by
// display order (rows without one last) and then lower-cased name.
[[nodiscard]] MockRows planCategories(MockDb &db, const QString &orgId, bool active = true);
// The branch's active, not deleted kitchen stations by sort order and then lower-cased name.
[[nodiscard]] MockRows planLiveStations(MockDb &db, const QString &branchId);
// Station id to its category ids, in category order; routes to deleted categories dropped.
[[nodiscard]] std::map<QString, QList<QString>> planRoutes(MockDb &db, const QString &branchId,
                                                           const QString &orgId);

[[nodiscard]] state::BuilderPlan assemblePlan(MockDb &db, const QString &branchId,
                                              const boost::json::object &branchRow);
[[nodiscard]] state::BuilderPlan loadSavedPlan(MockDb &db, const QString &branchId,
                                               const boost::json::object &branchRow);

// Open ("firing", not closed, bumped or voided) ticket items per station.
[[nodiscard]] PlanSectionCounts openItemsAt(MockDb &db, const QString &branchId);
// The branch's routing mode row, else "kds" with a live station, else "till".
[[nodiscard]] QString effectiveRoutingMode(MockDb &db, const QString &branchId);
// Everything the builder shows for one branch, in the wire form of the plan view; 404 for a
// branch id the table lacks.
[[nodiscard]] boost::json::object planView(MockDb &db, const QString &branchId);

} // namespace velto::mock::admin
