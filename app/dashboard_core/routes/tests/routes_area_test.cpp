/*
 * Checks the dashboard's route table against pinned numbers. A helper rebuilds the areas from the
 * shared id and spec lists, and the tests pass them through flattening and the prefetch table,
 * while other tests look up single routes and string files by name. The provider test at the end
 * feeds the same areas in through an override and expects the same prefetch count. A change to the
 * route specs therefore has to be matched by the numbers here.
 */
#include "dashboard_core/routes/routes_area.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto::core;

namespace {

// Takes areas and routes from dashAreaIds() and dashRouteSpecs() with empty page builders, so the
// counts below measure the spec table and need no feature package.
std::vector<DashArea> allAreas(bool withPrefetch)
{
    std::vector<DashArea> areas;
    for (const auto &id : dashAreaIds())
        areas.push_back(DashArea{id, {}, {}, {}});
    for (const auto &spec : dashRouteSpecs()) {
        auto &area = *std::find_if(areas.begin(), areas.end(),
                                   [&](const DashArea &a) { return a.id == spec.areaId; });
        DashPrefetch prefetch;
        // A route without prefetch keeps an empty function. With the flag off all of them do,
        // which lets the test show that prefetchTable() leaves such routes out.
        if (withPrefetch && spec.hasPrefetch)
            prefetch = [](DashPrefetcher &, const Scope &) {};
        area.routes.push_back(dashRoute(spec.route.path, {}, prefetch));
    }
    return areas;
}

TEST(RoutesAreaTest, NineAreasAndSixtySevenRoutes)
{
    EXPECT_TRUE(flattenRoutes({}).empty());
    const auto areas = allAreas(true);
    const auto flat = flattenRoutes(areas);
    ASSERT_EQ(flat.size(), 67u);
    for (const auto &[path, route] : flat)
        EXPECT_EQ(path, route->path);
    EXPECT_EQ(flat.front().first, "/");
    EXPECT_EQ(flat.back().first, "/onboarding");
    // The counts add up to the flat total: 1 + 5 + 6 + 4 + 10 + 7 + 11 + 15 + 8 = 67. A new route
    // changes both numbers.
    const std::map<QString, int> expectedCounts = {
        {"overview", 1},  {"sell", 5},  {"catalog_menu", 6}, {"catalog_offers", 4}, {"reports", 10},
        {"inventory", 7}, {"team", 11}, {"setup", 15},       {"admin", 8}};
    // at() throws for an area id that is not in the map, so an unlisted area fails the test too.
    for (const auto &area : areas)
        EXPECT_EQ(int(area.routes.size()), expectedCounts.at(area.id)) << area.id.toStdString();
    EXPECT_EQ(prefetchTable(areas).size(), 25u);
    EXPECT_TRUE(prefetchTable(allAreas(false)).empty());
}

TEST(RoutesAreaTest, RelativePathGetsOneSlash)
{
    DashArea area{"x", {DashRoute{}}, {}, {}};
    area.routes[0].path = "menu";
    EXPECT_EQ(flattenRoutes({area}).front().first, "/menu");
}

TEST(RoutesAreaTest, RouteDetails)
{
    const auto items = dashRoute("/menu/items", {});
    EXPECT_EQ(items.titleKey, "nav.menu");
    EXPECT_EQ(items.title, "Menu");
    EXPECT_FALSE(items.gated());
    // The detail page shares its list's title key, although its path has a parameter.
    EXPECT_EQ(dashRoute("/menu/combos", {}).titleKey,
              dashRoute("/menu/combos/:comboId", {}).titleKey);
    const auto tills = dashRoute("/tills", {});
    EXPECT_EQ(tills.scopeBoundKeys, (std::vector<QString>{"teller", "device"}));
    EXPECT_TRUE(dashRoute("/orgs", {}).platformOnly);
    EXPECT_TRUE(dashRoute("/orgs", {}).gated());
    EXPECT_TRUE(dashRoute("/inventory/today", {}).gated());
    EXPECT_EQ(dashRoute("/reports/legal", {}).tabs.size(), 10u);
    // The module belongs to the seventh tab alone here; the route's own module stays unset, as the
    // next check shows.
    EXPECT_EQ(dashRoute("/reports/legal", {}).tabs[6].module, QString("sulvane"));
    EXPECT_EQ(dashRoute("/reports/legal", {}).module, std::nullopt);
    // An unknown path throws instead of giving a blank route.
    EXPECT_THROW((void)dashRoute("/nowhere", {}), std::out_of_range);
}

TEST(RoutesAreaTest, StringFilesEnglishFirst)
{
    // Files come in language pairs, so indexes 2 and 3 are the English and Arabic files of the
    // same orders folder.
    const auto sell = areaStringAssets("sell");
    ASSERT_EQ(sell.size(), 12u);
    EXPECT_EQ(sell[0], "packages/dashboard_sell/assets/i18n/en.json");
    EXPECT_EQ(sell[2], "packages/dashboard_sell/assets/i18n/orders/en.json");
    EXPECT_EQ(sell[3], "packages/dashboard_sell/assets/i18n/orders/ar.json");
    const auto menu = areaStringAssets("catalog_menu");
    EXPECT_EQ(menu[2], "packages/dashboard_catalog_menu/assets/i18n/items.en.json");
    // With no string files listed, the area falls back to the two base files derived from its id.
    const DashArea bare{"overview", {}, {}, {}};
    EXPECT_EQ(bare.stringFiles(),
              (std::vector<QString>{"packages/dashboard_overview/assets/i18n/en.json",
                                    "packages/dashboard_overview/assets/i18n/ar.json"}));
}

TEST(RoutesAreaTest, DefaultOpenersAreEmpty)
{
    const AreaOpeners openers;
    EXPECT_FALSE(openers.customer.has_value());
    EXPECT_FALSE(openers.order.has_value());
    EXPECT_FALSE(openers.addEmployee.has_value());
}

} // namespace

#include "dashboard_core/routes/routes_providers.h"

namespace {

TEST(RoutesProvidersTest, DefaultsAreEmptyAndTheTableFollowsTheAreas)
{
    velto::platform::ProviderContainer bare;
    EXPECT_TRUE(bare.read(dashAreasProvider)->empty());
    EXPECT_FALSE(bare.read(areaOpenersProvider)->customer.has_value());
    velto::platform::ProviderContainer booted({dashAreasProvider.overrideWithValue(
        std::make_shared<const std::vector<DashArea>>(allAreas(true)))});
    // The table is derived from the overridden areas, hence the same 25 as above.
    EXPECT_EQ(booted.read(routePrefetchesProvider)->size(), 25u);
}

} // namespace
