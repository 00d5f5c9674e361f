// The combo quote of the catalogue fake, computed as the native combo rules compute it: the picks
// are checked against the slots, each pick's included and sold size priced, and the combo price
// shared over the parts in proportion to their included prices.
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::state::testing {

namespace {

namespace json = boost::json;

// Input that does not read as the rules' records.
struct ComboBadInput
{
    // Names the member or record that failed; comboQuote copies it into the "detail" of its
    // bad_input answer.
    std::string detail;
};

// A figure beyond the signed 64-bit range.
struct ComboOverflow
{
};

// The builtin reports overflow instead of letting signed arithmetic overflow, which is undefined
// in C++. The exception thrown here, and by the two helpers below, is caught inside comboQuoteOf
// and becomes an "amount_overflow" refusal, so every call has to sit within one of its try blocks.
std::int64_t comboAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        throw ComboOverflow{};
    return out;
}

std::int64_t comboSub(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        throw ComboOverflow{};
    return out;
}

std::int64_t comboMul(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        throw ComboOverflow{};
    return out;
}

// Returns a reference into the parsed document, not a copy, so the json::value passed in must
// outlive its use. The text in what serves only for the error detail.
const json::object &comboObject(const json::value &value, const char *what)
{
    if (!value.is_object())
        throw ComboBadInput{std::string(what) + ": not an object"};
    return value.as_object();
}

const json::array &comboArray(const json::value &value, const char *what)
{
    if (!value.is_array())
        throw ComboBadInput{std::string(what) + ": not a list"};
    return value.as_array();
}

// A present, non-null member; none when absent or null.
const json::value *comboMember(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

// Absent and null both give none, while a present member of another type is an error. An empty
// string counts as present and is returned as such.
std::optional<std::string> comboText(const json::object &object, const char *key)
{
    const json::value *value = comboMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw ComboBadInput{std::string(key) + ": not a text"};
    return std::string(value->as_string());
}

std::string comboRequiredText(const json::object &object, const char *key)
{
    std::optional<std::string> text = comboText(object, key);
    if (!text)
        throw ComboBadInput{std::string(key) + ": missing"};
    return *text;
}

// Gives none for absent or null, and throws for anything that is not a signed 64-bit integer.
std::optional<std::int64_t> comboInteger(const json::object &object, const char *key)
{
    const json::value *value = comboMember(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_int64())
        return value->as_int64();
    // The parser stores an integer as unsigned only when it does not fit the signed type, so
    // 9223372036854775807 passes above and 9223372036854775808 lands here. A number such as 5.0 is
    // parsed as a double and is reported as not an integer.
    if (value->is_uint64())
        throw ComboBadInput{std::string(key) + ": out of range"};
    throw ComboBadInput{std::string(key) + ": not an integer"};
}

std::int64_t comboRequiredInteger(const json::object &object, const char *key)
{
    const std::optional<std::int64_t> value = comboInteger(object, key);
    if (!value)
        throw ComboBadInput{std::string(key) + ": missing"};
    return *value;
}

// The absent argument is the answer for a missing or null member; a present one has to be a real
// boolean, so 0 or "true" is refused.
bool comboFlag(const json::object &object, const char *key, bool absent)
{
    const json::value *value = comboMember(object, key);
    if (!value)
        return absent;
    if (!value->is_bool())
        throw ComboBadInput{std::string(key) + ": not a flag"};
    return value->as_bool();
}

// A size as the item lists it. Both prices may be missing: comboUnitPrice returns the branch price
// of the named size even when the size is inactive, but uses the plain price only of an active
// one.
struct ComboSize
{
    std::string label;
    std::optional<std::int64_t> price;
    bool active = false;
    std::optional<std::int64_t> branchPrice;
};

struct ComboOptional
{
    std::string id;
    std::int64_t price = 0;
    // None means the extra goes with whichever size is sold; otherwise it is priced only when that
    // size is sold.
    std::optional<std::string> sizeLabel;
};

struct ComboItem
{
    std::string id;
    std::optional<std::int64_t> branchPrice;
    std::vector<ComboSize> sizes;
    std::vector<ComboOptional> optionals;
};

// One thing a slot accepts. When menuItemId is set the choice matches by item alone and its
// categoryId is not consulted, as comboChoiceOf shows.
struct ComboChoice
{
    std::optional<std::string> menuItemId;
    std::optional<std::string> categoryId;
    std::int64_t surcharge = 0;
    // The size the combo price covers. When none, comboQuoteOf takes the item's cheapest active
    // size.
    std::optional<std::string> includedSizeLabel;
    // Pairs of size label and surcharge. A label listed here replaces the computed price
    // difference for that size.
    std::vector<std::pair<std::string, std::int64_t>> sizeSurcharges;
};

struct ComboSlot
{
    std::string id;
    // Orders the parts in the quote; slots with equal values keep the order of the record.
    std::int64_t sort = 0;
    // Both bounds are inclusive and count quantities, not picks: one pick of quantity 2 fills a
    // slot with min 2.
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::vector<ComboChoice> choices;
};

// The slots stay in the order received. comboQuoteOf holds pointers into slotRows and derives
// positions from them, so the vector must not change while a quote is computed.
struct ComboRecord
{
    std::int64_t price = 0;
    std::vector<ComboSlot> slotRows;
};

struct ComboPick
{
    std::string slotId;
    ComboItem item;
    std::optional<std::string> categoryId;
    std::optional<std::string> sizeLabel;
    // Records only that options were asked for, not which. comboQuoteOf throws when it is set.
    bool withOptions = false;
    std::vector<std::string> optionals;
    std::int64_t quantity = 1;
};

// Reads the combo strictly, throwing ComboBadInput at the first member that is missing or of the
// wrong type. The id must be present as text, though it is not kept.
ComboRecord comboRecordOf(const json::value &value)
{
    const json::object &combo = comboObject(value, "combo");
    ComboRecord out;
    (void)comboRequiredText(combo, "id");
    out.price = comboRequiredInteger(combo, "price");
    const json::value *slotRows = comboMember(combo, "slots");
    if (!slotRows)
        throw ComboBadInput{"slots: missing"};
    for (const json::value &entry : comboArray(*slotRows, "slots")) {
        const json::object &slot = comboObject(entry, "slot");
        ComboSlot row;
        row.id = comboRequiredText(slot, "id");
        // A missing sort or surcharge reads as 0, but min and max have no default, so a slot
        // without bounds is bad input.
        row.sort = comboInteger(slot, "sort").value_or(0);
        row.min = comboRequiredInteger(slot, "min");
        row.max = comboRequiredInteger(slot, "max");
        const json::value *choices = comboMember(slot, "choices");
        if (!choices)
            throw ComboBadInput{"choices: missing"};
        for (const json::value &choiceEntry : comboArray(*choices, "choices")) {
            const json::object &choice = comboObject(choiceEntry, "choice");
            ComboChoice c;
            c.menuItemId = comboText(choice, "menu_item_id");
            c.categoryId = comboText(choice, "category_id");
            c.surcharge = comboInteger(choice, "surcharge").value_or(0);
            c.includedSizeLabel = comboText(choice, "included_size_label");
            // A choice without this list is valid: surcharges for other sizes then come from the
            // price difference.
            if (const json::value *surcharges = comboMember(choice, "size_surcharges")) {
                for (const json::value &s : comboArray(*surcharges, "size_surcharges")) {
                    const json::object &surcharge = comboObject(s, "size surcharge");
                    c.sizeSurcharges.emplace_back(comboRequiredText(surcharge, "size_label"),
                                                  comboRequiredInteger(surcharge, "surcharge"));
                }
            }
            row.choices.push_back(std::move(c));
        }
        out.slotRows.push_back(std::move(row));
    }
    return out;
}

ComboItem comboItemOf(const json::value &value)
{
    const json::object &item = comboObject(value, "item");
    ComboItem out;
    out.id = comboRequiredText(item, "id");
    out.branchPrice = comboInteger(item, "branch_price");
    if (const json::value *sizes = comboMember(item, "sizes")) {
        for (const json::value &entry : comboArray(*sizes, "sizes")) {
            const json::object &size = comboObject(entry, "size");
            // A size without is_active is taken as inactive, so it cannot supply the lowest price
            // nor be chosen as the included size.
            out.sizes.push_back(
                ComboSize{comboRequiredText(size, "label"), comboInteger(size, "price"),
                          comboFlag(size, "is_active", false), comboInteger(size, "branch_price")});
        }
    }
    if (const json::value *optionals = comboMember(item, "optionals")) {
        for (const json::value &entry : comboArray(*optionals, "optionals")) {
            const json::object &optional = comboObject(entry, "optional");
            out.optionals.push_back(ComboOptional{comboRequiredText(optional, "id"),
                                                  comboRequiredInteger(optional, "price"),
                                                  comboText(optional, "size_label")});
        }
    }
    return out;
}

// Each pick carries its item inside "view", so prices are read from the pick itself and the combo
// record holds none for items.
std::vector<ComboPick> comboPicksOf(const json::value &value)
{
    std::vector<ComboPick> out;
    for (const json::value &entry : comboArray(value, "picks")) {
        const json::object &pick = comboObject(entry, "pick");
        ComboPick row;
        row.slotId = comboRequiredText(pick, "slot_id");
        const json::value *view = comboMember(pick, "view");
        if (!view)
            throw ComboBadInput{"view: missing"};
        const json::value *item = comboMember(comboObject(*view, "view"), "item");
        if (!item)
            throw ComboBadInput{"item: missing"};
        row.item = comboItemOf(*item);
        row.categoryId = comboText(pick, "category_id");
        // Without a selection the pick has no size label and no extras, and is later sold in the
        // included size.
        if (const json::value *selection = comboMember(pick, "selection")) {
            const json::object &chosen = comboObject(*selection, "selection");
            row.sizeLabel = comboText(chosen, "size_label");
            if (const json::value *options = comboMember(chosen, "options"))
                row.withOptions = !comboArray(*options, "options").empty();
            if (const json::value *optionals = comboMember(chosen, "optionals")) {
                // Entries are checked here directly because they are bare array elements, not
                // members; a null entry is therefore an error rather than being skipped.
                for (const json::value &id : comboArray(*optionals, "optionals")) {
                    if (!id.is_string())
                        throw ComboBadInput{"optionals: not a text"};
                    row.optionals.emplace_back(id.as_string());
                }
            }
        }
        // Defaults to 1. A value of 0 or less is accepted while reading and refused by comboCheck
        // as "bad_quantity", so it is answered as a refusal rather than as bad input.
        row.quantity = comboInteger(pick, "quantity").value_or(1);
        out.push_back(std::move(row));
    }
    return out;
}

// The first slot with the id wins. The pointer leads into combo.slotRows, which comboQuoteOf
// relies on to work out the slot's position.
const ComboSlot *comboSlotOf(const ComboRecord &combo, const std::string &id)
{
    for (const ComboSlot &slot : combo.slotRows) {
        if (slot.id == id)
            return &slot;
    }
    return nullptr;
}

// A choice naming the item, else (with a category) a choice of no item naming the category.
const ComboChoice *comboChoiceOf(const ComboSlot &slot, const std::string &itemId,
                                 const std::optional<std::string> &categoryId)
{
    // All choices are searched by item before any by category, so a choice for the exact item wins
    // even when a category choice is listed before it.
    for (const ComboChoice &choice : slot.choices) {
        if (choice.menuItemId && *choice.menuItemId == itemId)
            return &choice;
    }
    if (categoryId) {
        for (const ComboChoice &choice : slot.choices) {
            if (!choice.menuItemId && choice.categoryId && *choice.categoryId == *categoryId)
                return &choice;
        }
    }
    return nullptr;
}

// The item's lowest active price (its branch price when set), or the named size's branch price,
// else its own price when active.
std::optional<std::int64_t> comboUnitPrice(const ComboItem &item, const std::string &label)
{
    // Stays empty when no active size has a price, and the result is then none even if the item or
    // the named size has a branch price.
    std::optional<std::int64_t> base;
    for (const ComboSize &size : item.sizes) {
        if (size.active && size.price && (!base || *size.price < *base))
            base = size.price;
    }
    if (!base)
        return std::nullopt;
    // The branch price replaces only the fallback. With active sizes S at 500 and M at 700 and an
    // item branch price of 450, asking for M gives 700, while asking for an unlisted label gives
    // 450.
    if (item.branchPrice)
        base = item.branchPrice;
    // The size's own branch price comes ahead of everything else and is taken without looking at
    // the active flag. Only the first size with the label is consulted.
    for (const ComboSize &size : item.sizes) {
        if (size.label == label) {
            if (size.branchPrice)
                return size.branchPrice;
            break;
        }
    }
    for (const ComboSize &size : item.sizes) {
        if (size.label == label && size.active) {
            if (size.price)
                return size.price;
            break;
        }
    }
    return base;
}

json::object comboRefusal(const char *kind, const std::string &slotId)
{
    return json::object{{"refusal", kind}, {"slot_id", slotId}};
}

json::object comboPriceRefusal(const std::string &itemId, const char *error)
{
    return json::object{
        {"refusal", "price"}, {"menu_item_id", itemId}, {"error", json::object{{"error", error}}}};
}

// Returns the first refusal found, or none when the picks fit. Picks are checked in the order
// given, and slot totals only afterwards, so an unknown slot is reported before a count problem.
// comboQuoteOf uses the slot and choice lookups without null checks because this has passed first.
std::optional<json::object> comboCheck(const ComboRecord &combo,
                                       const std::vector<ComboPick> &picks)
{
    for (const ComboPick &pick : picks) {
        const ComboSlot *slot = comboSlotOf(combo, pick.slotId);
        if (!slot)
            return comboRefusal("unknown_slot", pick.slotId);
        if (pick.quantity < 1)
            return comboRefusal("bad_quantity", slot->id);
        if (!comboChoiceOf(*slot, pick.item.id, pick.categoryId)) {
            json::object refusal = comboRefusal("not_allowed", slot->id);
            refusal["menu_item_id"] = pick.item.id;
            return refusal;
        }
    }
    for (const ComboSlot &slot : combo.slotRows) {
        std::int64_t got = 0;
        for (const ComboPick &pick : picks) {
            // Quantities are at least 1 by now, so the sum can only overflow upwards. It is pinned
            // to the largest value rather than left wrapped, and any further pick overflows again
            // and keeps it there.
            if (pick.slotId == slot.id && __builtin_add_overflow(got, pick.quantity, &got))
                got = std::numeric_limits<std::int64_t>::max();
        }
        // This also covers a slot with no picks at all: got is 0, which passes only when min is 0
        // or less.
        if (got < slot.min) {
            json::object refusal = comboRefusal("too_few", slot.id);
            refusal["min"] = slot.min;
            refusal["got"] = got;
            return refusal;
        }
        if (got > slot.max) {
            json::object refusal = comboRefusal("too_many", slot.id);
            refusal["max"] = slot.max;
            refusal["got"] = got;
            return refusal;
        }
    }
    return std::nullopt;
}

// The total split over the weights, cumulatively and with halves up; equal weights when none is
// above 0; none when the weights add up beyond 2^64 - 1.
std::optional<std::vector<std::int64_t>> comboShares(std::int64_t total,
                                                     const std::vector<std::int64_t> &weights)
{
    // 128 bits hold the largest intermediate value: with a total below 2^63 and a weight sum below
    // 2^64, twice their product plus the weight sum is at most (2^64 - 1) squared.
    __extension__ typedef unsigned __int128 Wide;
    std::vector<std::int64_t> shares;
    if (weights.empty())
        return shares;
    const Wide amount = total > 0 ? Wide(std::uint64_t(total)) : 0;
    std::vector<std::uint64_t> counted;
    // Negative weights count as 0, so such a part takes no share unless all weights end up equal.
    for (const std::int64_t weight : weights)
        counted.push_back(weight > 0 ? std::uint64_t(weight) : 0);
    // Without this the divisor below would be 0. A total of 100 over two zero weights becomes 50
    // and 50.
    if (std::all_of(counted.begin(), counted.end(), [](std::uint64_t w) { return w == 0; }))
        std::fill(counted.begin(), counted.end(), std::uint64_t{1});
    std::uint64_t whole = 0;
    for (const std::uint64_t weight : counted) {
        if (__builtin_add_overflow(whole, weight, &whole))
            return std::nullopt;
    }
    Wide running = 0;
    Wide previous = 0;
    for (const std::uint64_t weight : counted) {
        // Rounding the running total, not each share, makes the shares add up exactly. For 100
        // over weights 1, 1, 1 the rounded totals are 33, 67 and 100, giving shares 33, 34 and 33.
        // At the last weight running equals whole, so the total comes out without a remainder.
        running += weight;
        const Wide rounded = (2 * amount * running + whole) / (2 * Wide(whole));
        shares.push_back(std::int64_t(rounded - previous));
        previous = rounded;
    }
    return shares;
}

// One priced pick, held until all weights are known and the shares can be computed. Its amounts
// are for one unit of the pick, before any quantity is applied.
struct ComboPartRow
{
    std::size_t pickIndex = 0;
    // Points into the caller's picks vector, so that vector must outlive the rows.
    const ComboPick *pick = nullptr;
    std::string slotId;
    std::string soldSize;
    std::string includedSize;
    std::int64_t unitPrice = 0;
    std::int64_t surchargeUnit = 0;
    json::array optionals;
    // Extras that could not be applied are reported here and do not fail the quote.
    json::array notes;
    std::int64_t optionalTotal = 0;
};

// Returns an object with a single key, "Ok" with the quote or "Err" with a refusal. It runs in
// three steps: check and order the picks, price each one and collect its weight, then share the
// combo price and build the parts.
json::object comboQuoteOf(const ComboRecord &combo, const std::vector<ComboPick> &picks,
                          std::int64_t count)
{
    if (std::optional<json::object> refusal = comboCheck(combo, picks))
        return json::object{{"Err", std::move(*refusal)}};
    // A count of 0, a negative count and 1 are all quoted as one combo.
    const std::int64_t q = count >= 2 ? count : 1;

    struct Ordered
    {
        std::size_t pick;
        std::size_t position;
        const ComboSlot *slot;
    };
    std::vector<Ordered> order;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const ComboSlot *slot = comboSlotOf(combo, picks[i].slotId);
        // The pointer difference is the slot's index in the record, valid because comboSlotOf
        // returns an element of that same vector.
        order.push_back({i, std::size_t(slot - combo.slotRows.data()), slot});
    }
    // The pick index as last key leaves no ties, so the order is fully determined although
    // std::sort is not stable. It matters for money too, since the cumulative rounding in
    // comboShares depends on the order of the weights.
    std::sort(order.begin(), order.end(), [](const Ordered &a, const Ordered &b) {
        if (a.slot->sort != b.slot->sort)
            return a.slot->sort < b.slot->sort;
        if (a.position != b.position)
            return a.position < b.position;
        return a.pick < b.pick;
    });

    std::vector<ComboPartRow> parts;
    std::vector<std::int64_t> weights;
    for (const Ordered &entry : order) {
        const ComboPick &pick = picks[entry.pick];
        const ComboChoice *choice = comboChoiceOf(*entry.slot, pick.item.id, pick.categoryId);
        std::optional<std::string> included = choice->includedSizeLabel;
        if (!included) {
            // With no included size named, the cheapest active size is used, comparing branch
            // prices where set. S at 500 with branch price 650 loses to M at 600. On equal prices
            // the size listed first stays.
            const ComboSize *cheapest = nullptr;
            std::int64_t cheapestPrice = 0;
            for (const ComboSize &size : pick.item.sizes) {
                const std::optional<std::int64_t> price
                    = size.branchPrice ? size.branchPrice : size.price;
                if (!size.active || !price)
                    continue;
                if (!cheapest || *price < cheapestPrice) {
                    cheapest = &size;
                    cheapestPrice = *price;
                }
            }
            if (!cheapest)
                return json::object{{"Err", comboPriceRefusal(pick.item.id, "no_priced_size")}};
            included = cheapest->label;
        }
        // This can still be none after a cheapest size was found: a size with only a branch price
        // qualifies above, but comboUnitPrice needs at least one active size with a plain price.
        const std::optional<std::int64_t> includedPrice = comboUnitPrice(pick.item, *included);
        if (!includedPrice)
            return json::object{{"Err", comboPriceRefusal(pick.item.id, "no_priced_size")}};
        const std::string sold = pick.sizeLabel.value_or(*included);
        const std::optional<std::int64_t> soldPrice = comboUnitPrice(pick.item, sold);
        if (!soldPrice)
            return json::object{{"Err", comboPriceRefusal(pick.item.id, "no_priced_size")}};
        // This is a logic_error, not a refusal: comboQuote does not catch it, so it reaches the
        // caller of the port.
        if (pick.withOptions)
            throw std::logic_error(
                "combo_quote: options are priced by the line rule; ask the library's rule");

        ComboPartRow part;
        try {
            std::int64_t sizeSurcharge = 0;
            // The included size costs nothing extra. For another size a listed surcharge is used
            // as it stands; otherwise the price difference applies, so 700 sold against 500
            // included adds 200, and a cheaper size adds 0 rather than giving money back.
            if (sold != *included) {
                const auto listed
                    = std::find_if(choice->sizeSurcharges.begin(), choice->sizeSurcharges.end(),
                                   [&](const auto &surcharge) { return surcharge.first == sold; });
                if (listed != choice->sizeSurcharges.end()) {
                    sizeSurcharge = listed->second;
                } else {
                    const std::int64_t difference = comboSub(*soldPrice, *includedPrice);
                    sizeSurcharge = difference > 0 ? difference : 0;
                }
            }
            // The choice's flat surcharge is added whichever size is sold.
            part.surchargeUnit = comboAdd(sizeSurcharge, choice->surcharge);
            // The item's optional extras of the sold size, in the order asked.
            for (const std::string &id : pick.optionals) {
                // An id asked for twice is matched and charged twice, as each entry is handled on
                // its own.
                const auto found = std::find_if(
                    pick.item.optionals.begin(), pick.item.optionals.end(),
                    [&](const ComboOptional &optional) { return optional.id == id; });
                if (found == pick.item.optionals.end()) {
                    part.notes.push_back(json::object{{"note", "optional_not_found"}, {"id", id}});
                } else if (!found->sizeLabel || sold == *found->sizeLabel) {
                    part.optionals.push_back(json::object{{"id", id}, {"price", found->price}});
                    part.optionalTotal = comboAdd(part.optionalTotal, found->price);
                } else {
                    part.notes.push_back(json::object{{"note", "optional_size_mismatch"},
                                                      {"id", id},
                                                      {"size_label", *found->sizeLabel}});
                }
            }
            // The weight uses the included price, not the sold one, so upgrading a size does not
            // shift the shares. It covers the pick's whole quantity. An overflow returns at once,
            // which keeps weights and parts aligned by index.
            weights.push_back(comboMul(*includedPrice, pick.quantity));
        } catch (const ComboOverflow &) {
            return json::object{{"Err", comboPriceRefusal(pick.item.id, "amount_overflow")}};
        }
        part.pickIndex = entry.pick;
        part.pick = &pick;
        part.slotId = entry.slot->id;
        part.soldSize = sold;
        part.includedSize = *included;
        part.unitPrice = *soldPrice;
        parts.push_back(std::move(part));
    }

    const std::optional<std::vector<std::int64_t>> shares = comboShares(combo.price, weights);
    try {
        if (!shares)
            throw ComboOverflow{};
        // unit_total and list_unit are for one combo and are not multiplied by q. Surcharges and
        // extras are added to the combo price, while list_unit sums what the sold sizes and extras
        // would cost separately.
        std::int64_t unitTotal = combo.price;
        std::int64_t listUnit = 0;
        json::array partList;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ComboPartRow &part = parts[i];
            const std::int64_t pickQuantity = part.pick->quantity;
            const std::int64_t shareUnit = (*shares)[i];
            // Say a price of 1000, pick A at 600, and pick B of quantity 2 included at 300 but
            // sold at 400, with count 3. The weights are 600 and 600, so each share is 500. B then
            // has quantity 6, combo_share 1500, combo_surcharge 600 and line_total 2100;
            // unit_total is 1200, list_unit 1400 and saving_unit 200.
            const std::int64_t quantity = comboMul(pickQuantity, q);
            // Multiplied by q alone, because the share already covers the pick's quantity; the
            // surcharge is per unit and needs both factors.
            const std::int64_t comboShare = comboMul(shareUnit, q);
            const std::int64_t comboSurcharge = comboMul(part.surchargeUnit, quantity);
            const std::int64_t extrasUnit = part.optionalTotal;
            unitTotal = comboAdd(unitTotal,
                                 comboMul(comboAdd(part.surchargeUnit, extrasUnit), pickQuantity));
            listUnit
                = comboAdd(listUnit, comboMul(comboAdd(part.unitPrice, extrasUnit), pickQuantity));
            json::object out;
            // Parts are in slot order, so this index is what ties a part back to the picks as the
            // caller sent them.
            out["pick_index"] = std::uint64_t(part.pickIndex);
            out["slot_id"] = part.slotId;
            out["menu_item_id"] = part.pick->item.id;
            out["size_label"] = part.soldSize;
            out["included_size_label"] = part.includedSize;
            out["pick_quantity"] = pickQuantity;
            out["quantity"] = quantity;
            out["unit_price"] = part.unitPrice;
            out["share_unit"] = shareUnit;
            out["surcharge_unit"] = part.surchargeUnit;
            out["combo_share"] = comboShare;
            out["combo_surcharge"] = comboSurcharge;
            // Extras are left out of the line total and reported apart in addons_total.
            out["line_total"] = comboAdd(comboShare, comboSurcharge);
            out["options"] = json::object{{"options", json::array()},
                                          {"optionals", part.optionals},
                                          {"option_total", 0},
                                          {"optional_total", part.optionalTotal},
                                          {"notes", part.notes}};
            out["extras_unit"] = extrasUnit;
            out["addons_total"] = comboMul(extrasUnit, quantity);
            partList.push_back(std::move(out));
        }
        json::object quote;
        quote["price"] = combo.price;
        quote["quantity"] = q;
        quote["unit_total"] = unitTotal;
        quote["list_unit"] = listUnit;
        // Negative when the combo with its surcharges costs more than the items bought separately.
        quote["saving_unit"] = comboSub(listUnit, unitTotal);
        quote["parts"] = std::move(partList);
        return json::object{{"Ok", std::move(quote)}};
    } catch (const ComboOverflow &) {
        // An overflow here may come from sums over several parts, so it is reported against the
        // first part in slot order, or with an empty id when there are no picks.
        const std::string itemId = parts.empty() ? std::string() : parts.front().pick->item.id;
        return json::object{{"Err", comboPriceRefusal(itemId, "amount_overflow")}};
    }
}

} // namespace

