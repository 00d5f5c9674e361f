/*
 * Checks the dashboard's route specs in three ways: their number against the rows of the table
 * files, their groups and chosen details against values written out here, and the typed tab
 * handles against the tabs found by path at run time. A route or tab added to the tables therefore
 * also needs the literal counts below brought up to date where it changes them.
 */
#include "state/routes/table.h"

#include "state/routes/route_tabs.h"

#include "platform/testing/table_rows.h"

#include <gtest/gtest.h>

#include <map>

using namespace velto::state;

namespace {

TEST(RouteTableTest, NineRouteGroupsAndEveryRowOfTheTable)
{
    ASSERT_EQ(dashRouteGroups().size(), 9u);
    const auto &specs = dashRouteSpecs();
    // Fatal on a mismatch, so the later checks of the first and last route and of the groups do
    // not run on an incomplete list.
    ASSERT_EQ(specs.size(),
              velto::platform::testing::tableRows(QStringLiteral(VELTO_ROUTES_TABLE)));
    std::size_t tabs = 0;
    for (const auto &spec : specs)
        tabs += spec.route.tabs.size();
    EXPECT_EQ(tabs, velto::platform::testing::tableRows(QStringLiteral(VELTO_ROUTE_TABS_TABLE)));
    EXPECT_EQ(specs.front().route.path, "/");
    EXPECT_EQ(specs.back().route.path, "/onboarding");
    std::map<QString, int> counts;
    int prefetched = 0;
    for (const auto &spec : specs) {
        ++counts[spec.group];
        prefetched += spec.hasPrefetch ? 1 : 0;
    }
    // The nine groups add up to 68 routes. Whole maps are compared, so a route under an unexpected
    // group name fails as surely as a wrong count.
    const std::map<QString, int> expectedCounts
        = {{"home", 1},      {"selling", 5}, {"menu", 6},   {"offers", 4}, {"reports", 10},
           {"inventory", 8}, {"team", 11},   {"setup", 15}, {"admin", 8}};
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_EQ(prefetched, 26);
}

TEST(RouteTableTest, RouteDetails)
{
    const auto &items = dashRouteInfo("/menu/items");
    EXPECT_EQ(items.titleKey, "nav.menu");
    EXPECT_EQ(items.title, "Menu");
    EXPECT_FALSE(items.gated());
    EXPECT_EQ(dashRouteInfo("/menu/combos").titleKey,
              dashRouteInfo("/menu/combos/:comboId").titleKey);
    EXPECT_EQ(dashRouteInfo("/tills").scopeBoundKeys, (std::vector<QString>{"teller", "device"}));
    EXPECT_TRUE(dashRouteInfo("/orgs").platformOnly);
    EXPECT_TRUE(dashRouteInfo("/orgs").gated());
    EXPECT_TRUE(dashRouteInfo("/inventory/today").gated());
    EXPECT_EQ(dashRouteInfo("/reports/legal").tabs.size(), 10u);
    // Index 6 is the seventh of the ten tabs. The module sits on that tab alone: the route itself
    // has none, as the next check shows.
    EXPECT_EQ(dashRouteInfo("/reports/legal").tabs[6].module, QString("sulvane"));
    EXPECT_EQ(dashRouteInfo("/reports/legal").module, std::nullopt);
    EXPECT_THROW((void)dashRouteInfo("/nowhere"), std::out_of_range);
}

// The handles made from route_tabs.tsv name each route's tabs as the table reads them, in its
// order: a page's entries stand in the same places as the tabs the user is shown.
template<typename Tabs> std::vector<QString> handleNames()
{
    std::vector<QString> names;
    // The int entries are placeholders, since only the tab passed to the callback matters. The
    // names come out in the order in which each() visits them, which is the order under test.
    Tabs::each(typename Tabs::template Entries<int>{},
               [&names](const DashTabId &tab, int) { names.push_back(tab.name()); });
    return names;
}

template<typename Tabs> void expectHandlesOfTheTable()
{
    // Puts the route's path in the failure message, as seven handle types share this one
    // comparison.
    SCOPED_TRACE(Tabs::path);
    std::vector<QString> table;
    for (const DashRouteTab &tab : dashRouteInfo(QString::fromLatin1(Tabs::path)).tabs)
        table.push_back(tab.id);
    EXPECT_EQ(handleNames<Tabs>(), table);
}

TEST(RouteTableTest, TabHandlesFollowTheTabTable)
{
    expectHandlesOfTheTable<tabs::ReportsOperations>();
    expectHandlesOfTheTable<tabs::ReportsFinancial>();
    expectHandlesOfTheTable<tabs::ReportsInventory>();
    expectHandlesOfTheTable<tabs::ReportsLegal>();
    expectHandlesOfTheTable<tabs::ReportsLoyalty>();
    expectHandlesOfTheTable<tabs::ReportsBundles>();
    expectHandlesOfTheTable<tabs::ReportsTills>();

    // A handle is its route's tab: the same name on two routes is two tabs.
    EXPECT_EQ(tabs::ReportsLoyalty::overview, tabs::ReportsLoyalty::overview);
    EXPECT_NE(tabs::ReportsLoyalty::overview, tabs::ReportsOperations::overview);
    EXPECT_NE(DashTabId(), tabs::ReportsLoyalty::overview);
    EXPECT_EQ(DashTabId(), DashTabId());
}

} // namespace
