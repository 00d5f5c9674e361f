/*
 * Builds text keys that tell whether two cart lines are the same, and sums a held order's cart.
 * Add-ons and optionals are sorted before joining, so the order in which they were picked does not
 * matter, while combo picks keep their places. cart_line_identity extends the merge key with the
 * staff mark, and cart_held_totals reads a snapshot's lines back through the cart's own parser.
 */
#include "core/facade/cart_line_keys.h"

#include "base/checked.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace {

// Takes the parts by value because it sorts them; callers move theirs in.
std::string joined(std::vector<std::string> parts, char separator)
{
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

// The count is part of the key: b once and a twice give "a:2,b:1".
std::string addons_part(const std::vector<StoredAddon> &addons)
{
    std::vector<std::string> parts;
    parts.reserve(addons.size());
    for (const StoredAddon &addon : addons)
        parts.push_back(addon.addon_item_id + ":" + std::to_string(addon.qty));
    return joined(std::move(parts), ',');
}

std::string optionals_part(const std::vector<StoredOptional> &optionals)
{
    std::vector<std::string> parts;
    parts.reserve(optionals.size());
    for (const StoredOptional &optional : optionals)
        parts.push_back(optional.optional_field_id);
    return joined(std::move(parts), ',');
}

std::string pick_part(const StoredPick &pick)
{
    return pick.slot_id + ":" + pick.item_id + ":" + pick.size_label.value_or("") + ":"
           + std::to_string(pick.qty) + ":" + addons_part(pick.addons) + ":"
           + optionals_part(pick.optionals) + ":" + pick.notes.value_or("");
}

} // namespace

std::string cart_line_merge_key(const StoredLine &line)
{
    // The "combo:" prefix keeps a combo apart from a plain line with the same item id.
    if (line.combo) {
        std::string picks;
        for (std::size_t i = 0; i < line.combo->picks.size(); ++i) {
            if (i > 0)
                picks += ';';
            picks += pick_part(line.combo->picks[i]);
        }
        return "combo:" + line.item_id + "|" + picks + "|" + line.notes.value_or("");
    }
    // A bare item's key is just its id. With size "large" and add-on a twice, item "tea" gives
    // "tea|large|a:2||", the empty places standing for optionals and notes.
    if (!line.size_label && line.addons.empty() && line.optionals.empty() && !line.notes)
        return line.item_id;
    return line.item_id + "|" + line.size_label.value_or("") + "|" + addons_part(line.addons) + "|"
           + optionals_part(line.optionals) + "|" + line.notes.value_or("");
}

std::string cart_line_identity(const StoredLine &line)
{
    std::string key = cart_line_merge_key(line);
    if (line.staff_drink)
        key += "|staff:" + line.staff_drink->id;
    return key;
}

std::optional<HeldTotals> cart_held_totals(const boost::json::value &cart)
{
    const auto *object = cart.if_object();
    const auto *lines_value = object ? object->if_contains("lines") : nullptr;
    if (!lines_value)
        return HeldTotals{};
    // Read as the cart reads its own lines, so a line whose amount does not fit is refused.
    auto lines = parse_stored_lines(boost::json::serialize(*lines_value));
    if (!lines)
        return HeldTotals{};
    HeldTotals totals;
    // Quantities 2 and 3 with amounts 500 and 900 give {5, 1400}. One amount or sum that does not
    // fit drops the whole result, so no partial total is returned.
    for (const StoredLine &line : *lines) {
        const auto items = base::checked_add(totals.items, line.qty);
        const auto amount = stored_line_amount(line);
        const auto total = amount ? base::checked_add(totals.total_minor, *amount) : std::nullopt;
        if (!items || !total)
            return std::nullopt;
        totals = {*items, *total};
    }
    return totals;
}

} // namespace velto::core
