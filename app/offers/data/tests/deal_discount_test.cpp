// Deals as their dialog holds them (reading, writing with nulls, checks, branch switches) and the
// discount rules (rates, form values, checks, search).
#include "offers/data/deal_draft.h"
#include "offers/data/discount_model.h"

#include "api/client/model.h"
#include "state/format/dash_format.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

TEST(DealDraftTest, ReadsAndWritesTheServicesDeal)
{
    api::DealRule rule;
    rule.kind = QStringLiteral("bogo"); // unknown kinds read as n for price
    rule.name = QStringLiteral("Pair");
    rule.qty = 2;
    rule.price = 15000;
    rule.maxPerOrder = 0;
    api::DealPoolEntry category;
    category.categoryId = QStringLiteral("bakery");
    category.menuItemId = QStringLiteral("leftover");
    rule.pool = {category};
    rule.rewardPool = {category};
    rule.branchOverrides = {{QStringLiteral("z"), false}};
    const DealDraft draft = DealDraft::fromWire(rule);
    EXPECT_EQ(draft.kind, QStringLiteral("n_for_price"));
    EXPECT_EQ(draft.price, QStringLiteral("150"));
    EXPECT_EQ(draft.maxPerOrder, QString());
    EXPECT_FALSE(draft.useRewardPool);
    EXPECT_EQ(draft.rewardPool.size(), 1);
    EXPECT_EQ(branchStateOf(draft.branches, QStringLiteral("z")), BranchState::Off);

    const json::object wire = api::writeModel(draft.toWire(3));
    EXPECT_EQ(wire.at("kind"), "n_for_price");
    EXPECT_EQ(wire.at("price"), 15000);
    EXPECT_TRUE(wire.at("get_qty").is_null());
    EXPECT_TRUE(wire.at("get_percent").is_null());
    EXPECT_TRUE(wire.at("max_per_order").is_null());
    EXPECT_TRUE(wire.at("reward_pool").as_array().empty());
    EXPECT_TRUE(wire.at("name_translations").as_object().empty());
    const json::object &entry = wire.at("pool").as_array()[0].as_object();
    EXPECT_TRUE(entry.at("menu_item_id").is_null());
    EXPECT_EQ(entry.at("category_id"), "bakery");
    EXPECT_TRUE(entry.at("size_label").is_null());

    DealDraft buyGet = draft;
    buyGet.kind = QStringLiteral("buy_get");
    buyGet.useRewardPool = true;
    const json::object buyGetWire = api::writeModel(buyGet.toWire(0));
    EXPECT_TRUE(buyGetWire.at("price").is_null()); // a price the deal no longer has goes as null
    EXPECT_EQ(buyGetWire.at("get_percent"), 100);
    EXPECT_EQ(buyGetWire.at("reward_pool").as_array().size(), 1u);
}

TEST(DealDraftTest, WholeNumbers)
{
    for (const auto &[text, value] : {std::pair{"3", 3}, std::pair{" 3 ", 3}, std::pair{"3.0", 3},
                                      std::pair{"1e1", 10}, std::pair{"0x14", 20}})
        EXPECT_EQ(wholeNumber(QLatin1String(text)), value) << text;
    for (const char *text : {"", "2.5", "abc", "Infinity", "1e300"})
        EXPECT_EQ(wholeNumber(QLatin1String(text)), std::nullopt) << text;
}

