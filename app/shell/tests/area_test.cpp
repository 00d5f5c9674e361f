/*
 * Checks how areas and their routes become the flat route list and the prefetch table, using areas
 * built from the app's own route specs instead of a hand-written list. A helper fills one area per
 * route group, and a second counts the specs that prefetch, so the expected sizes follow the table
 * as it grows. The last test reaches the same data through the provider container.
 */
#include "shell/area.h"
#include "shell/area_providers.h"

#include "platform/provider_container.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto::shell;
namespace state = velto::state;

namespace {

// Lays each spec's route into the area whose id is the spec's group. Without withPrefetch the
// routes carry no prefetch at all.
std::vector<DashArea> allAreas(bool withPrefetch)
{
    std::vector<DashArea> areas;
    for (const auto &group : state::dashRouteGroups())
        areas.push_back(DashArea{group, {}, {}, {}});
    for (const auto &spec : state::dashRouteSpecs()) {
        // The result is dereferenced unchecked, so every spec's group must be among
        // dashRouteGroups().
        auto &area = *std::find_if(areas.begin(), areas.end(),
                                   [&](const DashArea &a) { return a.id == spec.group; });
        DashPrefetch prefetch;
        // An empty body will do: the tests count prefetches and never run one.
        if (withPrefetch && spec.hasPrefetch)
            prefetch = [](state::DashPrefetcher &, const state::Scope &) {};
        area.routes.push_back(dashRoute(spec.route.path, {}, prefetch));
    }
    return areas;
}

std::size_t prefetchedRoutes()
{
    const auto &specs = state::dashRouteSpecs();
    return std::size_t(std::count_if(specs.begin(), specs.end(),
                                     [](const auto &spec) { return spec.hasPrefetch; }));
}

TEST(ShellAreaTest, EveryRouteOfTheTableFlattensInOrder)
{
    EXPECT_TRUE(flattenRoutes({}).empty());
    const auto areas = allAreas(true);
    const auto flat = flattenRoutes(areas);
    ASSERT_EQ(flat.size(), state::dashRouteSpecs().size());
    for (const auto &[path, route] : flat)
        EXPECT_EQ(path, route->path);
    EXPECT_EQ(flat.front().first, "/");
    EXPECT_EQ(flat.back().first, "/onboarding");
    EXPECT_EQ(prefetchTable(areas).size(), prefetchedRoutes());
    EXPECT_TRUE(prefetchTable(allAreas(false)).empty());
}

TEST(ShellAreaTest, RelativePathGetsOneSlash)
{
    // The path is set by hand because dashRoute() throws for a path outside the table, as "menu"
    // without its slash might be.
    DashArea area{"x", {DashRoute{}}, {}, {}};
    area.routes[0].path = "menu";
    EXPECT_EQ(flattenRoutes({area}).front().first, "/menu");
}

TEST(ShellAreaTest, RouteCarriesTheTableEntryAndItsPage)
{
    const auto tills = dashRoute("/tills", [](const DashRouteContext &) { return nullptr; });
    EXPECT_EQ(tills.titleKey, "nav.tills");
    // These keys come from the table's entry, since the call passes only a path and a builder.
    EXPECT_EQ(tills.scopeBoundKeys, (std::vector<QString>{"teller", "device"}));
    EXPECT_TRUE(bool(tills.builder));
    EXPECT_FALSE(bool(tills.prefetch));
    EXPECT_THROW((void)dashRoute("/nowhere", {}), std::out_of_range);
}

TEST(ShellAreaTest, StringFilesDefaultToTheAreasOwnPair)
{
    const DashArea bare{"home", {}, {}, {}};
    EXPECT_EQ(bare.stringFiles(), (std::vector<QString>{"i18n/home/en.json", "i18n/home/ar.json"}));
    const DashArea listed{"tills", {}, {"a/en.json", "a/ar.json"}, {}};
    EXPECT_EQ(listed.stringFiles(), (std::vector<QString>{"a/en.json", "a/ar.json"}));
}

TEST(ShellAreaTest, ProvidersStartEmptyAndThePrefetchTableFollowsTheAreas)
{
    velto::platform::ProviderContainer bare;
    EXPECT_TRUE(bare.read(dashAreasProvider)->empty());
    // Only the areas are overridden, so the prefetch count has to be derived from them.
    velto::platform::ProviderContainer booted({dashAreasProvider.overrideWithValue(
        std::make_shared<const std::vector<DashArea>>(allAreas(true)))});
    EXPECT_EQ(booted.read(routePrefetchesProvider)->size(), prefetchedRoutes());
}

} // namespace
