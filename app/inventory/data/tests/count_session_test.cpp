// One count edited through the demo service: only changed lines travel, a
// refetch refills the lines not changed here, and unsaved lines survive a
// failed save and the editor going away.
#include "inventory/data/count_queries.h"
#include "inventory/data/count_session.h"

#include "mock/admin/register.h"
#include "mock/inventory/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/scope/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/gateways.h"

#include "api/client/facade.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

// The demo service, or a refusal of every request while `failing`; counts the
// saves sent.
class Service : public api::ApiTransport
{
public:
    Service()
        : server(std::make_shared<mock::MockServer>(
            std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                                mock::selling::testing::sharedTestSeed()),
            mock::Persona::Owner))
    {
        // The inventory and menu areas get the same rules object, so both demos work from one
        // catalogue port.
        const auto rules = std::make_shared<state::testing::LocalCatalogPort>();
        mock::registerMockAreas(*server,
                                {mock::admin::adminDemo(), mock::inventory::inventoryDemo(rules),
                                 mock::menu::menuDemo(rules)});
    }

    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        // Only PUT requests are recorded and can be refused. Creating a count and fetching it go
        // through even while `failing` is set, so a test can refetch a count whose saves fail.
        if (request.method == u"PUT") {
            // Recorded before the refusal, so `saves` holds attempted saves and not just accepted
            // ones. The body also has to be read here, before the request is moved on to the
            // server.
            saves.push_back(request.body ? boost::json::serialize(*request.body) : std::string());
            if (failing) {
                api::ApiResponse refused;
                // The refusal is an ordinary response with an error status, and the server never
                // sees the request, so the count it holds stays as it was.
                refused.status = 503;
                refused.body = R"({"error":"Service unavailable"})";
                co_return refused;
            }
        }
        co_return co_await server->send(std::move(request));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return server->stream(std::move(request));
    }

    std::shared_ptr<mock::MockServer> server;
    std::vector<std::string> saves;
    // Read at each send, so a test may switch it between two saves of one session.
    bool failing = false;
};

// A freshly created count in a demo service of its own. Sessions opened from one harness share its
// container, so they act as several editors of the same count.
struct Harness
{
    Harness()
        : service(std::make_shared<Service>())
        , container({state::transportProvider.overrideWithValue(
                         std::shared_ptr<api::ApiTransport>(service)),
                     state::preferencesProvider.overrideWithValue(
                         std::shared_ptr<state::PreferencesGateway>(
                             std::make_shared<state::testing::MemoryPreferences>()))})
    {
        api::CreateStocktakeRequest start;
        // Nothing is chosen for these three members. Naming them here makes them go as null, as
        // the start form sends them for a full count.
        start.explicitNulls = {QStringLiteral("category_id"), QStringLiteral("note"),
                               QStringLiteral("org_ingredient_ids")};
        stocktake
            = platform::testing::runTask(container.read(state::apiProvider)
                                             ->stocktakes()
                                             .createStocktake(start, mock::SeedIds::zamalek()));
        id = stocktake.id;
        // Keeps the order of the count's items, so tests can name a line by its position.
        for (const api::StocktakeItem &item : stocktake.items)
            rowIds.append(item.orgIngredientId);
    }

    // Gives a separate editor that starts from what the service holds now, plus any unsaved lines
    // an earlier editor left behind. The row ids are set before the count is taken.
    [[nodiscard]] std::unique_ptr<CountSession> open()
    {
        auto session = std::make_unique<CountSession>(container, id);
        session->setRowIds(rowIds);
        session->take(fetch());
        return session;
    }

    [[nodiscard]] api::StocktakeFull fetch()
    {
        return platform::testing::runTask(
            container.read(state::apiProvider)->stocktakes().getStocktake(id));
    }

    // Reads the service and not a session, so it shows what was really saved. The result is empty
    // both for a line without a count and for an ingredient the count does not list.
    [[nodiscard]] std::optional<double> counted(const QString &ingredient)
    {
        for (const api::StocktakeItem &item : fetch().items) {
            if (item.orgIngredientId == ingredient)
                return item.countedQty;
        }
        return std::nullopt;
    }