TEST(DealDraftTest, ChecksEachFieldByItsKind)
{
    const DealErrors fresh = validateDeal(DealDraft::empty());
    EXPECT_EQ(fresh.name, QStringLiteral("deals.errors.required"));
    EXPECT_EQ(fresh.price, QStringLiteral("deals.errors.price"));
    EXPECT_FALSE(fresh.qty);
    ASSERT_EQ(fresh.pool.size(), 1);
    EXPECT_EQ(fresh.pool[0], QStringLiteral("deals.errors.poolTarget"));

    const auto valid = [] {
        DealDraft draft = DealDraft::empty();
        draft.name = QStringLiteral("Deal");
        draft.price = QStringLiteral("0");
        draft.pool[0].menuItemId = QStringLiteral("i");
        return draft;
    };
    EXPECT_TRUE(validateDeal(valid()).isEmpty());

    const struct
    {
        const char *name;
        void (*edit)(DealDraft &);
        std::optional<QString> DealErrors::*field;
        const char *key; // empty: passes
    } rows[] = {
        {"price -1", [](DealDraft &d) { d.price = QStringLiteral("-1"); }, &DealErrors::price,
         "deals.errors.price"},
        {"price letters", [](DealDraft &d) { d.price = QStringLiteral("abc"); }, &DealErrors::price,
         "deals.errors.price"},
        {"qty 2.0", [](DealDraft &d) { d.qty = QStringLiteral("2.0"); }, &DealErrors::qty, ""},
        {"qty 2.5", [](DealDraft &d) { d.qty = QStringLiteral("2.5"); }, &DealErrors::qty,
         "deals.errors.qtyN"},
        {"qty 1 for n", [](DealDraft &d) { d.qty = QStringLiteral("1"); }, &DealErrors::qty,
         "deals.errors.qtyN"},
        {"qty 20", [](DealDraft &d) { d.qty = QStringLiteral("20"); }, &DealErrors::qty, ""},
        {"qty 21", [](DealDraft &d) { d.qty = QStringLiteral("21"); }, &DealErrors::qty,
         "deals.errors.qtyN"},
        {"buy one",
         [](DealDraft &d) {
             d.kind = QStringLiteral("buy_get");
             d.qty = QStringLiteral("1");
         },
         &DealErrors::qty, ""},
        {"percent 0",
         [](DealDraft &d) {
             d.kind = QStringLiteral("buy_get");
             d.getPercent = QStringLiteral("0");
         },
         &DealErrors::getPercent, "deals.errors.percent"},
        {"percent 101",
         [](DealDraft &d) {
             d.kind = QStringLiteral("buy_get");
             d.getPercent = QStringLiteral("101");
         },
         &DealErrors::getPercent, "deals.errors.percent"},
        {"limit 0", [](DealDraft &d) { d.maxPerOrder = QStringLiteral("0"); },
         &DealErrors::maxPerOrder, "deals.errors.maxPerOrder"},
        {"reward pool on and empty",
         [](DealDraft &d) {
             d.kind = QStringLiteral("buy_get");
             d.useRewardPool = true;
         },
         &DealErrors::rewardEmpty, "deals.errors.rewardEmpty"},
        {"reward pool off", [](DealDraft &d) { d.kind = QStringLiteral("buy_get"); },
         &DealErrors::rewardEmpty, ""},
        {"no pool", [](DealDraft &d) { d.pool.clear(); }, &DealErrors::poolEmpty,
         "deals.errors.poolEmpty"},
    };
    for (const auto &row : rows) {
        DealDraft draft = valid();
        row.edit(draft);
        const DealErrors errors = validateDeal(draft);
        const std::optional<QString> expected
            = *row.key ? std::optional(QString::fromLatin1(row.key)) : std::nullopt;
        EXPECT_EQ(errors.*row.field, expected) << row.name;
    }
}

TEST(DealDraftTest, BranchChangesSetFirstThenRemove)
{
    const BranchStates initial{{QStringLiteral("a"), BranchState::On},
                               {QStringLiteral("b"), BranchState::Off}};
    const BranchStates current{{QStringLiteral("a"), BranchState::Off},
                               {QStringLiteral("b"), BranchState::Inherit},
                               {QStringLiteral("c"), BranchState::On}};
    EXPECT_EQ(branchChanges(initial, current),
              (QList<BranchChange>{{QStringLiteral("a"), false},
                                   {QStringLiteral("c"), true},
                                   {QStringLiteral("b"), std::nullopt}}));
    EXPECT_TRUE(branchChanges({}, {}).isEmpty());
    EXPECT_TRUE(branchChanges({{QStringLiteral("a"), BranchState::On}},
                              {{QStringLiteral("a"), BranchState::On}})
                    .isEmpty());
    EXPECT_EQ(branchChanges({{QStringLiteral("a"), BranchState::Off}}, {}),
              (QList<BranchChange>{{QStringLiteral("a"), std::nullopt}}));
}

