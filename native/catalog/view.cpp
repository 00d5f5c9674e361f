/*
 * Reads catalogue records from JSON text, prices an item and finds the combo slots that admit it.
 * The readers hand their text to read_text, each for its own record type. The calls that take text
 * and apply a rule read first, turn a failure into an empty answer, and otherwise pass the record
 * on.
 */
#include "catalog/view.h"

#include "catalog/view_json.h"

namespace velto::catalog {

base::Result<ItemView> item_view_from_json(std::string_view text)
{
    return base::json::read_text<ItemView>(text);
}

base::Result<CatalogView> catalog_view_from_json(std::string_view text)
{
    return base::json::read_text<CatalogView>(text);
}

base::Result<ComboView> combo_view_from_json(std::string_view text)
{
    return base::json::read_text<ComboView>(text);
}

base::Result<Selection> selection_from_json(std::string_view text)
{
    return base::json::read_text<Selection>(text);
}

base::Result<std::vector<PickIn>> picks_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<PickIn>>(text);
}

base::Result<GroupView> group_view_from_json(std::string_view text)
{
    return base::json::read_text<GroupView>(text);
}

base::Result<OptionView> option_view_from_json(std::string_view text)
{
    return base::json::read_text<OptionView>(text);
}

std::optional<int64_t> catalog_unit_price(const ItemView &item,
                                          const std::optional<std::string> &size_label)
{
    std::optional<int64_t> base_price;
    // Finds the smallest own price among active sizes. This also decides whether there is a price
    // at all: without one, the item's branch price is not looked at.
    for (const auto &size : item.sizes) {
        if (size.is_active && size.price && (!base_price || *size.price < *base_price)) {
            base_price = size.price;
        }
    }
    if (!base_price) {
        return std::nullopt;
    }
    if (item.branch_price) {
        base_price = item.branch_price;
    }
    if (!size_label) {
        return base_price;
    }
    // A size's branch price applies even when the size is inactive. Only the first size with the
    // label is asked, so a later duplicate's branch price is not seen.
    for (const auto &size : item.sizes) {
        if (size.label == *size_label) {
            if (size.branch_price) {
                return size.branch_price;
            }
            break;
        }
    }
    // Searches again from the start because this pass skips inactive sizes and may settle on a
    // later duplicate of the label.
    for (const auto &size : item.sizes) {
        if (size.label == *size_label && size.is_active) {
            if (size.price) {
                return size.price;
            }
            break;
        }
    }
    return base_price;
}

std::optional<int64_t> unit_price(std::string_view text,
                                  const std::optional<std::string> &size_label)
{
    const auto item = item_view_from_json(text);
    if (!item) {
        return std::nullopt;
    }
    return catalog_unit_price(*item, size_label);
}

// The pointer refers into slot.choices, so it is good only while the slot lives and its choices
// are unchanged.
const ChoiceView *catalog_choice_match(const SlotView &slot, std::string_view menu_item_id,
                                       const std::optional<std::string> &category_id)
{
    for (const auto &choice : slot.choices) {
        if (choice.menu_item_id && *choice.menu_item_id == menu_item_id) {
            return &choice;
        }
    }
    // A separate pass, so that a choice naming the item wins even when a category choice stands
    // before it.
    if (category_id) {
        for (const auto &choice : slot.choices) {
            if (!choice.menu_item_id && choice.category_id && *choice.category_id == *category_id) {
                return &choice;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> combo_slots_for(std::string_view combo_text, std::string_view menu_item_id,
                                         const std::optional<std::string> &category_id)
{
    std::vector<std::string> slot_ids;
    const auto combo = combo_view_from_json(combo_text);
    if (!combo) {
        return slot_ids;
    }
    for (const auto &slot : combo->slots) {
        if (catalog_choice_match(slot, menu_item_id, category_id) != nullptr) {
            slot_ids.push_back(slot.id);
        }
    }
    return slot_ids;
}

} // namespace velto::catalog
