/*
 * Checks how marks travel from a path prefix to the reads that declared a path: first the matching
 * rule alone, then a provider run again through the container, then a marker that outlives its
 * container.
 */
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

#include "platform/microtask.h"
#include "platform/provider_container.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velto::state;
namespace platform = velto::platform;

namespace {

TEST(StalePathsTest, AMarkCoversItsPathAndWhatLiesBelowIt)
{
    struct Row
    {
        const char *prefix;
        const char *path;
        bool covered;
    };
    // A trailing slash reaches only what lies below, so "/loyalty/" misses "/loyalty" itself. The
    // last two rows show that "*" is an ordinary character and not a wildcard.
    const Row rows[] = {
        {"/staff", "/staff", true},
        {"/staff", "/staff/employees/e1", true},
        {"/staff", "/staff-pool", false},
        {"/staff", "/staf", false},
        {"/branches", "/branch-plan", false},
        {"/loyalty/", "/loyalty/members/m1", true},
        {"/loyalty/", "/loyalty", false},
        {"/", "/anything/at/all", true},
        {"/menu-items/*/studio", "/menu-items/*/studio", true},
        {"/menu-items/*/studio", "/menu-items/i1/studio", false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(staleCovers(QString::fromLatin1(row.prefix), QString::fromLatin1(row.path)),
                  row.covered)
            << row.prefix << " over " << row.path;
    }
}

// A read declaring two paths runs again for a mark of either, once per mark, and not for a mark
// beside them.
TEST(StalePathsTest, AReadRunsAgainForEachMarkOfAPathItDeclared)
{
    platform::ProviderContainer container;
    int runs = 0;
    const platform::Provider<int> read{
        "read", [&runs](const platform::Ref &ref) {
            readsPaths(ref, {QStringLiteral("/orders/o1"), QStringLiteral("/customers/c1")});
            // The value is the number of runs so far, so reading the provider tells how often it
            // was computed.
            return ++runs;
        }};
    auto listening = container.listen(read, [](const int *, const int &) {});
    ASSERT_EQ(container.read(read), 1);
    struct Row
    {
        const char *mark;
        int runs;
    };
    // The counts add up from row to row, starting at the 1 checked above. "/tills" covers neither
    // path and leaves 3; "/" covers both at once and still adds a single run.
    const Row rows[] = {{"/orders", 2}, {"/customers/c1", 3}, {"/tills", 3}, {"/", 4}};
    for (const Row &row : rows) {
        markStale(container, {QString::fromLatin1(row.mark)});
        platform::runMicrotasks();
        container.flush();
        EXPECT_EQ(container.read(read), row.runs) << row.mark;
    }
}

TEST(StalePathsTest, AMarkerTakenBeforeAWriteOutlivesItsContainerHarmlessly)
{
    auto container = std::make_unique<platform::ProviderContainer>();
    int announced = 0;
    // The subscription is held to the end, so it is the bus going away that silences the second
    // mark, not a listener that ended early.
    auto subscription
        = container->read(realtimeBusProvider)
              ->listenInvalidations([&announced](const StalePaths &) { ++announced; });
    // The marker keeps only a weak pointer to the bus; after the reset its lock fails and the call
    // does nothing.
    const StaleMarker marker(*container, {QStringLiteral("/tills")});
    marker();
    EXPECT_EQ(announced, 1);
    container.reset();
    // The bus went with the app: the late mark reaches nobody and does not crash.
    marker();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(marker.paths(), StalePaths{QStringLiteral("/tills")});
}

} // namespace
