/*
 * Checks the JSON readers, the unit price rule and the combo slot matching by feeding them literal
 * texts. Price tests either read an ItemView and pass it to catalog_unit_price, or hand the text
 * to unit_price, which does both steps. Refusal tests run tables of bad texts and expect the
 * reader to fail. Rows in the tables depend on the exact values in kItem and kCombo, so a change
 * there shifts several expectations.
 */
#include "catalog/view.h"

#include <gtest/gtest.h>

namespace velto::catalog {
namespace {

// S and M are active and priced, L is inactive but has a branch price, and XL is active with no
// price. The smallest active price, 1500 from S, is the fallback.
constexpr const char *kItem = R"({"id": "latte", "sizes": [
    {"label": "S", "price": 1500, "is_active": true},
    {"label": "M", "price": 1800, "is_active": true, "name": "Medium"},
    {"label": "L", "price": 2100, "is_active": false, "branch_price": 1900},
    {"label": "XL", "is_active": true}]})";

std::optional<std::string> label(const char *text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

TEST(CatalogUnitPrice, SizesAndBranchPrices)
{
    auto item = item_view_from_json(kItem);
    ASSERT_TRUE(item) << item.error().text();
    struct Row
    {
        const char *size;
        std::optional<int64_t> plain;
        std::optional<int64_t> with_item_branch_price;
    };
    // An item branch price of 1700 changes only the rows that fall back: no size, XL without a
    // price, the unknown XXL, and m, since labels match by exact case. L keeps its own branch
    // price of 1900 although it is inactive.
    const Row rows[] = {
        {nullptr, 1500, 1700}, {"S", 1500, 1500},   {"M", 1800, 1800}, {"L", 1900, 1900},
        {"XL", 1500, 1700},    {"XXL", 1500, 1700}, {"m", 1500, 1700},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size ? row.size : "(none)");
        EXPECT_EQ(catalog_unit_price(*item, label(row.size)), row.plain);
        // Works on a copy so that the plain expectation of the next row still sees an item without
        // a branch price.
        ItemView branch = *item;
        branch.branch_price = 1700;
        EXPECT_EQ(catalog_unit_price(branch, label(row.size)), row.with_item_branch_price);
    }
    // An inactive size's own price never applies.
    item->sizes[2].branch_price.reset();
    EXPECT_EQ(catalog_unit_price(*item, label("L")), 1500);
}

TEST(CatalogUnitPrice, NoPricedSize)
{
    // A price needs an active size with its own price. The first text leaves out is_active, which
    // reads as inactive, and the item's 900 does not help. In the second, the size's branch price
    // of 5 does not count either.
    const char *texts[] = {
        R"({"id": "a", "branch_price": 900, "sizes": [{"label": "S", "price": 100}]})",
        R"({"id": "a", "sizes": [{"label": "S", "is_active": true, "branch_price": 5}]})",
        R"({"id": "a", "sizes": []})",
        R"({"id": "a"})",
        R"(["a"])",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // Shows that the text reads, because unit_price also answers none when reading fails.
        ASSERT_TRUE(item_view_from_json(text));
        EXPECT_EQ(unit_price(text, std::nullopt), std::nullopt);
        EXPECT_EQ(unit_price(text, std::string("S")), std::nullopt);
    }
}

TEST(CatalogUnitPrice, DuplicateLabelsAndNegatives)
{
    // The first M supplies its branch price though it is inactive, so 1600 wins over the active
    // M's 1800.
    EXPECT_EQ(unit_price(R"({"id": "a", "sizes": [
        {"label": "M", "is_active": false, "branch_price": 1600},
        {"label": "M", "price": 1800, "is_active": true}]})",
                         std::string("M")),
              1600);
    // The first M has no branch price and is inactive, so the search for an own price passes it
    // and takes the second M's 1800.
    EXPECT_EQ(unit_price(R"({"id": "a", "sizes": [
        {"label": "M", "is_active": false},
        {"label": "M", "price": 1800, "is_active": true}]})",
                         std::string("M")),
              1800);
    EXPECT_EQ(unit_price(R"({"id": "a", "sizes": [
        {"label": "S", "price": 100, "is_active": true},
        {"label": "T", "price": -100, "is_active": true}]})",
                         std::nullopt),
              -100);
    // The positional form reads like the object form.
    EXPECT_EQ(unit_price(R"(["a", null, [["S", 300, true]]])", std::nullopt), 300);
}

