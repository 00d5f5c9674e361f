// The access routes' prefetch: each fills, ahead of its page, the read its page shows first.
#include "admin/area.h"

#include "pages/testing/area_fixture.h"

#include "platform/testing/run_task.h"
#include "shell/area.h"
#include "state/data/query_cache.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"

#include <gtest/gtest.h>

namespace velto::admin {
namespace {

TEST(AdminAreaTest, EachAccessRouteFillsItsFirstReadAhead)
{
    struct Row
    {
        const char *route;
        const char *path;
    };
    // Each route is paired with the path its prefetch must read exactly once.
    const Row rows[] = {
        {"/access/users", "/users"},
        {"/access/roles", "/authz/roles"},
        {"/access/review", "/authz/flags"},
    };
    const shell::DashArea area = adminArea();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.route);
        // A new fixture per row keeps one route's requests and cached reads out of the next
        // route's count.
        pages::testing::AreaFixture f(pages::testing::areaStrings(QStringLiteral("admin")));
        // All four reads have an answer in every row, so the count below, not an unanswered
        // request, decides the result.
        f.answer(QStringLiteral("GET /users"), "[]");
        f.answer(QStringLiteral("GET /authz/roles"), "[]");
        f.answer(QStringLiteral("GET /authz/policy"), "[]");
        f.answer(QStringLiteral("GET /authz/flags"), "[]");
        f.start();
        const auto found = std::find_if(area.routes.begin(), area.routes.end(), [&](const auto &r) {
            return r.path == QLatin1String(row.route);
        });
        // A missing route ends the whole test here, before the end iterator is dereferenced; later
        // rows do not run.
        ASSERT_NE(found, area.routes.end());
        ASSERT_TRUE(found->prefetch);
        state::DashPrefetcher prefetcher(*f.container);
        found->prefetch(prefetcher, f.scope);
        // The prefetch hands back nothing to wait on, so the requests are counted only once the
        // work it started has settled.
        pages::testing::settle();
        const auto sent = f.sent(QStringLiteral("GET"), QString::fromLatin1(row.path));
        // Exactly one: zero means nothing was warmed, two that the read was repeated. It also
        // guards the sent[0] below.
        ASSERT_EQ(sent.size(), 1U);
        // The review page lists the unreviewed flags: the plain list, without the parameter.
        EXPECT_FALSE(sent[0].query.contains(u"include_reviewed"));
    }
}

// The organisations route fills the list ahead for a platform operator, whichever organisation is
// chosen; anyone else reads none.
TEST(AdminAreaTest, TheOrganisationsRouteWarmsTheListOnlyForAPlatformOperator)
{
    const shell::DashArea area = adminArea();
    const auto found = std::find_if(area.routes.begin(), area.routes.end(),
                                    [](const auto &r) { return r.path == QLatin1String("/orgs"); });
    ASSERT_NE(found, area.routes.end());
    ASSERT_TRUE(found->prefetch);
    // The second value is the number of list reads expected: 1 for super_admin, 0 for owner.
    for (const auto &[role, reads] : {std::pair{"super_admin", 1u}, std::pair{"owner", 0u}}) {
        SCOPED_TRACE(role);
        pages::testing::AreaFixture f(pages::testing::areaStrings(QStringLiteral("admin")));
        f.answer(QStringLiteral("GET /orgs"), "[]");
        // The session to restore is set before the fixture starts, and the gateway goes in as an
        // override at that start.
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored
            = state::testing::makeSession(QStringLiteral("me"), QString::fromLatin1(role));
        f.start(QStringLiteral("en"), {state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(
            platform::readFuture(*f.container, state::sessionProvider));
        // By now the session has been read to its end. Prefetching earlier could let the owner's 0
        // pass merely because no role was known yet.
        state::DashPrefetcher prefetcher(*f.container);
        // A default scope, not the fixture's: the operator's read must not depend on a chosen
        // organisation.
        found->prefetch(prefetcher, state::Scope{});
        pages::testing::settle();
        // The list has an answer for both roles, so the owner's 0 comes from the prefetch not
        // asking.
        EXPECT_EQ(f.sent(QStringLiteral("GET"), QStringLiteral("/orgs")).size(), reads);
    }
}

// One kind of device has one name wherever it is shown: the devices page and the plan builder.
TEST(AdminAreaTest, ADeviceKindHasOneNameOnEveryPage)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("admin"));
    // Both languages are compared, since two keys may agree in one table and differ in the other;
    // the streamed language tells which one failed.
    for (const char *language : {"en", "ar"}) {
        const auto *table = strings->table(QString::fromLatin1(language));
        // The table is a pointer, checked before the lookups dereference it.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.waiter")),
                  table->at(QStringLiteral("builder.kind.waiter")))
            << language;
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.pos")),
                  table->at(QStringLiteral("builder.kind.pos")))
            << language;
        // The keys differ here, kds on the devices page and kitchen in the builder, yet the words
        // shown must be the same.
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.kds")),
                  table->at(QStringLiteral("builder.kind.kitchen")))
            << language;
    }
}

} // namespace
} // namespace velto::admin
