// Deals as their dialog holds them (reading, writing with nulls, checks, branch switches) and the
// discount rules (rates, form values, checks, search).
#include "offers/data/deal_draft.h"
#include "offers/data/discount_model.h"

#include "api/client/model.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

// Takes deals and discounts from record to form to request. A deal's JSON is loaded into a
// FormDraft made from dealForm, edited by key and turned back by dealWrite; poolEntriesOf and
// poolValue convert the pool between the form's list and typed entries, while branchLines,
// withBranchLines and branchChanges handle the branch switches apart from the deal's body.
// Discounts need no form: plain functions work on an api::Discount or on typed text. The
// translator given to the draft here has no tables, so the deal tests compare messages with their
// keys.
state::FormDraft dealDraft()
{
    return state::FormDraft(
        dealForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                      QStringLiteral("en")));
}

TEST(DealDraftTest, ReadsAndWritesTheServicesDeal)
{
    api::DealRule rule;
    rule.kind = QStringLiteral("bogo"); // unknown kinds read as n for price
    rule.name = QStringLiteral("Pair");
    rule.qty = 2;
    // The record counts in hundredths of what the form shows: 15000 reads as 150 and is written
    // back as 15000.
    rule.price = api::Piastres(15000);
    // A stored limit of 0 means no limit: the form shows it as blank and the request carries null,
    // not 0.
    rule.maxPerOrder = 0;
    api::DealPoolEntry category;
    category.categoryId = QStringLiteral("bakery");
    // An entry naming both a category and an item is read as a category entry, so this item has to
    // be gone from the request.
    category.menuItemId = QStringLiteral("leftover");
    rule.pool = {category};
    rule.rewardPool = {category};
    rule.branchOverrides = {{QStringLiteral("z"), false}};
    state::FormDraft general = dealDraft();
    general.load(rule.toJson());
    EXPECT_EQ(general.text(QStringLiteral("kind")), QStringLiteral("n_for_price"));
    EXPECT_EQ(general.text(QStringLiteral("price")), QStringLiteral("150"));
    EXPECT_EQ(general.text(QStringLiteral("max")), QString());
    // The reward row stays in the form while its switch is off. It is left out of the first
    // request below and goes out in the second, once the deal is buy-and-get and the switch is on.
    EXPECT_FALSE(general.flag(QStringLiteral("use-reward")));
    EXPECT_EQ(general.value(QStringLiteral("reward")).toList().size(), 1);
    EXPECT_EQ(general.value(dealKeys::branches),
              (QVariantList{QVariantMap{{QStringLiteral("branch"), QStringLiteral("z")},
                                        {QStringLiteral("state"), QStringLiteral("off")}}}));

    // The second argument is the deal's place in the list and comes out as sort.
    const json::object wire = api::writeModel(dealWrite(general, 3));
    EXPECT_EQ(wire.at("kind"), "n_for_price");
    EXPECT_EQ(wire.at("name"), "Pair");
    EXPECT_EQ(wire.at("qty"), 2);
    EXPECT_EQ(wire.at("price"), 15000);
    EXPECT_EQ(wire.at("sort"), 3);
    // Values the deal's kind does not use are sent as null and not left out; at() throws on a
    // missing key, so these lines check that the key is there too.
    EXPECT_TRUE(wire.at("get_qty").is_null());
    EXPECT_TRUE(wire.at("get_percent").is_null());
    EXPECT_TRUE(wire.at("max_per_order").is_null());
    EXPECT_TRUE(wire.at("reward_pool").as_array().empty());
    EXPECT_TRUE(wire.at("name_translations").as_object().empty());
    EXPECT_FALSE(wire.contains("branch_overrides")); // each switch is its own request
    const json::object &entry = wire.at("pool").as_array()[0].as_object();
    EXPECT_TRUE(entry.at("menu_item_id").is_null());
    EXPECT_EQ(entry.at("category_id"), "bakery");
    EXPECT_TRUE(entry.at("size_label").is_null());

    // The changes go to a copy because the unchanged draft is compared with a fresh read further
    // down.
    state::FormDraft buyGet = general;
    buyGet.setValue(QStringLiteral("kind"), QStringLiteral("buy_get"));
    buyGet.setValue(QStringLiteral("use-reward"), true);
    const json::object buyGetWire = api::writeModel(dealWrite(buyGet, 0));
    EXPECT_TRUE(buyGetWire.at("price").is_null()); // a price the deal no longer has goes as null
    // Neither the record nor this test gives a percent, so the 100 is the form's own value for a
    // buy-and-get deal.
    EXPECT_EQ(buyGetWire.at("get_percent"), 100);
    EXPECT_EQ(buyGetWire.at("reward_pool").as_array().size(), 1u);

    // Read back, the deal is the same deal: nothing unsaved, though each read names its pool's
    // rows afresh.
    state::FormDraft again = dealDraft();
    again.load(rule.toJson());
    // These rows carry row keys from the other draft's read. The comparison behind dirty() has to
    // look past those keys, or reopening a deal would count as an edit.
    again.setValue(QStringLiteral("pool"), general.value(QStringLiteral("pool")));
    again.setValue(QStringLiteral("branches"), general.value(QStringLiteral("branches")));
    EXPECT_FALSE(again.dirty());
}

