// The count editor's lines: which rows a count shows, which the toolbar lets through, their
// categories and totals, and the flagged lines lacking a reason.
#include "inventory/data/count_lines.h"

#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

api::StocktakeItem item(const char *id, const char *name, const char *category, double book,
                        std::optional<qint64> cost = std::nullopt)
{
    api::StocktakeItem out;
    out.orgIngredientId = QString::fromLatin1(id);
    out.ingredientName = QString::fromUtf8(name);
    out.categoryId = QString::fromLatin1(category);
    out.categoryName = QStringLiteral("Cat ") + out.categoryId;
    out.bookQty = book;
    out.openingQty = book;
    out.unitCost = api::optionalPiastres(cost);
    return out;
}

TEST(CountLines, AHandAddedRowGivesWayToTheServicesItem)
{
    EXPECT_TRUE(countEditorRows(nullptr, {}).isEmpty());
    EXPECT_EQ(countStats({}, {}), CountStats{});
    CountRow added;
    added.orgIngredientId = QStringLiteral("b");
    added.isNew = true;
    CountRow other = added;
    other.orgIngredientId = QStringLiteral("z");
    QList<api::StocktakeItem> items{item("a", "Oat milk", "milk", 4)};
    QList<CountRow> rows = countEditorRows(&items, {added, other});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1].isNew);
    items.append(item("b", "Beans", "coffee", 9));
    rows = countEditorRows(&items, {added, other});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].bookQty, 9);
    EXPECT_FALSE(rows[1].isNew);
    EXPECT_EQ(rows[2].orgIngredientId, QStringLiteral("z"));
}

// 20 kg of missing ice was valued at EGP 0.00: the count's item carries whole piastres a unit, and
// ice costs 0.2 piastres a gram. A count values an ingredient at its cost as the catalogue holds
// it, whether the service listed it or it was added by hand; without one, at the item's own.
TEST(CountLines, AnIngredientIsValuedAtItsCatalogueCostHoweverItEnteredTheCount)
{
    api::OrgIngredient ice;
    ice.id = QStringLiteral("ice");
    ice.name = QStringLiteral("Ice");
    ice.unit = QStringLiteral("g");
    ice.costPerUnit = 0.2;
    api::OrgIngredient costless;
    costless.id = QStringLiteral("beans");
    const QHash<QString, double> costs = countCosts({ice, costless});
    EXPECT_FALSE(costs.contains(QStringLiteral("beans")));
    const QList<api::StocktakeItem> items{item("ice", "Ice", "other", 20000, 0),
                                          item("beans", "Beans", "coffee", 10, 150)};
    const struct
    {
        const char *name;
        QList<CountRow> rows;
        QString iceCounted;
        double iceValue;
        double net;
    } cases[] = {
        // 20 kg short; the beans, 2 short at their item's EGP 1.50.
        {"listed by the service", countEditorRows(&items, {}, costs), QStringLiteral("0"), -4000,
         -4000 - 300},
        // 5 kg found that the books did not hold.
        {"added by hand", countEditorRows(nullptr, {CountRow::found(ice)}, costs),
         QStringLiteral("5000"), 1000, 1000},
    };
    state::testing::LocalCatalogPort rules;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, QString> counts{{"ice", c.iceCounted}, {"beans", "8"}};
        EXPECT_DOUBLE_EQ(countStats(c.rows, counts).netValue, c.net);
        const auto facts = countLineFacts(c.rows[0], c.iceCounted, {}, 10, rules);
        ASSERT_TRUE(facts.value.has_value());
        EXPECT_DOUBLE_EQ(*facts.value, c.iceValue);
    }
}

TEST(CountLines, TheToolbarFiltersBySearchCategoryAndCount)
{
    const QList<api::StocktakeItem> items{
        item("a", "Oat Milk", "milk", 10), item("b", "Full milk", "milk", 0),
        item("c", "House blend", "coffee", 100), item("d", "Ice", "other", 5)};
    const QList<CountRow> rows = countEditorRows(&items, {});
    // c is within 5 %, a is off by 20 %, b counts something against nothing, d reads no number.
    const QHash<QString, QString> counts{{"a", "8"}, {"b", "0.5"}, {"c", "96"}, {"d", "-"}};
    state::testing::LocalCatalogPort rules;
    struct Row
    {
        const char *name;
        CountView view;
        QList<int> shown;
    };
    const Row table[] = {
        {"all", {}, {0, 1, 2, 3}},
        {"search ignores case and spaces", {std::nullopt, CountFilter::All, "  MILK "}, {0, 1}},
        {"category", {QStringLiteral("milk"), CountFilter::All, {}}, {0, 1}},
        // A text that reads no number is not counted.
        {"uncounted", {std::nullopt, CountFilter::Uncounted, {}}, {3}},
        {"counted", {std::nullopt, CountFilter::Counted, {}}, {0, 1, 2}},
        {"flagged at 5 %", {std::nullopt, CountFilter::Flagged, {}, 5}, {0, 1}},
        {"flagged at 30 %", {std::nullopt, CountFilter::Flagged, {}, 30}, {1}},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(visibleCountRows(rows, counts, row.view, rules), row.shown);
    }
    EXPECT_EQ(missingReasons(rows, counts, {{"b", "theft"}}, 5, rules), QStringList{"Oat Milk"});
}

TEST(CountLines, CategoriesKeepFirstPlaceAndLastName)
{
    QList<CountRow> rows(3);
    rows[0].categoryId = QStringLiteral("m");
    rows[0].categoryName = QStringLiteral("Milk");
    rows[1].categoryId = QStringLiteral("c");
    rows[1].categoryName = QStringLiteral("Coffee");
    rows[2].categoryId = QStringLiteral("m");
    rows[2].categoryName = QStringLiteral("Dairy");
    const QList<QPair<QString, QString>> expected{{"m", "Dairy"}, {"c", "Coffee"}};
    EXPECT_EQ(countRowCategories(rows), expected);
}

TEST(CountLines, TheNetValueAddsOnlyCountedRowsWithACost)
{
    const QList<api::StocktakeItem> items{item("a", "A", "x", 12, 7), item("b", "B", "x", 3),
                                          item("c", "C", "x", 1, 100)};
    const QList<CountRow> rows = countEditorRows(&items, {});
    // a: (10 − 12) × 7; b has no cost but is counted; c is not counted. Arabic digits read.
    const CountStats stats = countStats(rows, {{"a", "١٠"}, {"b", "5"}, {"c", ""}});
    EXPECT_EQ(stats, (CountStats{2, -14, 3}));
}

TEST(CountLines, ScopeKindsAndMovedBooks)
{
    EXPECT_EQ(stocktakeScopeKind(std::nullopt), QStringLiteral("full"));
    EXPECT_EQ(stocktakeScopeKind(api::JsonObject{}), QStringLiteral("full"));
    EXPECT_EQ(stocktakeScopeKind(api::JsonObject{{"kind", 3}}), QStringLiteral("full"));
    EXPECT_EQ(stocktakeScopeKind(api::JsonObject{{"kind", "items"}}), QStringLiteral("items"));
    EXPECT_EQ(stocktakeScopeKind(api::JsonObject{{"kind", "weekly"}}), QStringLiteral("weekly"));
    EXPECT_FALSE(movedSinceStart(5.0, 5.0000000001));
    EXPECT_TRUE(movedSinceStart(5.0, 5.001));
    EXPECT_EQ(countFilterNamed(QStringLiteral("flagged")), CountFilter::Flagged);
    EXPECT_EQ(countFilterNamed(QStringLiteral("nonsense")), CountFilter::All);
}

} // namespace
} // namespace velto::inventory
