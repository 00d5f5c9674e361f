// The recipe grid: rows derived from columns, the edits that return untouched columns as the
// same blocks, copying and scaling a column, and the save payload and signature of a column.
#include "menu/data/grid_model.h"

#include "menu/data/tests/scale_rule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::menu {
namespace {

// A line the column owns itself, as opposed to one from a base or a rule. The quantity is read as
// UTF-8 because some cases type Arabic-Indic digits.
GridLine own(const char *id, const char *qty, const char *unit = "g")
{
    return GridLine{QString::fromLatin1(id), QString::fromUtf8(qty), QString::fromLatin1(unit),
                    LineSource::Own};
}

// A plain column, shared and const. Comparing two of these pointers compares identity, which is
// how the tests below tell a column left alone from one rebuilt with equal lines.
GridBlockPtr block(const char *key, QList<GridLine> lines)
{
    return std::make_shared<const GridBlock>(QString::fromLatin1(key), std::nullopt,
                                             QString::fromLatin1(key), std::nullopt,
                                             std::move(lines));
}

// A block kind with a field of its own, as the studio's size block has.
class PricedBlock : public GridBlock
{
public:
    PricedBlock(QString key, QList<GridLine> lines, qint64 price)
        : GridBlock(key, key, key, std::nullopt, std::move(lines))
        , price(price)
    {}
    // An edit rebuilds a column through this override, so a block kind with fields of its own has
    // to pass them on here. Without it the edited column would come back as a plain block and the
    // price would be gone.
    GridBlockPtr withLines(QList<GridLine> lines) const override
    {
        return std::make_shared<const PricedBlock>(key, std::move(lines), price);
    }
    qint64 price;
};

// A row is keyed by source and ingredient: the own x of S and L share a row, while the base's x
// has another. Rows stand in the order they are first met, column by column, so S gives own:x and
// base:x and L adds rule:r. The line without an ingredient makes no row, and neither does the
// empty column M.
TEST(GridModelTest, RowsComeFromColumns)
{
    const GridBlocks blocks{
        block("S", {own("x", "10"), GridLine{"x", "5", "g", LineSource::Base}, own("", "3")}),
        block("L", {GridLine{"r", "1", "pcs", LineSource::Rule}, own("x", "15")}), block("M", {})};
    const QList<GridRow> rows = buildGridRows(blocks);
    // Ends the test on a wrong count, since the rows are indexed below.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].rowKey, QStringLiteral("own:x"));
    EXPECT_EQ(rows[0].cells.value(QStringLiteral("L")), QStringLiteral("15"));
    EXPECT_EQ(rows[1].rowKey, QStringLiteral("base:x"));
    EXPECT_EQ(rows[2].rowKey, QStringLiteral("rule:r"));
    // Lists the columns that hold the line, in column order; M has none and is absent.
    EXPECT_EQ(rows[0].sizeKeys, (QStringList{QStringLiteral("S"), QStringLiteral("L")}));
}

// The checks on whole blocks compare pointers, not contents: equal means the column was not
// rebuilt. An edit returns a new list and leaves the one it was given as it was, which is why
// several steps here can start again from the same blocks.
TEST(GridModelTest, EditsKeepUntouchedColumns)
{
    const GridBlocks blocks{block("S", {own("x", "10")}),
                            block("L", {GridLine{"x", "5", "g", LineSource::Base}})};
    // Only the column without an own line of x changes; the other is the same block.
    const GridBlocks added = addRow(blocks, QStringLiteral("x"), QStringLiteral("g"));
    EXPECT_EQ(added[0], blocks[0]);
    EXPECT_NE(added[1], blocks[1]);
    // The added line has an empty quantity, to be filled in by a later edit of its cell.
    EXPECT_EQ(added[1]->lines.back(), own("x", ""));
    // By now both columns have an own line of x, so adding it again hands back the same blocks.
    const GridBlocks same = addRow(added, QStringLiteral("x"), QStringLiteral("g"));
    EXPECT_EQ(same, added);

    // L holds x as a base line, which setCell does not overwrite: an own line with 7 is appended
    // beside it, making two.
    const GridBlocks set = setCell(blocks, QStringLiteral("L"), QStringLiteral("x"),
                                   QStringLiteral("7"), QStringLiteral("g"));
    EXPECT_EQ(set[0], blocks[0]);
    EXPECT_EQ(set[1]->lines.size(), 2);
    EXPECT_EQ(set[1]->lines.back(), own("x", "7"));
    // A column key that is not in the grid changes nothing.
    EXPECT_EQ(setCell(blocks, QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("7"),
                      QStringLiteral("g")),
              blocks);

    // Removing a row takes own lines away and nothing else, so L still shows the x it gets from
    // its base.
    const GridBlocks removed = removeRow(added, QStringLiteral("x"));
    EXPECT_TRUE(removed[0]->lines.isEmpty());
    EXPECT_EQ(removed[1]->lines.size(), 1);
    EXPECT_EQ(removed[1]->lines[0].source, LineSource::Base);

    // A block kind's own fields survive an edit.
    const GridBlocks priced{
        std::make_shared<const PricedBlock>(QStringLiteral("S"), QList<GridLine>{}, 2500)};
    const GridBlocks edited = setCell(priced, QStringLiteral("S"), QStringLiteral("x"),
                                      QStringLiteral("1"), QStringLiteral("g"));
    // The edited block comes back as a pointer to the base class; the cast shows that its real
    // kind was kept, and it must succeed before the price can be read.
    const auto *kept = dynamic_cast<const PricedBlock *>(edited[0].get());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->price, 2500);
}

