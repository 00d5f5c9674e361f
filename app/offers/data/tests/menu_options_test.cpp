// The menu snapshot the offers editors pick from, and the deal texts built on it.
#include "offers/data/deal_queries.h"
#include "offers/data/deal_texts.h"
#include "offers/data/menu_options.h"

#include "api/exception.h"
#include "api/request.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

// Checks how menu items, categories and branches fold into MenuOptions, how the list answer
// decodes into those items, and how deals are put into words and sorted. The small builders at the
// top make active records in memory, and each test changes just the fields its case is about. The
// text tests pass the translator and money formatter built here, together with a folded menu, to
// the functions that word a rule, a pool or an error. Nothing is shared between tests, so they can
// run in any order.
api::MenuOptionSize size(const char *label, qint64 price, bool active = true)
{
    api::MenuOptionSize out;
    out.label = QLatin1String(label);
    out.priceOverride = api::Piastres(price);
    out.isActive = active;
    return out;
}

// Kind, deletion date, translations and allSizes keep their defaults, so a test that needs one
// sets it afterwards. The base price matters where an item has no active size of its own.
api::MenuOptionItem menuItem(const char *id, const QString &name, const char *category,
                             QList<api::MenuOptionSize> sizes, qint64 basePrice = 900)
{
    api::MenuOptionItem item;
    item.id = QLatin1String(id);
    item.name = name;
    item.categoryId = QLatin1String(category);
    item.isActive = true;
    item.sizes = std::move(sizes);
    item.basePrice = api::Piastres(basePrice);
    return item;
}

TEST(MenuOptionsTest, FoldsTheMenuForTheEditors)
{
    // The combo and the deleted item are active and in a known category, so just the kind and the
    // deletion date can explain why the fold drops them.
    api::MenuOptionItem combo = menuItem("combo", QStringLiteral("Box"), "c", {});
    combo.kind = QStringLiteral("combo");
    api::MenuOptionItem gone = menuItem("gone", QStringLiteral("Gone"), "c", {});
    // The optional now holds a value, and that alone marks the item deleted, whatever moment the
    // default date stands for.
    gone.deletedAt = api::ApiDateTime();
    api::MenuOptionItem arabic = menuItem("ar", QStringLiteral("Tea"), "c", {});
    // This is a translation that is present but empty, which differs from having none. The Arabic
    // fold at the end of the test relies on the difference.
    arabic.nameTranslations.text = QString();
    api::MenuOptionItem allSizes
        = menuItem("all", QStringLiteral("Élan"), "c", {size("Small", 1000), size("Large", 1500)});
    allSizes.allSizes = QList<api::MenuOptionSize>{}; // empty: the item's own sizes count
    const QList<api::MenuOptionItem> items{
        menuItem("b", QStringLiteral("elan"), "c", {size("Medium", 1200), size("Large", 1400)}),
        allSizes,
        menuItem("none", QStringLiteral("Plain"), "d", {size("X", 5, false)}, 700),
        combo,
        gone,
        arabic,
    };
    api::Category category;
    category.id = QStringLiteral("c");
    category.name = QStringLiteral("Coffee");
    const QList<BranchChoice> branches{
        {QStringLiteral("b1"), QStringLiteral("Zamalek"), {}},
        {QStringLiteral("w1"), QStringLiteral("Store"), QStringLiteral("warehouse")}};
    const MenuOptions en = MenuOptions::fold(items, {category}, branches, QStringLiteral("en"));
    QStringList ids;
    // Names decide the order across categories: Plain, of category d, stands between Élan and Tea
    // of category c. Category d is not among the categories handed in, yet its item is kept.
    for (const ItemOption &option : en.items())
        ids.push_back(option.id);
    // Combos and deleted items are left out; "elan" and "Élan" fold alike, the plain letter first.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("all"), QStringLiteral("none"),
                                QStringLiteral("ar")}));
    const ItemOption *plain = en.item(QStringLiteral("none"));
    // Stops the test here when the item is missing, since the next lines read through the pointer.
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->sizes.size(), 1);
    // The item's one size is inactive, so its price of 5 is ignored and a single one_size entry
    // takes the base price, 700.
    EXPECT_EQ(plain->sizes[0].label, QStringLiteral("one_size"));
    EXPECT_EQ(plain->sizes[0].price, api::Piastres(700));
    EXPECT_EQ(en.item(QStringLiteral("all"))->sizes[0].label, QStringLiteral("Small"));
    // Labels come in item order without repeats: "b" gives Medium and Large, "all" adds Small
    // because Large is already there, and "ar", with no sizes, adds one_size.
    EXPECT_EQ(en.categorySizeLabels(QStringLiteral("c")),
              (QStringList{QStringLiteral("Medium"), QStringLiteral("Large"),
                           QStringLiteral("Small"), QStringLiteral("one_size")}));
    // The warehouse is no choice for an offer: it is missing from the list and its id finds no
    // name.
    EXPECT_EQ(en.branches().size(), 1);
    EXPECT_EQ(en.branchName(QStringLiteral("w1")), std::nullopt);
    EXPECT_EQ(en.itemName(std::nullopt), std::nullopt);

    // In Arabic an empty Arabic name is shown as it is.
    const MenuOptions ar = MenuOptions::fold(items, {category}, branches, QStringLiteral("ar"));
    // The result must hold an empty string. Neither an absent name nor a fall back to "Tea" would
    // compare equal.
    EXPECT_EQ(ar.itemName(QStringLiteral("ar")), QString());
}

