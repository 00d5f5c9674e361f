/*
 * Prices a combo: checks the picks against the combo's slots, splits the combo price over them and
 * adds surcharges and extras. The JSON entry point reads the combo, then the picks with just their
 * selected options, and passes both to the quote, which runs the check first and stops at the
 * first refusal. Parts are built in slot order, and that order also decides where rounding falls
 * in the price split. Arithmetic beyond 64 bits is raised as a private exception and turned into a
 * price refusal before it leaves the quote. Results and refusals both come back as values, written
 * out under `Ok` or `Err`.
 */
#include "catalog/combo.h"

#include "catalog/view_json.h"

#include "base/checked.h"
#include "base/json_writer.h"

#include <algorithm>
#include <numeric>

namespace velto::catalog {
namespace {

// Every pick of a quote request carries the whole catalogue's options, while a pick prices only
// the few its selection names. Each option is read in full, so a bad one refuses the request as
// before, but is kept as its id and its source text; records are made for the chosen ones only.
struct OptionSource
{
    std::string id;
    // A slice of the reader's input, not a copy, so it can be used only while that input is alive.
    std::string_view text;
};

// A type of its own, so that it can have a codec that differs from the one for an ordinary vector.
struct OptionSources
{
    std::vector<OptionSource> options;
};

struct CatalogSources
{
    ItemView item;
    OptionSources options;
};

struct PickSources
{
    std::string slot_id;
    CatalogSources view;
    std::optional<std::string> category_id;
    Selection selection;
    // Stays 1 when the request leaves the quantity out. An explicit 0 or negative value is read as
    // it stands and refused later by the combo check.
    int64_t quantity = 1;
};

} // namespace
} // namespace velto::catalog

namespace velto::base::json {

template<> struct Codec<catalog::OptionSources>
{
    // Borrowed from the full option list, so that a value of the wrong kind is reported in the
    // same words.
    static constexpr std::string_view expecting
        = Codec<std::vector<catalog::OptionView>>::expecting;
    template<class Src> static void read(Src &src, catalog::OptionSources &out)
    {
        if (src.peek() != Kind::Array)
            src.invalid_type(expecting);
        src.begin_array();
        out.options.clear();
        bool first = true;
        while (src.next_element(first)) {
            static_cast<void>(src.peek()); // past the blanks, to the option's first byte
            const std::size_t start = src.offset();
            // Decoded in full for validation and for its id; the rest of the record is dropped at
            // the end of the round. The read also moves the offset to the option's end: if it
            // starts at byte 14 and the offset then stands at 60, the slice is 46 bytes long.
            catalog::OptionView option{};
            Codec<catalog::OptionView>::read(src, option);
            out.options.push_back(catalog::OptionSource{
                std::move(option.id), src.text().substr(start, src.offset() - start)});
        }
    }
    // Writes the kept source text verbatim, so the input it was sliced from must still be alive.
    static void write(Writer &w, const catalog::OptionSources &v)
    {
        w.begin_array();
        for (const auto &option : v.options)
            w.raw(option.text);
        w.end_array();
    }
};

// Same names and field tables as CatalogView and PickIn, so a request reads (or is refused)
// exactly as it would be in full.
template<> struct Record<catalog::CatalogSources>
{
    using T = catalog::CatalogSources;
    static constexpr std::string_view name = Record<catalog::CatalogView>::name;
    static constexpr auto fields
        = std::make_tuple(required("item", &T::item), field("options", &T::options));
};

template<> struct Record<catalog::PickSources>
{
    using T = catalog::PickSources;
    static constexpr std::string_view name = Record<catalog::PickIn>::name;
    // `slot_id` and `view` must be present. The other fields keep their defaults when absent: no
    // category, an empty selection, a quantity of 1.
    static constexpr auto fields
        = std::make_tuple(required("slot_id", &T::slot_id), required("view", &T::view),
                          field("category_id", &T::category_id), field("selection", &T::selection),
                          field("quantity", &T::quantity));
};

} // namespace velto::base::json

