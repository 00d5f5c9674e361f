// What a recipe base editor saves: the lines read back from its grid, their signature, and the
// create and update bodies with their nulls.
#include "menu/data/base_writes.h"

#include "menu/data/tests/scale_rule.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Four lines go in and three come out. The sort number counts the lines that are sent, not the
// grid's rows, so syrup, fourth in the grid, gets 2. The bodies are compared as JSON values, which
// makes the order of keys irrelevant; the serialized text is printed when they differ.
TEST(BaseWrites, LinesAreSentAsShownNumberedAndLabelled)
{
    const QList<IngredientLine> lines{
        {QString(), QStringLiteral("shot"), QStringLiteral("1"), QStringLiteral("pcs")},
        {QStringLiteral(" Large "), QStringLiteral("shot"), QStringLiteral("2"),
         QStringLiteral("pcs")},
        {QString(), QStringLiteral("sugar"), QString(), QStringLiteral("g")},
        {QStringLiteral("  "), QStringLiteral("syrup"), QStringLiteral("3"), QStringLiteral("ml")}};
    const QList<api::RecipeBaseLineInput> sent = baseLinePayload(lines);
    boost::json::array body;
    for (const api::RecipeBaseLineInput &line : sent)
        body.push_back(line.toJson(api::WriteMode::Json));
    // A label of spaces is every size; a line without a quantity is not sent.
    EXPECT_EQ(boost::json::value(body), boost::json::parse(R"([
        {"ingredient_id":"shot","quantity":1.0,"size_label":null,"sort":0,"unit":"pcs"},
        {"ingredient_id":"shot","quantity":2.0,"size_label":"Large","sort":1,"unit":"pcs"},
        {"ingredient_id":"syrup","quantity":3.0,"size_label":null,"sort":2,"unit":"ml"}])"))
        << boost::json::serialize(body);
    // A blank line added saves nothing more; a line moved is a change.
    QList<IngredientLine> more = lines;
    more << IngredientLine{};
    // The signature is taken over the payload and not over the grid, so a row the payload leaves
    // out cannot mark the base as changed.
    EXPECT_EQ(baseLinesSig(baseLinePayload(more)), baseLinesSig(sent));
    QList<IngredientLine> moved = lines;
    // Swaps the two shot lines. Their contents stay the same, but their order is part of the
    // signature.
    moved.move(0, 1);
    EXPECT_NE(baseLinesSig(baseLinePayload(moved)), baseLinesSig(sent));
}

// Follows one line from the stored answer to the editor's text, the payload and the signature. The
// stored 1.000 is seeded as 1, and 1.0 typed over it reads as the same number, so nothing counts
// as changed.
TEST(BaseWrites, TheStoredLinesCompareEqualWhateverTheAnswersNumberForm)
{
    api::RecipeBaseOut base;
    api::RecipeBaseLineOut line;
    line.ingredientId = QStringLiteral("shot");
    line.usableQuantity = QStringLiteral("1.000");
    // Set apart from the usable quantity so that the check below tells which of the two the seed
    // reads.
    line.quantity = QStringLiteral("9");
    line.unit = QStringLiteral("pcs");
    line.sizeLabel = QStringLiteral("Large");
    base.lines = {line};
    const QList<IngredientLine> seeded = baseSeedLines(base, testing::kScaleQty);
    ASSERT_EQ(seeded.size(), 1);
    // The usable quantity is what the editor edits.
    EXPECT_EQ(seeded[0].quantity, QStringLiteral("1"));
    EXPECT_EQ(seeded[0].sizeLabel, QStringLiteral("Large"));
    QList<IngredientLine> typed = seeded;
    typed[0].quantity = QStringLiteral("1.0");
    EXPECT_EQ(baseLinesSig(baseLinePayload(typed)), baseLinesSig(baseLinePayload(seeded)));
}

// The two bodies treat a missing Arabic name differently: a create sends null for a blank one,
// while an update that clears a stored one sends an empty string.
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
        // None when the update has nothing to send.
        std::optional<const char *> expected;
    };
    // The trailing space in the first row is trimmed before the comparison with the stored name,
    // so it is no change. In the other two rows a single changed field sends the name, the Arabic
    // name and the active flag together.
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
        // Stops the test on a mismatch, so the expected text is not dereferenced below when there
        // is none.
        ASSERT_EQ(patch.has_value(), c.expected.has_value());
        if (patch) {
            EXPECT_EQ(boost::json::value(patch->toJson(api::WriteMode::Json)),
                      boost::json::parse(*c.expected));
        }
    }
}

} // namespace
} // namespace velto::menu
