// The ingredients list's stock filter and the status a row exports, over a small catalogue.
#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

// Cost and unit stay unset, which the workbook test relies on for its empty figures.
api::OrgIngredient ingredient(const char *id)
{
    api::OrgIngredient out;
    out.id = QString::fromLatin1(id);
    out.name = out.id;
    return out;
}

// The time itself is a default value, since these tests depend only on whether one is present.
// Without it the row exists but reads as never counted.
api::BranchStockRow stockRow(const char *id, bool belowPar, bool counted)
{
    api::BranchStockRow row;
    row.orgIngredientId = QString::fromLatin1(id);
    row.belowPar = belowPar;
    if (counted)
        row.lastCountedAt = api::ApiDateTime{};
    return row;
}

// Keeps the order of the rows, so comparing the ids checks the order as well as the selection.
QStringList idsOf(const QList<api::OrgIngredient> &rows)
{
    QStringList out;
    for (const api::OrgIngredient &row : rows)
        out << row.id;
    return out;
}

TEST(IngredientsData, TheStockFilterKeepsCatalogueOrderAndIgnoresNoBranch)
{
    // "milk" low and counted, "beans" fine, "cups" never counted, "ice" not stocked at all.
    const QList<api::OrgIngredient> catalogue{ingredient("milk"), ingredient("beans"),
                                              ingredient("cups"), ingredient("ice")};
    const QList<api::BranchStockRow> rows{stockRow("milk", true, true),
                                          stockRow("beans", false, true),
                                          stockRow("cups", false, false)};
    // "ice" gets no entry here, which is how an ingredient the branch does not stock reaches the
    // filter.
    const auto stock = stockByIngredient(&rows);
    struct Row
    {
        const char *name;
        IngredientFilter filter;
        // When false, the same stock map is still passed, yet the Low filter must let all four
        // ingredients through.
        bool branch;
        QStringList ids;
    };
    for (const Row &row : {
             Row{"all", IngredientFilter::All, true, {"milk", "beans", "cups", "ice"}},
             Row{"low", IngredientFilter::Low, true, {"milk"}},
             Row{"uncounted keeps the unstocked",
                 IngredientFilter::Uncounted,
                 true,
                 {"cups", "ice"}},
             Row{"no branch ignores the filter",
                 IngredientFilter::Low,
                 false,
                 {"milk", "beans", "cups", "ice"}},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idsOf(filterIngredients(catalogue, stock, row.filter, row.branch)), row.ids);
    }
    EXPECT_EQ(ingredientFilterOf("uncounted"), IngredientFilter::Uncounted);
    // A name that matches no filter falls back to showing everything.
    EXPECT_EQ(ingredientFilterOf("bogus"), IngredientFilter::All);
}

TEST(IngredientsData, ExportStatusAndTheStockMap)
{
    const api::BranchStockRow low = stockRow("a", true, true);
    const api::BranchStockRow fine = stockRow("a", false, true);
    // Below par as well as uncounted, so the expectation below proves that never counted wins over
    // low.
    const api::BranchStockRow uncounted = stockRow("a", true, false);
    EXPECT_EQ(exportStatus(nullptr), StockStatus::NeverCounted);
    EXPECT_EQ(exportStatus(&uncounted), StockStatus::NeverCounted);
    EXPECT_EQ(exportStatus(&low), StockStatus::Low);
    EXPECT_EQ(exportStatus(&fine), StockStatus::Ok);
    // A later row of one ingredient replaces the earlier; none gives an empty map.
    const QList<api::BranchStockRow> rows{low, fine};
    // Both rows are for "a" and the one that is not below par comes last, so the single entry must
    // read false.
    const auto stock = stockByIngredient(&rows);
    ASSERT_EQ(stock.size(), 1);
    EXPECT_FALSE(stock.value("a").belowPar);
    EXPECT_TRUE(stockByIngredient(nullptr).isEmpty());
}

