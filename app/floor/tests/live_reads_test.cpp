/*
 * Checks which of a branch's four floor reads are fetched again when a realtime event arrives, by
 * counting the GET requests sent. The fixture registers an answer for each route, starts the
 * container and then subscribes to the four providers, so every test begins with one finished GET
 * per read. A test then dispatches a named event on the bus, lets the work settle and compares the
 * running counts.
 */
#include "floor/data/floor_queries.h"
#include "selling/data/tables.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"
#include "state/testing/fake_transport.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

const QString kBranch = QStringLiteral("b1");

// The floor's four reads of a branch, kept alive as the page keeps them.
struct LiveFloor : pages::testing::AreaFixture
{
    std::vector<platform::ProviderSubscription> kept;
    bool ticketsFail = false;

    LiveFloor()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        answer(QStringLiteral("GET /floor/sections"), "[]");
        answer(QStringLiteral("GET /floor/tables"), "[]");
        answer(QStringLiteral("GET /floor/transfers"),
               R"({"server_time":"2026-05-12T10:00:00Z","transfers":[]})");
        // A handler rather than a fixed answer, because it looks at ticketsFail on each request
        // and so lets a test switch failure on and off after construction.
        routes[QStringLiteral("GET /open-tickets")] = [this](const api::ApiRequest &) {
            if (ticketsFail)
                throw api::ApiException(503, std::nullopt, QStringLiteral("busy"));
            return state::testing::jsonAnswer("[]");
        };
        start();
        const auto keep = [this](const auto &provider) {
            // The callback is empty because only the subscription matters; it is stored so that it
            // outlives this lambda.
            kept.push_back(container->listen(provider, [](const auto *, const auto &) {}));
        };
        keep(selling::floorSectionsProvider(kBranch));
        keep(selling::floorTablesProvider(kBranch));
        keep(floorTransfersProvider(kBranch));
        keep(floorOpenTicketsProvider(kBranch));
        pages::testing::settle();
    }
    // GETs of each read so far: sections, tables, transfers, open tickets.
    [[nodiscard]] std::vector<std::size_t> reads() const
    {
        // The order of the paths is relied on by Case::after and by index 3, the open tickets.
        std::vector<std::size_t> counts;
        for (const char *path :
             {"/floor/sections", "/floor/tables", "/floor/transfers", "/open-tickets"})
            counts.push_back(sent(QStringLiteral("GET"), QString::fromLatin1(path)).size());
        return counts;
    }
    void event(const char *name)
    {
        container->read(state::realtimeBusProvider)
            ->dispatch(state::RealtimeFrame{QString::fromLatin1(name), QStringLiteral("{}"), {}});
        pages::testing::settle();
    }
};

TEST(FloorLiveReads, EachEventReadsAgainWhatItChanged)
{
    struct Case
    {
        const char *event;
        std::vector<std::size_t> after; // sections, tables, transfers, open tickets
    };
    // Counts include the first read: {2, 2, 2, 1} means three reads were repeated and the open
    // tickets were not. The last row expects no repeat at all.
    const Case cases[] = {
        {"table.updated", {2, 2, 2, 1}},    {"transfer.requested", {2, 2, 2, 1}},
        {"booking.created", {2, 2, 2, 1}},  {"ticket.table_changed", {2, 2, 2, 2}},
        {"ticket.opened", {2, 2, 2, 2}},    {"resync", {2, 2, 2, 2}},
        {"delivery.updated", {1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        // Counts only grow, so each case needs a fixture of its own.
        LiveFloor floor;
        ASSERT_EQ(floor.reads(), (std::vector<std::size_t>{1, 1, 1, 1}));
        floor.event(c.event);
        EXPECT_EQ(floor.reads(), c.after);
    }
}

// A failed read of the open tickets is not asked again until a ticket event.
TEST(FloorLiveReads, FailedOpenTicketsWaitForTheNextTicketEvent)
{
    LiveFloor floor;
    // Set after construction, so the first read has succeeded and the failing one is GET number 2.
    floor.ticketsFail = true;
    floor.event("ticket.closed");
    ASSERT_EQ(floor.reads()[3], 2u);
    // Settling longer gives an unwanted retry the chance to show up as a third GET.
    pages::testing::settle(200);
    EXPECT_EQ(floor.reads()[3], 2u);
    const auto tickets = floor.container->read(floorOpenTicketsProvider(kBranch));
    EXPECT_TRUE(tickets.hasError());
    floor.ticketsFail = false;
    floor.event("ticket.opened");
    // Three GETs: the first read, the failed one and this recovery.
    EXPECT_EQ(floor.reads()[3], 3u);
    EXPECT_TRUE(floor.container->read(floorOpenTicketsProvider(kBranch)).value());
}

} // namespace
} // namespace velto::floor
