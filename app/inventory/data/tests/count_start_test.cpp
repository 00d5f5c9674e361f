// Starting a count: only the scope in force is sent, and each scope keeps its own choice.
#include "inventory/data/count_start.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

state::Translator noStrings()
{
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                             QStringLiteral("en"));
}

TEST(CountStart, OnlyTheChoiceOfTheScopeInForceIsSentAndTheOtherIsKept)
{
    state::FormDraft draft(countStartForm(), noStrings());
    draft.loadNew();
    // Every ingredient needs no choice.
    EXPECT_TRUE(draft.valid());
    api::CreateStocktakeRequest request = countStartRequest(draft);
    EXPECT_FALSE(request.categoryId);
    EXPECT_FALSE(request.orgIngredientIds);
    // All three members go, null when not chosen.
    const auto body = request.toJson();
    for (const char *key : {"category_id", "note", "org_ingredient_ids"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(body.contains(key));
        EXPECT_TRUE(body.at(key).is_null());
    }

    draft.setValue(QStringLiteral("scope"), QStringLiteral("category"));
    EXPECT_FALSE(draft.valid()); // a category count needs its category
    draft.setValue(QStringLiteral("category_id"), QStringLiteral("milk"));
    EXPECT_EQ(countStartRequest(draft).categoryId, QStringLiteral("milk"));
    draft.setValue(QStringLiteral("scope"), QStringLiteral("full"));
    EXPECT_FALSE(countStartRequest(draft).categoryId);
    draft.setValue(QStringLiteral("scope"), QStringLiteral("category"));
    EXPECT_EQ(draft.text(QStringLiteral("category_id")), QStringLiteral("milk"));

    draft.setValue(QStringLiteral("scope"), QStringLiteral("items"));
    EXPECT_FALSE(draft.valid());
    draft.setValue(countKeys::items,
                   QVariantList{QVariantMap{{countItemKeys::ingredient.name(), "a"}},
                                QVariantMap{{countItemKeys::ingredient.name(), "b"}}});
    request = countStartRequest(draft);
    EXPECT_FALSE(request.categoryId);
    EXPECT_EQ(request.orgIngredientIds, (QList<QString>{"a", "b"}));
}

} // namespace
} // namespace velto::inventory