// The Arabic word for sizes.large sits in the English table on purpose, so a translated size can
// be told from the raw label "Large". The translator shares ownership of the strings, so they
// outlive this function.
state::Translator words()
{
    state::StringTable table{
        {QStringLiteral("deals.rule.nForPrice_one"), QStringLiteral("{{count}} for {{price}}")},
        {QStringLiteral("deals.rule.nForPrice_other"), QStringLiteral("{{count}} for {{price}}")},
        {QStringLiteral("deals.rule.buyGetFree"), QStringLiteral("Buy {{buy}} get {{get}} free")},
        {QStringLiteral("deals.rule.buyGetOff"),
         QStringLiteral("Buy {{buy}} get {{get}} at {{percent}}% off")},
        {QStringLiteral("deals.pool.categoryNamed"), QStringLiteral("All {{name}}")},
        {QStringLiteral("combos.listSeparator"), QStringLiteral(", ")},
        {QStringLiteral("sizes.large"), QString::fromUtf8("كبير")},
        {QStringLiteral("deals.fields.qty"), QStringLiteral("Quantity")},
        {QStringLiteral("errors.codes.DEAL_INVALID"), QStringLiteral("Check {{field}}")},
    };
    return state::Translator(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), table}}),
        QStringLiteral("en"));
}

// No time port is given, because these tests format money and no dates.
state::DashFormat format()
{
    return state::DashFormat(QStringLiteral("en"), "Africa/Cairo", nullptr);
}

TEST(MenuOptionsTest, TheListAnswerIsReadForWhatThePickersShow)
{
    api::ApiResponse response;
    response.status = 200;
    // A full item carries much more (recipes, slots, times); only the picker's fields are read.
    response.body = QByteArray(R"([
        {"id":"a","name":"Latte","name_translations":{"ar":"لاتيه","fr":"Lait"},"kind":"item",
         "base_price":900,"category_id":"c","is_active":true,"deleted_at":null,
         "recipes":[{"anything":1}],"created_at":"2026-01-01T10:00:00Z",
         "sizes":[{"id":"s1","is_active":true,"label":"Large","menu_item_id":"a",
                   "price_override":1500},
                  {"id":"s2","is_active":false,"label":"Small","menu_item_id":"a",
                   "price_override":1000}]},
        7,
        {"id":"b","name":"Tea","name_translations":{"ar":3},"base_price":500,
         "category_id":null,"is_active":false,"kind":"combo",
         "deleted_at":"2026-02-01T00:00:00Z","sizes":[],
         "all_sizes":[{"is_active":true,"label":"Pot","price_override":700}]}
    ])");
    const QList<api::MenuOptionItem> items = api::menuOptionItemsOfAnswer(response);
    // Three entries give two items: the bare 7 is skipped without failing the rest of the answer.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("a"));
    EXPECT_EQ(items[0].nameTranslations.text, QStringLiteral("لاتيه"));
    EXPECT_EQ(items[0].categoryId, QStringLiteral("c"));
    EXPECT_FALSE(items[0].deletedAt.has_value());
    // Inactive sizes are still decoded, flag included. Leaving them out is the fold's work.
    ASSERT_EQ(items[0].sizes.size(), 2);
    EXPECT_EQ(items[0].sizes[0].priceOverride, api::Piastres(1500));
    EXPECT_FALSE(items[0].sizes[1].isActive);
    // An Arabic entry that is not text reads as none.
    EXPECT_FALSE(items[1].nameTranslations.text.has_value());
    // Combos and deleted items also come through the decoder, with the marks the fold needs to
    // drop them.
    EXPECT_EQ(items[1].kind, QStringLiteral("combo"));
    EXPECT_TRUE(items[1].deletedAt.has_value());
    ASSERT_TRUE(items[1].allSizes.has_value());
    EXPECT_EQ(items[1].allSizes->first().label, QStringLiteral("Pot"));

    // An object in place of the list, JSON that breaks off, and an entry whose id is a number:
    // each must fail the whole answer, unlike the skipped 7 above.
    for (const char *bad : {R"({"id":"a"})", "[{", R"([{"id":5}])"}) {
        SCOPED_TRACE(bad);
        response.body = QByteArray(bad);
        try {
            (void)api::menuOptionItemsOfAnswer(response);
            // Reached when nothing was thrown. It records the failure without ending the test, so
            // the remaining bodies are still tried.
            ADD_FAILURE() << "decoded";
        } catch (const api::ApiException &error) {
            EXPECT_EQ(error.code(), QStringLiteral("decode"));
        }
    }
    // An empty body is no decode error: it reads as an empty menu.
    response.body.clear();
    EXPECT_TRUE(api::menuOptionItemsOfAnswer(response).isEmpty());
}