TEST(IngredientsData, TheWorkbookAddsTheBranchsStockOnlyWithABranch)
{
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    api::OrgIngredient milk = ingredient("milk");
    milk.costPerUnit = 4.2;
    milk.unit = QStringLiteral("l");
    api::OrgIngredient ice = ingredient("ice");
    api::BranchStockRow held = stockRow("milk", true, true);
    held.onHand = -350;
    held.parMin = 4000;
    // Answers a pointer to the local row, or null for an ingredient without stock. The row is
    // captured by reference, so it has to outlive the workbook calls.
    const auto stockOf = [&held](const QString &id) -> const api::BranchStockRow * {
        return id == u"milk" ? &held : nullptr;
    };
    // The stock lookup is given here too. It is the last argument that leaves the branch's columns
    // out: five columns without a branch, eight with one, the added three at indexes 5 to 7.
    const state::ExcelConfig without = ingredientWorkbook(t, {milk, ice}, stockOf, false);
    ASSERT_EQ(without.sheets.size(), 1);
    EXPECT_EQ(without.filePrefix, QStringLiteral("Velto-Ingredients"));
    EXPECT_EQ(without.sheets[0].columns().size(), 5);
    const state::ExcelConfig with = ingredientWorkbook(t, {milk, ice}, stockOf, true);
    const QList<state::ExportRow> rows = with.sheets[0].rawRows();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].size(), 8);
    EXPECT_EQ(std::get<double>(rows[0][2]), 4.2);
    // The unit is stored as "l" and exported in its display form.
    EXPECT_EQ(std::get<QString>(rows[0][3]), QStringLiteral("L"));
    EXPECT_EQ(std::get<QString>(rows[0][4]), QStringLiteral("—"));
    // Stock below zero is exported as it stands, not raised to zero.
    EXPECT_EQ(std::get<double>(rows[0][5]), -350);
    // The string tables are empty, so the translator answers the key and the test compares keys
    // instead of words.
    EXPECT_EQ(std::get<QString>(rows[0][7]), QStringLiteral("inventory.stock.low"));
    // An ingredient the branch does not stock exports empty figures and never counted.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][2]));
    // Missing figures are cells without a value, not zeros, so they cannot be mistaken for a real
    // stock of 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][5]));
    EXPECT_EQ(std::get<QString>(rows[1][7]), QStringLiteral("inventory.stock.neverCounted"));
}

} // namespace
} // namespace velto::inventory

namespace velto::inventory {

// Arabic showed "658 pcs": the unit now comes through the words of the language, and an Arabic
// unit follows its number right to left with only the number kept left to right.
TEST(IngredientsData, AQuantityNamesItsUnitInTheLanguage)
{
    // Only "pcs" has words, in both languages, which leaves "l" to test a unit the tables do not
    // know.
    const auto strings = std::make_shared<state::Strings>(state::StringTables{
        {QStringLiteral("en"), {{QStringLiteral("units.pcs"), QStringLiteral("pcs")}}},
        {QStringLiteral("ar"), {{QStringLiteral("units.pcs"), QStringLiteral("قطعة")}}}});
    const state::Translator en(strings, QStringLiteral("en"));
    const state::Translator ar(strings, QStringLiteral("ar"));
    // One English format serves all the rows, so the digits stay the same and only the translator
    // changes how the unit is shown.
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    struct Row
    {
        const char *name;
        // A reference to one of the translators above, which must live as long as the table.
        const state::Translator &t;
        double quantity;
        QString unit;
        QString shown;
    };
    // In the Arabic row the direction marks enclose 658 alone, and the space and the unit follow
    // outside them. "3 L" uses the Arabic translator too, but has no Arabic word and is expected
    // without marks. An empty unit leaves no trailing space after the 12.
    const Row rows[] = {
        {"English words", en, 658, QStringLiteral("pcs"), QStringLiteral("658 pcs")},
        {"Arabic words", ar, 658, QStringLiteral("pcs"),
         state::ltr(QStringLiteral("658")) + QStringLiteral(" قطعة")},
        // "l" has no words here: shown as the unit reads.
        {"no words", ar, 3, QStringLiteral("l"), QStringLiteral("3 L")},
        {"no unit", en, 12, QString(), QStringLiteral("12")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(quantityText(format, row.t, row.quantity, row.unit), row.shown);
    }
}

} // namespace velto::inventory
