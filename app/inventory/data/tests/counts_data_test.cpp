// The open and closed counts of a branch's list and the label of what a count covers.
#include "inventory/data/counts_data.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

api::Stocktake count(const char *id, const char *status, const char *kind = "full")
{
    api::Stocktake out;
    out.id = QString::fromLatin1(id);
    out.status = QString::fromLatin1(status);
    if (kind)
        out.scope = api::JsonObject{{"kind", kind}};
    return out;
}

TEST(CountsData, TheFirstOpenCountAndTheClosedOnesInOrder)
{
    const QList<api::Stocktake> list{count("a", "finalized"), count("b", "draft"),
                                     count("c", "cancelled"), count("d", "in_progress")};
    // Two open counts: the first in list order is the one shown; both stay out of the history.
    ASSERT_TRUE(openStocktake(&list));
    EXPECT_EQ(openStocktake(&list)->id, "b");
    QStringList closed;
    for (const api::Stocktake &stocktake : closedStocktakes(&list))
        closed << stocktake.id;
    EXPECT_EQ(closed, (QStringList{"a", "c"}));
    EXPECT_FALSE(openStocktake(nullptr));
    EXPECT_TRUE(closedStocktakes(nullptr).isEmpty());
}

TEST(CountsData, LabelsFallBackToTheRawValueOrAFullCount)
{
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    // Without strings the translator answers the key; an unknown status shows as it came.
    EXPECT_EQ(stocktakeStatusLabel(t, QStringLiteral("paused")), QStringLiteral("paused"));
    EXPECT_EQ(stocktakeScopeLabel(t, count("a", "draft", "category")),
              QStringLiteral("inventory.stocktakes.scopeCategoryShort"));
    EXPECT_EQ(stocktakeScopeLabel(t, count("a", "draft", "items")),
              QStringLiteral("inventory.stocktakes.scopeItemsShort"));
    // An unknown kind and a count the service sent without a scope are full counts.
    for (const char *kind : {"odd", static_cast<const char *>(nullptr)})
        EXPECT_EQ(stocktakeScopeLabel(t, count("a", "draft", kind)),
                  QStringLiteral("inventory.stocktakes.scopeFullShort"));
}

} // namespace
} // namespace velto::inventory
