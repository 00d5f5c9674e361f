// The menu, offer, loyalty and delivery answers carry their amounts as whole piastres: a figure
// at the edge of 64 bits reads exactly, one past it or with a fraction fails naming its key
// instead of wrapping or rounding, whether the answer is read from its tokens or its tree.
#include "test_support.h"

#include "api/client/delivery.h"
#include "api/client/loyalty.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_combos.h"
#include "api/client/menu_deals.h"
#include "api/client/menu_items_full.h"
#include "api/client/menu_overrides.h"
#include "api/client/menu_studio.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace velto::api {
namespace {

// The length is passed explicitly, so the whole string is copied into the response body without a
// search for a terminating zero. The status is 200, so a failure in these tests comes from the
// body.
ApiResponse answerOf(const std::string &body)
{
    return ApiResponse{200, {}, QByteArray(body.data(), qsizetype(body.size()))};
}

// Reads the figure put in `body`, or the failure's path.
struct MoneyCase
{
    const char *name;
    // The key as it ends in the failure's path once that path is written as JSON. The leading dot
    // and closing quote pin the whole last segment: `.price"` is not found in a path ending
    // `.base_price"`.
    const char *key;
    std::string before; // the answer up to the figure
    std::string after;  // and after it
    // Returns an optional so that a plain amount and one that may be absent fit the same
    // signature. Decoding happens inside the call, so this is also where a bad figure throws.
    std::function<std::optional<Piastres>(const ApiResponse &)> read;
};

// T cannot be deduced from a lambda, so each caller names the answer type, and that type picks the
// decoder.
template<class T>
std::function<std::optional<Piastres>(const ApiResponse &)>
reader(std::function<std::optional<Piastres>(const T &)> figure)
{
    // `figure` is captured by value because the returned function outlives this call's parameter.
    return [figure](const ApiResponse &response) {
        return figure(AnswerDecoder<T>::decode(response, "read_money"));
    };
}

// Each `before` stops right after the key's colon and `after` closes the object, so any JSON value
// can be dropped in between. The other keys hold well-formed values, which leaves the inserted
// figure as the only thing that varies. A new case must keep to this, or a failure could name
// another key.
std::vector<MoneyCase> moneyCases()
{
    return {
        {"an item's price", ".base_price\"",
         R"({"id":"i","is_active":true,"name":"Latte","base_price":)",
         R"(,"sizes":[],"name_translations":{}})",
         reader<MenuOptionItem>([](const MenuOptionItem &item) { return item.basePrice; })},
        {"a studio size's cost", ".cost_piastres\"",
         R"({"cost_incomplete":false,"id":"s","is_active":true,"label":"Large","price":0,)"
         R"("recipe":[],"sort":0,"cost_piastres":)",
         "}", reader<SizeOut>([](const SizeOut &size) { return size.costPiastres; })},
        {"a combo's saving", ".saving_default\"",
         R"({"list_default":0,"list_max":0,"list_min":0,"price":0,"warnings":[],)"
         R"("saving_default":)",
         "}", reader<ComboEconomics>([](const ComboEconomics &e) { return e.savingDefault; })},
        {"a deal's price", ".price\"",
         R"({"branch_overrides":[],"created_at":"2026-05-01T09:30:00Z","id":"d",)"
         R"("is_active":true,"kind":"n_for_price","name":"Two","name_translations":{},)"
         R"("pool":[],"qty":2,"reward_pool":[],"sort":0,"updated_at":"2026-05-01T09:30:00Z",)"
         R"("windows":[],"price":)",
         "}", reader<DealRule>([](const DealRule &deal) { return deal.price; })},
        {"an add-on's price in a branch", ".price_override\"",
         R"({"addon_item_id":"a","branch_id":"b","is_available":true,)"
         R"("updated_at":"2026-05-01T09:30:00Z","price_override":)",
         "}", reader<BranchAddonOverride>([](const BranchAddonOverride &row) {
             return row.priceOverride;
         })},
        {"an add-on's default price", ".default_price\"",
         R"({"addon_type":"milk","created_at":"2026-05-01T09:30:00Z","id":"a",)"
         R"("is_active":true,"name":"Oat","name_translations":{},"org_id":"o",)"
         R"("updated_at":"2026-05-01T09:30:00Z","default_price":)",
         "}", reader<AddonItem>([](const AddonItem &addon) { return addon.defaultPrice; })},
        {"the loyalty value handed out", ".redeemed_value_minor\"",
         R"({"earned_points":0,"from":"2026-05-01T00:00:00Z","liability":{"currency":"points",)"
         R"("members_with_balance":0,"outstanding_points":0,"outstanding_visits":0},)"
         R"("redeemed_points":0,"redeemed_units":0,"redemptions":0,"refused_redemptions":0,)"
         R"("to":"2026-05-31T00:00:00Z","top_rewards":[],"redeemed_value_minor":)",
         "}", reader<LoyaltyAnalytics>([](const LoyaltyAnalytics &figures) {
             return figures.redeemedValueMinor;
         })},
        {"a delivery zone's fee", ".fee\"",
         R"({"branch_id":"b","id":"z","is_active":true,"max_road_distance_meters":3000,)"
         R"("name":"Near","name_translations":{},"fee":)",
         "}", reader<DeliveryZone>([](const DeliveryZone &zone) { return zone.fee; })},
    };
}

TEST(OfferMoney, FiguresReadWholeOrFailNamingTheirKey)
{
    // `text` is spliced in raw, so quotes inside it become part of the JSON.
    struct Figure
    {
        const char *text;
        std::optional<Piastres> read; // none: the answer fails
    };
    // The figures sit on both sides of each limit. 9223372036854775807 is the largest signed
    // 64-bit value and reads; one more must fail. 18446744073709551615 fits 64 unsigned bits, and
    // would turn into -1 if it were cast to signed. The last entry is a JSON string, which must
    // not be converted to a number.
    const Figure figures[] = {
        {"1250", Piastres(1250)},
        {"-150", Piastres(-150)},
        {"2500.0", Piastres(2500)}, // an integral real is the integer
        {"9223372036854775807", Piastres::max()},
        {"-9223372036854775808", Piastres::min()},
        {"9223372036854775808", std::nullopt}, // one past 64 bits: never wrapped
        {"18446744073709551615", std::nullopt},
        {"12.5", std::nullopt}, // a part of a piastre: never rounded
        {"\"1250\"", std::nullopt},
    };
    // Every case meets every figure: 8 cases by 9 figures, of which 5 read and 4 fail, for 72
    // decodes. The trace names the pair, since the assertions below are shared by them all.
    for (const MoneyCase &c : moneyCases()) {
        for (const Figure &figure : figures) {
            SCOPED_TRACE(std::string(c.name) + " " + figure.text);
            const ApiResponse response = answerOf(c.before + figure.text + c.after);
            if (figure.read) {
                // Both sides are optionals, so a figure that decodes to nothing fails here too
                // instead of being skipped.
                EXPECT_EQ(c.read(response), figure.read);
                continue;
            }
            try {
                (void)c.read(response);
                // Reached only when the decode did not throw. It records the failure without
                // ending the test, so the remaining pairs still run.
                ADD_FAILURE() << "read a figure that is no whole piastres";
            } catch (const ApiException &failure) {
                // The code separates a decoding failure from other errors that arrive as the same
                // exception type.
                EXPECT_EQ(failure.code(), QStringLiteral("decode"));
                // The failure names the key the figure stood under.
                const std::string path = jsonString(failure.details()->at("path"));
                // A search rather than an equality, because the path may have more in front of the
                // key. The path is printed on failure to show which key was blamed.
                EXPECT_NE(path.find(c.key), std::string::npos) << path;
            }
        }
    }
}

TEST(OfferMoney, RequestsWriteTheirAmountsAsIntegers)
{
    // The whole text is compared, so key order, an extra key or a fee written as 1500.0 would each
    // break the match.
    ZoneInput zone;
    zone.branchId = QStringLiteral("b");
    zone.fee = Piastres(1500);
    zone.maxRoadDistanceMeters = 3000;
    zone.name = QStringLiteral("Near");
    EXPECT_EQ(jsonString(zone.toJson()),
              R"({"branch_id":"b","fee":1500,"max_road_distance_meters":3000,"name":"Near"})");
    PriceOverrideRequest price;
    price.branchId = QStringLiteral("b");
    // The largest amount shows a write that goes through floating point: a double cannot hold
    // 9223372036854775807 and would give 9223372036854775808.
    price.price = Piastres::max();
    price.scope = QStringLiteral("branch");
    price.targetId = QStringLiteral("s");
    price.targetType = QStringLiteral("menu_item_size");
    EXPECT_EQ(jsonString(price.toJson()),
              R"({"branch_id":"b","price":9223372036854775807,"scope":"branch",)"
              R"("target_id":"s","target_type":"menu_item_size"})");
}

} // namespace
} // namespace velto::api
