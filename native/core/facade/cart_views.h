// The read-only view of a cart's lines: each line with its identity key, its total, its kitchen
// note, its combo picks, a staff drink's split between the staff pool and the bill, and the deal
// cut it shows. Nothing is written. Any thread.
#pragma once

#include "core/error.h"
#include "core/facade/cart.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

struct CartPickView
{
    std::string slot_id;
    std::string slot_name;
    std::string item_id;
    std::string name;
    std::optional<std::string> size_label; // none for "one_size"
    int64_t qty = 0;
    int64_t unit_price_minor = 0;
    int64_t share_minor = 0;
    int64_t surcharge_minor = 0;
    std::vector<StoredAddon> addons;
    std::vector<StoredOptional> optionals;
    std::optional<std::string> notes;
    bool operator==(const CartPickView &) const = default;
};

struct CartStaffDrinkView
{
    std::string id;
    std::string note;
    int64_t covered_minor = 0; // what the staff pool covers
    int64_t charged_minor = 0; // what the bill carries
    bool operator==(const CartStaffDrinkView &) const = default;
};

struct CartItemView
{
    std::string key;
    std::string item_id;
    std::string name;
    std::string kind; // "combo" or "item"
    int64_t qty = 0;
    int64_t unit_price_minor = 0;
    int64_t line_total_minor = 0;
    std::optional<std::string> size_label;
    std::optional<std::string> notes;
    std::optional<std::string> kitchen_note;
    std::vector<StoredAddon> addons;
    std::vector<StoredOptional> optionals;
    std::vector<CartPickView> picks;
    std::optional<CartStaffDrinkView> staff_drink;
    std::optional<std::string> deal_name;
    int64_t deal_cut_minor = 0;
    bool operator==(const CartItemView &) const = default;
};

// The views of these lines, in order, without kitchen notes. The lines are those the cart
// reads (their amounts fit 64 bits).
[[nodiscard]] std::vector<CartItemView> cart_item_views(const std::vector<StoredLine> &lines);
// The scope's lines as views, each with the kitchen note kept under its identity key; a store
// failure of either read is returned.
[[nodiscard]] CoreResult<std::vector<CartItemView>> cart_items(Store &store,
                                                               const CartScope &scope);

// "cart:kitchen_notes": identity key to note; empty when absent or unreadable (a value that is
// not a text makes the whole map unreadable), the later of a repeated key kept.
[[nodiscard]] CoreResult<std::map<std::string, std::string>>
cart_load_kitchen_notes(Store &store, const CartScope &scope);

} // namespace velto::core
