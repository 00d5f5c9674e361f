// Order line deductions: the recipe per category and item, costs with packaging, and the lines
// that pass through unchanged.
#include "mock/seed.h"
#include "mock/selling/deductions.h"
#include "mock/selling/support.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;

json::object lineOf(const char *item, int quantity, const char *size = nullptr)
{
    json::object line;
    line["menu_item_id"] = jsonString(MockSeed::menuItemId(QString::fromLatin1(item)));
    line["quantity"] = quantity;
    if (size)
        line["size_label"] = size;
    return line;
}

QStringList ingredientsOf(const json::object &line)
{
    QStringList out;
    for (const json::value &d : line.at("deductions_snapshot").get_array()) {
        const json::object &o = d.get_object();
        out << textAt(o, "ingredient_name") + QLatin1Char(' ')
                   + QString::number(o.at("quantity").to_number<double>());
    }
    return out;
}

TEST(SellingDeductionsTest, RecipesAndCosts)
{
    struct Row
    {
        const char *name;
        json::object line;
        QStringList deductions;
        std::optional<qint64> lineCost; // nullopt: null
        bool costMissing;
    };
    const Row rows[] = {
        {"regular latte",
         lineOf("latte", 1),
         {"House espresso blend 18", "Full cream milk 160", "12oz paper cup 1", "Hot cup lid 1"},
         2622,
         false},
        {"two lattes double everything",
         lineOf("latte", 2),
         {"House espresso blend 36", "Full cream milk 320", "12oz paper cup 2", "Hot cup lid 2"},
         5244,
         false},
        // Pistachio paste has no cost, so the line has none.
        {"pistachio latte",
         lineOf("pistachio_latte", 1),
         {"House espresso blend 18", "Full cream milk 160", "Pistachio paste 15",
          "12oz paper cup 1", "Hot cup lid 1"},
         std::nullopt,
         true},
        {"large turkish: no cup, no lid",
         lineOf("turkish", 1, "Double"),
         {"Turkish coffee with cardamom 14"},
         1260,
         false},
        {"large espresso",
         lineOf("espresso", 1, "Double"),
         {"House espresso blend 36", "12oz paper cup 1", "Hot cup lid 1"},
         3660,
         false},
        {"unknown size label counts as the first",
         lineOf("latte", 1, "Huge"),
         {"House espresso blend 18", "Full cream milk 160", "12oz paper cup 1", "Hot cup lid 1"},
         2622,
         false},
        {"iced",
         lineOf("iced_latte", 1),
         {"House espresso blend 18", "Full cream milk 150", "Ice 150", "16oz clear cup 1",
          "Paper straw 1"},
         2630,
         false},
        {"bakery", lineOf("croissant", 3), {"Butter croissant (frozen) 3"}, 5400, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const json::object out = withDeductions(row.line);
        EXPECT_EQ(ingredientsOf(out), row.deductions);
        EXPECT_EQ(boolAt(out, "cost_missing"), row.costMissing);
        if (row.lineCost) {
            EXPECT_EQ(intAt(out, "line_cost"), *row.lineCost);
            EXPECT_EQ(intAt(out, "unit_cost"), *row.lineCost / intAt(row.line, "quantity"));
        } else {
            EXPECT_TRUE(out.at("line_cost").is_null());
            EXPECT_TRUE(out.at("unit_cost").is_null());
        }
        // Packaging carries no cost key; recipe lines do.
        for (const json::value &d : out.at("deductions_snapshot").get_array())
            EXPECT_EQ(d.get_object().contains("cost"),
                      textAt(d.get_object(), "source") == QLatin1String("recipe"));
    }
}

TEST(SellingDeductionsTest, LinesThatPassUnchanged)
{
    json::object combo;
    combo["line_kind"] = "combo";
    combo["quantity"] = 1;
    json::object foreign = lineOf("latte", 1);
    foreign["menu_item_id"] = "not-a-seed-item";
    const json::object done = withDeductions(lineOf("latte", 1));
    for (const json::object &line : {combo, foreign, done})
        EXPECT_EQ(json::serialize(withDeductions(line)), json::serialize(line));

    // A category without a recipe: missing cost, no deductions, no unit cost.
    const json::object cake = withDeductions(lineOf("cheesecake", 1));
    EXPECT_TRUE(boolAt(cake, "cost_missing"));
    EXPECT_TRUE(cake.at("line_cost").is_null());
    EXPECT_FALSE(cake.contains("deductions_snapshot"));
    EXPECT_FALSE(cake.contains("unit_cost"));
}

} // namespace
} // namespace velto::mock::selling