// Copying multiplies each own quantity by the factor and writes it through the rounding rule
// passed in. With 1.5, 3 becomes 4.5 and 0.3335 becomes 0.50025, written as 0.5. Text that is not
// a number, such as abc, is copied as it stands. The source's rule line, cup, does not travel.
TEST(GridModelTest, CopyingAndScalingColumns)
{
    const GridBlocks blocks{
        block("S", {own("a", "3"), own("b", "0.3335"), own("c", "abc"),
                    GridLine{"cup", "1", "pcs", LineSource::Rule}}),
        block("L", {own("z", "9"), GridLine{"lid", "1", "pcs", LineSource::Rule}})};
    const GridBlocks copied
        = copyColumn(blocks, QStringLiteral("S"), QStringLiteral("L"), 1.5, testing::kScaleQty);
    EXPECT_EQ(copied[0], blocks[0]);
    // The target's own lines are replaced; its other lines follow.
    EXPECT_EQ(copied[1]->lines, (QList<GridLine>{own("a", "4.5"), own("b", "0.5"), own("c", "abc"),
                                                 GridLine{"lid", "1", "pcs", LineSource::Rule}}));
    // Onto itself, the factor scales the column.
    const GridBlocks doubled
        = copyColumn(blocks, QStringLiteral("S"), QStringLiteral("S"), 2, testing::kScaleQty);
    EXPECT_EQ(doubled[0]->lines[0], own("a", "6"));
    // A source column that does not exist leaves the target alone instead of emptying it.
    EXPECT_EQ(
        copyColumn(blocks, QStringLiteral("none"), QStringLiteral("S"), 1, testing::kScaleQty),
        blocks);
    // A factor of zero writes 0, which is still a quantity; a blank has nothing to multiply and
    // stays blank.
    const GridBlocks zero = scaleColumn({block("S", {own("a", "3"), own("b", "")})},
                                        QStringLiteral("S"), 0, testing::kScaleQty);
    EXPECT_EQ(zero[0]->lines, (QList<GridLine>{own("a", "0"), own("b", "")}));
}

// The payload drops an own line whose quantity does not read, so this check is what keeps 12,5
// from vanishing in a save without a word. It returns one refusal at most, with the ingredient,
// the column and the reason, or none when the grid has nothing to refuse.
TEST(GridModelTest, ATypedQuantityThatDoesNotReadOrAnEmptiedLineIsRefusedNotLeftOut)
{
    using state::NumberRefusal;
    // Gives a refusal the same optional type as the rows that expect none.
    const auto at = [](const char *ingredient, const char *key, NumberRefusal refusal) {
        return std::optional<GridCellRefusal>(
            GridCellRefusal{QString::fromUtf8(ingredient), QString::fromUtf8(key), refusal});
    };
    struct Case
    {
        const char *name;
        GridBlocks blocks;
        std::optional<GridCellRefusal> refusal;
    };
    // In the two-line rows the readable line of a comes first, so the refusal has to point at b
    // and not simply at the first line. A comma followed by three digits groups thousands and is
    // accepted; in 12,5 it can only be a decimal mark. When a line is blank in every column, the
    // refusal names the first of them, here the column with the star key.
    const Case cases[] = {
        {"decimal comma",
         {block("S", {own("a", "2"), own("b", "12,5")})},
         at("b", "S", NumberRefusal::CommaDecimal)},
        {"grouped thousands", {block("S", {own("a", "2"), own("b", "1,250")})}, std::nullopt},
        {"Arabic-Indic digits", {block("S", {own("a", "2"), own("b", "١٨٠")})}, std::nullopt},
        {"negative",
         {block("S", {own("a", "2"), own("b", "-1")})},
         at("b", "S", NumberRefusal::Negative)},
        {"emptied",
         {block("S", {own("a", "2"), own("b", "  ")})},
         at("b", "S", NumberRefusal::Blank)},
        // A typed fault is told before an emptied line met earlier.
        {"unread before emptied",
         {block("S", {own("a", ""), own("b", "1e3")})},
         at("b", "S", NumberRefusal::NotANumber)},
        // A line kept in one column only is not emptied; blank in every column is.
        {"one column of two",
         {block("*", {own("a", "")}), block("L:L", {own("a", "3")})},
         std::nullopt},
        {"every column blank",
         {block("*", {own("a", "")}), block("L:L", {own("a", "")})},
         at("a", "*", NumberRefusal::Blank)},
        // A line without its ingredient, or a base's line, is not the user's quantity to refuse.
        {"no ingredient", {block("S", {own("", "12,5"), own("", "")})}, std::nullopt},
        {"base line",
         {block("S", {GridLine{"b", "", "g", LineSource::Base}, own("a", "1")})},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridLineRefusal(c.blocks), c.refusal);
    }
}