api::Discount discount(const char *dtype, qint64 value, std::optional<double> rate)
{
    api::Discount out;
    out.name = QStringLiteral("Staff");
    out.dtype = QLatin1String(dtype);
    out.value = value;
    out.valueRate = rate;
    return out;
}

TEST(DiscountModelTest, RatesFormValuesAndExports)
{
    const api::Discount percent = discount("percentage", 16, 0.155);
    EXPECT_EQ(state::formatRate(discountRate(percent)), QStringLiteral("15.5%"));
    EXPECT_EQ(discountValueText(percent), QStringLiteral("15.5"));
    EXPECT_EQ(discountExportValue(percent), 15.5);
    EXPECT_EQ(state::formatRate(discountRate(discount("percentage", 15, std::nullopt))),
              QStringLiteral("15%"));
    const api::Discount fixed = discount("fixed", 1250, 1250);
    EXPECT_EQ(discountValueText(fixed), QStringLiteral("12.5"));
    EXPECT_EQ(discountExportValue(fixed), 12.5);
    EXPECT_EQ(discountValueText(std::nullopt), QStringLiteral("0"));

    EXPECT_EQ(discountWireValue(QStringLiteral("percentage"), QStringLiteral("15.5")), 0.155);
    EXPECT_EQ(discountWireValue(QStringLiteral("percentage"), QStringLiteral("100")), 1);
    EXPECT_EQ(discountWireValue(QStringLiteral("fixed"), QStringLiteral("12.5")), 1250);
    EXPECT_EQ(discountWireValue(QStringLiteral("fixed"), QString()), 0);
}

TEST(DiscountModelTest, ValuesGoInHalfSteps)
{
    const struct
    {
        const char *dtype;
        const char *value;
        const char *error; // empty: valid
    } rows[] = {
        {"percentage", "15.5", ""},
        {"percentage", "33.3", "discounts.valueStep"},
        {"percentage", "100", ""},
        {"percentage", "100.5", "discounts.percentRange"},
        {"fixed", "12.5", ""},
        {"fixed", "12.25", "discounts.valueStep"},
        {"fixed", "", ""},
        {"fixed", "abc", "discounts.valueNegative"},
        {"fixed", "-1", "discounts.valueNegative"},
        {"fixed", "Infinity", "discounts.valueStep"},
    };
    for (const auto &row : rows) {
        const auto [nameError, valueError] = validateDiscount(
            QLatin1String(row.dtype), QStringLiteral("  "), QLatin1String(row.value));
        EXPECT_FALSE(nameError); // a name of spaces is a name
        const std::optional<QString> expected
            = *row.error ? std::optional(QString::fromLatin1(row.error)) : std::nullopt;
        EXPECT_EQ(valueError, expected) << row.dtype << " " << row.value;
    }
    EXPECT_EQ(validateDiscount(QStringLiteral("fixed"), QString(), QStringLiteral("1")).first,
              QStringLiteral("common.requiredField"));
}

TEST(DiscountModelTest, SearchesNameKindAndValue)
{
    const api::Discount tenth = discount("fixed", 150, 150);
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral(" 15 ")));
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral("FIX")));
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral("staff")));
    EXPECT_TRUE(discountMatches(tenth, QString()));
    EXPECT_FALSE(discountMatches(tenth, QStringLiteral("percent")));
}

} // namespace
} // namespace velto::offers
