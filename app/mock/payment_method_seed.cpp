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

struct SeedWord
{
    seed::Text seeded;
    const char *stored;
};

// The seed names its icons and colours in words; a stored method holds an icon id of the
// dashboard's icon table and a "#RRGGBB" disc colour, so each is translated when the row is made.
constexpr SeedWord kSeedIcons[] = {
    {"payments_outlined", "money"},
    {"credit_card_rounded", "credit_card"},
    {"account_balance_wallet_rounded", "wallet"},
    {"pie_chart_rounded", "pie_chart"},
    {"delivery_dining_rounded", "delivery"},
};

// Swatches of the payment method dialog, so an edited seed method shows its colour picked.
constexpr SeedWord kSeedColours[] = {
    {"emerald", "#059669"}, {"blue", "#2563EB"},   {"purple", "#8B5CF6"},
    {"amber", "#D97706"},   {"orange", "#F59E0B"},
};

template<std::size_t N> QString storedWord(const SeedWord (&words)[N], seed::Text seeded)
{
    for (const SeedWord &word : words)
        if (word.seeded == seeded)
            return QString::fromLatin1(word.stored);
    return seedText(seeded);
}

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
        row["color"] = jsonString(storedWord(kSeedColours, method.colour));
        row["icon"] = jsonString(storedWord(kSeedIcons, method.icon));
        row["created_at"] = kSeedMethodsCreated;
        row["updated_at"] = kSeedMethodsCreated;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velto::mock
