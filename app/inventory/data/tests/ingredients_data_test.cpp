// The ingredients list's stock filter and the status a row exports, over a small catalogue.
#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

api::OrgIngredient ingredient(const char *id)
{
    api::OrgIngredient out;
    out.id = QString::fromLatin1(id);
    out.name = out.id;
    return out;
}

api::BranchStockRow stockRow(const char *id, bool belowPar, bool counted)
{
    api::BranchStockRow row;
    row.orgIngredientId = QString::fromLatin1(id);
    row.belowPar = belowPar;
    if (counted)
        row.lastCountedAt = api::ApiDateTime{};
    return row;
}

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
    const auto stock = stockByIngredient(&rows);
    struct Row
    {
        const char *name;
        IngredientFilter filter;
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
    EXPECT_EQ(ingredientFilterOf("bogus"), IngredientFilter::All);
}

TEST(IngredientsData, ExportStatusAndTheStockMap)
{
    const api::BranchStockRow low = stockRow("a", true, true);
    const api::BranchStockRow fine = stockRow("a", false, true);
    const api::BranchStockRow uncounted = stockRow("a", true, false);
    EXPECT_EQ(exportStatus(nullptr), StockStatus::NeverCounted);
    EXPECT_EQ(exportStatus(&uncounted), StockStatus::NeverCounted);
    EXPECT_EQ(exportStatus(&low), StockStatus::Low);
    EXPECT_EQ(exportStatus(&fine), StockStatus::Ok);
    // A later row of one ingredient replaces the earlier; none gives an empty map.
    const QList<api::BranchStockRow> rows{low, fine};
    const auto stock = stockByIngredient(&rows);
    ASSERT_EQ(stock.size(), 1);
    EXPECT_FALSE(stock.value("a").belowPar);
    EXPECT_TRUE(stockByIngredient(nullptr).isEmpty());
}

} // namespace
} // namespace velto::inventory
