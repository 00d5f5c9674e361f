// The inventory's shared reads over a transport that answers every read with an empty list: the
// request each sends, one request for two watchers of a key, which marks reach which reads, and
// the active suppliers.
#include "inventory/data/inventory_queries.h"

#include "api/client/facade.h"
#include "platform/testing/run_task.h"
#include "state/catalog/ingredients.h"
#include "state/data/core_providers.h"
#include "state/testing/fake_transport.h"

#include <gtest/gtest.h>

#include <vector>

namespace velto::inventory {
namespace {

// Every read in these tests goes through one container whose api provider is replaced by a
// DashboardApi over the fake transport. A test watches some providers, settles, then counts
// requests by path, so what is checked is the traffic and not the answers. The members' order
// matters: the container is built from the transport, so the transport has to be declared first,
// and the subscriptions, declared last, are released first.
struct SharedReads
{
    SharedReads()
        : transport(std::make_shared<state::testing::FakeTransport>(
            [](const api::ApiRequest &) { return state::testing::jsonAnswer("[]"); }))
        , container({state::apiProvider.overrideWithValue(
              std::make_shared<api::DashboardApi>(transport))})
    {}

    // The listener does nothing, because watching is enough to start the read. The subscription is
    // stored for the fixture's life so that the read still has a watcher when a later mark reaches
    // it.
    template<typename P> void watch(const P &provider)
    {
        kept.push_back(container.listen(provider, [](const auto *, const auto &) {}));
    }
    // The count runs over the whole life of the transport and is not reset between marks, so the
    // expected numbers in the table are running totals.
    int asked(const QString &path) const { return transport->count(QStringLiteral("GET"), path); }
    static void settle()
    {
        // Nothing is waited on here: a fixed five turns are run. A read that needed more turns
        // than that to send its request would be counted too early.
        for (int turn = 0; turn < 5; ++turn)
            platform::testing::settleOnce();
    }

