// The cells the organisation's list pages share: a phone reads left to right yet stands at the
// cell's start edge in an Arabic page, and an absent phone is a muted dash.
#include "admin/org_list_parts.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"

#include <QWidget>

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
    const design::VeltoColors &colors = design::VeltoColors::light();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        QWidget *cell = orgListCell(&page, 0);
        kit::DashCellContext context;
        context.rightToLeft = true;
        context.colors = &colors;
        bindOrgListPhone(cell, row.phone, context);
        const auto texts = cell->findChildren<design::VeltoClippedText *>();
        ASSERT_EQ(texts.size(), 1);
        const design::VeltoClippedText *text = texts.front();
        EXPECT_EQ(text->text(), row.shown);
        // Laid out in the page's direction, its start edge the right one; read left to right.
        EXPECT_EQ(text->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(text->textDirection(), Qt::LeftToRight);
        EXPECT_EQ(text->color() == colors.textMuted, row.muted);
    }
}

} // namespace
} // namespace velto::admin
