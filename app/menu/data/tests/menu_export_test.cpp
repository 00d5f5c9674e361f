// The menu workbook's sheets: items with their category by name ("—" for one not loaded) and a
// price total, categories, add-ons with a price total; names in the language of the export.
#include "menu/data/menu_export.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

TEST(MenuExportTest, SheetsColumnsAndCells)
{
    const state::Translator t(
        std::make_shared<state::Strings>(state::StringTables{{QStringLiteral("en"), {}}}),
        QStringLiteral("en"));
    api::Category drinks;
    drinks.id = QStringLiteral("c1");
    drinks.name = QStringLiteral("Drinks");
    drinks.nameTranslations = boost::json::object{{"ar", "مشروبات"}};
    drinks.isActive = true;
    api::MenuItemWithCosts tea;
    tea.name = QStringLiteral("Tea");
    tea.categoryId = QStringLiteral("c1");
    tea.basePrice = api::Piastres(1250);
    tea.isActive = true;
    api::MenuItemWithCosts lost = tea;
    lost.name = QStringLiteral("Lost");
    lost.categoryId = QStringLiteral("gone");
    lost.isActive = false;
    api::AddonItem shot;
    shot.name = QStringLiteral("Shot");
    shot.addonType = QStringLiteral("extras");
    shot.defaultPrice = api::Piastres(700);

    const state::ExcelConfig config = menuWorkbook(t, {tea, lost}, {drinks}, {shot});
    EXPECT_EQ(config.filePrefix, QStringLiteral("Velto-Menu"));
    ASSERT_EQ(config.sheets.size(), 3);
    const state::ExcelSheet &items = config.sheets[0];
    EXPECT_TRUE(items.totals());
    ASSERT_EQ(items.columns().size(), 4);
    EXPECT_EQ(items.columns()[2].type, state::ExcelColumnType::Money);
    EXPECT_TRUE(items.columns()[2].sum);
    const QList<state::ExportRow> rows = items.rawRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows[0][1]), QStringLiteral("Drinks"));
    EXPECT_EQ(std::get<QString>(rows[1][1]), QStringLiteral("—"));
    EXPECT_EQ(std::get<std::int64_t>(rows[0][2]), 1250);
    EXPECT_FALSE(config.sheets[1].totals());
    EXPECT_EQ(config.sheets[1].rowCount(), 1);
    EXPECT_TRUE(config.sheets[2].totals());
    EXPECT_EQ(std::get<QString>(config.sheets[2].rawRows()[0][1]), QStringLiteral("extras"));
    EXPECT_EQ(std::get<std::int64_t>(config.sheets[2].rawRows()[0][2]), 700);

    // Nothing at all makes sheets without rows, which the export runner refuses.
    const state::ExcelConfig none = menuWorkbook(t, {}, {}, {});
    for (const state::ExcelSheet &sheet : none.sheets)
        EXPECT_EQ(sheet.rowCount(), 0);
}

} // namespace
} // namespace velto::menu