    // Past the save's pause.
    static void pause()
    {
        // The 100 ms beyond the debounce leave time for the save itself to be answered.
        platform::testing::runTask(
            QCoro::sleepFor(std::chrono::milliseconds(CountSession::kDebounceMs + 100)));
    }

    // The same object the container sends through, kept here so tests can read `saves` and set
    // `failing`. It is declared before the container because the container is built from it.
    std::shared_ptr<Service> service;
    platform::ProviderContainer container;
    api::StocktakeFull stocktake;
    QString id;
    QStringList rowIds;
};

// Editors of one count once re-sent every line they held, so the last to save
// overwrote what others had counted since.
TEST(CountSession, TwoEditorsOfOneCountKeepEachOthersLines)
{
    Harness h;
    const QString first = h.rowIds.at(0);
    const QString second = h.rowIds.at(1);
    auto a = h.open();
    auto b = h.open();
    a->setCount(first, QStringLiteral("5"));
    EXPECT_TRUE(platform::testing::runTask(a->flush()));
    b->take(h.fetch());
    b->setCount(first, QStringLiteral("7"));
    EXPECT_TRUE(platform::testing::runTask(b->flush()));
    // This editor still holds 5 for the first line, as it never took b's 7. Its next save must
    // carry the second line alone, or the 7 expected below would fall back to 5.
    a->setCount(second, QStringLiteral("3"));
    // Lines may be flagged: each editor gives a reason to the line it counted last.
    a->setReason(second, QStringLiteral("miscount"));
    b->setReason(first, QStringLiteral("miscount"));
    EXPECT_TRUE(platform::testing::runTask(b->flush()));
    // No flush of this editor comes after its count of 3, so the value read back below shows that
    // finalizing does not leave pending lines behind.
    const CountSession::Result done = platform::testing::runTask(a->finalize());
    EXPECT_EQ(done.outcome, CountSession::Outcome::Done);
    EXPECT_EQ(h.counted(first), 7.0);
    EXPECT_EQ(h.counted(second), 3.0);
}

TEST(CountSession, OnePauseSendsOneSaveOfOnlyTheChangedLines)
{
    Harness h;
    auto session = h.open();
    // Hydrating sends nothing.
    Harness::pause();
    EXPECT_TRUE(h.service->saves.empty());
    const QString line = h.rowIds.at(2);
    for (const char *typed : {"1", "12", "125"})
        session->setCount(line, QString::fromLatin1(typed));
    // Lines are counted, not edits: "1", "12" and "125" typed into one line make one unsaved line.
    EXPECT_EQ(session->unsavedCount(), 1);
    Harness::pause();
    ASSERT_EQ(h.service->saves.size(), 1u);
    EXPECT_EQ(session->unsavedCount(), 0);
    EXPECT_EQ(h.counted(line), 125.0);

    // Emptying the saved line clears it once; emptying a line never saved sends
    // nothing.
    session->setCount(line, QString());
    session->setCount(h.rowIds.at(3), QStringLiteral("4"));
    // The 4 was never sent, so emptying the line brings it back to what the service holds, and its
    // id must not appear in the second save.
    session->setCount(h.rowIds.at(3), QString());
    EXPECT_TRUE(platform::testing::runTask(session->flush()));
    ASSERT_EQ(h.service->saves.size(), 2u);
    EXPECT_EQ(h.service->saves[1].find(h.rowIds.at(3).toStdString()), std::string::npos);
    EXPECT_FALSE(h.counted(line));
    EXPECT_EQ(session->unsavedCount(), 0);
}

// A negative count once made the service refuse the whole save; it now stays on
// its row.
TEST(CountSession, ALineThatMayNotBeSentStaysUnsavedAndTheOthersGo)
{
    Harness h;
    auto session = h.open();
    session->setCount(h.rowIds.at(0), QStringLiteral("-5"));
    session->setCount(h.rowIds.at(1), QStringLiteral("٤٢"));
    // True means that no send failed, not that nothing is left: the line with "-5" is held back
    // and stays unsaved.
    EXPECT_TRUE(platform::testing::runTask(session->flush()));
    EXPECT_EQ(h.counted(h.rowIds.at(1)), 42.0);
    EXPECT_FALSE(h.counted(h.rowIds.at(0)));
    EXPECT_TRUE(session->isUnsaved(h.rowIds.at(0)));
    EXPECT_FALSE(session->isUnsaved(h.rowIds.at(1)));
}

