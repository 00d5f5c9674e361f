/*
 * Parses unit names into a family and a factor to that family's base unit, and builds the
 * conversions on that pair. Both units are parsed first, then the quantity is multiplied by one
 * factor and divided by the other, with a density joining volume and mass. Recipe quantities go
 * through catalog_to_base_qty and are then divided by the yield. The calls that return an optional
 * wrap the others and drop the error.
 */
#include "catalog/units.h"

#include "base/text_utf8.h"

#include <cmath>

namespace velto::catalog {
namespace {

// Turns a percentage into a factor: 80 gives 0.8. An absent, zero, negative or NaN yield gives
// 1.0, so the result can be a divisor without ever being zero. Values above 100 pass through.
double yield_share(std::optional<double> yield_pct)
{
    if (yield_pct) {
        const double share = *yield_pct / 100.0;
        if (share > 0.0) {
            return share;
        }
    }
    return 1.0;
}

UnitError unrecognised_unit(std::string_view unit)
{
    // Keeps the text as passed, untrimmed and in its own case, and leaves the other unit and both
    // families empty.
    return UnitError{UnitError::Kind::Unrecognised, std::string(unit), {}, {}, {}};
}

} // namespace

double round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

std::optional<ParsedUnit> catalog_parse_unit(std::string_view unit)
{
    const std::string_view trimmed = base::trim_white_space(unit);
    std::string lowered(trimmed);
    // Changes only A to Z, whatever the locale, so the bytes of other UTF-8 characters stay as
    // they are.
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lowered == "g") {
        return ParsedUnit{"mass", 1.0};
    }
    if (lowered == "kg") {
        return ParsedUnit{"mass", 1000.0};
    }
    if (lowered == "ml") {
        return ParsedUnit{"volume", 1.0};
    }
    if (lowered == "l") {
        return ParsedUnit{"volume", 1000.0};
    }
    if (lowered == "pcs") {
        return ParsedUnit{"count", 1.0};
    }
    return std::nullopt;
}

std::vector<std::string> catalog_units_of(std::string_view unit)
{
    const auto parsed = catalog_parse_unit(unit);
    if (!parsed) {
        return {std::string(unit)};
    }
    if (parsed->family == "mass") {
        return {"g", "kg"};
    }
    if (parsed->family == "volume") {
        return {"ml", "l"};
    }
    return {"pcs"};
}

tl::expected<double, UnitError> catalog_convert_qty(double qty, std::string_view from_unit,
                                                    std::string_view to_unit)
{
    const auto from = catalog_parse_unit(from_unit);
    if (!from) {
        return tl::unexpected(unrecognised_unit(from_unit));
    }
    const auto to = catalog_parse_unit(to_unit);
    if (!to) {
        return tl::unexpected(unrecognised_unit(to_unit));
    }
    if (from->family != to->family) {
        return tl::unexpected(UnitError{UnitError::Kind::FamiliesDiffer, std::string(from_unit),
                                        std::string(to_unit), from->family, to->family});
    }
    // Rounds in the target unit: 1500 g gives 1.5 kg, while 0.4 g gives 0 kg.
    return round3((qty * from->factor) / to->factor);
}

tl::expected<double, UnitError> catalog_to_base_qty(double qty, std::string_view unit,
                                                    std::string_view base_unit,
                                                    std::optional<double> density)
{
    const auto from = catalog_parse_unit(unit);
    if (!from) {
        return tl::unexpected(unrecognised_unit(unit));
    }
    const auto base = catalog_parse_unit(base_unit);
    if (!base) {
        return tl::unexpected(unrecognised_unit(base_unit));
    }
    if (from->family == base->family) {
        return round3((qty * from->factor) / base->factor);
    }
    // "Greater than 0" is false for NaN, which therefore needs a density too.
    if (density && *density > 0.0) {
        // Density acts as grams per millilitre, since the factors bring quantities to g and ml: 2
        // l at 0.9 gives 0.9 * 2000 = 1800 g, and 1800 g gives 2000 ml back.
        if (from->family == "volume" && base->family == "mass") {
            return round3((*density * (qty * from->factor)) / base->factor);
        }
        if (from->family == "mass" && base->family == "volume") {
            return round3(((qty * from->factor) / *density) / base->factor);
        }
        // Reached when one side is pcs, as a density cannot turn a count into mass or volume.
        // Without a density above 0 the same pair reports DensityNeeded instead.
        return tl::unexpected(UnitError{UnitError::Kind::NoDensityBridge, std::string(unit),
                                        std::string(base_unit), from->family, base->family});
    }
    return tl::unexpected(UnitError{UnitError::Kind::DensityNeeded, std::string(unit),
                                    std::string(base_unit), from->family, base->family});
}

double catalog_usable_qty(double qty, std::optional<double> yield_pct)
{
    return round3(qty * yield_share(yield_pct));
}

tl::expected<double, UnitError> catalog_recipe_base_qty(double qty, std::string_view unit,
                                                        std::string_view base_unit,
                                                        std::optional<double> density,
                                                        std::optional<double> yield_pct)
{
    const auto base = catalog_to_base_qty(qty, unit, base_unit, density);
    if (!base) {
        return base;
    }
    // The quantity was already rounded once before this division, and it shows: 1.4 g into kg at a
    // yield of 50 is 0.001, then 0.002, where one rounding at the end would give 0.003.
    return round3(*base / yield_share(yield_pct));
}

std::optional<double> recipe_base_qty(double qty, std::string_view unit, std::string_view base_unit,
                                      std::optional<double> density,
                                      std::optional<double> yield_pct)
{
    const auto result = catalog_recipe_base_qty(qty, unit, base_unit, density, yield_pct);
    return result ? std::optional<double>(*result) : std::nullopt;
}

std::optional<double> convert_qty(double qty, std::string_view from_unit, std::string_view to_unit)
{
    const auto result = catalog_convert_qty(qty, from_unit, to_unit);
    return result ? std::optional<double>(*result) : std::nullopt;
}

} // namespace velto::catalog
