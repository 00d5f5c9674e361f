// A packaging rule's summary line, the body of its save, and the rule a size gets with its lines.
#include "menu/data/packaging_data.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Passed in as the wording for a rule without any criterion; it appears in the line as it is,
// without the isolates that names get.
const QString kAll = QStringLiteral("Every size");

// Wraps a text in Unicode's first strong isolate and its closing mark, so that a name in one
// writing direction does not reorder the arrow and separators around it. The expected lines must
// contain these invisible characters to match.
QString iso(const char *text)
{
    return QChar(0x2068) + QString::fromUtf8(text) + QChar(0x2069);
}

TEST(PackagingData, TheSummaryLine)
{
    // With neither criteria nor lines, both sides fall back: the label on one side, a dash on the
    // other. Only the arrow turns with the last argument; the order of the parts stays.
    api::PackagingRuleOut bare;
    EXPECT_EQ(ruleLine(bare, {}, kAll, false), QStringLiteral("Every size → —"));
    EXPECT_EQ(ruleLine(bare, {}, kAll, true), QStringLiteral("Every size ← —"));

    api::PackagingRuleOut hot;
    api::PackagingRuleLineOut cup;
    cup.ingredientName = QStringLiteral("Hot cup");
    // Blanks and trailing zeros go when the quantity is shown: " 1.000 " becomes the 1 of "Hot cup
    // 1", and the lid's empty quantity is shown as 0.
    cup.quantity = QStringLiteral(" 1.000 ");
    api::PackagingRuleLineOut lid = cup;
    lid.ingredientName = QStringLiteral("Lid");
    lid.quantity = QString();
    hot.lines = {cup, lid};
    // The names come in the order item, category, size. An absent item and an empty size are left
    // out together with their separator, so the category stands alone.
    EXPECT_EQ(ruleLine(hot, {std::nullopt, QStringLiteral("Hot Coffee"), QString()}, kAll, false),
              iso("Hot Coffee") + QStringLiteral(" → ") + iso("Hot cup 1") + QStringLiteral(", ")
                  + iso("Lid 0"));
    // Right to left the lines are joined with the Arabic comma.
    EXPECT_EQ(ruleLine(hot, {}, kAll, true), kAll + QStringLiteral(" ← ") + iso("Hot cup 1")
                                                 + QString::fromUtf8("، ") + iso("Lid 0"));
    // Looks only at the part before the arrow. An item name of "—" is still a given name, so it is
    // shown and isolated like the others, unlike an absent one.
    EXPECT_EQ(ruleLine(hot, {QStringLiteral("—"), QStringLiteral("Hot"), QStringLiteral("Large")},
                       kAll, false)
                  .section(QStringLiteral(" → "), 0, 0),
              iso("—") + QStringLiteral(" · ") + iso("Hot") + QStringLiteral(" · ") + iso("Large"));
}

TEST(PackagingData, TheSaveSendsEveryCriterionAndOnlyNumberedLines)
{
    // A null rule stands for one not created yet and gives no lines to start from.
    EXPECT_TRUE(ruleSeedLines(nullptr).isEmpty());
    // A blank line and one whose ingredient has no quantity yet send nothing.
    const QList<IngredientLine> blocks{
        {{}, QStringLiteral("cup"), QStringLiteral(" 1 "), QStringLiteral("pcs")},
        {},
        {{}, QStringLiteral("lid"), QString(), QStringLiteral("pcs")}};
    // Compares parsed values instead of text, so the order of the keys in the expected JSON does
    // not matter.
    const auto body = [](const api::CreatePackagingRuleRequest &request) {
        return boost::json::value(request.toJson(api::WriteMode::Json));
    };
    // An empty category or item and a blank size are sent as null instead of being left out, so
    // the body names each criterion. The name is trimmed, and the quantity " 1 " goes out as the
    // number 1.0.
    EXPECT_EQ(body(ruleRequest(QStringLiteral(" Hot cup "), QString(), QStringLiteral("   "),
                               QString(), true, blocks)),
              boost::json::parse(R"({"is_active":true,
                  "lines":[{"ingredient_id":"cup","quantity":1.0,"unit":"pcs"}],
                  "match_category_id":null,"match_item_id":null,"match_size_label":null,
                  "name":"Hot cup"})"));
    // The arguments run name, category, size, item, so "c1" and "i1" must land in their own
    // fields. The size is trimmed to "Large", and no lines still send an empty array.
    EXPECT_EQ(body(ruleRequest(QStringLiteral("Iced"), QStringLiteral("c1"),
                               QStringLiteral(" Large "), QStringLiteral("i1"), false, {})),
              boost::json::parse(R"({"is_active":false,"lines":[],"match_category_id":"c1",
                  "match_item_id":"i1","match_size_label":"Large","name":"Iced"})"));
}

