/*
 * Checks combo quoting at three levels: splitting a price by weights, quoting hand-built views,
 * and the text bridge from JSON to JSON. The small builders make slots, choices, picks and size
 * lists, and a test then changes just the fields it is about. Expected amounts are mostly written
 * out as integers, so a shift of one unit in rounding fails a test. Each test builds its own data,
 * so they can run in any order.
 */
#include "catalog/combo.h"

#include "base/json_writer.h"

#include <gtest/gtest.h>

namespace velto::catalog {
namespace {

SlotView slot(std::string id, int64_t sort, int64_t min, int64_t max,
              std::vector<ChoiceView> choices)
{
    SlotView view;
    view.id = std::move(id);
    view.sort = sort;
    view.min = min;
    view.max = max;
    view.choices = std::move(choices);
    return view;
}

// Builds a choice that names one item; choices by category are exercised through JSON in the
// bridge tests.
ChoiceView for_item(std::string item, int64_t surcharge = 0)
{
    ChoiceView choice;
    choice.menu_item_id = std::move(item);
    choice.surcharge = surcharge;
    return choice;
}

// The selection stays at its defaults, so a test that needs a particular size sets
// selection.size_label afterwards.
PickIn pick(std::string slot_id, std::string item, std::vector<SizeView> sizes,
            int64_t quantity = 1)
{
    PickIn in;
    in.slot_id = std::move(slot_id);
    in.view.item.id = std::move(item);
    in.view.item.sizes = std::move(sizes);
    in.quantity = quantity;
    return in;
}

// A single active size leaves no doubt about which price a pick gets.
std::vector<SizeView> priced(int64_t price)
{
    return {{"R", price, true, std::nullopt}};
}

TEST(CatalogShares, Splits)
{
    struct Row
    {
        const char *name;
        int64_t total;
        std::vector<int64_t> weights;
        std::vector<int64_t> shares;
    };
    // The rounded rows follow from rounding running totals and taking differences, which keeps the
    // sum equal to the total. For 5 over four equal weights the running totals 1.25, 2.5, 3.75 and
    // 5 round to 1, 3, 4 and 5, giving 1, 2, 1, 1. In the last row the two weights add up to 2^64
    // - 2, beyond signed but within unsigned 64 bits, and their products with the total need about
    // 126 bits.
    const Row rows[] = {
        {"proportional", 1000, {3000, 1000}, {750, 250}},
        {"cumulative rounding", 100, {1, 1, 1}, {33, 34, 33}},
        {"halves up", 101, {5, 5}, {51, 50}},
        {"five over four", 5, {2, 2, 2, 2}, {1, 2, 1, 1}},
        {"all zero weights split evenly", 1000, {0, 0}, {500, 500}},
        {"a zero weight among priced", 1000, {0, 500}, {0, 1000}},
        {"negative total", -500, {1, 2}, {0, 0}},
        {"negative weight counts as zero", 90, {-5, 10}, {0, 90}},
        {"no parts", 1000, {}, {}},
        {"huge weights", INT64_MAX, {INT64_MAX, INT64_MAX}, {INT64_MAX / 2 + 1, INT64_MAX / 2}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(catalog_price_shares(row.total, row.weights), row.shares);
    }
    // Weights adding up beyond 64 bits are refused rather than wrapped.
    EXPECT_EQ(catalog_price_shares(1, {INT64_MAX, INT64_MAX, INT64_MAX}), std::nullopt);
}

// No included size is named, and main resolves to S at 3000. The weights are then 3000 and 1000,
// so main gets 1000 * 3000 / 4000 = 750 and side the other 250. The saving is the list price 4000
// less the combo price 1000.
TEST(CatalogComboQuote, TwoSlotsSharedByWeight)
{
    ComboView combo;
    combo.price = 1000;
    combo.slots = {slot("main", 0, 1, 1, {for_item("A")}), slot("side", 1, 1, 1, {for_item("B")})};
    const auto quote = catalog_combo_quote(
        combo,
        {pick("main", "A", {{"S", 3000, true, std::nullopt}, {"L", 3500, true, std::nullopt}}),
         pick("side", "B", priced(1000))},
        1);
    ASSERT_TRUE(quote);
    ASSERT_EQ(quote->parts.size(), 2U);
    EXPECT_EQ(quote->parts[0].share_unit, 750);
    EXPECT_EQ(quote->parts[0].included_size_label, "S");
    EXPECT_EQ(quote->parts[1].share_unit, 250);
    EXPECT_EQ(quote->unit_total, 1000);
    EXPECT_EQ(quote->list_unit, 4000);
    EXPECT_EQ(quote->saving_unit, 3000);
}

TEST(CatalogComboQuote, Refusals)
{
    ComboView combo;
    combo.price = 1000;
    // Only main is required; side has a minimum of 0, so leaving it empty never causes a refusal
    // in the rows below.
    combo.slots = {slot("main", 0, 1, 1, {for_item("A")}), slot("side", 0, 0, 2, {for_item("B")})};
    struct Row
    {
        const char *name;
        std::vector<PickIn> picks;
        ComboRefusal::Kind kind;
        std::string slot_id;
        int64_t got;
    };
    // Several rows break two rules at once to pin down which refusal wins. The unknown slot row
    // also leaves main empty, yet UnknownSlot is expected rather than TooFew. got carries the
    // counted quantity for TooMany but stays 0 for a bad quantity, even when that was -1. A Price
    // refusal leaves slot_id empty.
    const Row rows[] = {
        {"too many by quantity",
         {pick("main", "A", priced(1), 2)},
         ComboRefusal::Kind::TooMany,
         "main",
         2},
        {"bad quantity before the unknown slot",
         {pick("main", "A", priced(1), 0), pick("nope", "A", priced(1))},
         ComboRefusal::Kind::BadQuantity,
         "main",
         0},
        {"bad quantity before the choice",
         {pick("main", "Z", priced(1), -1)},
         ComboRefusal::Kind::BadQuantity,
         "main",
         0},
        {"unknown slot",
         {pick("nope", "A", priced(1))},
         ComboRefusal::Kind::UnknownSlot,
         "nope",
         0},
        {"not allowed", {pick("main", "B", priced(1))}, ComboRefusal::Kind::NotAllowed, "main", 0},
        {"too few with no picks", {}, ComboRefusal::Kind::TooFew, "main", 0},
        {"unpriced item",
         {pick("main", "A", {{"S", 100, false, std::nullopt}})},
         ComboRefusal::Kind::Price,
         "",
         0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto quote = catalog_combo_quote(combo, row.picks, 1);
        ASSERT_FALSE(quote);
        EXPECT_EQ(quote.error().kind, row.kind);
        EXPECT_EQ(quote.error().slot_id, row.slot_id);
        EXPECT_EQ(quote.error().got, row.got);
    }
    // The rows have no columns for the item id or the nested error, so the unpriced case is quoted
    // once more to check that a Price refusal names the item and carries the pricing error.
    const auto unpriced
        = catalog_combo_quote(combo, {pick("main", "A", {{"S", 100, false, std::nullopt}})}, 1);
    EXPECT_EQ(unpriced.error().menu_item_id, "A");
    EXPECT_EQ(unpriced.error().error.kind, LineError::Kind::NoPricedSize);
}

TEST(CatalogComboQuote, OrderSizesAndQuantities)
{
    ComboView combo;
    combo.price = 900;
    // The flat surcharge of 25 applies to this choice in any size. M is both the included size and
    // listed at 999, which shows that a listed surcharge for the included size is ignored. L is
    // left out of the list, so its surcharge has to come from the price difference.
    ChoiceView drink = for_item("D", 25);
    drink.included_size_label = "M";
    drink.size_surcharges = {{"XL", 300}, {"M", 999}};
    // The slot with the highest sort stands first, and the other two tie, so neither plain combo
    // order nor an unstable sort would pass.
    combo.slots = {slot("drink", 5, 0, 3, {drink}), slot("main", 1, 0, 3, {for_item("A")}),
                   slot("extra", 1, 0, 3, {for_item("A")})};
    const std::vector<SizeView> drink_sizes = {{"S", 500, true, std::nullopt},
                                               {"M", 600, true, std::nullopt},
                                               {"L", 800, true, std::nullopt},
                                               {"XL", 900, true, std::nullopt}};
    PickIn large = pick("drink", "D", drink_sizes);
    large.selection.size_label = "L";
    PickIn extra_large = pick("drink", "D", drink_sizes);
    extra_large.selection.size_label = "XL";
    PickIn small = pick("drink", "D", drink_sizes);
    small.selection.size_label = "S";
    PickIn same = pick("drink", "D", drink_sizes);
    same.selection.size_label = "M";
    // extra is requested before main although main comes first in the combo, so the tie on sort
    // must be settled by combo order and not by request order.
    const std::vector<PickIn> picks = {large,
                                       pick("extra", "A", priced(100)),
                                       pick("main", "A", priced(100), 2),
                                       extra_large,
                                       small,
                                       same};
    // Quantities 1+1+1+1 in drink would be too many for max 3: widen it.
    ComboView wide = combo;
    wide.slots[0].max = 4;
    const auto quote = catalog_combo_quote(wide, picks, 3);
    ASSERT_TRUE(quote) << static_cast<int>(quote.error().kind);
    std::vector<uint64_t> order;
    for (const auto &part : quote->parts) {
        order.push_back(part.pick_index);
    }
    // main and extra share sort 1 and keep combo order; drinks keep request order.
    EXPECT_EQ(order, (std::vector<uint64_t>{2, 1, 0, 3, 4, 5}));
    EXPECT_EQ(quote->parts[2].surcharge_unit, 200 + 25); // L: difference to M
    EXPECT_EQ(quote->parts[3].surcharge_unit, 300 + 25); // XL: the listed surcharge
    EXPECT_EQ(quote->parts[4].surcharge_unit, 0 + 25);   // S: cheaper, no size surcharge
    EXPECT_EQ(quote->parts[5].surcharge_unit, 0 + 25);   // the included size itself
    EXPECT_EQ(quote->quantity, 3);
    // One combo holds two of this item and three combos are ordered, hence 2 * 3 = 6.
    EXPECT_EQ(quote->parts[0].quantity, 6);
    // share_unit already covers the pick's whole quantity within one combo, so it is multiplied by
    // the 3 combos and not by the 6 items.
    EXPECT_EQ(quote->parts[0].combo_share, quote->parts[0].share_unit * 3);
    EXPECT_EQ(quote->parts[2].combo_surcharge, 225 * 3);
    // However the single shares round, they must add up to the combo price, or the lines would not
    // match the total charged.
    int64_t shares = 0;
    for (const auto &part : quote->parts) {
        shares += part.share_unit;
    }
    EXPECT_EQ(shares, 900);
    // The flat and size surcharges come on top of the price: 900 + 600 = 1500 for one combo.
    EXPECT_EQ(quote->unit_total, 900 + 225 + 325 + 25 + 25);

    // A quantity below 1 is raised to 1 rather than refused, unlike the quantity of a pick.
    // unit_total is for one combo, so it does not change with the quantity.
    const auto one = catalog_combo_quote(wide, picks, 0);
    EXPECT_EQ(one->quantity, 1);
    EXPECT_EQ(one->unit_total, quote->unit_total);
    EXPECT_EQ(catalog_combo_quote(wide, picks, -3)->quantity, 1);
}

TEST(CatalogComboQuote, EmptyAndNegativePrice)
{
    ComboView combo;
    combo.price = 700;
    combo.slots = {slot("any", 0, 0, 1, {for_item("A")})};
    // With no parts to carry it, the price still stands in unit_total, and the saving turns
    // negative: 0 - 700.
    const auto empty = catalog_combo_quote(combo, {}, 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->parts.empty());
    EXPECT_EQ(empty->unit_total, 700);
    EXPECT_EQ(empty->list_unit, 0);
    EXPECT_EQ(empty->saving_unit, -700);

    // Shares stop at 0 while unit_total keeps the negative price, so here the shares do not add up
    // to the total.
    combo.price = -50;
    const auto negative = catalog_combo_quote(combo, {pick("any", "A", priced(100))}, 1);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->parts[0].share_unit, 0);
    EXPECT_EQ(negative->unit_total, -50);
}

TEST(CatalogComboQuote, OverflowIsARefusal)
{
    ComboView combo;
    combo.price = 1;
    // The huge maximum keeps TooMany out of the way, so that doubling INT64_MAX reaches the amount
    // arithmetic. The overflow comes back as a Price refusal with the pricing error inside.
    combo.slots = {slot("any", 0, 0, INT64_MAX, {for_item("A")})};
    const auto quote = catalog_combo_quote(combo, {pick("any", "A", priced(INT64_MAX), 2)}, 1);
    ASSERT_FALSE(quote);
    EXPECT_EQ(quote.error().kind, ComboRefusal::Kind::Price);
    EXPECT_EQ(quote.error().error.kind, LineError::Kind::AmountOverflow);
}

TEST(CatalogComboQuote, BridgeAnswers)
{
    // The combo is inactive, yet the first call below expects a full quote, so is_active does not
    // block quoting. Its choice names a category, so a pick is allowed through its category_id and
    // not its item id.
    const std::string combo = R"({"id": "c", "price": 1000, "is_active": false, "slots": [
        {"id": "main", "min": 1, "max": 1, "choices": [{"category_id": "K"}]}]})";
    const std::string item = R"({"item": {"id": "A", "sizes": [{"label": "S", "price": 400,
        "is_active": true}]}})";
    // Comparing the whole text makes key order and the presence of empty lists part of the
    // contract. The unknown key extra is skipped, the quantity 0 is answered as 1, and the saving
    // is 400 - 1000 = -600.
    EXPECT_EQ(
        combo_quote(combo,
                    R"([{"slot_id": "main", "view": )" + item
                        + R"(, "category_id": "K", "extra": [1]}])",
                    0),
        R"({"Ok":{"price":1000,"quantity":1,"unit_total":1000,"list_unit":400,"saving_unit":-600,)"
        R"("parts":[{"pick_index":0,"slot_id":"main","menu_item_id":"A","size_label":"S",)"
        R"("included_size_label":"S","pick_quantity":1,"quantity":1,"unit_price":400,)"
        R"("share_unit":1000,"surcharge_unit":0,"combo_share":1000,"combo_surcharge":0,)"
        R"("line_total":1000,"options":{"options":[],"optionals":[],"option_total":0,)"
        R"("optional_total":0,"notes":[]},"extras_unit":0,"addons_total":0}]}})");
    // Positional pick: slot and view only; a null category reads as none.
    EXPECT_EQ(combo_quote(combo, R"([["main", )" + item + R"(, null]])", 1),
              R"({"Err":{"refusal":"not_allowed","slot_id":"main","menu_item_id":"A"}})");
    // The fields after the refusal name depend on its kind: too_few adds min and got, while
    // bad_quantity gives just the slot.
    EXPECT_EQ(combo_quote(combo, "[]", 1),
              R"({"Err":{"refusal":"too_few","slot_id":"main","min":1,"got":0}})");
    EXPECT_EQ(combo_quote(combo,
                          R"([{"slot_id": "main", "view": )" + item
                              + R"(, "category_id": "K", "quantity": 0}])",
                          1),
              R"({"Err":{"refusal":"bad_quantity","slot_id":"main"}})");

    // In turn: an object in place of the array, empty text, a second value after the first, a
    // fractional quantity, and a pick without its view.
    const char *unreadable_picks[] = {"{}", "", "[] []",
                                      R"([{"slot_id": "main", "view": {"item": {"id": "A"}},
                                          "quantity": 1.5}])",
                                      R"([{"slot_id": "main"}])"};
    for (const char *picks : unreadable_picks) {
        SCOPED_TRACE(picks);
        const std::string answer = combo_quote(combo, picks, 1);
        // rfind from position 0 matches only at the start, so this is a prefix test. Together with
        // the ending checked next it fixes the shape of the answer and leaves the message wording
        // free.
        EXPECT_EQ(answer.rfind(R"({"Err":{"detail":")", 0), 0U) << answer;
        EXPECT_NE(answer.find(R"(","error":"bad_input"}})"), std::string::npos) << answer;
    }
    // A malformed combo is reported even when the picks are malformed too.
    const std::string both = combo_quote(R"({"id": "c"})", "nope", 1);
    // The combo lacks its price, so finding that word in the message shows that the combo's error
    // was reported and not the one for the picks.
    EXPECT_NE(both.find("price"), std::string::npos) << both;
}

