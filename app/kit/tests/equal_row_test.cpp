// Equal rows: columns from the window, equal widths and heights, the start edge in both
// directions.

#include "kit/equal_row.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

void settle()
{
    // Handling one layout pass can post further events, so the queue is run several times before
    // any size is read.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(OpsEqualRow, ColumnsFollowTheWindowAndRowsFillUp)
{
    // The widths sit one pixel either side of the switch from two columns to four. Five boxes then
    // need 3 rows (2 + 2 + 1) or 2 rows (4 + 1), so the last row is part-filled in both cases.
    const struct
    {
        const char *name;
        int width;
        int columns;
        int rows;
    } cases[] = {
        {"narrow window, two to a row", 639, 2, 3},
        {"wide window, four to a row", 640, 4, 2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QMainWindow window;
        window.resize(row.width, 400);
        std::vector<QWidget *> boxes;
        // Texts of 1, 8, 15, 22 and 29 characters give the labels different natural widths, so
        // equal cells can't come from the content.
        for (int i = 0; i < 5; ++i)
            boxes.push_back(new QLabel(QString(i * 7 + 1, QLatin1Char('x'))));
        auto *grid = new OpsEqualRow(boxes);
        window.setCentralWidget(grid);
        window.show();
        settle();
        EXPECT_EQ(grid->columnCount(), row.columns);
        EXPECT_EQ(grid->rowCount(), row.rows);
        // Every cell is as wide as the others, the last row's too, whatever its text.
        const int width = boxes.front()->width();
        for (QWidget *box : boxes)
            EXPECT_NEAR(box->width(), width, 1);
    }
}

TEST(OpsEqualRow, TwoCardsShareTheRowFromTheStartEdgeAtOneHeight)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        // Without margins the row spans the full 1000 pixels, which the exact positions below rely
        // on.
        column->setContentsMargins(0, 0, 0, 0);
        auto *tall = new QWidget;
        tall->setMinimumHeight(120);
        auto *shortCard = new QLabel(QStringLiteral("short"));
        auto *row = new OpsEqualRow({tall, shortCard}, opsColumns(2));
        row->setGap(16);
        column->addWidget(row);
        // The stretch takes the spare height, leaving the row's height to its cards.
        column->addStretch(1);
        window.resize(1000, 400);
        window.show();
        settle();
        // (1000 - 16) / 2 = 492 for each card.
        EXPECT_EQ(tall->width(), 492);
        EXPECT_EQ(shortCard->width(), 492);
        // The shorter card is stretched to the taller one.
        EXPECT_EQ(shortCard->height(), tall->height());
        // x counts from the left in both directions; the card further right starts at 492 + 16 =
        // 508.
        EXPECT_EQ(tall->x(), direction == Qt::LeftToRight ? 0 : 508);
        EXPECT_EQ(shortCard->x(), direction == Qt::LeftToRight ? 508 : 0);
    }
}
