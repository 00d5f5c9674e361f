// Order line deductions: the recipe of the line's size, costs without packaging, and the lines
// that pass through unchanged.
#include "mock/seed.h"
#include "mock/selling/deductions.h"
#include "mock/selling/support.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;

// Builds the least line these tests need. Without a size the size_label key is left out
// altogether, which is a different input from a label the recipe does not know, such as the "Huge"
// row below.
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
    // The expected costs agree on one unit price per ingredient, which helps when a row is
    // changed. The double espresso gives 3420 / 36 = 95 for the blend; a latte's 18 then cost
    // 1710, and the remaining 756 over 180 of milk is 4.2. Ice comes to 0.2, so the iced latte is
    // 840 + 30 + 1710 = 2580. Cups, lids and straws add nothing.
    const Row rows[] = {
        {"regular latte: own milk, the espresso base, the regular hot cup",
         lineOf("latte", 1),
         {"Full cream milk 180", "House espresso blend 18", "12oz paper cup 1", "Hot cup lid 1"},
         2466,
         false},
        {"two lattes double everything",
         lineOf("latte", 2),
         {"Full cream milk 360", "House espresso blend 36", "12oz paper cup 2", "Hot cup lid 2"},
         4932,
         false},
        // Pistachio paste has no cost, so the line has none.
        {"pistachio latte",
         lineOf("pistachio_latte", 1),
         {"Full cream milk 170", "Pistachio paste 15", "House espresso blend 18",
          "12oz paper cup 1", "Hot cup lid 1"},
         std::nullopt,
         true},
        {"double turkish: its own recipe and the hot cup of any size",
         lineOf("turkish", 1, "Double"),
         {"Turkish coffee with cardamom 16", "Sugar 10", "8oz paper cup 1", "Hot cup lid 1"},
         1470,
         false},
        {"double espresso: the base's line for the size",
         lineOf("espresso", 1, "Double"),
         {"House espresso blend 36", "8oz paper cup 1", "Hot cup lid 1"},
         3420,
         false},
        {"unknown size label counts as the first",
         lineOf("latte", 1, "Huge"),
         {"Full cream milk 180", "House espresso blend 18", "12oz paper cup 1", "Hot cup lid 1"},
         2466,
         false},
        {"iced latte",
         lineOf("iced_latte", 1),
         {"Full cream milk 200", "Ice 150", "House espresso blend 18", "16oz clear cup 1",
          "Dome lid 1", "Paper straw 1"},
         2580,
         false},
        {"cold brew: single origin over ice, no espresso, no milk",
         lineOf("cold_brew", 1),
         {"Ethiopia Yirgacheffe 30", "Ice 150", "16oz clear cup 1", "Dome lid 1", "Paper straw 1"},
         5430,
         false},
        {"large iced americano: espresso over ice",
         lineOf("iced_americano", 1, "Large"),
         {"Ice 200", "House espresso blend 27", "16oz clear cup 1", "Dome lid 1", "Paper straw 1"},
         2605,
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
            // The quantity comes from the input line, so the unit cost is checked against what was
            // asked for: three croissants at 5400 give 1800 each. The division leaves no remainder
            // in any row that has a cost.
            EXPECT_EQ(intAt(out, "unit_cost"), *row.lineCost / intAt(row.line, "quantity"));
        } else {
            // An unknown cost is written as an explicit null under both keys. Since at() throws on
            // an absent key, dropping either one would fail here too.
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
    // The combo has no menu_item_id at all, while the line after it has one that no seeded item
    // owns; neither gives a recipe to look up.
    json::object combo;
    combo["line_kind"] = "combo";
    combo["quantity"] = 1;
    json::object foreign = lineOf("latte", 1);
    foreign["menu_item_id"] = "not-a-seed-item";
    // This line already carries its snapshot and costs. Running it through again must leave them
    // as they are, so that a line handled twice is not deducted or priced twice.
    const json::object done = withDeductions(lineOf("latte", 1));
    // Comparing the serialized text is stricter than comparing values: a key added, rewritten or
    // moved to another place shows up as well.
    for (const json::object &line : {combo, foreign, done})
        EXPECT_EQ(json::serialize(withDeductions(line)), json::serialize(line));

    // A category without a recipe: missing cost, no deductions, no unit cost.
    const json::object cake = withDeductions(lineOf("cheesecake", 1));
    EXPECT_TRUE(boolAt(cake, "cost_missing"));
    // Here line_cost must be present and null, while the next two keys must be absent. That
    // differs from the pistachio latte, which has a recipe and so keeps its snapshot and a null
    // unit_cost.
    EXPECT_TRUE(cake.at("line_cost").is_null());
    EXPECT_FALSE(cake.contains("deductions_snapshot"));
    EXPECT_FALSE(cake.contains("unit_cost"));
}

} // namespace
} // namespace velto::mock::selling
