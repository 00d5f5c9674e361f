// What a recipe base editor saves: the lines read back from its grid, their signature, and the
// create and update bodies with their nulls.
#include "menu/data/base_writes.h"

#include "menu/data/tests/scale_rule.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

GridBlockPtr column(const char *key, const char *label, QList<GridLine> lines)
{
    return std::make_shared<const GridBlock>(QString::fromLatin1(key), std::nullopt,
                                             QString::fromLatin1(label), std::nullopt,
                                             std::move(lines));
}

TEST(BaseWrites, LinesComeFromTheGridNumberedAndLabelled)
{
    const GridBlocks blocks{column("*", "All sizes",
                                   {{"shot", "1", "pcs", LineSource::Own},
                                    {"sugar", "", "g", LineSource::Own},
                                    {"syrup", "abc", "ml", LineSource::Own}}),
                            column("L:Large", "Large", {{"shot", "2", "pcs", LineSource::Own}})};
    const QList<api::RecipeBaseLineInput> lines = baseLinePayload(blocks);
    ASSERT_EQ(lines.size(), 2);
    boost::json::array body;
    for (const api::RecipeBaseLineInput &line : lines)
        body.push_back(line.toJson(api::WriteMode::Json));
    EXPECT_EQ(boost::json::value(body), boost::json::parse(R"([
        {"ingredient_id":"shot","quantity":1.0,"size_label":null,"sort":0,"unit":"pcs"},
        {"ingredient_id":"shot","quantity":2.0,"size_label":"Large","sort":1,"unit":"pcs"}])"))
        << boost::json::serialize(body);

    // An added label column without quantities saves nothing more.
    const GridBlocks withEmpty = addLabelColumn(blocks, QStringLiteral("Small"));
    EXPECT_EQ(baseLinesSig(baseLinePayload(withEmpty)), baseLinesSig(lines));
    // Dropping a column renumbers what is left.
    const QList<api::RecipeBaseLineInput> dropped
        = baseLinePayload(removeLabelColumn(blocks, QStringLiteral("L:Large")));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].sort, 0);
}

TEST(BaseWrites, TheStoredGridComparesEqualWhateverTheAnswersNumberForm)
{
    api::RecipeBaseOut base;
    api::RecipeBaseLineOut line;
    line.ingredientId = QStringLiteral("shot");
    line.usableQuantity = QStringLiteral("1.000");
    line.quantity = QStringLiteral("9");
    line.unit = QStringLiteral("pcs");
    base.lines = {line};
    const GridBlocks blocks
        = toLabelBlocks(baseSeedLines(base), {}, QStringLiteral("All"), testing::kScaleQty);
    ASSERT_EQ(blocks.size(), 1);
    // The usable quantity is what the grid edits.
    EXPECT_EQ(blocks[0]->lines[0].qty, QStringLiteral("1"));
}

TEST(BaseWrites, CreateAndUpdateBodies)
{
    EXPECT_EQ(boost::json::value(
                  createBaseRequest(QStringLiteral(" Shot "), QStringLiteral(" "), true, {})
                      .toJson(api::WriteMode::Json)),
              boost::json::parse(R"({"is_active":true,"lines":[],"name":"Shot","name_ar":null})"));

    api::RecipeBaseOut base;
    base.name = QStringLiteral("Shot");
    base.nameAr = QStringLiteral("جرعة");
    base.isActive = true;
    struct Case
    {
        const char *name;
        QString newName;
        QString newNameAr;
        bool active;
        std::optional<const char *> expected;
    };
    const Case cases[] = {
        {"nothing changed", QStringLiteral("Shot "), QStringLiteral("جرعة"), true, std::nullopt},
        {"Arabic name cleared", QStringLiteral("Shot"), QString(), true,
         R"({"is_active":true,"name":"Shot","name_ar":""})"},
        {"switched off", QStringLiteral("Shot"), QStringLiteral("جرعة"), false,
         R"({"is_active":false,"name":"Shot","name_ar":"جرعة"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto patch = patchBaseRequest(base, c.newName, c.newNameAr, c.active);
        ASSERT_EQ(patch.has_value(), c.expected.has_value());
        if (patch) {
            EXPECT_EQ(boost::json::value(patch->toJson(api::WriteMode::Json)),
                      boost::json::parse(*c.expected));
        }
    }
}

} // namespace
} // namespace velto::menu