// The pool editor's typed entries and the branch switches go through the form's lists as they
// came: an edit of one entry, a branch switched off, both dirty the form and come back the same.
TEST(DealDraftTest, ListsEditThroughTheForm)
{
    state::FormDraft form = dealDraft();
    form.setValue(QStringLiteral("name"), QStringLiteral("Bakery"));
    QList<PoolEntryDraft> pool = poolEntriesOf(form.value(QStringLiteral("pool")));
    ASSERT_EQ(pool.size(), 1); // a new deal starts with one empty entry
    // The empty entry a new deal starts with is part of the baseline, so it does not count as an
    // unsaved change.
    EXPECT_FALSE(form.dirty(QStringLiteral("pool")));
    // The target decides which id counts: with Category, targetId() gives categoryId.
    pool[0].target = PoolTarget::Category;
    pool[0].categoryId = QStringLiteral("bakery");
    pool[0].sizeLabel = QStringLiteral("Large");
    form.setValue(QStringLiteral("pool"), poolValue(pool));
    EXPECT_TRUE(form.dirty(QStringLiteral("pool")));
    const QList<PoolEntryDraft> back = poolEntriesOf(form.value(QStringLiteral("pool")));
    ASSERT_EQ(back.size(), 1);
    // The key has to survive the trip through the form's list, since it is what identifies the row
    // between edits.
    EXPECT_EQ(back[0].key, pool[0].key);
    EXPECT_EQ(back[0].target, PoolTarget::Category);
    EXPECT_EQ(back[0].targetId(), QStringLiteral("bakery"));
    EXPECT_EQ(back[0].sizeLabel, QStringLiteral("Large"));
    // value(0) gives a default entry when the list is empty, so a lost pool fails the comparisons
    // below and does not read out of bounds.
    const api::DealPoolEntry sent = dealWrite(form, 0).pool.value(0);
    EXPECT_EQ(sent.categoryId, QStringLiteral("bakery"));
    EXPECT_EQ(sent.sizeLabel, QStringLiteral("Large"));
    // The id that was not chosen is marked to be sent as null, not just left empty, so the request
    // states it.
    EXPECT_TRUE(sent.explicitNulls.contains(QStringLiteral("menu_item_id")));

    form.setValue(
        dealKeys::branches,
        branchLines({QStringLiteral("z")},
                    QVariantList{QVariantMap{{QStringLiteral("branch"), QStringLiteral("z")},
                                             {QStringLiteral("state"), QStringLiteral("off")}}},
                    {}));
    EXPECT_TRUE(form.dirty(dealKeys::branches));
    // The service holds nothing for z here, so "off" becomes one change whose key joins the action
    // and the branch id, with false as its value.
    EXPECT_EQ(branchChanges(form.value(dealKeys::branches), {}),
              (json::object{{"set_branch:z", false}}));
}

