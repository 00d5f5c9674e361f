// One mixed-direction name (an Arabic branch name with a Latin code) read one way in the tables
// and another in the page title of the English interface. The table isolates it the one way
// (dashIsolateAgainst): drawn as written or as already isolated, it paints the same.
#include "kit/foundation/l10n.h"
#include "kit/table.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

const QString kMixed = QString::fromUtf8("فرع الزمالك Z-01");

QImage tableShowing(const QString &name)
{
    QWidget window;
    window.setLayoutDirection(Qt::LeftToRight);
    window.resize(400, 200);
    auto *table = new DashDataTable(&window);
    table->resize(400, 200);
    DashColumn column;
    column.key = QStringLiteral("name");
    column.label = QStringLiteral("Branch");
    column.value = [name](int) { return name; };
    table->setColumns({column});
    table->setRows(1, [name](int) { return name; });
    window.show();
    QApplication::processEvents();
    return table->grab().toImage();
}

TEST(MixedNames, TheTablesIsolateANameOfTheOtherDirection)
{
    const QString isolated = dashIsolateAgainst(kMixed, Qt::LeftToRight);
    ASSERT_NE(isolated, kMixed);
    EXPECT_EQ(tableShowing(kMixed), tableShowing(isolated));
    // A name of the line's own direction is drawn as written.
    EXPECT_EQ(dashIsolateAgainst(QStringLiteral("Zamalek 2"), Qt::LeftToRight),
              QStringLiteral("Zamalek 2"));
}

} // namespace