// Every pick carries the whole catalogue; only the options a pick chooses are priced, the
// first of a repeated id wins, and an option no pick chooses is still read in full.
TEST(CatalogComboQuote, BridgeCatalogueSharedByPicks)
{
    const std::string combo = R"({"id": "c", "price": 1000, "slots": [
        {"id": "main", "min": 1, "max": 1, "choices": [{"menu_item_id": "A"}]},
        {"id": "side", "min": 1, "max": 1, "choices": [{"menu_item_id": "B"}]}]})";
    // Builds the text of two picks that carry the same option list, with the given option added at
    // the end. Neither pick chooses that option, so it can be varied without changing the expected
    // amounts.
    const auto picks = [](const std::string &unchosen) {
        // x appears twice at different prices, so taking the wrong one shows in the totals, and y
        // uses the positional form to mix both forms in one list.
        const std::string options = R"([{"id": "x", "name": "X", "kind": "extra", "price": 50},
            {"id": "x", "name": "X again", "kind": "extra", "price": 70},
            ["y", "Y", "extra", 30], )"
                                    + unchosen + "]";
        const auto one = [&](const char *slot, const char *item, const char *chosen) {
            return std::string(R"({"slot_id": ")") + slot + R"(", "view": {"item": {"id": ")" + item
                   + R"(", "sizes": [{"label": "S", "price": 400, "is_active": true}]},
                   "options": )"
                   + options + R"(}, "selection": {"options": )" + chosen + "}}";
        };
        // The first pick takes two x: 2 * 50 = 100. The second takes y and x, one each where no
        // quantity is given: 30 + 50 = 80. The unit total is therefore 1000 + 100 + 80 = 1180;
        // using the second x would give extras of 140 and 100.
        return "[" + one("main", "A", R"([{"id": "x", "quantity": 2}])") + ", "
               + one("side", "B", R"([{"id": "y"}, {"id": "x"}])") + "]";
    };
    // The raw string passes the escape on to the JSON reader, so an unchosen option whose id needs
    // decoding must still be accepted.
    const std::string answer = combo_quote(
        combo, picks(R"({"id": "z\u0031", "name": "Z", "kind": "extra", "price": 9})"), 1);
    ASSERT_EQ(answer.rfind(R"({"Ok":)", 0), 0U) << answer;
    EXPECT_NE(answer.find(R"("menu_item_id":"A")"), std::string::npos);
    EXPECT_NE(answer.find(R"("extras_unit":100,)"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("extras_unit":80,)"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("unit_total":1180,)"), std::string::npos) << answer;

    // A missing price, a price given as text, a positional option that is too short, and a bare
    // number: each must fail the call although no pick chooses the option.
    const char *bad_unchosen[]
        = {R"({"id": "z", "name": "Z", "kind": "extra"})",
           R"({"id": "z", "name": "Z", "kind": "extra", "price": "9"})", R"(["z", "Z"])", "7"};
    for (const char *unchosen : bad_unchosen) {
        SCOPED_TRACE(unchosen);
        const std::string text = picks(unchosen);
        // picks_from_json serves as the reference: the bridge must report the same message that
        // reading the picks on their own gives.
        const auto full = picks_from_json(text);
        ASSERT_FALSE(full);
        // The message is written as a JSON string by the writer, so quotes or other characters
        // that need escaping appear in the expected text just as they do in the answer.
        base::json::Writer detail;
        detail.string(full.error().text());
        EXPECT_EQ(combo_quote(combo, text, 1),
                  R"({"Err":{"detail":)" + std::move(detail).text() + R"(,"error":"bad_input"}})");
    }
}

} // namespace
} // namespace velto::catalog