// Builds a rule from its criteria; one left as `nullopt` sets no condition.
api::PackagingRuleOut rule(const char *id, std::optional<QString> item,
                           std::optional<QString> category, std::optional<QString> size,
                           qint64 sort = 0, bool active = true)
{
    api::PackagingRuleOut out;
    out.id = QString::fromLatin1(id);
    out.matchItemId = std::move(item);
    out.matchCategoryId = std::move(category);
    out.matchSizeLabel = std::move(size);
    out.sort = sort;
    out.isActive = active;
    return out;
}

TEST(PackagingData, TheRuleASizeGetsIsTheMostSpecificMatch)
{
    const QString hot = QStringLiteral("hot");
    const QString regular = QStringLiteral("Regular");
    // Listed so that position cannot give the answer: the rule with sort 5 comes before its equal
    // with sort 1, and the catch-all comes first of all.
    const QList<api::PackagingRuleOut> rules{
        rule("any", std::nullopt, std::nullopt, std::nullopt),
        rule("hot", std::nullopt, hot, std::nullopt),
        rule("hot-regular-late", std::nullopt, hot, regular, 5),
        rule("hot-regular", std::nullopt, hot, regular, 1),
        rule("regular", std::nullopt, std::nullopt, regular),
        rule("latte", QStringLiteral("latte"), std::nullopt, std::nullopt),
        rule("paused", std::nullopt, hot, QStringLiteral("Large"), 0, false),
    };
    const struct
    {
        const char *name;
        std::optional<QString> item;
        const char *category;
        const char *size;
        const char *chosen;
    } rows[] = {
        // Category and size beat either alone; of two equal matches the lower sort.
        {"category and size", std::nullopt, "hot", "Regular", "hot-regular"},
        {"category only", std::nullopt, "hot", "Small", "hot"},
        {"size only", std::nullopt, "iced", "Regular", "regular"},
        {"nothing but the catch-all", std::nullopt, "iced", "Small", "any"},
        // An inactive rule never applies.
        {"inactive rule", std::nullopt, "hot", "Large", "hot"},
        // The item criterion outranks the rest, and a new item has no id to match it.
        {"the item's own rule", QStringLiteral("latte"), "hot", "Regular", "latte"},
        {"a new item", std::nullopt, "juice", "Small", "any"},
        // The size label matches exactly.
        {"size label's case", std::nullopt, "iced", "regular", "any"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // For category "hot" and size "Regular" five rules match: the catch-all, "hot", "regular"
        // and the two with both criteria. The last two are the most specific, and sort 1 beats 5,
        // so "hot-regular" is found.
        const api::PackagingRuleOut *found = packagingRuleFor(
            rules, row.item, QString::fromLatin1(row.category), QString::fromLatin1(row.size));
        // Ends the test when nothing matched, as the next line reads through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, QString::fromLatin1(row.chosen));
    }
    // With the paused rule alone in the list there is no catch-all to fall back on, so the answer
    // is null and callers have to expect that.
    EXPECT_EQ(packagingRuleFor({rules.last()}, std::nullopt, hot, QStringLiteral("Large")),
              nullptr);
}

TEST(PackagingData, ARulesLinesLeaveTheSizesOwnIngredientsToItsLines)
{
    api::PackagingRuleOut cups = rule("cups", std::nullopt, std::nullopt, std::nullopt);
    // Three lines with two ingredients: the second "cup" must not become a second row.
    for (const char *ingredient : {"cup", "lid", "cup"}) {
        api::PackagingRuleLineOut line;
        line.ingredientId = QString::fromLatin1(ingredient);
        line.unit = QStringLiteral("pcs");
        line.quantity = QStringLiteral("1.000");
        // Differs from the quantity on purpose, so that the 0.9 checked below shows which of the
        // two a row takes over.
        line.usableQuantity = QStringLiteral("0.9");
        cups.lines << line;
    }
    RecipeDraftRow ownLid;
    ownLid.id = 1;
    ownLid.sizeLabel = QStringLiteral("Regular");
    ownLid.orgIngredientId = QStringLiteral("lid");
    // Same ingredient as a rule line but for "Large", so it must not hold back the cup of
    // "Regular".
    RecipeDraftRow otherSize = ownLid;
    otherSize.id = 2;
    otherSize.sizeLabel = QStringLiteral("Large");
    otherSize.orgIngredientId = QStringLiteral("cup");
    const QList<RecipeDraftRow> rows
        = packagingRows(&cups, QStringLiteral("Regular"), {ownLid, otherSize});
    // The lid is the size's own; a line repeated in the rule counts once; another size's row
    // takes nothing away.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].orgIngredientId, QStringLiteral("cup"));
    EXPECT_EQ(rows[0].sizeLabel, QStringLiteral("Regular"));
    EXPECT_EQ(rows[0].quantity, QStringLiteral("0.9"));
    // Rows taken from a rule carry negative ids, which keeps them apart from the size's own rows,
    // here 1 and 2.
    EXPECT_LT(rows[0].id, 0);
    EXPECT_TRUE(packagingRows(nullptr, QStringLiteral("Regular"), {}).isEmpty());
}

} // namespace
} // namespace velto::menu
