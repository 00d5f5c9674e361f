// Recipes per size label: lines to columns and back, and label columns added and removed.
#include "menu/data/label_model.h"

#include "menu/data/tests/scale_rule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::menu {
namespace {

TEST(LabelModelTest, LinesBecomeColumnsAndBack)
{
    // The cases differ in how the label is given: nullopt and an empty string both mean the column
    // for all sizes, where cream joins caramel as the second line.
    const QList<LabelLine> lines{
        {QStringLiteral("caramel"), 10, std::nullopt, QStringLiteral("ml")},
        {QStringLiteral("caramel"), 15.00049, QStringLiteral("Large"), QStringLiteral("ml")},
        // Typed text that is not a number stays as typed; blank text reads as 0.
        {QStringLiteral("cream"), "lots", QString(), QStringLiteral("g")},
        {QStringLiteral("cocoa"), " ", QStringLiteral("Small"), QStringLiteral("g")}};
    // The shared column comes first, then labels met in the lines, Large and Small, and last Kids,
    // which is asked for but has no line.
    const GridBlocks blocks
        = toLabelBlocks(lines, {QStringLiteral("Large"), QStringLiteral("Kids")},
                        QStringLiteral("All sizes"), testing::kScaleQty);
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(blocks[0]->key, QStringLiteral("*"));
    EXPECT_EQ(blocks[0]->label, QStringLiteral("All sizes"));
    EXPECT_EQ(blocks[1]->key, QStringLiteral("L:Large"));
    EXPECT_EQ(blocks[2]->key, QStringLiteral("L:Small"));
    EXPECT_EQ(blocks[3]->key, QStringLiteral("L:Kids"));
    EXPECT_EQ(blocks[0]->lines[1].qty, QStringLiteral("lots"));
    // The quantity rule passed in turns 15.00049 into 15, so the column shows the rounded figure
    // and the way back returns it too.
    EXPECT_EQ(blocks[1]->lines[0].qty, QStringLiteral("15"));
    EXPECT_EQ(blocks[2]->lines[0].qty, QStringLiteral("0"));

    // On the way back cream is dropped because "lots" is not a number, while cocoa stays with 0.
    // The shared column returns as nullopt, and the empty Kids column adds nothing.
    EXPECT_EQ(fromLabelBlocks(blocks),
              (QList<LabelLineOut>{
                  {QStringLiteral("caramel"), 10, std::nullopt, QStringLiteral("ml")},
                  {QStringLiteral("caramel"), 15, QStringLiteral("Large"), QStringLiteral("ml")},
                  {QStringLiteral("cocoa"), 0, QStringLiteral("Small"), QStringLiteral("g")}}));
}

TEST(LabelModelTest, LabelColumnsComeAndGo)
{
    const GridBlocks blocks
        = toLabelBlocks({{QStringLiteral("a"), 1, std::nullopt, QStringLiteral("g")},
                         {QStringLiteral("a"), 2, QStringLiteral("L"), QStringLiteral("kg")}},
                        {}, QStringLiteral("All"), testing::kScaleQty);
    // A label that already has a column, or a blank one, leaves the blocks as they are.
    EXPECT_EQ(addLabelColumn(blocks, QStringLiteral("L")), blocks);
    EXPECT_EQ(addLabelColumn(blocks, QString()), blocks);
    const GridBlocks added = addLabelColumn(blocks, QStringLiteral("XL"));
    ASSERT_EQ(added.size(), 3);
    // One empty cell per ingredient, in the unit it was last met with.
    EXPECT_EQ(added[2]->lines, (QList<GridLine>{{QStringLiteral("a"), QString(),
                                                 QStringLiteral("kg"), LineSource::Own}}));
    // The shared column cannot be removed, whereas taking out XL brings the three columns back to
    // two.
    EXPECT_EQ(removeLabelColumn(added, QStringLiteral("*")), added);
    EXPECT_EQ(removeLabelColumn(added, QStringLiteral("L:XL")).size(), 2);
}

} // namespace
} // namespace velto::menu