TEST(DealDraftTest, CountsAreWholeNumbersOfTheOneGrammar)
{
    // A comma may group thousands, so "1,000" gives 1000, but "12,5" is refused. "3.0" is refused
    // although its value is whole: the form of the text counts, not just the number. Blank and
    // unreadable texts both give no value, so a caller that treats them differently has to look at
    // the text itself.
    const struct
    {
        const char16_t *text;
        std::optional<qint64> value;
    } rows[] = {
        {u"3", 3},
        {u" 3 ", 3},
        {u"١٢", 12},
        {u"1,000", 1000},
        {u"", std::nullopt},
        {u"3.0", std::nullopt},
        {u"2.5", std::nullopt},
        {u"12,5", std::nullopt},
        {u"-3", std::nullopt},
        {u"1e1", std::nullopt},
        {u"0x14", std::nullopt},
        {u"Infinity", std::nullopt},
        {u"abc", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(wholeNumber(QString::fromUtf16(row.text)), row.value)
            << QString::fromUtf16(row.text).toStdString();
}

TEST(DealDraftTest, ChecksEachFieldByItsKind)
{
    // The strings are empty here, so a message is its key.
    state::FormDraft fresh = dealDraft();
    EXPECT_EQ(fresh.checkMessage(QStringLiteral("name")), QStringLiteral("deals.errors.required"));
    EXPECT_EQ(fresh.checkMessage(QStringLiteral("price")), QStringLiteral("deals.errors.price"));
    // A new deal has no name and no price yet, but its quantity already starts at a value that
    // passes.
    EXPECT_FALSE(fresh.checkMessage(QStringLiteral("qty")));
    // An entry with nothing picked: its error stands for the list and under the entry's target.
    EXPECT_EQ(fresh.checkMessage(QStringLiteral("pool")),
              QStringLiteral("deals.errors.poolTarget"));
    state::FormDraft tried = dealDraft();
    // The attempt fails because name, price and pool are all refused. The entry errors below are
    // read after it, on a draft of their own.
    EXPECT_FALSE(tried.beginSubmit());
    EXPECT_EQ(tried.entryError(dealKeys::pool, 0, dealKeys::item),
              QStringLiteral("deals.errors.poolTarget"));
    // The pair is the index of the first refused entry and the key of the field at fault, enough
    // to lead someone to it.
    EXPECT_EQ(tried.firstEntryError(dealKeys::pool), std::pair(0, dealKeys::item.name()));

    using Values = std::initializer_list<std::pair<const char *, QVariant>>;
    PoolEntryDraft picked = PoolEntryDraft::empty();
    picked.menuItemId = QStringLiteral("i");
    // Builds a deal that passes and then lays the row's values over it. Later values replace
    // earlier ones, so a message can come only from what the row changed.
    const auto valid = [picked](Values values) {
        state::FormDraft general = dealDraft();
        general.setValue(QStringLiteral("name"), QStringLiteral("Deal"));
        general.setValue(QStringLiteral("price"), QStringLiteral("0"));
        general.setValue(QStringLiteral("pool"), poolValue({picked}));
        for (const auto &[key, value] : values)
            general.setValue(QLatin1String(key), value);
        return general;
    };
    // The baseline has to pass untouched; otherwise a refusal in a row below could come from the
    // baseline and not from that row's change.
    EXPECT_TRUE(valid({}).valid());

    const QString buyGet = QStringLiteral("buy_get");
    // The limits show in the pairs around them. For n_for_price a quantity of 1 or 21 is refused
    // and 20 passes; for buy_get 1 passes and 0 is refused under another key. A percent of 0 or
    // 101 is refused, but only while the kind is buy_get.
    const struct
    {
        const char *name;
        Values values;
        const char *field; // a form field's key
        const char *key;   // empty: passes
    } rows[] = {
        {"price -1", {{"price", QStringLiteral("-1")}}, "price", "deals.errors.price"},
        // A text the grammar refuses says its reason, not the field's range.
        {"price letters", {{"price", QStringLiteral("abc")}}, "price", "common.forms.notAnAmount"},
        {"price comma", {{"price", QStringLiteral("12,50")}}, "price", "common.forms.commaDecimal"},
        // Counts are whole numbers: a point is refused, Arabic-Indic digits read.
        {"qty 2.0", {{"qty", QStringLiteral("2.0")}}, "qty", "common.forms.wholeNumber"},
        {"qty ١٢", {{"qty", QStringLiteral("١٢")}}, "qty", ""},
        {"qty 2.5", {{"qty", QStringLiteral("2.5")}}, "qty", "common.forms.wholeNumber"},
        {"qty comma", {{"qty", QStringLiteral("12,50")}}, "qty", "common.forms.commaDecimal"},
        {"qty 1 for n", {{"qty", QStringLiteral("1")}}, "qty", "deals.errors.qtyN"},
        {"qty 20", {{"qty", QStringLiteral("20")}}, "qty", ""},
        {"qty 21", {{"qty", QStringLiteral("21")}}, "qty", "deals.errors.qtyN"},
        {"buy one", {{"kind", buyGet}, {"qty", QStringLiteral("1")}}, "qty", ""},
        {"buy none",
         {{"kind", buyGet}, {"qty", QStringLiteral("0")}},
         "qty",
         "deals.errors.qtyBuy"},
        // A buy-and-get deal has no price to check.
        {"buy get without a price", {{"kind", buyGet}, {"price", QString()}}, "price", ""},
        {"percent 0",
         {{"kind", buyGet}, {"percent", QStringLiteral("0")}},
         "percent",
         "deals.errors.percent"},
        {"percent 101",
         {{"kind", buyGet}, {"percent", QStringLiteral("101")}},
         "percent",
         "deals.errors.percent"},
        // An n-for-price deal does not use the reward's counts.
        {"percent unused", {{"percent", QStringLiteral("0")}}, "percent", ""},
        {"get 21", {{"kind", buyGet}, {"get", QStringLiteral("21")}}, "get", "deals.errors.getQty"},
        {"limit 0", {{"max", QStringLiteral("0")}}, "max", "deals.errors.maxPerOrder"},
        {"limit comma", {{"max", QStringLiteral("1,5")}}, "max", "common.forms.commaDecimal"},
        {"percent comma",
         {{"kind", buyGet}, {"percent", QStringLiteral("12,50")}},
         "percent",
         "common.forms.commaDecimal"},
        {"no limit", {{"max", QString()}}, "max", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const state::FormDraft general = valid(row.values);
        // An empty key stands for no message at all, so it is turned into an empty optional and
        // not into an empty text, which would compare as different.
        const std::optional<QString> expected
            = *row.key ? std::optional(QString::fromLatin1(row.key)) : std::nullopt;
        EXPECT_EQ(general.checkMessage(QLatin1String(row.field)), expected);
    }

    // The lists' own checks; the reward pool counts only while a buy-and-get deal uses it, and
    // an unpicked reward entry kept while it is off neither holds the save back nor is sent.
    const QVariant unpicked = poolValue({PoolEntryDraft::empty(PoolTarget::Category)});
    // The switch is on but no reward entry was added, which is a different refusal from an entry
    // with nothing picked, checked next.
    EXPECT_EQ(
        valid({{"kind", buyGet}, {"use-reward", true}}).checkMessage(QStringLiteral("reward")),
        QStringLiteral("deals.errors.rewardEmpty"));
    EXPECT_EQ(valid({{"kind", buyGet}, {"use-reward", true}, {"reward", unpicked}})
                  .checkMessage(QStringLiteral("reward")),
              QStringLiteral("deals.errors.poolTarget"));
    // Joins the two ways an unused reward could do harm: making the form invalid or going out in
    // the request. One false result rules out both, and dealWrite runs only when the form is
    // valid.
    const auto heldBack = [](const state::FormDraft &form) {
        return !form.valid() || !dealWrite(form, 0).rewardPool.isEmpty();
    };
    // The reward needs both the buy_get kind and the switch. Here the switch is off; in the next
    // line it is on, but the kind is n_for_price.
    EXPECT_FALSE(heldBack(valid({{"kind", buyGet}, {"reward", unpicked}})));
    EXPECT_FALSE(heldBack(valid({{"use-reward", true}, {"reward", unpicked}}))); // n for price
    EXPECT_EQ(valid({{"pool", QVariantList()}}).checkMessage(QStringLiteral("pool")),
              QStringLiteral("deals.errors.poolEmpty"));
}

// A branch line against what the service holds: set on or off is a set, back to following the
// deal a removal, as held nothing; a line of a branch the deal has no override of reads as
// following it, and an override of a branch not listed has no line.
TEST(DealDraftTest, BranchLinesChangeOnlyWhatTheServiceHoldsOtherwise)
{
    // The three overrides cover one held on, one held off and one for a branch that the form below
    // does not list.
    const QList<api::DealBranchOverride> held{
        {QStringLiteral("a"), true}, {QStringLiteral("b"), false}, {QStringLiteral("gone"), false}};
    const struct
    {
        const char *id;
        const char *state;
        // An empty object means there is nothing to send. Branch a is held on, so "on" gives no
        // change, "off" gives set_branch:a with false, and "inherit" gives clear_branch:a.
        json::object changes;
    } rows[] = {
        {"a", "on", {}},
        {"a", "off", {{"set_branch:a", false}}},
        {"a", "inherit", {{"clear_branch:a", true}}},
        {"b", "on", {{"set_branch:b", true}}},
        {"c", "inherit", {}},
        {"c", "off", {{"set_branch:c", false}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.state);
        const QVariantList lines{QVariantMap{{QStringLiteral("branch"), QLatin1String(row.id)},
                                             {QStringLiteral("state"), QLatin1String(row.state)}}};
        // Each list has a single line while three overrides are held. The overrides without a line
        // must add no change, or saving would remove switches that were not on show.
        EXPECT_EQ(branchChanges(lines, held), row.changes);
    }

    api::DealRule rule;
    rule.branchOverrides = held;
    state::FormDraft form = dealDraft();
    // The order of the ids given sets the order of the lines: c, b, a, whatever order the
    // overrides are held in.
    form.load(withBranchLines(rule.toJson(),
                              {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    // Each line is flattened to "branch=state", so one comparison covers order, ids and states.
    QStringList shown;
    for (const QVariant &line : form.value(dealKeys::branches))
        shown << line.toMap().value(QStringLiteral("branch")).toString() + u'='
                     + line.toMap().value(QStringLiteral("state")).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("c=inherit"), QStringLiteral("b=off"),
                                  QStringLiteral("a=on")}));
    // Lines just made from what is held must ask for nothing, even though "gone" is held and has
    // no line.
    EXPECT_TRUE(branchChanges(form.value(dealKeys::branches), held).empty());
    // A line chosen stays as chosen when the lines are made again for more branches.
    EXPECT_EQ(
        branchLines({QStringLiteral("a"), QStringLiteral("d")},
                    QVariantList{QVariantMap{{QStringLiteral("branch"), QStringLiteral("a")},
                                             {QStringLiteral("state"), QStringLiteral("off")}}},
                    held),
        (QVariantList{QVariantMap{{QStringLiteral("branch"), QStringLiteral("a")},
                                  {QStringLiteral("state"), QStringLiteral("off")}},
                      QVariantMap{{QStringLiteral("branch"), QStringLiteral("d")},
                                  {QStringLiteral("state"), QStringLiteral("inherit")}}}));
}

// Makes a discount with a fixed name; value is the whole number and rate the finer one, which may
// be absent.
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
    // The whole number 16 and the rate 0.155 disagree on purpose: 15.5 has to come from the rate.
    // Without a rate, as in the next discount, the whole number 15 is read as 15%.
    const api::Discount percent = discount("percentage", 16, 0.155);
    EXPECT_EQ(state::formatRate(discountRate(percent)), QStringLiteral("15.5%"));
    EXPECT_EQ(discountValueText(percent), QStringLiteral("15.5"));
    EXPECT_EQ(discountExportValue(percent), 15.5);
    EXPECT_EQ(state::formatRate(discountRate(discount("percentage", 15, std::nullopt))),
              QStringLiteral("15%"));
    // A fixed amount is held in hundredths, so 1250 reads as 12.5 in the form and in the export.
    const api::Discount fixed = discount("fixed", 1250, 1250);
    EXPECT_EQ(discountValueText(fixed), QStringLiteral("12.5"));
    EXPECT_EQ(discountExportValue(fixed), 12.5);
    // With no discount to edit, the form's value starts at 0.
    EXPECT_EQ(discountValueText(std::nullopt), QStringLiteral("0"));

    // A percentage is sent as a fraction, 15.5 / 100 = 0.155, and a fixed amount in hundredths,
    // 12.5 * 100 = 1250. The comparison is exact, so the result has to be the very double that
    // 0.155 stands for.
    EXPECT_EQ(discountWireValue(QStringLiteral("percentage"), QStringLiteral("15.5")), 0.155);
    EXPECT_EQ(discountWireValue(QStringLiteral("percentage"), QStringLiteral("100")), 1);
    EXPECT_EQ(discountWireValue(QStringLiteral("fixed"), QStringLiteral("12.5")), 1250);
    // A blank amount converts to 0, which matches the validation below, where a blank fixed value
    // passes.
    EXPECT_EQ(discountWireValue(QStringLiteral("fixed"), QString()), 0);
    EXPECT_EQ(discountWireValue(QStringLiteral("percentage"), QStringLiteral("١٢٫٥")), 0.125);
}

TEST(DiscountModelTest, ValuesGoInHalfSteps)
{
    // Values move in steps of 0.5: 15.5 and 12.5 fit, 33.3 and 12.25 do not. 100.5 fits the step
    // but exceeds 100, so the range is what it reports. "1,250" reads as 1250, while "12,5" gets
    // the message about the comma.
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
        {"fixed", "Infinity", "discounts.valueNegative"},
        {"fixed", "١٢٫٥", ""},
        {"fixed", "1,250", ""},
        {"fixed", "12,5", "common.forms.commaDecimal"},
        {"percentage", "0x10", "discounts.valueNegative"},
    };
    for (const auto &row : rows) {
        // The name and the value are checked apart and come back as a pair, so a bad value does
        // not hide or cause a name error.
        const auto [nameError, valueError] = validateDiscount(
            QLatin1String(row.dtype), QStringLiteral("  "), QString::fromUtf8(row.value));
        EXPECT_FALSE(nameError); // a name of spaces is a name
        const std::optional<QString> expected
            = *row.error ? std::optional(QString::fromLatin1(row.error)) : std::nullopt;
        EXPECT_EQ(valueError, expected) << row.dtype << " " << row.value;
    }
    // Only a name with no characters is refused here; the spaces used in the rows above pass.
    EXPECT_EQ(validateDiscount(QStringLiteral("fixed"), QString(), QStringLiteral("1")).first,
              QStringLiteral("common.requiredField"));
}

TEST(DiscountModelTest, SearchesNameKindAndValue)
{
    const api::Discount tenth = discount("fixed", 150, 150);
    // The spaces around the search are ignored. "15" occurs in the stored 150 but not in 1.5, the
    // amount as the form would show it.
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral(" 15 ")));
    // Part of the kind is enough and case does not matter; the next line finds the name that the
    // helper gives.
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral("FIX")));
    EXPECT_TRUE(discountMatches(tenth, QStringLiteral("staff")));
    // An empty search matches, so clearing the search box brings the row back.
    EXPECT_TRUE(discountMatches(tenth, QString()));
    EXPECT_FALSE(discountMatches(tenth, QStringLiteral("percent")));
}

} // namespace
} // namespace velto::offers
