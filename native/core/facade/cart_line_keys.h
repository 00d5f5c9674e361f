// What decides whether two cart lines are one line, and what a held order's cart adds up to.
// Pure: no store, no shared state, any thread.
#pragma once

#include "core/facade/cart.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

// Lines with equal keys merge: the item with its size, add-ons (with their counts, in any
// order), optionals (in any order) and notes; a combo's picks in their stored order. Prices and
// names never enter it.
[[nodiscard]] std::string cart_line_merge_key(const StoredLine &line);
// The merge key, and the staff-drink mark's id when the line carries one: a staff drink never
// merges with a plain line nor with another mark's drink.
[[nodiscard]] std::string cart_line_identity(const StoredLine &line);

struct HeldTotals
{
    int64_t items = 0;
    int64_t total_minor = 0;
    bool operator==(const HeldTotals &) const = default;
};

// The item count and amount of a held order's cart: (0, 0) when it is not an object whose
// "lines" read as stored lines; none when the sums do not fit 64 bits.
[[nodiscard]] std::optional<HeldTotals> cart_held_totals(const boost::json::value &cart);

} // namespace velto::core
