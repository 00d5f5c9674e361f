// Item line pricing: one menu item in one size with its option picks (swaps of a base
// ingredient resolved and priced against the base they replace) and its optional extras, in
// integer minor units, with notes of what was dropped. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/fwd.hpp>
#include <tl/expected.hpp>

#include "catalog/view.h"

namespace velto::base::json {
class Writer;
}

namespace velto::catalog {

struct SwapTarget
{
    std::string slug;
    std::optional<std::string> category_id;
    std::string family;
    friend bool operator==(const SwapTarget &, const SwapTarget &) = default;
};

struct OverOption
{
    std::string id;
    std::string name;
    int64_t price = 0;
    friend bool operator==(const OverOption &, const OverOption &) = default;
};

struct PricedOption
{
    std::string id;
    int64_t quantity = 1;
    int64_t unit_price = 0;
    bool is_swap = false;
    bool is_base = false;
    bool has_ingredients = false;
    std::optional<SwapTarget> target;
    std::optional<std::string> base_ingredient;
    std::optional<IngredientLine> replacement;
    std::optional<OverOption> over;
    friend bool operator==(const PricedOption &, const PricedOption &) = default;
};

struct PricedOptional
{
    std::string id;
    int64_t price = 0;
    friend bool operator==(const PricedOptional &, const PricedOptional &) = default;
};

struct LineNote
{
    enum class Kind { CollapsedFamily, OptionalNotFound, OptionalSizeMismatch };
    Kind kind = Kind::CollapsedFamily;
    std::string id;
    std::string size_label;
    friend bool operator==(const LineNote &, const LineNote &) = default;
};

struct PricedLine
{
    std::vector<PricedOption> options;
    std::vector<PricedOptional> optionals;
    int64_t option_total = 0;
    int64_t optional_total = 0;
    std::vector<LineNote> notes;
    friend bool operator==(const PricedLine &, const PricedLine &) = default;
};

struct LineError
{
    // AmountOverflow: a total left the signed 64-bit range (never with real menus).
    enum class Kind { NoPricedSize, UnknownOption, AmountOverflow };
    Kind kind = Kind::NoPricedSize;
    std::string id; // the unknown option's id
    friend bool operator==(const LineError &, const LineError &) = default;
};

[[nodiscard]] tl::expected<PricedLine, LineError> catalog_price_line(const CatalogView &view,
                                                                     const Selection &selection);
[[nodiscard]] std::vector<IngredientLine>
catalog_option_lines(const OptionView &option, const std::optional<std::string> &size_label);
[[nodiscard]] std::optional<SwapTarget>
catalog_swap_target(std::string_view kind, const std::optional<std::string> &effect,
                    const std::optional<std::string> &swap_category_id,
                    const std::optional<std::string> &swap_category_slug);
[[nodiscard]] std::string catalog_family_of_slug(std::string_view slug, std::string_view fallback);
[[nodiscard]] std::vector<bool>
catalog_collapse_mask(const std::vector<std::optional<std::string>> &keys);
// The first non-empty text of translations[locale], [language], ["en"], else the default.
[[nodiscard]] std::string catalog_pick_translation(const boost::json::value &translations,
                                                   std::string_view default_text,
                                                   std::string_view locale);

// JSON forms, keys in the documented order, absent values as null.
void write_priced_line(base::json::Writer &writer, const PricedLine &line);
void write_line_error(base::json::Writer &writer, const LineError &error);

// The bridge's line-pricing call: {"Ok": PricedLine}, {"Err": LineError}, or
// {"Err": {"detail": message, "error": "bad_input"}} for text that does not read.
[[nodiscard]] std::string price_line(std::string_view catalog_text,
                                     std::string_view selection_text);

} // namespace velto::catalog
