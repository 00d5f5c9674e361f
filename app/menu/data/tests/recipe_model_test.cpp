// The recipe builder's pure layer: cleaning rows, change detection, removed lines, the seed key
// and scaling the base size's rows to the other sizes.
#include "menu/data/recipe_model.h"

#include "menu/data/tests/scale_rule.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

namespace velto::menu {
namespace {

RecipeDraftRow row(int id, const char *size, const char *name, const char *quantity)
{
    RecipeDraftRow r;
    r.id = id;
    r.sizeLabel = QString::fromLatin1(size);
    r.ingredientName = QString::fromLatin1(name);
    r.orgIngredientId = QString::fromLatin1(name).toLower();
    r.quantity = QString::fromUtf8(quantity);
    return r;
}

TEST(RecipeModelTest, CleaningKeepsNamedPositiveRows)
{
    const QList<RecipeDraftRow> rows{
        row(1, "S", "Milk", " 180"), row(2, "S", "Beans", "2abc"), row(3, "S", "Sugar", ""),
        row(4, "S", "Ice", "0"),     row(5, "S", "Salt", "-1"),    row(6, "S", "", "5"),
        row(7, "S", "Cocoa", "abc"), row(8, "S", "Milk", "20"),    row(9, "S", "Tea", "١٨٠")};
    // Quantities read as the quantity kind: "2abc" is none, Arabic-Indic digits are digits.
    const QList<CleanRow> clean = cleanRecipeRows(rows);
    ASSERT_EQ(clean.size(), 3);
    EXPECT_EQ(clean[0].quantityUsed, 180);
    EXPECT_EQ(clean[1].ingredientName, QStringLiteral("Milk"));
    EXPECT_EQ(clean[1].quantityUsed, 20);
    EXPECT_EQ(clean[2].quantityUsed, 180);
}

TEST(RecipeModelTest, LinesWhoseQuantityDoesNotReadAreRefused)
{
    // A point is the decimal mark, a comma groups thousands; an emptied quantity is refused.
    struct Case
    {
        const char *quantity;
        state::NumberRefusal refusal;
    };
    const Case cases[] = {
        {"12,5", state::NumberRefusal::CommaDecimal}, {"1,2", state::NumberRefusal::CommaDecimal},
        {"1,250", state::NumberRefusal::None},        {"12.5", state::NumberRefusal::None},
        {"١٨٠", state::NumberRefusal::None},          {"", state::NumberRefusal::Blank},
        {"  ", state::NumberRefusal::Blank},          {"0", state::NumberRefusal::Zero},
        {"-1", state::NumberRefusal::Negative},       {"2abc", state::NumberRefusal::NotANumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        const QList<RecipeDraftRow> rows{row(4, "S", "Milk", c.quantity)};
        EXPECT_EQ(recipeRowRefusal(rows[0]), c.refusal);
        EXPECT_EQ(recipeRowRefusals(rows).value(4, state::NumberRefusal::None), c.refusal);
        // A refused line is never among the lines saved.
        EXPECT_EQ(cleanRecipeRows(rows).size(), c.refusal == state::NumberRefusal::None ? 1 : 0);
    }
    EXPECT_EQ(cleanRecipeRows({row(1, "S", "Milk", "1,250")})[0].quantityUsed, 1250);
    // A line with neither an ingredient nor a quantity is empty, not refused.
    EXPECT_TRUE(recipeRowRefusals({row(1, "S", "", "")}).isEmpty());
}

TEST(RecipeModelTest, ChangesAndRemovedLines)
{
    const QList<RecipeDraftRow> a{row(1, "S", "Milk", "180"), row(2, "S", "Beans", "18")};
    QList<RecipeDraftRow> renumbered{row(7, "S", "Milk", "180"), row(8, "S", "Beans", "18")};
    EXPECT_FALSE(recipeRowsDiffer(a, renumbered));
    EXPECT_TRUE(recipeRowsDiffer(a, {a[1], a[0]}));
    EXPECT_TRUE(recipeRowsDiffer(a, {a[0]}));

    // One of two Milk lines of size S goes: the other keeps the key, so nothing is removed.
    const QList<RemovedLine> initial{{QStringLiteral("Milk"), QStringLiteral("S")},
                                     {QStringLiteral("Milk"), QStringLiteral("S")},
                                     {QStringLiteral("Beans"), QStringLiteral("S")}};
    const QList<CleanRow> kept = cleanRecipeRows({row(1, "S", "Milk", "100")});
    EXPECT_EQ(removedRecipeRows(initial, kept),
              (QList<RemovedLine>{{QStringLiteral("Beans"), QStringLiteral("S")}}));

    const QString key = recipeSeedKey({{QStringLiteral("Milk"), 180, QStringLiteral("S")},
                                       {QStringLiteral("Beans"), 18.5, QStringLiteral("S")}});
    EXPECT_EQ(key, recipeSeedKey({{QStringLiteral("Beans"), 18.5, QStringLiteral("S")},
                                  {QStringLiteral("Milk"), 180, QStringLiteral("S")}}));
    EXPECT_EQ(key, QStringLiteral("S::Beans=18.5|S::Milk=180"));
    EXPECT_EQ(recipeSeedKey({}), QString());
}

TEST(RecipeModelTest, CleanRowsAreOneInASetWhenEveryFieldAgrees)
{
    const CleanRow milk{QStringLiteral("S"), QStringLiteral("milk"), QStringLiteral("Milk"),
                        QStringLiteral("ml"), 180};
    CleanRow unlinked = milk;
    unlinked.orgIngredientId.reset();
    CleanRow emptyLink = milk;
    emptyLink.orgIngredientId = QString();
    CleanRow more = milk;
    more.quantityUsed = 180.5;
    // 180 read from "180.0" is the same number.
    const CleanRow same = cleanRecipeRows({row(1, "S", "Milk", "180.0")}).value(0);
    CleanRow sameInMl = same;
    sameInMl.ingredientUnit = QStringLiteral("ml");
    const QSet<CleanRow> rows{milk, sameInMl, unlinked, emptyLink, more};
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(qHash(milk), qHash(sameInMl));
    EXPECT_EQ(milk.text(), QStringLiteral("CleanRow(S, milk, Milk, 180 ml)"));
    EXPECT_EQ((RecipeRowInit{QStringLiteral("one_size"), std::nullopt, QStringLiteral("Salt"),
                             QStringLiteral("g"), 2.5})
                  .text(),
              QStringLiteral("RecipeRowInit(one_size, null, Salt, 2.5 g)"));
}

TEST(RecipeModelTest, ScalingCopiesTheBaseSize)
{
    const state::ScaleQty &scale = testing::kScaleQty;
    int next = 100;
    const auto nextId = [&] { return next++; };
    const QList<RecipeDraftRow> rows{row(1, "S", "Milk", "180"), row(2, "S", "Beans", "x"),
                                     row(3, "M", "Milk", "999"), row(4, "L", "Milk", "7")};
    const QStringList sizes{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")};
    EXPECT_EQ(scaleRecipeRows(rows, {QStringLiteral("S")}, {}, nextId, scale).size(), rows.size());

    // M is scaled by 1.5; L has no factor typed, so it takes an unscaled copy.
    const QList<RecipeDraftRow> scaled = scaleRecipeRows(
        rows, sizes, {{QStringLiteral("M"), QStringLiteral("1.5")}}, nextId, scale);
    ASSERT_EQ(scaled.size(), 6);
    EXPECT_EQ(scaled[0].id, 1);
    EXPECT_EQ(scaled[2].sizeLabel, QStringLiteral("M"));
    EXPECT_EQ(scaled[2].quantity, QStringLiteral("270"));
    EXPECT_EQ(scaled[2].id, 100);
    EXPECT_EQ(scaled[3].quantity, QString());
    EXPECT_EQ(scaled[4].sizeLabel, QStringLiteral("L"));
    EXPECT_EQ(scaled[4].quantity, QStringLiteral("180"));

    // An empty factor keeps that size's rows as they were.
    const QList<RecipeDraftRow> kept
        = scaleRecipeRows(rows, sizes, {{QStringLiteral("L"), QString()}}, nextId, scale);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const RecipeDraftRow &r) {
        return r.id == 4 && r.quantity == QLatin1String("7");
    }));
}

} // namespace
} // namespace velto::menu