namespace velto::catalog {
namespace {

// The picks with only their chosen options made into records; on any refusal the full reading
// runs, so a refusal's text is the full reading's own.
base::Result<std::vector<PickIn>> chosen_picks_from_json(std::string_view text)
{
    auto sources = base::json::read_text<std::vector<PickSources>>(text);
    if (!sources) {
        return picks_from_json(text);
    }
    std::vector<PickIn> picks;
    picks.reserve(sources->size());
    for (auto &source : *sources) {
        PickIn pick;
        pick.slot_id = std::move(source.slot_id);
        // The item moves over whole, while the view's options start empty and are filled by the
        // loop below.
        pick.view.item = std::move(source.view.item);
        pick.category_id = std::move(source.category_id);
        pick.selection = std::move(source.selection);
        pick.quantity = source.quantity;
        for (const auto &option : source.view.options.options) {
            // Compares with `pick.selection`, because `source.selection` has been moved from by
            // now. Chosen options keep their catalogue order, and a selected id that no option
            // carries adds nothing, so it is as absent from the view as it would be in the full
            // catalogue.
            const bool chosen
                = std::any_of(pick.selection.options.begin(), pick.selection.options.end(),
                              [&](const Pick &chosen_pick) { return chosen_pick.id == option.id; });
            if (!chosen) {
                continue;
            }
            // Second decoding of the same bytes, this time to keep the record. The slice points
            // into `text`, which the caller holds for the whole call.
            auto record = base::json::read_text<OptionView>(option.text);
            if (!record) {
                return picks_from_json(text);
            }
            pick.view.options.push_back(std::move(*record));
        }
        picks.push_back(std::move(pick));
    }
    return picks;
}

// A compiler extension rather than standard C++; `__extension__` keeps pedantic builds from
// warning about it.
__extension__ typedef unsigned __int128 ComboUInt128;

// Returns a pointer into `combo.slots` itself, never to a copy; the quote subtracts the vector's
// start from it to get the slot's position. The first slot with the id wins, and null means there
// is none.
const SlotView *find_slot(const ComboView &combo, std::string_view slot_id)
{
    for (const auto &slot : combo.slots) {
        if (slot.id == slot_id) {
            return &slot;
        }
    }
    return nullptr;
}

// Fills in the kind and the slot alone. Callers add the limit and count, or the menu item, where
// the kind needs them.
ComboRefusal slot_refusal(ComboRefusal::Kind kind, std::string slot_id)
{
    ComboRefusal refusal;
    refusal.kind = kind;
    refusal.slot_id = std::move(slot_id);
    return refusal;
}

ComboRefusal price_refusal(std::string menu_item_id, LineError error)
{
    ComboRefusal refusal;
    refusal.kind = ComboRefusal::Kind::Price;
    refusal.menu_item_id = std::move(menu_item_id);
    refusal.error = std::move(error);
    return refusal;
}

// Any figure of the quote beyond the signed 64-bit range refuses the combo as unpriceable.
struct FigureOverflow
{
};

// Call this and its two siblings only inside a `try` that catches `FigureOverflow`, as the quote
// does; the exception is not meant to reach callers of this file.
int64_t add_or_throw(int64_t a, int64_t b)
{
    const auto sum = base::checked_add(a, b);
    if (!sum) {
        throw FigureOverflow{};
    }
    return *sum;
}

int64_t mul_or_throw(int64_t a, int64_t b)
{
    const auto product = base::checked_mul(a, b);
    if (!product) {
        throw FigureOverflow{};
    }
    return *product;
}

int64_t sub_or_throw(int64_t a, int64_t b)
{
    const auto difference = base::checked_sub(a, b);
    if (!difference) {
        throw FigureOverflow{};
    }
    return *difference;
}

void write_quote(base::json::Writer &writer, const ComboQuote &quote)
{
    writer.begin_object();
    writer.key("price").integer(quote.price);
    writer.key("quantity").integer(quote.quantity);
    writer.key("unit_total").integer(quote.unit_total);
    writer.key("list_unit").integer(quote.list_unit);
    writer.key("saving_unit").integer(quote.saving_unit);
    writer.key("parts").begin_array();
    for (const auto &part : quote.parts) {
        writer.begin_object();
        writer.key("pick_index").unsigned_integer(part.pick_index);
        writer.key("slot_id").string(part.slot_id);
        writer.key("menu_item_id").string(part.menu_item_id);
        writer.key("size_label").string(part.size_label);
        writer.key("included_size_label").string(part.included_size_label);
        writer.key("pick_quantity").integer(part.pick_quantity);
        writer.key("quantity").integer(part.quantity);
        writer.key("unit_price").integer(part.unit_price);
        writer.key("share_unit").integer(part.share_unit);
        writer.key("surcharge_unit").integer(part.surcharge_unit);
        writer.key("combo_share").integer(part.combo_share);
        writer.key("combo_surcharge").integer(part.combo_surcharge);
        writer.key("line_total").integer(part.line_total);
        writer.key("options");
        write_priced_line(writer, part.options);
        writer.key("extras_unit").integer(part.extras_unit);
        writer.key("addons_total").integer(part.addons_total);
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
}

// Writes just the fields that belong to the kind. `limit` holds either bound and is named by the
// kind: `min` for too few, `max` for too many.
void write_refusal(base::json::Writer &writer, const ComboRefusal &refusal)
{
    writer.begin_object();
    switch (refusal.kind) {
    case ComboRefusal::Kind::UnknownSlot:
        writer.key("refusal").string("unknown_slot");
        writer.key("slot_id").string(refusal.slot_id);
        break;
    case ComboRefusal::Kind::TooFew:
        writer.key("refusal").string("too_few");
        writer.key("slot_id").string(refusal.slot_id);
        writer.key("min").integer(refusal.limit);
        writer.key("got").integer(refusal.got);
        break;
    case ComboRefusal::Kind::TooMany:
        writer.key("refusal").string("too_many");
        writer.key("slot_id").string(refusal.slot_id);
        writer.key("max").integer(refusal.limit);
        writer.key("got").integer(refusal.got);
        break;
    case ComboRefusal::Kind::NotAllowed:
        writer.key("refusal").string("not_allowed");
        writer.key("slot_id").string(refusal.slot_id);
        writer.key("menu_item_id").string(refusal.menu_item_id);
        break;
    case ComboRefusal::Kind::BadQuantity:
        writer.key("refusal").string("bad_quantity");
        writer.key("slot_id").string(refusal.slot_id);
        break;
    case ComboRefusal::Kind::Price:
        writer.key("refusal").string("price");
        writer.key("menu_item_id").string(refusal.menu_item_id);
        writer.key("error");
        write_line_error(writer, refusal.error);
        break;
    }
    writer.end_object();
}

} // namespace

// Goes over the picks first, in request order, and over the slot totals second, so an unknown slot
// or a disallowed item is reported before any count. Returns the first refusal found, or nothing
// when the picks fit. The quote relies on a pass here to use slots and choices without null
// checks.
std::optional<ComboRefusal> catalog_combo_check(const ComboView &combo,
                                                const std::vector<PickIn> &picks)
{
    for (const auto &pick : picks) {
        const SlotView *slot = find_slot(combo, pick.slot_id);
        if (slot == nullptr) {
            return slot_refusal(ComboRefusal::Kind::UnknownSlot, pick.slot_id);
        }
        // Must come before the totals: a negative quantity could otherwise cancel out another
        // pick's and hide a slot that is over its maximum.
        if (pick.quantity < 1) {
            return slot_refusal(ComboRefusal::Kind::BadQuantity, slot->id);
        }
        if (catalog_choice_match(*slot, pick.view.item.id, pick.category_id) == nullptr) {
            ComboRefusal refusal = slot_refusal(ComboRefusal::Kind::NotAllowed, slot->id);
            refusal.menu_item_id = pick.view.item.id;
            return refusal;
        }
    }
    for (const auto &slot : combo.slots) {
        // Quantities are at least 1 here; a sum past the 64-bit range is held at its limit,
        // which is above any max a slot can hold.
        int64_t got = 0;
        // Adds quantities, not picks: two picks of 1 and 2 in a slot with a maximum of 2 give 3
        // and are refused as too many. A slot without picks stays at 0, which is refused when its
        // minimum is above 0.
        for (const auto &pick : picks) {
            if (pick.slot_id == slot.id) {
                got = base::saturating_add(got, pick.quantity);
            }
        }
        if (got < slot.min) {
            ComboRefusal refusal = slot_refusal(ComboRefusal::Kind::TooFew, slot.id);
            refusal.limit = slot.min;
            refusal.got = got;
            return refusal;
        }
        if (got > slot.max) {
            ComboRefusal refusal = slot_refusal(ComboRefusal::Kind::TooMany, slot.id);
            refusal.limit = slot.max;
            refusal.got = got;
            return refusal;
        }
    }
    return std::nullopt;
}

// Finds the size the combo price covers. A label set on the choice is returned as it is, without
// checking that the item has such a size; the quote finds that out when it looks up the price.
// Otherwise it is the cheapest active size that has a price.
tl::expected<std::string, LineError> catalog_included_size(const PickIn &pick,
                                                           const ChoiceView &choice)
{
    if (choice.included_size_label) {
        return *choice.included_size_label;
    }
    const SizeView *cheapest = nullptr;
    int64_t cheapest_price = 0;
    for (const auto &size : pick.view.item.sizes) {
        if (!size.is_active) {
            continue;
        }
        // A branch price replaces the general one even when it is higher. A size at 30 with a
        // branch price of 45 counts as 45 and loses to an active size at 40.
        const std::optional<int64_t> price = size.branch_price ? size.branch_price : size.price;
        if (!price) {
            continue;
        }
        // Strictly lower, so among equal prices the size listed first is kept.
        if (cheapest == nullptr || *price < cheapest_price) {
            cheapest = &size;
            cheapest_price = *price;
        }
    }
    if (cheapest == nullptr) {
        return tl::unexpected(LineError{LineError::Kind::NoPricedSize, {}});
    }
    return cheapest->label;
}

// Splits `total` in proportion to the weights so that the shares add up to it exactly. It rounds
// the running total and takes differences, instead of rounding each share alone. For 100 over
// weights 1, 1, 1 the running totals round to 33, 67 and 100, giving 33, 34 and 33. Returns one
// share per weight, or nothing when the weights' sum exceeds 64 unsigned bits.
std::optional<std::vector<int64_t>> catalog_price_shares(int64_t total,
                                                         const std::vector<int64_t> &weights)
{
    std::vector<int64_t> shares;
    if (weights.empty()) {
        return shares;
    }
    // A negative total is treated as 0, and so is a negative weight below.
    const ComboUInt128 amount = total > 0 ? static_cast<uint64_t>(total) : 0;
    std::vector<uint64_t> counted;
    counted.reserve(weights.size());
    for (int64_t weight : weights) {
        counted.push_back(weight > 0 ? static_cast<uint64_t>(weight) : 0);
    }
    // With nothing to weigh by, the split is even: 10 over two zero weights gives 5 and 5. It also
    // keeps the divisor below from being zero.
    if (std::all_of(counted.begin(), counted.end(), [](uint64_t w) { return w == 0; })) {
        std::fill(counted.begin(), counted.end(), uint64_t{1});
    }
    // With the weights' sum W below 2^64 and the amount below 2^63, 2 x A x S + W stays
    // below 2^128.
    uint64_t whole = 0;
    for (uint64_t weight : counted) {
        if (__builtin_add_overflow(whole, weight, &whole)) {
            return std::nullopt;
        }
    }
    ComboUInt128 running = 0;
    ComboUInt128 previous = 0;
    shares.reserve(weights.size());
    for (uint64_t weight : counted) {
        running += weight;
        // Rounds amount x running / whole to the nearest integer, halves upwards. At the last
        // weight `running` equals `whole`, so the result is the amount itself and no unit is lost.
        // The running total never falls, so no share is negative.
        const ComboUInt128 rounded = (2 * amount * running + whole) / (2 * ComboUInt128{whole});
        shares.push_back(static_cast<int64_t>(rounded - previous));
        previous = rounded;
    }
    return shares;
}

// Works in two passes: the first prices each pick by itself and collects its weight, the second
// needs all the weights to share out the combo price. For a price of 100, take one item at 60 and
// two of another included at 30 but sold at 40. The weights are 60 and 60, the shares 50 and 50,
// the unit total 100 + 2 x 10 = 120, the list price 60 + 2 x 40 = 140 and the saving 20.
tl::expected<ComboQuote, ComboRefusal> catalog_combo_quote(const ComboView &combo,
                                                           const std::vector<PickIn> &picks,
                                                           int64_t combo_quantity)
{
    if (auto refusal = catalog_combo_check(combo, picks)) {
        return tl::unexpected(std::move(*refusal));
    }
    // Anything below 2, zero and negatives included, is priced as one combo.
    const int64_t q = combo_quantity >= 2 ? combo_quantity : 1;

    struct Ordered
    {
        size_t pick_index;
        size_t slot_position;
        const SlotView *slot;
    };
    std::vector<Ordered> order;
    order.reserve(picks.size());
    for (size_t i = 0; i < picks.size(); ++i) {
        const SlotView *slot = find_slot(combo, picks[i].slot_id);
        // The slot cannot be null here, as the check has refused picks of unknown slots.
        order.push_back(Ordered{i, static_cast<size_t>(slot - combo.slots.data()), slot});
    }
    // The pick index as last key leaves no ties, so the result is the same on each run although
    // `std::sort` is not stable. This matters for the money too: the order decides which part gets
    // a rounding unit.
    std::sort(order.begin(), order.end(), [](const Ordered &a, const Ordered &b) {
        if (a.slot->sort != b.slot->sort) {
            return a.slot->sort < b.slot->sort;
        }
        if (a.slot_position != b.slot_position) {
            return a.slot_position < b.slot_position;
        }
        return a.pick_index < b.pick_index;
    });

    ComboQuote quote;
    quote.price = combo.price;
    quote.quantity = q;
    std::vector<int64_t> weights;
    weights.reserve(order.size());
    for (const auto &entry : order) {
        const PickIn &pick = picks[entry.pick_index];
        const ItemView &item = pick.view.item;
        // The same lookup succeeded in the check, so the pointer is valid.
        const ChoiceView *choice = catalog_choice_match(*entry.slot, item.id, pick.category_id);

        auto included = catalog_included_size(pick, *choice);
        if (!included) {
            return tl::unexpected(price_refusal(item.id, included.error()));
        }
        const auto included_price = catalog_unit_price(item, *included);
        if (!included_price) {
            return tl::unexpected(price_refusal(item.id, LineError{}));
        }
        const std::string sold_size
            = pick.selection.size_label ? *pick.selection.size_label : *included;
        const auto sold_price = catalog_unit_price(item, sold_size);
        if (!sold_price) {
            return tl::unexpected(price_refusal(item.id, LineError{}));
        }

        ComboPart part;
        try {
            int64_t size_surcharge = 0;
            // A surcharge listed for the sold size wins over the price difference. With an
            // included size at 50 and a sold one at 65, the customer pays 15 more, or 10 if the
            // list says 10. An unlisted cheaper size costs nothing extra but gives nothing back.
            if (sold_size != *included) {
                const auto listed = std::find_if(
                    choice->size_surcharges.begin(), choice->size_surcharges.end(),
                    [&](const SizeSurcharge &s) { return s.size_label == sold_size; });
                if (listed != choice->size_surcharges.end()) {
                    size_surcharge = listed->surcharge;
                } else {
                    const int64_t difference = sub_or_throw(*sold_price, *included_price);
                    size_surcharge = difference > 0 ? difference : 0;
                }
            }
            // The choice's own surcharge applies even when the included size is sold.
            part.surcharge_unit = add_or_throw(size_surcharge, choice->surcharge);

            // Built anew with the resolved size, so a pick that names no size is priced at the
            // included one.
            Selection sold;
            sold.size_label = sold_size;
            sold.options = pick.selection.options;
            sold.optionals = pick.selection.optionals;
            auto line = catalog_price_line(pick.view, sold);
            if (!line) {
                return tl::unexpected(price_refusal(item.id, line.error()));
            }
            // Both totals must be read before the line is moved into the part.
            part.extras_unit = add_or_throw(line->option_total, line->optional_total);
            part.options = std::move(*line);
            // Weighs by the included size, not the sold one, since an upgrade is charged through
            // the surcharge. One weight goes in for each part, in the same order, because the
            // shares are matched to the parts by index.
            weights.push_back(mul_or_throw(*included_price, pick.quantity));
        } catch (const FigureOverflow &) {
            return tl::unexpected(
                price_refusal(item.id, LineError{LineError::Kind::AmountOverflow, {}}));
        }

        part.pick_index = entry.pick_index;
        part.slot_id = entry.slot->id;
        part.menu_item_id = item.id;
        part.size_label = sold_size;
        part.included_size_label = *included;
        part.pick_quantity = pick.quantity;
        part.unit_price = *sold_price;
        quote.parts.push_back(std::move(part));
    }

    const auto shares = catalog_price_shares(combo.price, weights);
    try {
        // Joins the other overflows, so an oversized weight sum ends in the same refusal.
        if (!shares) {
            throw FigureOverflow{};
        }
        quote.unit_total = combo.price;
        quote.list_unit = 0;
        for (size_t i = 0; i < quote.parts.size(); ++i) {
            ComboPart &part = quote.parts[i];
            part.share_unit = (*shares)[i];
            // Comes first, as the surcharge and extras below multiply by it. It counts items over
            // all combos: 2 per combo in 3 combos makes 6.
            part.quantity = mul_or_throw(part.pick_quantity, q);
            // Multiplied by the number of combos alone: the share already covers the pick's whole
            // quantity within one combo.
            part.combo_share = mul_or_throw(part.share_unit, q);
            part.combo_surcharge = mul_or_throw(part.surcharge_unit, part.quantity);
            // Leaves out the extras, which are reported apart in `addons_total`, while the quote's
            // `unit_total` includes them.
            part.line_total = add_or_throw(part.combo_share, part.combo_surcharge);
            part.addons_total = mul_or_throw(part.extras_unit, part.quantity);
            quote.unit_total = add_or_throw(
                quote.unit_total, mul_or_throw(add_or_throw(part.surcharge_unit, part.extras_unit),
                                               part.pick_quantity));
            quote.list_unit = add_or_throw(
                quote.list_unit,
                mul_or_throw(add_or_throw(part.unit_price, part.extras_unit), part.pick_quantity));
        }
        // Can be negative, when the combo price and surcharges come to more than the separate
        // prices.
        quote.saving_unit = sub_or_throw(quote.list_unit, quote.unit_total);
    } catch (const FigureOverflow &) {
        // Names the first part's item: the figures are per combo, no one part is at fault.
        const std::string item_id
            = quote.parts.empty() ? std::string() : quote.parts.front().menu_item_id;
        return tl::unexpected(
            price_refusal(item_id, LineError{LineError::Kind::AmountOverflow, {}}));
    }
    return quote;
}

// Returns an object with a single key, `Ok` or `Err`. The combo is read before the picks, so when
// both are malformed the combo's error is reported. Malformed input has `bad_input` under `error`,
// while a refused combo names its reason under `refusal`.
std::string combo_quote(std::string_view combo_json, std::string_view picks_json,
                        int64_t combo_quantity)
{
    base::json::Writer writer;
    writer.begin_object();
    const auto bad_input = [&](const base::Error &error) {
        writer.key("Err").begin_object();
        writer.key("detail").string(error.text());
        writer.key("error").string("bad_input");
        writer.end_object();
    };
    auto combo = combo_view_from_json(combo_json);
    if (!combo) {
        bad_input(combo.error());
    } else if (auto picks = chosen_picks_from_json(picks_json); !picks) {
        bad_input(picks.error());
    } else if (auto quote = catalog_combo_quote(*combo, *picks, combo_quantity)) {
        writer.key("Ok");
        write_quote(writer, *quote);
    } else {
        writer.key("Err");
        write_refusal(writer, quote.error());
    }
    writer.end_object();
    return std::move(writer).text();
}

} // namespace velto::catalog
