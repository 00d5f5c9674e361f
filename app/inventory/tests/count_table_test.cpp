// The count table's rows paint their own texts: each column's box mirrors right to left, a text
// lands inside its own column in either direction, a long name is cut with an ellipsis before the
// pills at the end of its line, and a widget cell sits inside its column.
#include "inventory/count_table.h"

#include "pages/testing/area_fixture.h"

#include "kit/display.h"

#include "design/theme.h"
#include "design/tokens/colors.h"

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velto::inventory {
namespace count_table_tests {

using pages::testing::settle;

std::vector<CountColumn> columns()
{
    return {{QStringLiteral("Name"), std::nullopt, false},
            {QStringLiteral("Book"), 160, true},
            {QStringLiteral("Counted"), 144, true},
            {QStringLiteral("Difference"), 128, true}};
}

// The columns that hold a pixel of the colour, by their boxes.
std::vector<int> columnsPainted(CountRowWidget &row, const QColor &colour)
{
    const QImage image = row.grab().toImage();
    std::vector<int> out;
    for (int column = 0; column < 4; ++column) {
        const QRect box = row.cellRect(column);
        bool found = false;
        for (int x = box.left(); x <= box.right() && !found; ++x) {
            for (int y = 0; y < image.height() && !found; ++y) {
                // Glyph edges blend with the ground; their cores come close to the ink.
                const QColor seen = image.pixelColor(x, y);
                found = std::abs(seen.red() - colour.red())
                            + std::abs(seen.green() - colour.green())
                            + std::abs(seen.blue() - colour.blue())
                        < 60;
            }
        }
        if (found)
            out.push_back(column);
    }
    return out;
}

TEST(CountTable, ARowsColumnsAndTextsMirrorRightToLeft)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QWidget host;
        host.setLayoutDirection(direction);
        auto *row = new CountRowWidget(columns(), &host);
        row->setGeometry(0, 0, 800, CountTable::kRowHeight);
        host.resize(800, CountTable::kRowHeight);
        auto *field = new QLineEdit(row);
        row->setCellWidget(2, field);
        const design::VeltoColors &colors = design::VeltoColors::of(row);
        row->setText(3, 0,
                     {QStringLiteral("-993"), &design::DashType::mono(), CountInk::Danger, true});
        host.show();
        settle();
        // The flexible column takes what the fixed ones leave, at the reading start.
        const QRect first = row->cellRect(0);
        EXPECT_EQ(first.width(), 800 - 160 - 144 - 128);
        EXPECT_EQ(direction == Qt::RightToLeft ? first.right() : first.left(),
                  direction == Qt::RightToLeft ? 799 : 0);
        const QRect last = row->cellRect(3);
        EXPECT_EQ(direction == Qt::RightToLeft ? last.left() : last.right(),
                  direction == Qt::RightToLeft ? 0 : 799);
        // The danger-coloured difference is drawn in its own column and nowhere else.
        EXPECT_EQ(columnsPainted(*row, colors.danger), std::vector<int>{3});
        EXPECT_TRUE(row->cellRect(2).contains(field->geometry()));
    }
}

TEST(CountTable, ALongNameIsCutBeforeThePillsThatEndItsLine)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("inventory")));
    QWidget host;
    auto *row = new CountRowWidget(columns(), &host);
    row->setGeometry(0, 0, 700, CountTable::kRowHeight);
    const QString name = QStringLiteral("Single-origin Ethiopian Yirgacheffe whole beans, washed");
    row->setText(0, 0, {name, &design::DashType::bodyMedium(), CountInk::Text, false});
    host.show();
    settle();
    const QString whole = row->shownText(0, 0);
    auto *pill = new kit::DashStatusPill(QStringLiteral("Flagged"), design::DashTone::Warning, row);
    pill->show();
    row->setLineEnd(0, {pill});
    const QString cut = row->shownText(0, 0);
    EXPECT_EQ(row->text(0, 0), name);
    EXPECT_LT(cut.size(), whole.size());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // The pill ends the line inside the name's column, clear of the text.
    EXPECT_TRUE(row->cellRect(0).contains(pill->geometry()));
    EXPECT_EQ(pill->geometry().right(), row->cellRect(0).right() - CountRowWidget::kCellPadX);
    // Hidden again, the name gets its room back.
    pill->hide();
    row->placeWidgets();
    EXPECT_EQ(row->shownText(0, 0), whole);
}

} // namespace count_table_tests
} // namespace velto::inventory
