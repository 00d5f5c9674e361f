/*
 * Gives the mock database one loader for each shared table, nearly all of them reading the demo
 * seed when they are run.
 */
#include "mock/selling/core_tables.h"

#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

namespace velto::mock::selling {

namespace json = boost::json;

void ensureCoreTables(MockDb &db)
{
    // The loaders keep a reference to the seed and may run long after this function returns, so
    // the seed has to stay in place for as long as the database can still load a table.
    MockSeed &seed = db.seed();
    db.lazyTableIfAbsent(QStringLiteral("orgs"),
                         [&seed] { return std::vector<json::object>{seed.org()}; });
    db.lazyTableIfAbsent(QStringLiteral("branches"),
                         [&seed] { return mockObjectsOf(seed.allBranches()); });
    db.lazyTableIfAbsent(QStringLiteral("customers"),
                         [&seed] { return MockLoadedRows(seed.customerRows()); });
    db.lazyTableIfAbsent(QStringLiteral("menu_items"),
                         [&seed] { return mockObjectsOf(seed.menuItems()); });
    db.lazyTableIfAbsent(QStringLiteral("categories"),
                         [&seed] { return mockObjectsOf(seed.categories()); });
    db.lazyTableIfAbsent(QStringLiteral("payment_methods"), [] { return seedPaymentMethodRows(); });
    db.lazyTableIfAbsent(QStringLiteral("orders"), [&seed] { return seed.orderRows(); });
    db.lazyTableIfAbsent(QStringLiteral("tills"),
                         [&seed] { return MockLoadedRows(seed.tillRows()); });
}

} // namespace velto::mock::selling
