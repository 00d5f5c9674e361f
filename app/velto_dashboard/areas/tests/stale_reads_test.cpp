// The one read-and-stale shape across the areas: a read that declares only its service path, as
// a new area's author writes it, runs again after an area's real write that makes the path stale,
// and not after another area's write.
#include "bookings/data/bookings_queries.h"
#include "bookings/data/form.h"
#include "customers/data/people_queries.h"
#include "floor/data/floor_queries.h"
#include "menu/data/items_writes.h"
#include "selling/data/tables.h"
#include "team/data/employee_writes.h"
#include "tills/data/tills_writes.h"

#include "pages/testing/area_fixture.h"
#include "state/data/stale_paths.h"
#include "state/query/service_read.h"
#include "state/testing/run_task.h"

#include "platform/provider_async.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// One area's writes against another area's reads of the same records: the marks are the
// writing area's, the read its own area's provider, so a read that names too few paths (or a
// write too few prefixes) shows here as a read left on what the write replaced.
TEST(StaleReadsTest, EachWriteReloadsTheOtherAreasReadsItChanges)
{
    struct Read
    {
        const char *name;
        const char *path;
        std::function<platform::ProviderSubscription(platform::ProviderContainer &)> listen;
    };
    const auto keep = [](const char *name, const char *path, const auto &provider) {
        return Read{name, path, [provider](platform::ProviderContainer &container) {
                        return container.listen(provider, [](const auto *, const auto &) {});
                    }};
    };
    const QString branch = QStringLiteral("b1");
    const QString day = QStringLiteral("2026-05-12");
    bookings::AvailabilityKey forFour;
    forFour.branchId = branch;
    forFour.date = day;
    forFour.partySize = 4;
    const Read bookingDay
        = keep("the bookings of a day", "/bookings", bookings::bookingDayProvider({branch, day}));
    const Read availability = keep("the free tables for a party", "/bookings/availability",
                                   bookings::bookingAvailabilityProvider(forFour));
    const Read customerBookings
        = keep("a customer's bookings", "/customers/c1/bookings",
               customers::customerBookingsProvider({QStringLiteral("c1"), 10}));
    const Read customerList = keep("the customers", "/customers",
                                   customers::customersListProvider(customers::CustomersListKey{}));
    const Read tables
        = keep("the branch's tables", "/floor/tables", selling::floorTablesProvider(branch));

    struct Row
    {
        const char *write;
        state::StalePaths marks;
        std::vector<const Read *> reloads;
        std::vector<const Read *> keeps;
    };
    const Row rows[] = {
        // A booking made, moved, seated or cancelled is in its customer's booking history.
        {"a booking saved or its status changed",
         bookings::stale::bookings(),
         {&bookingDay, &availability, &customerBookings, &tables},
         {&customerList}},
        // A table added, renamed or given other seats: the labels on each booking, and which
        // tables a party fits.
        {"a table or section edited",
         floor::stale::floor(),
         {&tables, &bookingDay, &availability},
         {&customerBookings, &customerList}},
        // A booking keeps the guest's name as it was booked.
        {"a customer saved, merged or given points",
         customers::stale::people(),
         {&customerList, &customerBookings},
         {&bookingDay, &tables}},
        // Erasing takes the guest's name off each of their bookings.
        {"a customer erased",
         customers::stale::erasure(),
         {&customerList, &customerBookings, &bookingDay},
         {&tables}},
    };
    for (const Row &row : rows) {
        const auto check = [&row](const Read *read, bool reloads) {
            SCOPED_TRACE(std::string(row.write) + " -> " + read->name);
            pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
            fixture.start();
            const QString path = QString::fromLatin1(read->path);
            const auto gets = [&] { return fixture.sent(QStringLiteral("GET"), path).size(); };
            const auto kept = read->listen(*fixture.container);
            pages::testing::settle();
            const std::size_t before = gets();
            ASSERT_GE(before, 1u);
            state::markStale(*fixture.container, row.marks);
            pages::testing::settle();
            EXPECT_EQ(gets() > before, reloads);
        };
        for (const Read *read : row.reloads)
            check(read, true);
        for (const Read *read : row.keeps)
            check(read, false);
    }
}

} // namespace
