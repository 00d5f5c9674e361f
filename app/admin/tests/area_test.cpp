// The access routes' prefetch: each fills, ahead of its page, the read its page shows first.
#include "admin/area.h"

#include "pages/testing/area_fixture.h"

#include "shell/area.h"
#include "state/data/query_cache.h"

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
    const Row rows[] = {
        {"/access/users", "/users"},
        {"/access/roles", "/authz/roles"},
        {"/access/review", "/authz/flags"},
    };
    const shell::DashArea area = adminArea();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.route);
        pages::testing::AreaFixture f(pages::testing::areaStrings(QStringLiteral("admin")));
        f.answer(QStringLiteral("GET /users"), "[]");
        f.answer(QStringLiteral("GET /authz/roles"), "[]");
        f.answer(QStringLiteral("GET /authz/policy"), "[]");
        f.answer(QStringLiteral("GET /authz/flags"), "[]");
        f.start();
        const auto found = std::find_if(area.routes.begin(), area.routes.end(), [&](const auto &r) {
            return r.path == QLatin1String(row.route);
        });
        ASSERT_NE(found, area.routes.end());
        ASSERT_TRUE(found->prefetch);
        state::DashPrefetcher prefetcher(*f.container);
        found->prefetch(prefetcher, f.scope);
        pages::testing::settle();
        const auto sent = f.sent(QStringLiteral("GET"), QString::fromLatin1(row.path));
        ASSERT_EQ(sent.size(), 1U);
        // The review page lists the unreviewed flags: the plain list, without the parameter.
        EXPECT_FALSE(sent[0].query.contains(u"include_reviewed"));
    }
}

// One kind of device has one name wherever it is shown: the devices page and the plan builder.
TEST(AdminAreaTest, ADeviceKindHasOneNameOnEveryPage)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("admin"));
    for (const char *language : {"en", "ar"}) {
        const auto *table = strings->table(QString::fromLatin1(language));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.waiter")),
                  table->at(QStringLiteral("builder.kind.waiter")))
            << language;
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.pos")),
                  table->at(QStringLiteral("builder.kind.pos")))
            << language;
        EXPECT_EQ(table->at(QStringLiteral("devices.kinds.kds")),
                  table->at(QStringLiteral("builder.kind.kitchen")))
            << language;
    }
}

} // namespace
} // namespace velto::admin
