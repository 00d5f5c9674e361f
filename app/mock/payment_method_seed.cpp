#include "mock/payment_method_seed.h"

#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

namespace velto::mock {

namespace {

namespace json = boost::json;

// Before every seeded order, so the methods list in their seed order.
constexpr const char *kSeedMethodsCreated = "2026-01-01T08:00:00.000Z";

} // namespace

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
        row["label_translations"] = json::object{{"en", jsonString(seedText(method.name))},
                                                 {"ar", jsonString(seedText(method.nameAr))}};
        row["is_cash"] = method.isCash;
        row["is_active"] = true;
        row["visible_in_integrations"] = true;
        row["sort_order"] = static_cast<std::int64_t>(i);
        row["color"] = jsonString(seedText(method.colour));
        row["icon"] = jsonString(seedText(method.icon));
        row["created_at"] = kSeedMethodsCreated;
        row["updated_at"] = kSeedMethodsCreated;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velto::mock
