/*
 * Builds the cart's display rows from its stored lines. cart_items loads the lines, has
 * cart_item_views work out amounts, staff-drink cover and deal cuts, then attaches kitchen notes
 * by matching each row's key. That key is cart_line_identity, so the notes have to be stored under
 * the same text. A failure to load lines or notes fails the whole call, while unreadable notes
 * merely leave the rows without any.
 */
#include "core/facade/cart_views.h"

#include "core/facade/cart_line_keys.h"
#include "core/store/stored_json.h"

#include "base/checked.h"
#include "base/text_utf8.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>

namespace velto::core {

namespace json = boost::json;

namespace {

// Ignores surrounding white space and ASCII case, so " One_Size " matches. The sizes are compared
// first because std::equal takes no end for the second range and would otherwise read past it.
bool is_one_size(std::string_view label)
{
    const std::string_view trimmed = base::trim_white_space(label);
    constexpr std::string_view one = "one_size";
    return trimmed.size() == one.size()
           && std::equal(trimmed.begin(), trimmed.end(), one.begin(), [](char a, char b) {
                  // The cast is needed because std::tolower is undefined for negative char values,
                  // which UTF-8 bytes can be.
                  return std::tolower(static_cast<unsigned char>(a)) == b;
              });
}

CartPickView pick_view(const StoredPick &pick)
{
    // Filled by position, so this list has to follow the field order of CartPickView; swapping two
    // fields of the same type would still compile.
    CartPickView view{pick.slot_id,         pick.slot_name, pick.item_id,          pick.name,
                      pick.size_label,      pick.qty,       pick.unit_price_minor, pick.share_minor,
                      pick.surcharge_minor, pick.addons,    pick.optionals,        pick.notes};
    if (view.size_label && is_one_size(*view.size_label))
        view.size_label.reset();
    return view;
}

// The pool covers the mark's allowance per unit, never more than the line's total.
CartStaffDrinkView staff_view(const StoredStaffMark &mark, int64_t qty, int64_t total)
{
    // With 300 free per unit and quantity 2 the allowance is 600: a total of 800 gives 600 covered
    // and 200 left, a total of 500 gives 500 and 0. A negative total has a ceiling of 0, so
    // nothing is covered.
    const int64_t ceiling = std::max<int64_t>(total, 0);
    const auto allowance = base::checked_mul(std::max<int64_t>(mark.free_per_unit_minor, 0),
                                             std::max<int64_t>(qty, 0));
    // An allowance too large for 64 bits exceeds any total, so the whole line is covered.
    const int64_t covered = allowance ? std::clamp<int64_t>(*allowance, 0, ceiling) : ceiling;
    return {mark.id, mark.note, covered, total - covered};
}

} // namespace

std::vector<CartItemView> cart_item_views(const std::vector<StoredLine> &lines)
{
    std::vector<CartItemView> views;
    views.reserve(lines.size());
    for (const StoredLine &line : lines) {
        CartItemView view;
        view.key = cart_line_identity(line);
        view.item_id = line.item_id;
        view.name = line.name;
        view.kind = line.combo ? "combo" : "item";
        view.qty = line.qty;
        view.unit_price_minor = line.unit_price_minor;
        // An amount that does not fit shows as 0 instead of failing the list, whereas
        // cart_held_totals gives none for such a line.
        view.line_total_minor = stored_line_amount(line).value_or(0);
        view.size_label = line.size_label;
        view.notes = line.notes;
        view.addons = line.addons;
        view.optionals = line.optionals;
        if (line.combo)
            for (const StoredPick &pick : line.combo->picks)
                view.picks.push_back(pick_view(pick));
        if (line.staff_drink)
            view.staff_drink = staff_view(*line.staff_drink, line.qty, view.line_total_minor);
        // Combos and staff drinks take no deal cut, so their deal fields keep their defaults. The
        // cut is worked out from the line total set above, and the deal is named only when the cut
        // is not 0.
        if (!line.combo && !line.staff_drink) {
            view.deal_cut_minor = stored_line_deal_cut(line, view.line_total_minor);
            if (view.deal_cut_minor != 0)
                view.deal_name = line.deal_name;
        }
        views.push_back(std::move(view));
    }
    return views;
}

CoreResult<std::map<std::string, std::string>> cart_load_kitchen_notes(Store &store,
                                                                       const CartScope &scope)
{
    auto text = store.kv_get(cart_scope_key("cart:kitchen_notes", scope));
    if (!text)
        return tl::unexpected(text.error());
    std::map<std::string, std::string> notes;
    if (!*text)
        return notes;
    json::error_code ec;
    // Text that is not a JSON object reads as no notes; only a failed store read is an error.
    const json::value value = stored_json_parse(**text, ec);
    const json::object *object = ec ? nullptr : value.if_object();
    if (!object)
        return notes;
    for (const auto &[key, note] : *object) {
        // One value that is not a string discards the whole map, including the notes already
        // copied.
        if (!note.is_string())
            return std::map<std::string, std::string>{};
        notes[std::string(key)] = std::string(note.get_string());
    }
    return notes;
}

CoreResult<std::vector<CartItemView>> cart_items(Store &store, const CartScope &scope)
{
    auto lines = cart_load_lines(store, scope);
    if (!lines)
        return tl::unexpected(lines.error());
    std::vector<CartItemView> views = cart_item_views(*lines);
    auto notes = cart_load_kitchen_notes(store, scope);
    if (!notes)
        return tl::unexpected(notes.error());
    // A note whose key matches no current line is skipped, and a line without a note keeps the
    // default.
    for (CartItemView &view : views)
        if (auto note = notes->find(view.key); note != notes->end())
            view.kitchen_note = note->second;
    return views;
}

} // namespace velto::core