TEST(DealTextsTest, RulesPoolsAndErrors)
{
    const state::Translator t = words();
    // The two missing values are the percent and the number of items got. They read as fully free
    // and as 1.
    EXPECT_EQ(dealRuleText(t, format(), std::nullopt, std::nullopt, QStringLiteral("buy_get"),
                           std::nullopt, 2),
              QStringLiteral("Buy 2 get 1 free"));
    EXPECT_EQ(dealRuleText(t, format(), 50, 1, QStringLiteral("buy_get"), std::nullopt, 1),
              QStringLiteral("Buy 1 get 1 at 50% off"));
    // An n-for-price rule's amount is exact over the whole range (through a double the last
    // piastres were lost) and kept on one line; one that does not read is shown as missing.
    const QString nbsp(QChar(0x00A0));
    // 12550 piastres read as 125.50. The largest amount is 9223372036854775807 piastres; the
    // nearest double is one higher and would end in .08 instead of .07.
    const struct
    {
        std::optional<state::Piastres> price;
        QString text;
    } prices[] = {
        {state::Piastres(12550), QStringLiteral("2 for EGP") + nbsp + QStringLiteral("125.50")},
        {state::Piastres::max(),
         QStringLiteral("2 for EGP") + nbsp + QStringLiteral("92,233,720,368,547,758.07")},
        {std::nullopt, QString::fromUtf8("2 for —")},
    };
    for (const auto &c : prices)
        EXPECT_EQ(dealRuleText(t, format(), std::nullopt, std::nullopt,
                               QStringLiteral("n_for_price"), c.price, 2),
                  c.text);

    api::Category category;
    category.id = QStringLiteral("c");
    category.name = QStringLiteral("Bakery");
    const MenuOptions options = MenuOptions::fold({menuItem("i", QStringLiteral("Latte"), "c", {})},
                                                  {category}, {}, QStringLiteral("en"));
    api::DealPoolEntry latte;
    latte.menuItemId = QStringLiteral("i");
    latte.sizeLabel = QStringLiteral("L");
    // An entry whose item the menu does not hold, with an empty category id besides, keeps its
    // place in the text as a dash instead of vanishing.
    api::DealPoolEntry unknown;
    unknown.categoryId = QString();
    unknown.menuItemId = QStringLiteral("nope");
    api::DealPoolEntry bakery;
    bakery.categoryId = QStringLiteral("c");
    // "L" has no word in the table, so the size is shown as it stands.
    EXPECT_EQ(poolText(t, {latte, unknown, bakery}, options),
              QStringLiteral("Latte (L), —, All Bakery"));
    // A common size name reads in the language, not as the English label the item keeps.
    api::DealPoolEntry large = latte;
    large.sizeLabel = QStringLiteral("Large");
    EXPECT_EQ(poolText(t, {large}, options), QString::fromUtf8("Latte (كبير)"));
    // A pool with no entries also reads as a dash, not as empty text.
    EXPECT_EQ(poolText(t, {}, options), QStringLiteral("—"));

    // Wraps the refusal as a caught failure would arrive. The field name under "vars" is what
    // fills {{field}} in the error's words.
    const auto invalid = [](const char *field) {
        return std::make_exception_ptr(api::ApiException(
            400, QStringLiteral("DEAL_INVALID"), QStringLiteral("Check"),
            boost::json::object{{"vars", boost::json::object{{"field", field}}}}));
    };
    EXPECT_EQ(dealErrorText(invalid("qty"), t), QStringLiteral("Check Quantity"));
    // A field with a word under deals.fields is named by it, as qty becomes Quantity; one without
    // is shown by its raw name.
    EXPECT_EQ(dealErrorText(invalid("strange"), t), QStringLiteral("Check strange"));
}

TEST(DealTextsTest, SortsBySortThenName)
{
    api::DealRule a, b, c;
    a.name = QStringLiteral("beta");
    a.sort = 1;
    b.name = QStringLiteral("Alpha");
    b.sort = 1;
    c.name = QStringLiteral("zeta");
    c.sort = 0;
    // The input comes out fully reversed: zeta leads with sort 0 in spite of its name, and the tie
    // at sort 1 is settled by name, Alpha before beta.
    const QList<api::DealRule> sorted = sortedDeals({a, b, c});
    EXPECT_EQ(sorted[0].name, QStringLiteral("zeta"));
    EXPECT_EQ(sorted[1].name, QStringLiteral("Alpha"));
    EXPECT_EQ(sorted[2].name, QStringLiteral("beta"));
}

} // namespace
} // namespace velto::offers
