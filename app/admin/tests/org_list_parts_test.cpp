// The cells the organisation's list pages share: a phone reads left to right yet stands at the
// cell's start edge in an Arabic page, and an absent phone is a muted dash.
#include "admin/org_list_parts.h"

#include "kit/table.h"

#include <gtest/gtest.h>

namespace velto::admin {
namespace {

TEST(OrgListParts, APhoneCellReadsLeftToRightAtThePagesStartEdge)
{
    struct Row
    {
        const char *name;
        std::optional<QString> phone;
        QString shown;
        bool muted;
    };
    const Row rows[] = {
        {"a phone", QStringLiteral("+201001112223"), QStringLiteral("+201001112223"), false},
        {"none", std::nullopt, QStringLiteral("—"), true},
        {"empty", QString(), QStringLiteral("—"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const kit::DashCellPieces cell = orgListPhoneCell(row.phone);
        ASSERT_EQ(cell.pieces.size(), 1u);
        EXPECT_EQ(cell.pieces[0].text, row.shown);
        EXPECT_EQ(cell.pieces[0].look == kit::DashCellPiece::Look::Quiet, row.muted);
        // At the start edge of an Arabic page: its right one.
        const QRectF box(0, 0, 300, 40);
        const std::vector<kit::DashPlacedPiece> placed
            = kit::dashPlacePieces(cell, box, true, kit::DashAlign::Start);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_DOUBLE_EQ(placed[0].box.right(), box.right());
        EXPECT_LT(placed[0].box.width(), box.width());
    }
}

} // namespace
} // namespace velto::admin
