// Combo validation and the combo quote: picks are checked against a combo's slots, then the
// combo price is shared over the parts in proportion to their included prices, with
// surcharges and extras per part. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "catalog/pricing.h"
#include "catalog/view.h"

namespace velto::catalog {

struct ComboPart
{
    uint64_t pick_index = 0;
    std::string slot_id;
    std::string menu_item_id;
    std::string size_label;
    std::string included_size_label;
    int64_t pick_quantity = 0;
    int64_t quantity = 0;
    int64_t unit_price = 0;
    int64_t share_unit = 0;
    int64_t surcharge_unit = 0;
    int64_t combo_share = 0;
    int64_t combo_surcharge = 0;
    int64_t line_total = 0;
    PricedLine options;
    int64_t extras_unit = 0;
    int64_t addons_total = 0;
    friend bool operator==(const ComboPart &, const ComboPart &) = default;
};

struct ComboQuote
{
    int64_t price = 0;
    int64_t quantity = 1;
    int64_t unit_total = 0;
    int64_t list_unit = 0;
    int64_t saving_unit = 0;
    std::vector<ComboPart> parts;
    friend bool operator==(const ComboQuote &, const ComboQuote &) = default;
};

struct ComboRefusal
{
    enum class Kind { UnknownSlot, TooFew, TooMany, NotAllowed, BadQuantity, Price };
    Kind kind = Kind::UnknownSlot;
    std::string slot_id;
    std::string menu_item_id;
    int64_t limit = 0; // min for TooFew, max for TooMany
    int64_t got = 0;
    LineError error; // for Price
    friend bool operator==(const ComboRefusal &, const ComboRefusal &) = default;
};

// Runs the checks, then prices the parts.
[[nodiscard]] tl::expected<ComboQuote, ComboRefusal>
catalog_combo_quote(const ComboView &combo, const std::vector<PickIn> &picks,
                    int64_t combo_quantity);
// The checks alone: the first refusal, or none.
[[nodiscard]] std::optional<ComboRefusal> catalog_combo_check(const ComboView &combo,
                                                              const std::vector<PickIn> &picks);
// The size the combo price includes for a pick under a choice.
[[nodiscard]] tl::expected<std::string, LineError> catalog_included_size(const PickIn &pick,
                                                                         const ChoiceView &choice);
// The total split over the weights, cumulatively and with halves up, so the shares add up to
// the total (0 for a total below 0). None when the weights add up beyond 2^64 - 1.
[[nodiscard]] std::optional<std::vector<int64_t>>
catalog_price_shares(int64_t total, const std::vector<int64_t> &weights);

// The bridge call: {"Ok": quote}, {"Err": refusal} or {"Err": {"detail", "error": "bad_input"}}.
[[nodiscard]] std::string combo_quote(std::string_view combo_json, std::string_view picks_json,
                                      int64_t combo_quantity);

} // namespace velto::catalog
