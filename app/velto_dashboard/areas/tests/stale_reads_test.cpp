// The one read-and-stale shape across the areas: a read that declares only its service path, as
// a new area's author writes it, runs again after an area's real write that makes the path stale,
// and not after another area's write.
#include "menu/data/items_writes.h"
#include "team/data/employee_writes.h"
#include "tills/data/tills_writes.h"

#include "pages/testing/area_fixture.h"
#include "state/query/service_read.h"
#include "state/testing/run_task.h"

#include "platform/provider_async.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace velto;

namespace {

std::map<QString, int> readRuns;

QCoro::Task<int> countedRead(platform::Ref ref, QString path)
{
    (void)state::serviceRead(ref, path);
    co_return ++readRuns[path];
}

const platform::Family<platform::FutureProvider<int>, QString> pathReadProvider{
    "pathReadProvider", countedRead, platform::kAutoDispose};

using Write = std::function<QCoro::Task<>(platform::ProviderContainer &)>;

TEST(StaleReadsTest, AReadDeclaredByItsPathAloneRunsAgainAfterAWriteThatMakesItStale)
{
    const Write endEmployment = [](platform::ProviderContainer &container) {
        return team::endEmployment(container, QStringLiteral("e1"));
    };
    const Write deleteItem = [](platform::ProviderContainer &container) {
        return menu::deleteMenuItem(container, QStringLiteral("i1"));
    };
    const Write deleteTill = [](platform::ProviderContainer &container) {
        return tills::deleteTill(container, QStringLiteral("t1"));
    };
    struct Row
    {
        const char *name;
        const char *path;
        Write write;
        bool runsAgain;
    };
    const Row rows[] = {
        {"team: the employees after an employment ends", "/staff/employees", endEmployment, true},
        {"team: one employee after an employment ends", "/staff/employees/e1", endEmployment, true},
        {"menu: the catalogue after an item goes", "/costing/catalog", deleteItem, true},
        {"menu: an item's studio after an item goes", "/menu-items/i1/studio", deleteItem, true},
        {"selling: a branch's tills after a till goes", "/tills/branches/b1", deleteTill, true},
        {"selling: a till's report after a till goes", "/reports/tills/t1/summary", deleteTill,
         true},
        {"team read, menu write", "/staff/employees", deleteItem, false},
        {"menu read, team write", "/menu-items/i1/studio", endEmployment, false},
        {"selling read, team write", "/tills/branches/b1", endEmployment, false},
        {"team read beside the written path", "/staff/work-shifts", endEmployment, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.answer(QStringLiteral("DELETE /staff/employees/e1"), "{}");
        fixture.answer(QStringLiteral("DELETE /menu-items/i1"), "{}");
        fixture.answer(QStringLiteral("DELETE /tills/t1"), "{}");
        fixture.start();
        readRuns.clear();
        const QString path = QString::fromLatin1(row.path);
        auto listening
            = fixture.container->listen(pathReadProvider(path), [](const auto *, const auto &) {});
        pages::testing::settle();
        ASSERT_EQ(readRuns[path], 1);
        state::testing::runTask(row.write(*fixture.container));
        pages::testing::settle();
        EXPECT_EQ(readRuns[path], row.runsAgain ? 2 : 1);
    }
}

} // namespace
