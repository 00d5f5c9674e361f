#include "orders/data/lines.h"
#include "orders/data/workbook.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

TEST(OrderLines, DeductionsReadOnlyObjectsOfAnArray)
{
    api::OrderItemFull item;
    item.deductionsSnapshot = boost::json::parse(R"({"a":1})");
    EXPECT_TRUE(deductionsOf(item).empty());
    item.deductionsSnapshot = boost::json::parse(
        R"([{"ingredient_name":null,"quantity":"3","cost":"x"}, 5, {"ingredient_name":"Milk","quantity":0.25,"unit":"l","org_ingredient_id":7,"cost":12}])");
    const auto deductions = deductionsOf(item);
    ASSERT_EQ(deductions.size(), 2u);
    EXPECT_EQ(deductions[0].ingredientName, QStringLiteral("null"));
    EXPECT_EQ(deductions[0].quantity, 0);
    EXPECT_TRUE(deductions[0].unit.isEmpty());
    EXPECT_FALSE(deductions[0].cost);
    EXPECT_EQ(deductions[1].orgIngredientId, std::optional<QString>(QStringLiteral("7")));
    EXPECT_EQ(deductions[1].cost, std::optional<double>(12));
}

TEST(OrderLines, ReferencesNamesAndBasisPoints)
{
    EXPECT_EQ(orderDisplayRef(QStringLiteral("A12"), 57, std::nullopt), QStringLiteral("#A12"));
    EXPECT_EQ(orderDisplayRef(std::nullopt, 57, std::nullopt), QStringLiteral("#57"));
    EXPECT_EQ(orderDisplayRef(QStringLiteral("A12"), 57, QString()), QString());
    EXPECT_EQ(orderPlainRef(57, std::nullopt), QStringLiteral("#57"));
    api::JsonObject names{{"ar", ""}};
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("ar-EG")), QString());
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("en")),
              QStringLiteral("Latte"));
    const struct
    {
        qint64 bps;
        const char *text;
    } cases[] = {{1000, "10%"}, {1250, "12.5%"}, {1205, "12.05%"}, {1234, "12.34%"},
                 {10, "0.1%"},  {5, "0.05%"},    {0, "0%"},        {-250, "-2.5%"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.bps);
        EXPECT_EQ(bpsLabel(row.bps), std::optional<QString>(QString::fromLatin1(row.text)));
    }
    EXPECT_FALSE(bpsLabel(std::nullopt));
}

TEST(OrdersExportSheets, FileNamesFromPresetBranchAndPeriod)
{
    EXPECT_EQ(exportFilename(
                  branchSlug(QStringLiteral("Main St. 2")), QStringLiteral("2026-05-01T00:00:00Z"),
                  QStringLiteral("accountant_daily"), QStringLiteral("2026-05-07T23:59:59Z")),
              QStringLiteral("accountant-daily-main-st-2-2026-05-01_to_2026-05-07"));
    EXPECT_EQ(branchSlug(QString()), QStringLiteral("branch"));
    EXPECT_EQ(branchSlug(QStringLiteral("فرع")), QString());
    OrdersExportFilters filters;
    filters.status = QStringLiteral("voided");
    const auto merged = mergedFilters(filters, exportPresets()[1]);
    EXPECT_EQ(merged.status, filters.status);
    EXPECT_EQ(merged.paymentMethod,
              std::optional<QString>(QStringLiteral("talabat_online,talabat_cash")));
}

} // namespace
} // namespace velto::orders