TEST(CatalogReaders, Refusals)
{
    // Besides broken syntax, the table holds number forms an integer price does not take, a value
    // one above the int64_t maximum, a missing, repeated or null id, and a positional form with
    // nine entries where ItemView has eight fields.
    const char *texts[] = {
        R"({"id": "a", "sizes": [],})",
        R"({"id": "a"} {"id": "b"})",
        R"({"id": "a", "sizes": null})",
        R"({"id": "a", "sizes": [{"label": "S", "price": 12.5, "is_active": true}]})",
        R"({"id": "a", "sizes": [{"label": "S", "price": 1e3, "is_active": true}]})",
        R"({"id": "a", "sizes": [{"label": "S", "price": "12", "is_active": true}]})",
        R"({"id": "a", "sizes": [{"label": "S", "price": 9223372036854775808}]})",
        R"({"sizes": []})",
        R"({"id": "a", "id": "b"})",
        R"({"id": null})",
        R"(["a", null, [], null, [], [], [], [], "extra"])",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const auto item = item_view_from_json(text);
        EXPECT_FALSE(item);
        EXPECT_EQ(unit_price(text, std::nullopt), std::nullopt);
    }
    const auto missing = item_view_from_json(R"({"sizes": []})");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text().find("id"), std::string::npos);
}

TEST(CatalogReaders, GroupsAndOptions)
{
    const auto group = group_view_from_json(R"({"id": "g"})");
    ASSERT_TRUE(group);
    EXPECT_EQ(*group, (GroupView{"g", 0, false, "", std::nullopt, std::nullopt, {}}));
    const auto positional = group_view_from_json(R"(["g"])");
    ASSERT_TRUE(positional);
    EXPECT_EQ(*positional, *group);
    const auto included = group_view_from_json(R"({"id": "g", "included": []})");
    ASSERT_TRUE(included);
    // An empty list must stay distinct from an absent one, which stands for every option of the
    // group.
    EXPECT_EQ(included->included, std::vector<std::string>{});
    // A null still counts as the first occurrence of the key, so the second one is a duplicate.
    EXPECT_FALSE(group_view_from_json(R"({"id": "g", "legacy_type": null, "legacy_type": "x"})"));
    const auto option_in_group
        = group_view_from_json(R"({"id": "g", "options": [{"id": "o", "price": -5}]})");
    ASSERT_TRUE(option_in_group);
    EXPECT_EQ(option_in_group->options[0].price, -5);
    EXPECT_FALSE(option_in_group->options[0].is_active);
    // Reading requires the price of a group option, although the struct initialises it to 0.
    EXPECT_FALSE(group_view_from_json(R"({"id": "g", "options": [{"id": "o"}]})"));
    EXPECT_FALSE(group_view_from_json(R"({"id": "g", "options": [{"id": "o", "price": 12.5}]})"));
    // Unknown keys are skipped whatever they hold.
    EXPECT_TRUE(group_view_from_json(R"({"id": "g", "extra": {"a": [1, [2, {"b": null}]]}})"));

    // Refused for the missing kind. The next text has a kind but gives null for a list; null is
    // accepted only for optional fields such as replaces.
    EXPECT_FALSE(option_view_from_json(R"({"id": "o", "name": "Oat", "price": 1})"));
    EXPECT_FALSE(option_view_from_json(
        R"({"id": "o", "name": "Oat", "kind": "extra", "price": 1, "ingredients": null})"));
    const auto option = option_view_from_json(
        R"({"id": "o", "name": "Oat", "kind": "extra", "price": 1, "replaces": null,
            "ingredients": [{"name": "Oat milk", "unit": "ml"}]})");
    ASSERT_TRUE(option);
    EXPECT_FALSE(option->replaces);
    EXPECT_FALSE(option->ingredients[0].id);
    EXPECT_FALSE(option_view_from_json(
        R"({"id": "o", "name": "Oat", "kind": "extra", "price": 1,
            "sized": [{"size_label": "S", "name": "Oat", "unit": "ml"}]})"));
    EXPECT_FALSE(option_view_from_json(R"(["o", "Oat"])"));
    EXPECT_FALSE(option_view_from_json(R"(["o", "Oat", "extra", 1, null, null, null, null,
                                          null, [], [], 12])"));
}

