// A saved plan's pieces replace the branch's rows in the live tables that the kitchen routing,
// the set-up codes and the next plan read all use. The save runs, after all its checks, the
// retiring of dropped stations, then the pieces, the sections and the branch row, in that order.
#pragma once

#include "mock/db.h"
#include "state/branch_plan/model.h"

#include <QString>

#include <boost/json/object.hpp>

namespace velto::mock::admin {

// The branch's active, not deleted stations that the plan no longer lists, in table order.
[[nodiscard]] MockRows planDroppedStations(MockDb &db, const QString &branchId,
                                           const state::BuilderPlan &plan);
// Marks them deleted (no longer the default) at now and drops their per-item routes.
void retireStations(MockDb &db, const QString &branchId, const MockRows &dropped,
                    const QString &now);
// Device slots and printers; slots the plan drops take their screen links and set-up codes.
void writePlanPieces(MockDb &db, const QString &orgId, const QString &branchId,
                     const state::BuilderPlan &plan);
// Sections as kitchen stations, with their screen and printer links and category routes.
void writePlanSections(MockDb &db, const QString &orgId, const QString &branchId,
                       const state::BuilderPlan &plan, const QString &now);
// One screen link per screen id and one printer link per printer id of every section, in order.
void writeSectionLinks(MockDb &db, const state::BuilderPlan &plan);
// The routing mode, the till printing switch and the branch's receipt printer fields.
void writePlanBranch(MockDb &db, boost::json::object &branchRow, const state::BuilderPlan &plan);

} // namespace velto::mock::admin
