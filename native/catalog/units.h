// Units of ingredients and recipes: five units in three families, conversions between them
// (across volume and mass by density) and stock quantities after yield. Quantities are rounded
// to thousandths with halves away from zero. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace velto::catalog {

struct ParsedUnit
{
    std::string family;  // "mass", "volume" or "count"
    double factor = 1.0; // to the family's base unit (g, ml, pcs)
    friend bool operator==(const ParsedUnit &, const ParsedUnit &) = default;
};

struct UnitError
{
    enum class Kind { Unrecognised, FamiliesDiffer, DensityNeeded, NoDensityBridge };
    Kind kind = Kind::Unrecognised;
    std::string unit;       // the unit that did not parse, or the from/recipe unit
    std::string other_unit; // the to/base unit
    std::string family;
    std::string other_family;
    friend bool operator==(const UnitError &, const UnitError &) = default;
};

// Multiply by 1000, round half away from zero, divide by 1000.
[[nodiscard]] double round3(double value);

// Trimmed of Unicode white space, ASCII letters lowered, then one of g, kg, ml, l, pcs.
[[nodiscard]] std::optional<ParsedUnit> catalog_parse_unit(std::string_view unit);
// The units of the unit's family; the text itself, as passed, when it does not parse.
[[nodiscard]] std::vector<std::string> catalog_units_of(std::string_view unit);
[[nodiscard]] tl::expected<double, UnitError>
catalog_convert_qty(double qty, std::string_view from_unit, std::string_view to_unit);
[[nodiscard]] tl::expected<double, UnitError> catalog_to_base_qty(double qty, std::string_view unit,
                                                                  std::string_view base_unit,
                                                                  std::optional<double> density);
[[nodiscard]] double catalog_usable_qty(double qty, std::optional<double> yield_pct);
[[nodiscard]] tl::expected<double, UnitError>
catalog_recipe_base_qty(double qty, std::string_view unit, std::string_view base_unit,
                        std::optional<double> density, std::optional<double> yield_pct);

// The bridge's calls that answer absent on any unit error.
[[nodiscard]] std::optional<double> recipe_base_qty(double qty, std::string_view unit,
                                                    std::string_view base_unit,
                                                    std::optional<double> density,
                                                    std::optional<double> yield_pct);
[[nodiscard]] std::optional<double> convert_qty(double qty, std::string_view from_unit,
                                                std::string_view to_unit);

} // namespace velto::catalog