// The payload keeps own lines that have an ingredient and a quantity that reads. Of these six,
// 5kg, the line without an ingredient and the base's line fall out. The -1 stays: its sign is
// refused by gridLineRefusal, not filtered here.
TEST(GridModelTest, PayloadAndChangeSignature)
{
    const QList<GridLine> lines{own("i1", " 200 "),
                                own("i2", "0.5", "ml"),
                                own("i3", "5kg"),
                                own("", "1"),
                                GridLine{"b", "1", "g", LineSource::Base},
                                own("i4", "-1")};
    EXPECT_EQ(ownPayload(lines),
              (QList<PayloadLine>{{QStringLiteral("i1"), 200, QStringLiteral("g")},
                                  {QStringLiteral("i2"), 0.5, QStringLiteral("ml")},
                                  {QStringLiteral("i4"), -1, QStringLiteral("g")}}));
    // The signature is compact JSON of the payload, so spaces around a number leave no trace and
    // equal numbers sign alike.
    EXPECT_EQ(ownRecipeSig({own("i1", " 200 "), own("i2", "0.5", "ml")}),
              QStringLiteral("[[\"i1\",200,\"g\"],[\"i2\",0.5,\"ml\"]]"));
    // A comma groups thousands and Arabic-Indic digits are digits; no exponent, no decimal comma.
    EXPECT_EQ(ownRecipeSig({own("x", "1,000")}), ownRecipeSig({own("x", "1000")}));
    EXPECT_EQ(ownRecipeSig({own("x", "١٠٠٠")}), ownRecipeSig({own("x", "1000")}));
    // A column whose one quantity does not read signs exactly like an empty column, so the
    // signature alone cannot tell them apart.
    EXPECT_EQ(ownRecipeSig({own("x", "1e3")}), QStringLiteral("[]"));
    EXPECT_EQ(ownRecipeSig({own("x", "12,5")}), QStringLiteral("[]"));
    EXPECT_EQ(ownRecipeSig({}), QStringLiteral("[]"));

    const GridBlocks blocks{block("S", {own("x", "2.0")}), block("L", {own("x", "3")}),
                            block("M", {})};
    // S was saved as 2 and now says 2.0, the same number, so it is unchanged; L went from 4 to 3.
    // M has no saved signature and counts as changed although it is empty. The saved key without a
    // column is not reported.
    const QMap<QString, QString> saved{{QStringLiteral("S"), ownRecipeSig({own("x", "2")})},
                                       {QStringLiteral("L"), ownRecipeSig({own("x", "4")})},
                                       {QStringLiteral("gone"), QStringLiteral("[]")}};
    EXPECT_EQ(changedSizeKeys(blocks, saved),
              (QStringList{QStringLiteral("L"), QStringLiteral("M")}));

    // A small catalogue in which oat is the one ingredient with a category.
    const auto categoryOf = [](const QString &id) -> std::optional<QString> {
        return id == QLatin1String("oat") ? std::optional<QString>(QStringLiteral("milk"))
                                          : std::nullopt;
    };
    const QList<SwapGroup> groups{{{QStringLiteral("sugar")}, QStringLiteral("Sweet")},
                                  {{QStringLiteral("oat")}, QStringLiteral("Milk")}};
    // A group is found through the categories of its ingredients. Sugar has none, so the first
    // group is passed over; oat belongs to milk, so the second group's name is returned. The match
    // is on the category id and is case-sensitive: asking for the group's own name, Milk, finds
    // nothing.
    EXPECT_EQ(swapGroupFor(QStringLiteral("milk"), groups, categoryOf), QStringLiteral("Milk"));
    EXPECT_FALSE(swapGroupFor(QStringLiteral("Milk"), groups, categoryOf).has_value());
}

} // namespace
} // namespace velto::menu