TEST(CountSession, ARefetchRefillsOnlyTheLinesNotChangedHere)
{
    Harness h;
    auto mine = h.open();
    auto other = h.open();
    other->setCount(h.rowIds.at(0), QStringLiteral("9"));
    other->setCount(h.rowIds.at(1), QStringLiteral("8"));
    EXPECT_TRUE(platform::testing::runTask(other->flush()));
    // Set only after the other editor's flush, so the service already holds 9 and 8 when this
    // editor's 2 is refused.
    h.service->failing = true;
    mine->setCount(h.rowIds.at(1), QStringLiteral("2"));
    EXPECT_FALSE(platform::testing::runTask(mine->flush()));
    // The first line was not touched here and takes the fetched 9. The second keeps its own 2 over
    // the fetched 8, and a successful fetch does not end the failing state.
    mine->take(h.fetch());
    EXPECT_EQ(mine->counts().value(h.rowIds.at(0)), QStringLiteral("9"));
    EXPECT_EQ(mine->counts().value(h.rowIds.at(1)), QStringLiteral("2"));
    EXPECT_TRUE(mine->failing());
}

// Counts typed before a failed save were lost on leaving the page.
TEST(CountSession, UnsavedLinesComeBackWhenTheCountOpensAgainAndAreSent)
{
    Harness h;
    h.service->failing = true;
    // Declared outside the block because the handler writes to it after the session is gone.
    std::exception_ptr leaveFailure;
    {
        auto session = h.open();
        session->setOnLeaveFailed([&](std::exception_ptr error) { leaveFailure = error; });
        session->setCount(h.rowIds.at(0), QStringLiteral("11"));
        session->setReason(h.rowIds.at(0), QStringLiteral("theft"));
        EXPECT_FALSE(platform::testing::runTask(session->flush()));
    }
    // The save sent on leaving fails too, and says so.
    platform::testing::runTask(QCoro::sleepFor(std::chrono::milliseconds(50)));
    EXPECT_TRUE(leaveFailure);
    h.service->failing = false;
    // The service never accepted the 11, so the count and reason found below can only come from
    // the lines the first session kept.
    auto again = h.open();
    EXPECT_EQ(again->counts().value(h.rowIds.at(0)), QStringLiteral("11"));
    EXPECT_EQ(again->reasons().value(h.rowIds.at(0)), QStringLiteral("theft"));
    EXPECT_TRUE(again->isUnsaved(h.rowIds.at(0)));
    // Nothing is typed or flushed after reopening: restored lines must schedule their own save.
    Harness::pause();
    EXPECT_EQ(h.counted(h.rowIds.at(0)), 11.0);
    EXPECT_EQ(again->unsavedCount(), 0);
}

TEST(CountSession, RetriesWaitLongerAfterEachFailure)
{
    using std::chrono::milliseconds;
    // The wait starts at 2 s, doubles with each failure and stops at one minute. The fifth gives
    // 2000 × 16 = 32000 ms, while the ninth would give 512000 and is held to 60000.
    EXPECT_EQ(CountSession::retryDelay(1), milliseconds(2000));
    EXPECT_EQ(CountSession::retryDelay(2), milliseconds(4000));
    EXPECT_EQ(CountSession::retryDelay(5), milliseconds(32000));
    EXPECT_EQ(CountSession::retryDelay(9), milliseconds(60000));
}

TEST(CountSession, CancelSendsNothingOnLeaving)
{
    Harness h;
    {
        auto session = h.open();
        session->setCount(h.rowIds.at(0), QStringLiteral("6"));
        EXPECT_EQ(platform::testing::runTask(session->cancel()).outcome,
                  CountSession::Outcome::Done);
    }
    platform::testing::runTask(QCoro::sleepFor(std::chrono::milliseconds(50)));
    // Refused and accepted saves are both recorded, so an empty list proves that the pending 6 was
    // not even attempted.
    EXPECT_TRUE(h.service->saves.empty());
}

} // namespace
} // namespace velto::inventory
