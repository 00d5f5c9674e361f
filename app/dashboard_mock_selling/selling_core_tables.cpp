/*
 * Gives the selling mocks the shared tables they build on, taken from the seed. Each table is
 * handed to the database as a loader instead of finished rows, and a name the database already has
 * is skipped, so data put there earlier is kept.
 */
#include "dashboard_mock_selling/selling_core_tables.h"

#include "dashboard_mock/mock_response.h"
#include "dashboard_mock/mock_seed.h"
#include "dashboard_mock/mock_seed_ids.h"
#include "dashboard_mock/mock_seed_tables.h"

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Copies the objects in their order and drops other values without an error, so the result can be
// shorter than the array.
std::vector<json::object> objectsOf(const json::array &array)
{
    std::vector<json::object> rows;
    rows.reserve(array.size());
    for (const json::value &value : array) {
        if (value.is_object())
            rows.push_back(value.get_object());
    }
    return rows;
}

void lazyIfAbsent(MockDb &db, const QString &name, MockLoader loader)
{
    if (!db.hasTable(name))
        db.lazyTable(name, std::move(loader));
}

} // namespace

// The id comes from the key and sort_order from the position, so moving an entry in the seed
// changes its place but not its id: the first method gets 0, the second 1.
std::vector<json::object> seedPaymentMethodRows()
{
    std::vector<json::object> rows;
    const auto methods = seed::paymentMethods();
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const seed::SeedPaymentMethod &method = methods[i];
        const QString key = seedText(method.key);
        json::object row;
        row["id"] = jsonString(mockUuid(QStringLiteral("payment-method:") + key));
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["name"] = jsonString(key);
        row["display_name"] = MockSeed::tr(seedText(method.name), seedText(method.nameAr));
        row["is_cash"] = method.isCash;
        row["is_active"] = true;
        row["sort_order"] = static_cast<std::int64_t>(i);
        row["color"] = jsonString(seedText(method.colour));
        row["icon"] = jsonString(seedText(method.icon));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ensureCoreTables(MockDb &db)
{
    // org() gives a single object, so it is wrapped here into a list of one row; objectsOf takes
    // arrays.
    lazyIfAbsent(db, QStringLiteral("orgs"), [] { return std::vector<json::object>{MockSeed::instance().org()}; });
    lazyIfAbsent(db, QStringLiteral("branches"), [] { return objectsOf(MockSeed::instance().allBranches()); });
    lazyIfAbsent(db, QStringLiteral("customers"), [] { return objectsOf(MockSeed::instance().customers()); });
    lazyIfAbsent(db, QStringLiteral("menu_items"), [] { return objectsOf(MockSeed::instance().menuItems()); });
    lazyIfAbsent(db, QStringLiteral("categories"), [] { return objectsOf(MockSeed::instance().categories()); });
    lazyIfAbsent(db, QStringLiteral("payment_methods"), [] { return seedPaymentMethodRows(); });
    lazyIfAbsent(db, QStringLiteral("orders"), [] { return objectsOf(MockSeed::instance().orders()); });
    lazyIfAbsent(db, QStringLiteral("tills"), [] { return objectsOf(MockSeed::instance().tills()); });
}

} // namespace velto::mock::selling
