/*
 * Prices selections against a small in-memory menu item and checks which picks survive, which
 * count as swaps, what base price is taken off and how optionals add up. latte() builds a fresh
 * catalogue on each call, so a test can alter its copy without affecting another. Some tests reach
 * into its options by position, which makes their order part of the fixture. catalog_price_line
 * yields either a priced line or a LineError, and price_line gives its answer as JSON text under
 * Ok or Err.
 */
#include "catalog/pricing.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace velto::catalog {
namespace {

// Builds an option with no effect, group, category or ingredient lines, so whatever the pricing
// does with it follows from its kind and price.
OptionView option(std::string id, std::string kind, int64_t price)
{
    OptionView view;
    view.id = std::move(id);
    // Copied from view.id because id has already been moved from at this point.
    view.name = view.id;
    view.kind = std::move(kind);
    view.price = price;
    return view;
}

// The kind stays "extra", so an option built here counts as a swap through its effect, slug and
// category, not through its kind.
OptionView category_swap(std::string id, std::string slug, std::string category, int64_t price)
{
    OptionView view = option(std::move(id), "extra", price);
    view.effect = "swaps";
    view.swap_category_slug = std::move(slug);
    view.swap_category_id = std::move(category);
    return view;
}

// Leaving out the size means that none was chosen, which is a different case from naming a size
// the recipe lacks.
Selection picks(std::vector<Pick> options, std::optional<std::string> size = std::nullopt)
{
    Selection selection;
    selection.size_label = std::move(size);
    selection.options = std::move(options);
    return selection;
}

// A latte whose M recipe holds whole milk, with oat and almond swaps and a legacy milk kind.
CatalogView latte()
{
    CatalogView view;
    view.item.id = "latte";
    // Each line is a size, a category slug and an ingredient id. Lines exist for M alone, so
    // choosing L finds no base ingredient to swap against.
    view.item.recipe = {{"M", std::string("milk"), std::string("whole")},
                        {"M", std::string("coffee_bean"), std::string("house")},
                        {"M", std::string("syrup"), std::string("vanilla")}};
    // Keyed by ingredient id, these are the menu options that stand for a recipe ingredient; their
    // price is what a swap takes off. The two whole-milk entries share a category but differ in
    // group and price, so the resulting unit price shows which of them was matched.
    view.item.bases = {
        {"whole",
         {{"opt_whole", "Whole", "milk_type", 2000, std::string("g1"), std::string("cat_milk")},
          {"opt_whole2", "Whole2", "milk_type", 1000, std::string("g2"), std::string("cat_milk")}}},
        {"vanilla",
         {{"opt_vanilla", "Vanilla", "extra", 300, std::nullopt, std::string("cat_syrup_a")}}}};
    OptionView oat = category_swap("oat", "milk", "cat_milk", 2500);
    // Sharing g2 with opt_whole2 makes oat match that base, although opt_whole comes first in the
    // list.
    oat.group_id = "g2";
    oat.ingredients = {{std::string("oat_milk"), "Oat milk", "ml"}};
    OptionView cheap = category_swap("cheap", "milk", "cat_milk", 1500);
    cheap.ingredients = {{std::string("cheap_milk"), "Cheap milk", "ml"}};
    OptionView own = category_swap("own", "milk", "cat_milk", 900);
    own.ingredients = {{std::string("whole"), "Whole milk", "ml"}};
    // No effect or slug is set here: the milk_type kind alone has to make this a milk swap.
    OptionView legacy = option("legacy_milk", "milk_type", 300);
    legacy.ingredients = {{std::string("soy"), "Soy", "ml"}};
    OptionView shot = option("shot", "extra", 400);
    shot.ingredients = {{std::string("espresso"), "Espresso", "g"}};
    // Tests change options[0] and options[1] expecting oat and cheap, and the next statement
    // reaches other_family through back(), so new options belong after these.
    view.options = {oat,
                    cheap,
                    own,
                    legacy,
                    shot,
                    option("discount", "extra", -100),
                    category_swap("other_family", "milk", "cat_other", 700)};
    view.options.back().ingredients = {{std::string("rice"), "Rice milk", "ml"}};
    // Syrups: a category of their own, so each swap category is a family of its own.
    OptionView caramel = category_swap("caramel", "syrup", "cat_syrup_a", 500);
    // caramel shares cat_syrup_a with the vanilla base and can take its price off. hazel sits in
    // another category and finds no candidate, while vanilla_opt holds the recipe's own syrup.
    caramel.ingredients = {{std::string("caramel"), "Caramel", "ml"}};
    OptionView hazel = category_swap("hazel", "syrup", "cat_syrup_b", 600);
    hazel.ingredients = {{std::string("hazel"), "Hazelnut", "ml"}};
    OptionView vanilla = category_swap("vanilla_opt", "syrup", "cat_syrup_c", 450);
    vanilla.ingredients = {{std::string("vanilla"), "Vanilla", "ml"}};
    view.options.push_back(caramel);
    view.options.push_back(hazel);
    view.options.push_back(vanilla);
    // An optional is an id, a price and the size it is limited to; straw fits whatever size is
    // chosen.
    view.item.optionals = {{"straw", 50, std::nullopt}, {"big_lid", 70, std::string("L")}};
    return view;
}

TEST(CatalogPricing, EmptySelection)
{
    const auto line = catalog_price_line(latte(), Selection{});
    ASSERT_TRUE(line);
    // Comparing with a default PricedLine covers the whole result at once, so a stray note or a
    // nonzero total would fail too.
    EXPECT_EQ(*line, PricedLine{});
}

TEST(CatalogPricing, CollapsingFamilies)
{
    CatalogView view = latte();
    view.options.push_back(option("A", "milk_type", 100));
    view.options.push_back(option("B", "extra", 10));
    // The slug milk puts C in the milk_type family whatever its category says, so it competes with
    // A, while B belongs to no family.
    view.options.push_back(category_swap("C", "milk", "anything", 20));
    const auto line = catalog_price_line(view, picks({{"A", 1}, {"B", 3}, {"C", 5}}, "M"));
    ASSERT_TRUE(line);
    ASSERT_EQ(line->options.size(), 2U);
    EXPECT_EQ(line->options[0].id, "B");
    EXPECT_EQ(line->options[0].quantity, 3);
    EXPECT_EQ(line->options[1].id, "C");
    EXPECT_EQ(line->options[1].quantity, 1);
    // One note for the dropped A. Cutting C from 5 to 1 leaves no note of its own.
    ASSERT_EQ(line->notes.size(), 1U);
    EXPECT_EQ(line->notes[0].kind, LineNote::Kind::CollapsedFamily);

    // One swap pick keeps its quantity; among two picks it counts once.
    const auto single = catalog_price_line(view, picks({{"C", 3}}, "M"));
    EXPECT_EQ(single->options[0].quantity, 3);
    const auto pair = catalog_price_line(view, picks({{"C", 3}, {"B", 1}}, "M"));
    EXPECT_EQ(pair->options[0].quantity, 1);
    EXPECT_TRUE(pair->notes.empty());
}

TEST(CatalogPricing, SwapsAgainstTheirBase)
{
    const CatalogView view = latte();
    struct Row
    {
        const char *name;
        std::vector<Pick> options;
        std::optional<std::string> size;
        // This vector and the two below run parallel to the options that survive collapsing, not
        // to the picks, so they can be shorter than options.
        std::vector<int64_t> unit_prices;
        std::vector<bool> is_swap;
        std::vector<std::optional<std::string>> over;
    };
    // A matched base is subtracted and the result floored at zero: oat is 2500 - 1000 = 1500,
    // cheap is 1500 - 2000 and becomes 0, caramel is 500 - 300 = 200. The floor belongs to that
    // subtraction, so a plain option priced at -100 stays negative.
    const Row rows[] = {
        // The option's own group is preferred among matching candidates.
        {"group match first", {{"oat", 1}}, "M", {1500}, {true}, {"opt_whole2"}},
        {"floored at zero", {{"cheap", 1}}, "M", {0}, {true}, {"opt_whole"}},
        // The second finds the slug consumed: no base, no over, full price.
        {"two families of one slug",
         {{"caramel", 1}, {"hazel", 1}},
         "M",
         {200, 600},
         {true, true},
         {"opt_vanilla", std::nullopt}},
        // Of one family only the last pick stays; no candidate shares its category.
        {"one family collapses",
         {{"oat", 1}, {"other_family", 1}},
         "M",
         {700},
         {true},
         {std::nullopt}},
        {"no recipe for the size", {{"oat", 1}}, "L", {2500}, {true}, {std::nullopt}},
        {"quantity below one", {{"shot", -2}}, "M", {400}, {false}, {std::nullopt}},
        {"negative plain option", {{"discount", 2}}, "M", {-100}, {false}, {std::nullopt}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto line = catalog_price_line(view, picks(row.options, row.size));
        ASSERT_TRUE(line);
        // The lengths must agree before the loop indexes both sides.
        ASSERT_EQ(line->options.size(), row.unit_prices.size());
        for (size_t i = 0; i < row.unit_prices.size(); ++i) {
            EXPECT_EQ(line->options[i].unit_price, row.unit_prices[i]);
            EXPECT_EQ(line->options[i].is_swap, row.is_swap[i]);
            EXPECT_EQ(line->options[i].over ? std::optional<std::string>(line->options[i].over->id)
                                            : std::nullopt,
                      row.over[i]);
        }
    }
    const auto negative = catalog_price_line(view, picks({{"discount", 2}}, "M"));
    // The table checks unit prices; the total multiplies by the quantity, here 2 x -100.
    EXPECT_EQ(negative->option_total, -200);
    EXPECT_EQ(negative->options[0].quantity, 2);
}

TEST(CatalogPricing, OwnBaseDoesNotConsumeTheSlug)
{
    // The two syrups have different categories and thus separate families, so both picks survive
    // and stay in pick order.
    const auto line = catalog_price_line(latte(), picks({{"vanilla_opt", 1}, {"hazel", 1}}, "M"));
    ASSERT_TRUE(line);
    const PricedOption &own = line->options[0];
    // Picking what the recipe already holds costs nothing. It is still reported as a swap, but no
    // base option is named in over because no price was taken off.
    EXPECT_EQ(own.unit_price, 0);
    EXPECT_TRUE(own.is_swap);
    EXPECT_TRUE(own.is_base);
    EXPECT_FALSE(own.over);
    EXPECT_EQ(own.base_ingredient, "vanilla");
    // The later swap of the same slug still finds the base ingredient.
    EXPECT_EQ(line->options[1].base_ingredient, "vanilla");
    // Full price, because opt_vanilla is in another category than hazel. The price would be the
    // same with the slug consumed, so the base ingredient checked above is what tells the two
    // cases apart.
    EXPECT_EQ(line->options[1].unit_price, 600);
}

TEST(CatalogPricing, ReplacementAndLegacyKinds)
{
    CatalogView view = latte();
    // options[0] is oat. An explicit replaces reference takes precedence over the option's own
    // oat_milk line as the replacement.
    view.options[0].replaces = IngredientRef{"oat_ref", "Oat (ref)", "ml"};
    const auto line = catalog_price_line(view, picks({{"oat", 1}}, "M"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->options[0].replacement,
              (IngredientLine{std::string("oat_ref"), "Oat (ref)", "ml"}));
    EXPECT_EQ(line->options[0].target, (SwapTarget{"milk", std::string("cat_milk"), "milk_type"}));

    // A legacy kind matches a candidate of its own kind.
    const auto legacy = catalog_price_line(latte(), picks({{"legacy_milk", 1}}, "M"));
    ASSERT_TRUE(legacy);
    // With no category or group to go by, the first base of kind milk_type is taken, and 300 -
    // 2000 is floored to 0.
    EXPECT_EQ(legacy->options[0].over->id, "opt_whole");
    EXPECT_EQ(legacy->options[0].unit_price, 0);
    EXPECT_EQ(legacy->options[0].target, (SwapTarget{"milk", std::nullopt, "milk_type"}));

    // A swap without ingredient lines has no replacement and is no swap.
    CatalogView bare = latte();
    // options[1] is cheap. Without a replacement nothing is taken off and the full 1500 is
    // charged, yet the base ingredient is still reported.
    bare.options[1].ingredients.clear();
    const auto plain = catalog_price_line(bare, picks({{"cheap", 1}}, "M"));
    EXPECT_FALSE(plain->options[0].is_swap);
    EXPECT_EQ(plain->options[0].unit_price, 1500);
    EXPECT_EQ(plain->options[0].base_ingredient, "whole");
}

TEST(CatalogPricing, UnknownOptionAndOptionals)
{
    const auto unknown = catalog_price_line(latte(), picks({{"shot", 1}, {"nope", 1}}));
    ASSERT_FALSE(unknown);
    // One unknown id fails the whole line, even though shot before it is valid, and the error
    // names the id that was not found.
    EXPECT_EQ(unknown.error(), (LineError{LineError::Kind::UnknownOption, "nope"}));

    CatalogView view = latte();
    // The default recipe size does not count as a chosen size for optionals: big_lid needs L and
    // is still refused until the selection itself says L.
    view.item.default_recipe_size = "L";
    Selection selection;
    selection.optionals = {"straw", "missing", "big_lid", "straw"};
    const auto line = catalog_price_line(view, selection);
    ASSERT_TRUE(line);
    // A repeated optional is charged each time it is listed, while refused ones are left out and
    // leave a note in selection order.
    EXPECT_EQ(line->optionals, (std::vector<PricedOptional>{{"straw", 50}, {"straw", 50}}));
    EXPECT_EQ(line->optional_total, 100);
    ASSERT_EQ(line->notes.size(), 2U);
    EXPECT_EQ(line->notes[0], (LineNote{LineNote::Kind::OptionalNotFound, "missing", ""}));
    EXPECT_EQ(line->notes[1], (LineNote{LineNote::Kind::OptionalSizeMismatch, "big_lid", "L"}));

    selection.size_label = "L";
    // With L chosen, big_lid now counts: 50 + 70 + 50 = 170.
    EXPECT_EQ(catalog_price_line(view, selection)->optional_total, 170);
}

// The recipe lines follow the chosen size, else the item's default recipe size, else
// "one_size"; an option's sized lines follow the chosen size alone.
TEST(CatalogPricing, RecipeSizeLabel)
{
    CatalogView view = latte();
    view.item.recipe.push_back({"one_size", std::string("milk"), std::string("whole")});
    // Distinct ids for the sized and unsized lines let the replacement show which set was used.
    view.options[0].sized = {{"M", "oat_m", "Almond M", "ml"}};
    struct Row
    {
        const char *name;
        std::optional<std::string> default_size;
        std::optional<std::string> chosen;
        std::optional<std::string> base_ingredient;
        std::string replacement;
    };
    // Recipe and option sizes are resolved separately. With a default of M the recipe's M lines
    // supply the base, yet the option keeps its unsized oat_milk because no size was chosen.
    const Row rows[] = {
        {"default recipe size", std::string("M"), std::nullopt, std::string("whole"), "oat_milk"},
        {"one_size without a default", std::nullopt, std::nullopt, std::string("whole"),
         "oat_milk"},
        {"chosen size wins over the default", std::string("M"), std::string("L"), std::nullopt,
         "oat_milk"},
        {"chosen size uses its sized lines", std::nullopt, std::string("M"), std::string("whole"),
         "oat_m"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The view is shared by all rows, so the default is overwritten every time, including with
        // an empty value.
        view.item.default_recipe_size = row.default_size;
        const auto line = catalog_price_line(view, picks({{"oat", 1}}, row.chosen));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->options[0].base_ingredient, row.base_ingredient);
        ASSERT_TRUE(line->options[0].replacement);
        EXPECT_EQ(line->options[0].replacement->id, row.replacement);
        // Finding a base ingredient decides the price: 2500 - 1000 with one, the full 2500
        // without.
        EXPECT_EQ(line->options[0].unit_price, row.base_ingredient ? 1500 : 2500);
    }
    // Neither a chosen size nor a default: lines labelled "one_size" only.
    view.item.default_recipe_size.reset();
    // Removes the one_size line added at the top of the test, which must still be the last recipe
    // line here.
    view.item.recipe.pop_back();
    const auto none = catalog_price_line(view, picks({{"oat", 1}}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->options[0].base_ingredient);
}

TEST(CatalogPricing, OptionLinesMerge)
{
    OptionView view = option("o", "extra", 0);
    view.ingredients = {{std::string("b"), "Beta", "g"},
                        {std::nullopt, "Alpha", "g"},
                        {std::string("a"), "Alpha", "g"}};
    // The lines for L are merged into the plain ones by id: b is replaced by Beta large and c is
    // added. The first c wins, so Again is dropped, and the M line is ignored.
    view.sized = {{"L", "b", "Beta large", "g"},
                  {"L", "c", "Alpha", "g"},
                  {"M", "d", "D", "g"},
                  {"L", "c", "Again", "g"}};
    using Lines = std::vector<IngredientLine>;
    // With no size, or a size that has no lines, the list comes back in its stored order. Only a
    // merged list is sorted, by name and then by id, with a missing id first.
    EXPECT_EQ(catalog_option_lines(view, std::nullopt), view.ingredients);
    EXPECT_EQ(catalog_option_lines(view, std::string("S")), view.ingredients);
    EXPECT_EQ(catalog_option_lines(view, std::string("L")),
              (Lines{{std::nullopt, "Alpha", "g"},
                     {std::string("a"), "Alpha", "g"},
                     {std::string("c"), "Alpha", "g"},
                     {std::string("b"), "Beta large", "g"}}));
}

TEST(CatalogPricing, HelpersAndTranslation)
{
    // Two slugs map to the legacy kinds; syrup falls back to the family passed in, which keeps its
    // categories apart.
    EXPECT_EQ(catalog_family_of_slug("coffee_bean", "x"), "coffee_type");
    EXPECT_EQ(catalog_family_of_slug("milk", "x"), "milk_type");
    EXPECT_EQ(catalog_family_of_slug("syrup", "category:7"), "category:7");
    EXPECT_EQ(
        catalog_swap_target("coffee_type", std::string("swaps"), std::nullopt, std::string("milk")),
        (SwapTarget{"coffee_bean", std::nullopt, "coffee_type"}));
    // The swap effect and a category are not enough: without a slug or a legacy kind there is no
    // target.
    EXPECT_FALSE(
        catalog_swap_target("extra", std::string("swaps"), std::string("1"), std::nullopt));
    // True means the pick is kept. Of the two a entries the last one stays, and entries without a
    // family are never collapsed.
    EXPECT_EQ(catalog_collapse_mask({std::string("a"), std::nullopt, std::string("a"),
                                     std::string("b"), std::nullopt}),
              (std::vector<bool>{false, true, true, true, true}));

    const auto names
        = boost::json::parse(R"({"ar": "لاتيه", "ar-EG": "", "en": "Latte", "fr": 5})");
    // An empty text counts as missing, so ar-EG falls back to ar. Below, the non-text value for fr
    // falls back to English, and the default is used once English is no text either.
    EXPECT_EQ(catalog_pick_translation(names, "default", "ar-EG"), "لاتيه");
    EXPECT_EQ(catalog_pick_translation(names, "default", "fr"), "Latte");
    EXPECT_EQ(catalog_pick_translation(boost::json::parse(R"({"en": 3})"), "default", "en"),
              "default");
}

TEST(CatalogPricing, BridgeAnswer)
{
    const std::string catalog
        = R"({"item": {"id": "tea", "optionals": [{"id": "lemon", "price": 5}]},
        "options": [{"id": "honey", "name": "Honey", "kind": "extra", "price": 20}]})";
    // The answer is compared as exact text, so key order and the explicit nulls are part of the
    // contract. Honey gives 2 x 20 = 40, and the unknown mint becomes a note instead of an error.
    EXPECT_EQ(price_line(catalog, R"({"options": [{"id": "honey", "quantity": 2}],
                                      "optionals": ["lemon", "mint"]})"),
              R"({"Ok":{"options":[{"id":"honey","quantity":2,"unit_price":20,"is_swap":false,)"
              R"("is_base":false,"has_ingredients":false,"target":null,"base_ingredient":null,)"
              R"("replacement":null,"over":null}],"optionals":[{"id":"lemon","price":5}],)"
              R"("option_total":40,"optional_total":5,"notes":[{"note":"optional_not_found",)"
              R"("id":"mint"}]}})");
    EXPECT_EQ(price_line(catalog, R"({"options": [{"id": "sugar"}]})"),
              R"({"Err":{"error":"unknown_option","id":"sugar"}})");
    const std::string bad = price_line(R"({"item": {}})", "{}");
    // Unreadable input is answered like the combo quote's: detail first, then the code.
    EXPECT_EQ(bad.rfind(R"({"Err":{"detail":")", 0), 0U) << bad;
    // The start and end are checked separately, which leaves the wording of the detail free to
    // change.
    EXPECT_NE(bad.find(R"(","error":"bad_input"}})"), std::string::npos) << bad;
    // Valid JSON of the wrong shape, an array where an object is expected, is answered in the same
    // form as a missing field.
    const std::string bad_selection = price_line(R"({"item": {"id": "tea"}})", "[1]");
    EXPECT_EQ(bad_selection.rfind(R"({"Err":{"detail":")", 0), 0U) << bad_selection;
    EXPECT_NE(bad.find("id"), std::string::npos);
}

} // namespace
} // namespace velto::catalog
