/*
 * Reads and clears the discount and deal records kept beside a cart's lines, and turns deals into
 * JSON for a snapshot. The parsing lives in the Lock forms; the Store forms take the lock and call
 * them through with_lock, so both read a record the same way. Code already inside a transaction
 * uses the Lock forms and sees its own connection's state.
 */
#include "core/facade/cart_offers.h"

#include "core/facade/floor_mirror.h"

#include <boost/json.hpp>

namespace velto::core {

namespace json = boost::json;

namespace {

// The text of a scope's record on a held connection; none when absent or empty.
std::optional<std::string> scoped(Store::Lock &l, std::string_view base, const CartScope &scope)
{
    auto text = held_kv_read(l, cart_scope_key(base, scope));
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

// Holds the lock for the whole of read and turns an exception from either into a CoreError. The
// return type is worked out from what read gives, so one helper serves all the Store forms.
template<class Read>
auto with_lock(Store &store, Read read) -> CoreResult<decltype(read(std::declval<Store::Lock &>()))>
{
    try {
        auto l = store.lock();
        return read(l);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Text that does not parse gives none, just like an absent record, so callers cannot tell the two
// apart.
template<class T> std::optional<T> record_of(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    auto record = base::json::read_text<T>(*text);
    return record ? std::optional<T>(std::move(*record)) : std::nullopt;
}

} // namespace

std::optional<std::string> cart_load_discount_id(Store::Lock &l, const CartScope &scope)
{
    // The id is stored as bare text, not as a JSON record, so the word "null" has to be caught
    // here or it would pass for an id.
    auto text = scoped(l, "cart:discount", scope);
    if (!text || *text == "null")
        return std::nullopt;
    return text;
}

CoreResult<std::optional<std::string>> cart_load_discount_id(Store &store, const CartScope &scope)
{
    return with_lock(store, [&](Store::Lock &l) { return cart_load_discount_id(l, scope); });
}

std::optional<ManualDiscount> cart_load_manual_discount(Store::Lock &l, const CartScope &scope)
{
    return record_of<ManualDiscount>(scoped(l, "cart:discount_manual", scope));
}

CoreResult<std::optional<ManualDiscount>> cart_load_manual_discount(Store &store,
                                                                    const CartScope &scope)
{
    return with_lock(store, [&](Store::Lock &l) { return cart_load_manual_discount(l, scope); });
}

std::optional<ApprovalView> cart_load_discount_approval(Store::Lock &l, const CartScope &scope)
{
    return record_of<ApprovalView>(scoped(l, "cart:discount_approval", scope));
}

CoreResult<std::optional<ApprovalView>> cart_load_discount_approval(Store &store,
                                                                    const CartScope &scope)
{
    return with_lock(store, [&](Store::Lock &l) { return cart_load_discount_approval(l, scope); });
}

CoreResult<void> cart_clear_discounts(Store &store, const CartScope &scope)
{
    // Writes empty text instead of deleting the keys, which the loaders above read as none. Each
    // kv_put is a separate write, and the id goes last: if an earlier write fails, the chosen
    // discount is still in place.
    for (const char *base : {"cart:discount_manual", "cart:discount_approval", "cart:discount"})
        if (auto written = store.kv_put(cart_scope_key(base, scope), ""); !written)
            return written;
    return {};
}

std::vector<StoredApp> cart_stored_deals(Store::Lock &l, const CartScope &scope)
{
    // Reads the text without the empty check of scoped; text that yields no record ends as an
    // empty list anyway.
    auto deals
        = record_of<std::vector<StoredApp>>(held_kv_read(l, cart_scope_key("cart:deals", scope)));
    return deals ? std::move(*deals) : std::vector<StoredApp>{};
}

std::vector<StoredApp> cart_stored_deals(Store &store, const CartScope &scope)
{
    auto deals = with_lock(store, [&](Store::Lock &l) { return cart_stored_deals(l, scope); });
    // A store failure also ends as an empty list here, since the return type has no place for an
    // error.
    return deals ? std::move(*deals) : std::vector<StoredApp>{};
}

// No deals give an empty array, not null, unlike the absent discount fields of a snapshot. A deal
// taking 2 units of one line for 300 has a single entry in "lines" with units 2 and discount 300.
json::value cart_deals_value(const std::vector<StoredApp> &deals)
{
    json::array out;
    out.reserve(deals.size());
    for (const StoredApp &deal : deals) {
        json::array lines;
        lines.reserve(deal.lines.size());
        for (const StoredAppLine &line : deal.lines)
            lines.push_back(json::object{
                {"discount", line.discount}, {"key", line.key}, {"units", line.units}});
        out.push_back(json::object{{"deal_id", deal.deal_id},
                                   {"discount", deal.discount},
                                   {"id", deal.id},
                                   {"lines", std::move(lines)},
                                   {"name", deal.name},
                                   {"times", deal.times}});
    }
    return out;
}

} // namespace velto::core