// The keys name, name_translations and economics are not fields of ComboView and are skipped. The
// slots cover a choice by item, a choice by category beside an empty one, and a choice naming
// both.
constexpr const char *kCombo = R"({"id": "c", "price": 5000, "name": "Meal",
    "name_translations": {"ar": "وجبة"}, "economics": {"margin": 1},
    "slots": [
      {"id": "main", "min": 1, "max": 1, "choices": [{"menu_item_id": "X"}]},
      {"id": "side", "min": 0, "max": 2, "choices": [{"category_id": "K"}, {}]},
      {"id": "both", "min": 0, "max": 1, "choices": [{"menu_item_id": "Z", "category_id": "K"}]}
    ]})";

TEST(CatalogCombo, Reading)
{
    const auto combo = combo_view_from_json(kCombo);
    ASSERT_TRUE(combo) << combo.error().text();
    EXPECT_TRUE(combo->is_active);
    EXPECT_TRUE(combo->windows.empty());
    EXPECT_EQ(combo->slots[1].choices[1], ChoiceView{});

    const auto window
        = combo_view_from_json(R"({"id": "c", "price": 1, "slots": [], "windows": [{}]})");
    ASSERT_TRUE(window);
    // 127 has the seven low bits set, so a window without weekdays covers the whole week.
    EXPECT_EQ(window->windows[0].weekdays, 127);

    // A slot must state id, min, max and choices. The weekdays 256 and -1 lie just outside
    // uint8_t, and null is refused there although leaving the key out gives the default.
    const char *refused[] = {
        R"({"id": "c", "price": 1, "slots": [{"id": "s", "max": 1, "choices": []}]})",
        R"({"id": "c", "price": 1, "slots": [{"id": "s", "min": 1, "choices": []}]})",
        R"({"id": "c", "price": 1, "slots": [{"min": 0, "max": 1, "choices": []}]})",
        R"({"id": "c", "price": 1, "slots": [{"id": "s", "min": 0, "max": 1}]})",
        R"({"id": "c", "price": 1.5, "slots": []})",
        R"({"id": "c", "price": 1e2, "slots": []})",
        R"({"id": "c", "price": "1", "slots": []})",
        R"({"id": "c", "price": 1, "price": 1, "slots": []})",
        R"({"id": "c", "price": 1, "slots": [], "windows": [{"weekdays": 256}]})",
        R"({"id": "c", "price": 1, "slots": [], "windows": [{"weekdays": -1}]})",
        R"({"id": "c", "price": 1, "slots": [], "windows": [{"weekdays": null}]})",
        R"({"id": "c", "price": 1, "slots": [], "windows": null})",
        R"({"id": "c", "price": 1, "slots": [{"id": "s", "min": 0, "max": 1, "choices": [
            {"size_surcharges": [{"size_label": "L"}]}]}]})",
        R"({"id": "c", "price": 1, "slots": []} x)",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(combo_view_from_json(text));
        EXPECT_TRUE(combo_slots_for(text, "X", std::nullopt).empty());
    }

    const auto selection = selection_from_json(R"({"options": [{"id": "o"}]})");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->options[0].quantity, 1);
    EXPECT_EQ(*selection_from_json("{}"), Selection{});
    EXPECT_TRUE(selection_from_json(" \t\r\n{}\n "));
}

TEST(CatalogCombo, SlotsFor)
{
    using Ids = std::vector<std::string>;
    const auto k = std::optional<std::string>("K");
    // X matches main by item and side by category K. The slot both also mentions K, but its choice
    // names item Z, so the category alone does not admit X.
    EXPECT_EQ(combo_slots_for(kCombo, "X", k), (Ids{"main", "side"}));
    EXPECT_EQ(combo_slots_for(kCombo, "Y", k), (Ids{"side"}));
    EXPECT_EQ(combo_slots_for(kCombo, "Y", std::nullopt), Ids{});
    EXPECT_EQ(combo_slots_for(kCombo, "Z", std::nullopt), (Ids{"both"}));
    // Two matching choices in one slot still give its id once.
    EXPECT_EQ(combo_slots_for(R"({"id": "c", "price": 1, "slots": [{"id": "s", "min": 0,
        "max": 1, "choices": [{"menu_item_id": "A"}, {"menu_item_id": "A"}]}]})",
                              "A", std::nullopt),
              (Ids{"s"}));
    EXPECT_EQ(combo_slots_for(R"({"id": "c", "price": 1, "slots": []})", "A", std::nullopt), Ids{});
    EXPECT_EQ(combo_slots_for(R"({"id": "c", "price": 1, "slots": [{"id": "s", "min": 0,
        "max": 1, "choices": []}]})",
                              "A", std::nullopt),
              Ids{});
}

} // namespace
} // namespace velto::catalog