// Takes both records as JSON text and returns the answer as JSON text. Malformed text and wrongly
// shaped records come back as an "Err" answer, not as an exception.
QString LocalCatalogPort::comboQuote(const QString &comboJson, const QString &picksJson,
                                     std::int64_t count)
{
    // Counted before parsing, so a call with bad input is counted as well.
    ++calls;
    json::object answer;
    try {
        boost::system::error_code error;
        const json::value combo = json::parse(comboJson.toStdString(), error);
        if (error)
            throw ComboBadInput{"combo: " + error.message()};
        const json::value picks = json::parse(picksJson.toStdString(), error);
        if (error)
            throw ComboBadInput{"picks: " + error.message()};
        // Both texts are parsed before either is read as records, so a syntax error in the picks
        // is reported ahead of a missing member in the combo.
        const ComboRecord record = comboRecordOf(combo);
        answer = comboQuoteOf(record, comboPicksOf(picks), count);
    } catch (const ComboBadInput &bad) {
        // This object has an "error" key and no "refusal" key, which tells unreadable input apart
        // from a combo rule that refused the picks.
        answer
            = json::object{{"Err", json::object{{"detail", bad.detail}, {"error", "bad_input"}}}};
    }
    return QString::fromStdString(json::serialize(answer));
}

} // namespace velto::state::testing
