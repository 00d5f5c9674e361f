#include "kit/table.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace velto::kit;

// The sideways bar keeps the face it drew while its look holds: whatever it copies must be what
// a bar of the same range, place and size draws, before and after it moves.
TEST(TableSidewaysBar, DrawsAsAPlainBarAtEachPlace)
{
    QWidget window;
    window.resize(900, 600);
    auto *table = new DashDataTable(&window);
    table->resize(900, 600);
    std::vector<DashColumn> columns;
    for (int i = 0; i < 8; ++i) {
        DashColumn column;
        column.key = QStringLiteral("c%1").arg(i);
        column.label = column.key;
        column.minWidth = 160;
        column.value = [](int row) { return QString::number(row); };
        columns.push_back(column);
    }
    table->setColumns(std::move(columns));
    table->setRows(5, nullptr);
    window.show();
    QApplication::processEvents();
    auto *bar = table->findChild<QScrollBar *>(QStringLiteral("dashTableSideways"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);

    QScrollBar plain(Qt::Horizontal, bar->parentWidget());
    plain.setGeometry(bar->geometry());
    plain.setRange(bar->minimum(), bar->maximum());
    plain.setPageStep(bar->pageStep());
    plain.show();
    QImage first;
    for (const int value : {0, bar->maximum(), bar->maximum() / 2, 0}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        plain.setValue(value);
        const QImage drawn = bar->grab().toImage();
        EXPECT_EQ(drawn, plain.grab().toImage());
        if (first.isNull()) {
            first = drawn;
        } else if (value != 0) {
            EXPECT_NE(drawn, first);
        }
    }
}
