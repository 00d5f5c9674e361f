/*
 * Checks how unit texts are parsed, converted within a family, and bridged between mass and volume
 * by a density when a recipe quantity is turned into its base unit. convert_qty and
 * recipe_base_qty give a number or nothing, while catalog_convert_qty and catalog_to_base_qty also
 * say why they refused. Conversions come out rounded to thousandths, so the tests can compare
 * doubles exactly.
 */
#include "catalog/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velto::catalog {
namespace {

TEST(CatalogUnits, Parse)
{
    struct Row
    {
        const char *text;
        // A family and a factor to its smallest unit: 1 kg is 1000 g, so kg carries 1000.
        std::optional<ParsedUnit> expected;
    };
    // Trimming also covers the no-break and ideographic spaces, but inner spaces and longer
    // spellings are not recognised.
    const Row rows[] = {
        {" KG ", ParsedUnit{"mass", 1000.0}},
        {"Kg", ParsedUnit{"mass", 1000.0}},
        {"kG", ParsedUnit{"mass", 1000.0}},
        {"L", ParsedUnit{"volume", 1000.0}},
        {"\u00A0ml\u3000", ParsedUnit{"volume", 1.0}},
        {"pcs", ParsedUnit{"count", 1.0}},
        {"g", ParsedUnit{"mass", 1.0}},
        {"kgs", std::nullopt},
        {"k g", std::nullopt},
        {"gram", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\uFF2B\uFF27", std::nullopt}, // full-width KG is not lowered
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(catalog_parse_unit(row.text), row.expected);
    }
}

TEST(CatalogUnits, UnitsOf)
{
    using List = std::vector<std::string>;
    // A known unit lists its whole family, smallest first. Unknown text comes back alone and
    // untouched, with its spaces and capitals.
    EXPECT_EQ(catalog_units_of(" Kg "), (List{"g", "kg"}));
    EXPECT_EQ(catalog_units_of("L"), (List{"ml", "l"}));
    EXPECT_EQ(catalog_units_of("pcs"), (List{"pcs"}));
    EXPECT_EQ(catalog_units_of("box"), (List{"box"}));
    EXPECT_EQ(catalog_units_of(" Box "), (List{" Box "}));
    EXPECT_EQ(catalog_units_of(""), (List{""}));
}

TEST(CatalogUnits, Convert)
{
    struct Row
    {
        const char *name;
        double qty;
        const char *from;
        const char *to;
        std::optional<double> expected;
    };
    // Rounding applies even when both units are the same: 0.0005 kg to kg becomes 0.001, with ties
    // going away from zero.
    const Row rows[] = {
        {"kg to g", 1.5, "kg", "g", 1500.0},
        {"g to kg rounds", 1234.5678, "g", "kg", 1.235},
        {"a third", 1.0 / 3.0, "kg", "g", 333.333},
        {"half up", 0.0005, "kg", "kg", 0.001},
        {"half away from zero", -0.0005, "kg", "kg", -0.001},
        {"families differ", 1.0, "g", "ml", std::nullopt},
        {"unknown from", 1.0, "cup", "g", std::nullopt},
        {"unknown to", 1.0, "g", "cup", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(convert_qty(row.qty, row.from, row.to), row.expected);
    }
    const auto differ = catalog_convert_qty(1.0, "g", "ML");
    ASSERT_FALSE(differ);
    // Errors carry the unit text as it was passed in, neither trimmed nor lowered.
    EXPECT_EQ(differ.error(),
              (UnitError{UnitError::Kind::FamiliesDiffer, "g", "ML", "mass", "volume"}));
    const auto unknown = catalog_convert_qty(1.0, "g", " cup ");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), (UnitError{UnitError::Kind::Unrecognised, " cup ", "", "", ""}));
}

TEST(CatalogUnits, UsableAndRecipeBase)
{
    EXPECT_EQ(catalog_usable_qty(2.0, 80.0), 1.6);
    // A yield of zero or less, like an absent one, leaves the quantity unchanged.
    EXPECT_EQ(catalog_usable_qty(2.0, 0.0), 2.0);
    EXPECT_EQ(catalog_usable_qty(2.0, -10.0), 2.0);
    EXPECT_EQ(catalog_usable_qty(2.0, std::nullopt), 2.0);
    EXPECT_EQ(catalog_usable_qty(2.5, 50.0), 1.25);

    struct Row
    {
        const char *name;
        double qty;
        const char *unit;
        const char *base;
        std::optional<double> density;
        std::optional<double> yield;
        std::optional<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Density is grams per millilitre: 250 ml x 1.03 = 257.5 g, and 100 g / 1.03 = 97.087 ml.
    // Yield divides here, where catalog_usable_qty multiplies: 200 g at 80 per cent needs 250 g,
    // or 0.25 kg. Zero or NaN density gives no result, and pieces cannot be bridged to mass even
    // with a density.
    const Row rows[] = {
        {"volume to mass", 250, "ml", "g", 1.03, std::nullopt, 257.5},
        {"volume to mass with yield", 250, "ml", "g", 1.03, 50.0, 515.0},
        {"litres to kilograms", 0.5, "l", "kg", 0.92, std::nullopt, 0.46},
        {"mass to volume", 100, "g", "ml", 1.03, std::nullopt, 97.087},
        {"same family with yield", 200, "g", "kg", std::nullopt, 80.0, 0.25},
        {"yield above 100 lowers", 150, "g", "g", std::nullopt, 150.0, 100.0},
        {"no density", 100, "g", "ml", std::nullopt, std::nullopt, std::nullopt},
        {"zero density", 100, "g", "ml", 0.0, std::nullopt, std::nullopt},
        {"nan density", 100, "g", "ml", nan, std::nullopt, std::nullopt},
        {"count against mass", 1, "pcs", "g", 1.0, std::nullopt, std::nullopt},
        {"unknown base", 1, "g", "cup", 1.0, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(recipe_base_qty(row.qty, row.unit, row.base, row.density, row.yield),
                  row.expected);
    }
    const auto bridge = catalog_to_base_qty(1, "pcs", "g", 1.0);
    ASSERT_FALSE(bridge);
    EXPECT_EQ(bridge.error().kind, UnitError::Kind::NoDensityBridge);
    // The same pair of units without a density reports that one is needed, so the missing density
    // takes precedence over the impossible bridge.
    const auto needed = catalog_to_base_qty(1, "pcs", "g", std::nullopt);
    ASSERT_FALSE(needed);
    EXPECT_EQ(needed.error().kind, UnitError::Kind::DensityNeeded);
}

} // namespace
} // namespace velto::catalog