    std::shared_ptr<state::testing::FakeTransport> transport;
    platform::ProviderContainer container;
    std::vector<platform::ProviderSubscription> kept;
};

TEST(InventoryQueries, EachReadAsksOnceForItsWatchersAndAMarkReachesOnlyTheReadsUnderIt)
{
    // Ten watches make nine distinct reads, since the stock of b1 is watched twice. The table
    // below has one row for each of the nine.
    SharedReads q;
    const QString b1 = QStringLiteral("b1"), b2 = QStringLiteral("b2");
    const QString o1 = QStringLiteral("o1"), o2 = QStringLiteral("o2");
    // Two pages watching one branch's stock.
    q.watch(branchStockProvider(b1));
    q.watch(branchStockProvider(b1));
    q.watch(branchStockProvider(b2));
    q.watch(todayWasteProvider(b1));
    q.watch(stocktakesProvider(b1));
    q.watch(ingredientMovementsProvider(MovementsKey{b1, QStringLiteral("i1")}));
    q.watch(inventorySuppliersProvider(o1));
    q.watch(state::inventoryCatalogProvider(o1));
    // Watched so that the mark on o1's catalogue has another organisation's catalogue it must
    // leave alone.
    q.watch(state::inventoryCatalogProvider(o2));
    q.watch(state::ingredientCategoriesProvider(o1));
    q.settle();

    // The three numbers are totals after each stage. A row of 1, 2, 2 was fetched at the start,
    // again after the inventory mark, and not again after the catalogue mark.
    struct Row
    {
        const char *path;
        int first;          // requests once every read has its answer
        int afterStock;     // after a mark of every branch's inventory
        int afterCatalogue; // after a mark of o1's catalogue
    };
    const Row rows[] = {
        {"/inventory/branches/b1/stock", 1, 2, 2},
        {"/inventory/branches/b2/stock", 1, 2, 2},
        {"/inventory/branches/b1/waste", 1, 2, 2},
        {"/inventory/branches/b1/movements", 1, 2, 2},
        {"/stocktakes/branches/b1", 1, 1, 1},
        {"/purchasing/orgs/o1/suppliers", 1, 1, 1},
        {"/inventory/orgs/o1/catalog", 1, 1, 2},
        // Another organisation's catalogue is not under o1's path.
        {"/inventory/orgs/o2/catalog", 1, 1, 1},
        {"/inventory/orgs/o1/categories", 1, 1, 1},
    };
    // The pointer to member picks the column, so one loop over the rows serves all three stages.
    const auto check = [&](int Row::*column) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.path);
            EXPECT_EQ(q.asked(QString::fromLatin1(row.path)), row.*column);
        }
    };
    check(&Row::first);

    // This loop has to run before the first mark, while the transport still holds just the initial
    // requests. The paths carry no query text, so the parameters are read from the request's own
    // query.
    for (const api::ApiRequest &request : q.transport->requests) {
        SCOPED_TRACE(request.path.toStdString());
        if (request.path.endsWith(QLatin1String("/waste"))) {
            EXPECT_TRUE(request.query.isEmpty()); // the whole log: neither limit nor offset
        } else if (request.path.endsWith(QLatin1String("/movements"))) {
            // The whole list of values is compared, so a parameter sent twice would fail as surely
            // as one left out.
            EXPECT_EQ(request.query.values(u"org_ingredient_id"), QStringList{"i1"});
            EXPECT_EQ(request.query.values(u"per_page"), QStringList{"50"});
        }
    }

    // The mark is a path prefix, and it names no branch, so it reaches the stock, waste and
    // movements of b1 and the stock of b2. "/stocktakes/branches/b1" has "branches" in it but does
    // not start with the prefix, so it stays at one request.
    state::markStale(q.container, {QStringLiteral("/inventory/branches/")});
    q.settle();
    check(&Row::afterStock);

    // Only the catalogue of o1 moves from 1 to 2. The categories sit under the same organisation
    // but beside the catalogue's path, not below it, so they are not read again.
    state::markStale(q.container, {state::ingredientCatalogPath(o1)});
    q.settle();
    check(&Row::afterCatalogue);
}

TEST(InventoryQueries, ActiveSuppliersKeepTheirOrder)
{
    // The ids are out of alphabetical order on purpose: of c, a, b, d the active ones come back as
    // c, b, which a sorted result would not give.
    const auto supplier = [](const char *id, bool active) {
        api::Supplier made;
        made.id = QString::fromLatin1(id);
        made.isActive = active;
        return made;
    };
    EXPECT_TRUE(activeSuppliers({}).isEmpty());
    QStringList kept;
    for (const api::Supplier &s : activeSuppliers({supplier("c", true), supplier("a", false),
                                                   supplier("b", true), supplier("d", false)}))
        kept << s.id;
    EXPECT_EQ(kept, (QStringList{"c", "b"}));
}

// Rows are keyed by ingredient and a later row replaces an earlier one. Milk appears with 4 and
// then 9, so the map holds 9: neither the first amount nor the sum of 13.
TEST(InventoryQueries, StockByIngredientKeepsTheLastRowOfAnIngredient)
{
    const auto row = [](const char *ingredient, double onHand) {
        api::BranchStockRow made;
        made.orgIngredientId = QString::fromLatin1(ingredient);
        made.onHand = onHand;
        return made;
    };
    // The argument is a pointer, and null is a legal input that gives an empty map.
    EXPECT_TRUE(stockByIngredient(nullptr).isEmpty());
    const QList<api::BranchStockRow> rows{row("milk", 4), row("sugar", 2), row("milk", 9)};
    const QHash<QString, api::BranchStockRow> byIngredient = stockByIngredient(&rows);
    EXPECT_EQ(byIngredient.size(), 2);
    EXPECT_EQ(byIngredient.value(QStringLiteral("milk")).onHand, 9);
    EXPECT_EQ(byIngredient.value(QStringLiteral("sugar")).onHand, 2);
}

} // namespace
} // namespace velto::inventory
