/*
 * Pins down how order lines are read and how references, names, percentages and export file names
 * are written. The deduction cases run twice, through linesWithSnapshot, which yields the same
 * line from two readers, so both must treat odd snapshots alike.
 */
#include "orders/data/lines.h"
#include "orders/data/workbook.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

// A line read from an answer with the given snapshot, from the tokens and from the tree.
std::vector<api::OrderItemFull> linesWithSnapshot(std::string_view snapshot)
{
    // An empty snapshot leaves the field out altogether, which is a different case from the text
    // null, where the field is there with a null value.
    const std::string body
        = R"({"cost_missing":false,"id":"l","item_name":"Latte","line_total":1,)"
          R"("name_translations":{},"order_id":"o","quantity":1,"unit_price":1)"
          + (snapshot.empty() ? std::string()
                              : R"(,"deductions_snapshot":)" + std::string(snapshot))
          + "}";
    const api::ApiResponse response{200, {}, QByteArray::fromStdString(body)};
    return {api::AnswerDecoder<api::OrderItemFull>::decode(response, "get_order"),
            api::OrderItemFull::fromJson(boost::json::parse(body).as_object())};
}

TEST(OrderLines, DeductionsReadOnlyObjectsOfAnArray)
{
    // Field missing, null, an object, a string and a number: none is an array, so none may give a
    // deduction or fail.
    for (const std::string_view notAList : {"", "null", R"({"a":1})", R"("Milk")", "7"}) {
        SCOPED_TRACE(notAList);
        for (const api::OrderItemFull &line : linesWithSnapshot(notAList))
            EXPECT_TRUE(deductionsOf(line).empty());
    }
    // Five elements, of which the 5 and the nested array are skipped because they are not objects;
    // three deductions remain, in their order.
    for (
        const api::OrderItemFull &line : linesWithSnapshot(
            R"([{"ingredient_name":null,"quantity":"3","cost":"x"}, 5, [{"unit":"g"}],)"
            R"({"ingredient_name":"Milk","quantity":0.25,"unit":"l","org_ingredient_id":7,"cost":12,)"
            R"("source":"recipe","category":{"k":[1]},"extra":{"deep":[[]]}},)"
            R"({"unit":"g","unit":"kg","quantity":2,"quantity":18446744073709551615}])")) {
        const auto deductions = deductionsOf(line);
        // An assertion that stops the test, since the lines below index up to 2.
        ASSERT_EQ(deductions.size(), 3u);
        // A null name reads as the text "null", whereas a missing one reads as empty. A quantity
        // given as the string "3" counts as 0, and a cost that is not a number as none.
        EXPECT_EQ(deductions[0].ingredientName, QStringLiteral("null"));
        EXPECT_EQ(deductions[0].quantity, 0);
        EXPECT_TRUE(deductions[0].unit.isEmpty());
        EXPECT_FALSE(deductions[0].source);
        EXPECT_FALSE(deductions[0].cost);
        EXPECT_EQ(deductions[1].ingredientName, QStringLiteral("Milk"));
        EXPECT_EQ(deductions[1].quantity, 0.25);
        EXPECT_EQ(deductions[1].unit, QStringLiteral("l"));
        // Values that are not strings are kept as their JSON text: the number 7 becomes "7", and
        // the category object its compact form.
        EXPECT_EQ(deductions[1].orgIngredientId, std::optional<QString>(QStringLiteral("7")));
        EXPECT_EQ(deductions[1].cost, std::optional<double>(12));
        EXPECT_EQ(deductions[1].source, std::optional<QString>(QStringLiteral("recipe")));
        EXPECT_EQ(deductions[1].category, std::optional<QString>(QStringLiteral(R"({"k":[1]})")));
        // A repeated key keeps its last value.
        EXPECT_EQ(deductions[2].unit, QStringLiteral("kg"));
        // This is 2^64 - 1, too big for a signed 64-bit integer. Both sides round to the same
        // double, so exact equality holds.
        EXPECT_EQ(deductions[2].quantity, 18446744073709551615.0);
        EXPECT_TRUE(deductions[2].ingredientName.isEmpty());
    }
}

TEST(OrderLines, ReferencesNamesAndBasisPoints)
{
    // The order's own reference wins over the number 57, and the third argument wins over both as
    // soon as it is present, even when empty.
    EXPECT_EQ(orderDisplayRef(QStringLiteral("A12"), 57, std::nullopt), QStringLiteral("#A12"));
    EXPECT_EQ(orderDisplayRef(std::nullopt, 57, std::nullopt), QStringLiteral("#57"));
    EXPECT_EQ(orderDisplayRef(QStringLiteral("A12"), 57, QString()), QString());
    EXPECT_EQ(orderPlainRef(57, std::nullopt), QStringLiteral("#57"));
    api::JsonObject names{{"ar", ""}};
    // The region is ignored, so ar-EG finds the ar entry. An entry that exists but is empty is
    // used as it is; only a missing one falls back to the given name.
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("ar-EG")), QString());
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("en")),
              QStringLiteral("Latte"));
    // A hundred basis points make one percent. Trailing zeros go (1250 gives 12.5%) but inner ones
    // stay (1205 gives 12.05%), and the sign is kept.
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
    // No character here is a Latin letter or digit, so the slug ends up empty; the word "branch"
    // stands in only for an empty name.
    EXPECT_EQ(branchSlug(QStringLiteral("فرع")), QString());
    OrdersExportFilters filters;
    filters.status = QStringLiteral("voided");
    // Index 1 is the second preset, which sets payment methods but no status, so the chosen status
    // survives. Reordering the presets breaks this check.
    const auto merged = mergedFilters(filters, exportPresets()[1]);
    EXPECT_EQ(merged.status, filters.status);
    EXPECT_EQ(merged.paymentMethod,
              std::optional<QString>(QStringLiteral("talabat_online,talabat_cash")));
}

} // namespace
} // namespace velto::orders
