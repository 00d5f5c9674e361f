// The report pages' own writes (a margin target, a repricing decision) and the other areas'
// writes of what the reports add up (prices, recipes and costs in the margins, stock in the
// inventory reports, people in the discipline report, points in the loyalty reports, offers in
// the bundles report) against the report reads that show them.
#include "stale_table.h"

#include "customers/data/people_queries.h"
#include "inventory/data/inventory_queries.h"
#include "menu/data/menu_queries.h"
#include "offers/data/deal_queries.h"
#include "reports/data/bundles.h"
#include "reports/data/discipline.h"
#include "reports/data/fin_inventory.h"
#include "reports/data/financial.h"
#include "reports/data/inventory.h"
#include "reports/data/loyalty.h"
#include "reports/data/operations.h"
#include "team/data/rules_queries.h"
#include "team/data/staff_queries.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Builds one provider for each report read at a fixed organisation, branch and week, then sets
// them against a table of writes. A row pairs the stale marks one area declares for a write with
// the reads those marks must reload and some they must leave alone. The marks come from each
// area's own stale functions, so a mark dropped or widened there shows up here as a row that no
// longer holds.
TEST(ReportsStaleReads, EachWriteReloadsTheReadsItChanges)
{
    namespace st = stale_table;
    // The ids are spelled out again inside the paths below (o1 in the valuation's, b1 in the
    // ledger's, the repricing's and the low stock's), so a change here must be made there too.
    const QString org = QStringLiteral("o1");
    const QString branch = QStringLiteral("b1");
    const QString from = QStringLiteral("2026-05-01T00:00:00Z");
    const QString to = QStringLiteral("2026-05-08T00:00:00Z");

    // Expected to reload in the first six rows, from the margin targets to the inventory's
    // ingredients, always together with the repricing advice.
    const st::Read ledger = st::read("the margin ledger", "/insights/branches/b1/menu-margin",
                                     reports::finLedgerProvider({branch, from, to, true}));
    const st::Read repricing = st::read("the repricing advice", "/insights/branches/b1/repricing",
                                        reports::finRepricingProvider(branch));
    // Reloads in the first row only. Every other row lists it among the reads to leave alone, so
    // marks that reach too far into the insights paths are caught whichever area they come from.
    const st::Read targets = st::read("the margin targets", "/insights/margin-target",
                                      reports::finTargetsProvider(org));
    // The branch comes before the organisation here. Both are plain strings, so swapping them
    // would still compile.
    const st::Read decisions = st::read("the decisions taken", "/insights/decisions",
                                        reports::finDecisionsProvider({branch, org}));
    // Asked for by organisation alone, which is why a branch's own prices leave it as it was while
    // a catalogue save reloads it.
    const st::Read reportItems = st::read("the operations report's items", "/menu-items",
                                          reports::opsMenuItemsProvider(org));
    const st::Read valuation = st::read("the stock's value", "/reports/orgs/o1/inventory-valuation",
                                        reports::finOrgValuationProvider(org));
    const st::Read lowStock = st::read("the low stock", "/reports/branches/b1/low-stock",
                                       reports::invLowStockProvider({branch, false}));
    const st::Read discipline = st::read("the discipline report", "/staff/discipline-report",
                                         reports::disciplineProvider({branch, from, to}));
    const st::Read liability = st::read("the points owed", "/loyalty/liability-trend",
                                        reports::loyaltyLiabilityProvider({branch, from, to}));
    // The arguments go by position: the empty third one stands between the two dates and keeps the
    // end of the week in fourth place.
    const st::Read bundles = st::read("the bundles report", "/reports/bundles",
                                      reports::bundlesReportProvider({branch, from, {}, to}));

    // Each row holds a name for the write, its marks, the reads that must reload and the reads
    // that must not. The last list is a selection: a recipe save must reload the ledger and the
    // repricing advice and leave the targets and decisions, and the row says nothing about the
    // stock's value. A new read in a report needs adding to the third list of each write that
    // changes it. The rows point at the reads above, which therefore have to outlive them.
    const std::vector<st::Row> rows = {
        {"a margin target saved or a repricing decision taken",
         st::marks(reports::stale::insights()),
         {&targets, &decisions, &ledger, &repricing},
         {&valuation, &discipline, &reportItems}},
        // A margin is a price less its costs, here or at the branch.
        {"a menu item, category or add-on saved",
         st::marks(menu::stale::catalog()),
         {&reportItems, &ledger, &repricing},
         {&targets, &decisions, &discipline}},
        {"a recipe saved",
         st::marks(menu::stale::recipes()),
         {&ledger, &repricing},
         {&targets, &decisions}},
        {"a branch's prices saved",
         st::marks(menu::stale::pricingOverrides()),
         {&ledger, &repricing},
         {&targets, &reportItems}},
        {"an ingredient's cost changed on the menu",
         st::marks(menu::stale::ingredientCosts(org)),
         {&reportItems, &ledger, &repricing},
         {&targets, &decisions}},
        {"an ingredient saved in the inventory",
         st::marks(inventory::stale::ingredient()),
         {&valuation, &lowStock, &reportItems, &ledger, &repricing},
         {&targets, &decisions}},
        {"stock counted, wasted, received or moved",
         st::marks(inventory::stale::stock()),
         {&valuation, &lowStock},
         {&targets, &discipline, &reportItems}},
        // The discipline report names each employee and department and counts lateness by the
        // attendance rules.
        {"an employee saved or ended",
         st::marks(team::stale::employees()),
         {&discipline},
         {&targets, &liability}},
        {"a department added, renamed or removed",
         st::marks(team::stale::departments()),
         {&discipline},
         {&targets, &liability}},
        {"the attendance rules saved",
         st::marks(team::stale::attendance()),
         {&discipline},
         {&targets, &liability}},
        {"a customer saved or given points",
         st::marks(customers::stale::people()),
         {&liability},
         {&targets, &discipline}},
        {"a combo or deal saved",
         st::marks(offers::stale::offers()),
         {&bundles, &reportItems},
         {&targets, &discipline}},
    };
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) { fixture.start(); });
}

} // namespace
