#include "mock/selling/core_tables.h"

#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

namespace velto::mock::selling {

namespace json = boost::json;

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
    MockSeed &seed = db.seed();
    db.lazyTableIfAbsent(QStringLiteral("orgs"),
                         [&seed] { return std::vector<json::object>{seed.org()}; });
    db.lazyTableIfAbsent(QStringLiteral("branches"),
                         [&seed] { return mockObjectsOf(seed.allBranches()); });
    db.lazyTableIfAbsent(QStringLiteral("customers"),
                         [&seed] { return mockObjectsOf(seed.customers()); });
    db.lazyTableIfAbsent(QStringLiteral("menu_items"),
                         [&seed] { return mockObjectsOf(seed.menuItems()); });
    db.lazyTableIfAbsent(QStringLiteral("categories"),
                         [&seed] { return mockObjectsOf(seed.categories()); });
    db.lazyTableIfAbsent(QStringLiteral("payment_methods"), [] { return seedPaymentMethodRows(); });
    db.lazyTableIfAbsent(QStringLiteral("orders"), [&seed] { return seed.orderRows(); });
    db.lazyTableIfAbsent(QStringLiteral("tills"), [&seed] { return mockObjectsOf(seed.tills()); });
}

} // namespace velto::mock::selling
