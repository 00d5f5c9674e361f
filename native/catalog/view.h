// The catalogue's read-only records as the pricing and combo rules see them: a menu item with
// its sizes, recipe lines, bases, optional extras and modifier groups; the catalogue's options;
// a combo with its slots and choices; the selection made for one item. Records are plain values
// read afresh from JSON text for each call. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace velto::catalog {

// Modifier groups and options.

struct GroupOption
{
    std::string id;
    int64_t price = 0;
    std::optional<int64_t> branch_price;
    bool is_default = false;
    bool is_active = false;
    friend bool operator==(const GroupOption &, const GroupOption &) = default;
};

struct GroupView
{
    std::string id;
    int64_t min = 0;
    bool is_required = false;
    std::string effect;
    std::optional<std::string> legacy_type;
    std::optional<std::vector<std::string>> included; // absent: every option of the group
    std::vector<GroupOption> options;
    friend bool operator==(const GroupView &, const GroupView &) = default;
};

struct IngredientRef
{
    std::string id;
    std::string name;
    std::string unit;
    friend bool operator==(const IngredientRef &, const IngredientRef &) = default;
};

struct IngredientLine
{
    std::optional<std::string> id;
    std::string name;
    std::string unit;
    friend bool operator==(const IngredientLine &, const IngredientLine &) = default;
};

struct SizedLine
{
    std::string size_label;
    std::string id;
    std::string name;
    std::string unit;
    friend bool operator==(const SizedLine &, const SizedLine &) = default;
};

struct OptionView
{
    std::string id;
    std::string name;
    std::string kind;
    int64_t price = 0;
    std::optional<std::string> group_id;
    std::optional<std::string> effect;
    std::optional<std::string> swap_category_id;
    std::optional<std::string> swap_category_slug;
    std::optional<IngredientRef> replaces;
    std::vector<IngredientLine> ingredients;
    std::vector<SizedLine> sized;
    friend bool operator==(const OptionView &, const OptionView &) = default;
};

// The menu item.

struct SizeView
{
    std::string label;
    std::optional<int64_t> price;
    bool is_active = false; // a size sent without the key is inactive
    std::optional<int64_t> branch_price;
    friend bool operator==(const SizeView &, const SizeView &) = default;
};

struct RecipeLine
{
    std::string size_label;
    std::optional<std::string> category;
    std::optional<std::string> ingredient_id;
    friend bool operator==(const RecipeLine &, const RecipeLine &) = default;
};

struct OptionalView
{
    std::string id;
    int64_t price = 0;
    std::optional<std::string> size_label;
    friend bool operator==(const OptionalView &, const OptionalView &) = default;
};

struct BaseCandidate
{
    std::string option_id;
    std::string name;
    std::string kind;
    int64_t price = 0;
    std::optional<std::string> group_id;
    std::optional<std::string> swap_category_id;
    friend bool operator==(const BaseCandidate &, const BaseCandidate &) = default;
};

struct BaseCandidates
{
    std::string ingredient_id;
    std::vector<BaseCandidate> candidates;
    friend bool operator==(const BaseCandidates &, const BaseCandidates &) = default;
};

struct ItemView
{
    std::string id;
    std::optional<int64_t> branch_price;
    std::vector<SizeView> sizes;
    std::optional<std::string> default_recipe_size;
    std::vector<RecipeLine> recipe;
    std::vector<BaseCandidates> bases;
    std::vector<OptionalView> optionals;
    std::vector<GroupView> groups;
    friend bool operator==(const ItemView &, const ItemView &) = default;
};

struct CatalogView
{
    ItemView item;
    std::vector<OptionView> options;
    friend bool operator==(const CatalogView &, const CatalogView &) = default;
};

// Combos and selections.

struct Window
{
    std::optional<std::string> branch_id;
    uint8_t weekdays = 127; // bit 0 Sunday ... bit 6 Saturday
    std::optional<std::string> starts_at;
    std::optional<std::string> ends_at;
    std::optional<std::string> valid_from;
    std::optional<std::string> valid_to;
    friend bool operator==(const Window &, const Window &) = default;
};

struct SizeSurcharge
{
    std::string size_label;
    int64_t surcharge = 0;
    friend bool operator==(const SizeSurcharge &, const SizeSurcharge &) = default;
};

struct ChoiceView
{
    std::optional<std::string> id;
    std::optional<std::string> menu_item_id;
    std::optional<std::string> category_id;
    int64_t surcharge = 0;
    std::optional<std::string> included_size_label;
    std::vector<SizeSurcharge> size_surcharges;
    int64_t sort = 0;
    friend bool operator==(const ChoiceView &, const ChoiceView &) = default;
};

struct SlotView
{
    std::string id;
    std::string name;
    int64_t sort = 0;
    int64_t min = 0;
    int64_t max = 0;
    std::optional<std::string> default_item_id;
    std::optional<std::string> default_size_label;
    std::vector<ChoiceView> choices;
    friend bool operator==(const SlotView &, const SlotView &) = default;
};

struct ComboView
{
    std::string id;
    int64_t price = 0;
    bool is_active = true;
    std::vector<SlotView> slots;
    std::vector<Window> windows;
    friend bool operator==(const ComboView &, const ComboView &) = default;
};

struct Pick
{
    std::string id;
    int64_t quantity = 1;
    friend bool operator==(const Pick &, const Pick &) = default;
};

struct Selection
{
    std::optional<std::string> size_label;
    std::vector<Pick> options;
    std::vector<std::string> optionals;
    friend bool operator==(const Selection &, const Selection &) = default;
};

// One pick of a combo quote request.
struct PickIn
{
    std::string slot_id;
    CatalogView view;
    std::optional<std::string> category_id;
    Selection selection;
    int64_t quantity = 1;
    friend bool operator==(const PickIn &, const PickIn &) = default;
};

// Readers: exactly one JSON document with only blanks around it. A failure carries the JSON
// reader's message (naming the key, type or length, with line and column).
[[nodiscard]] base::Result<ItemView> item_view_from_json(std::string_view text);
[[nodiscard]] base::Result<CatalogView> catalog_view_from_json(std::string_view text);
[[nodiscard]] base::Result<ComboView> combo_view_from_json(std::string_view text);
[[nodiscard]] base::Result<Selection> selection_from_json(std::string_view text);
// A JSON array of picks.
[[nodiscard]] base::Result<std::vector<PickIn>> picks_from_json(std::string_view text);
[[nodiscard]] base::Result<GroupView> group_view_from_json(std::string_view text);
[[nodiscard]] base::Result<OptionView> option_view_from_json(std::string_view text);

// The price that applies to the item, or to one named size of it; none without an active
// priced size.
[[nodiscard]] std::optional<int64_t>
catalog_unit_price(const ItemView &item, const std::optional<std::string> &size_label);
// The bridge call: none also when the text does not read.
[[nodiscard]] std::optional<int64_t> unit_price(std::string_view text,
                                                const std::optional<std::string> &size_label);

// The choice of a slot that admits an item: the first naming the item, else the first for the
// item's category that names no item; null when the slot does not admit it.
[[nodiscard]] const ChoiceView *catalog_choice_match(const SlotView &slot,
                                                     std::string_view menu_item_id,
                                                     const std::optional<std::string> &category_id);
// The ids of the slots that admit the item, in slot order; empty when the text does not read.
[[nodiscard]] std::vector<std::string>
combo_slots_for(std::string_view combo_text, std::string_view menu_item_id,
                const std::optional<std::string> &category_id);

} // namespace velto::catalog
