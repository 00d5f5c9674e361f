/*
 * Keeps each cart as a few text records in the key-value store, under keys built from a base name
 * and the cart's scope. Loads turn empty text into a record's empty value and set text that fails
 * to parse aside, so a load may write. The saves of lines, header and owner list a table before
 * writing its record, which is how cart_scopes later finds that cart. Overloads taking Store::Lock
 * work on the caller's connection and may throw, while those taking Store return errors as values.
 */
#include "core/facade/cart.h"

#include "core/facade/cart_line_keys.h"
#include "core/facade/held_ops.h"
#include "core/store/store.h"

#include "base/checked.h"
#include "base/text_utf8.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr std::string_view kContextTables = "cart:context_tables";

// No scope and an empty id both mean the main cart, so both give the bare key and neither is ever
// listed as a table.
bool is_table(const CartScope &scope)
{
    return scope && !scope->empty();
}

CoreResult<void> put_text(Store &store, std::string_view base, const CartScope &scope,
                          const std::string &text)
{
    return store.kv_put(cart_scope_key(base, scope), text);
}

// The record under `key` read by `read`, its empty value when absent or empty. One that does
// not read is first copied aside (held_quarantine), so the next write of the key loses nothing
// for good; when that copy fails, so does the read.
template<class T, class Read>
CoreResult<T> read_or_set_aside(Store &store, const std::string &key, Read read)
{
    auto text = store.kv_get(key);
    if (!text)
        return tl::unexpected(text.error());
    // Empty text counts as no record, because records are reset by writing "" over them and not by
    // removing the key.
    if (!*text || (*text)->empty())
        return T{};
    auto value = read(**text);
    // The value is wrapped in T because the two types can differ: for the owner, read gives a
    // CartOwner and T is an optional of it.
    if (value)
        return T(std::move(*value));
    auto l = store.lock();
    auto kept = store_transaction(
        l.db(),
        [&]() -> CoreResult<void> {
            held_quarantine(l, key, **text);
            return {};
        },
        "BEGIN IMMEDIATE");
    if (!kept)
        return tl::unexpected(kept.error());
    return T{};
}

} // namespace

std::string cart_scope_key(std::string_view base_key, const CartScope &scope)
{
    std::string key(base_key);
    if (is_table(scope)) {
        key += "@table:";
        key += *scope;
    }
    return key;
}

namespace {

// Σ price × qty of a line's addons plus Σ of its optionals, checked.
std::optional<int64_t> cart_extras_per_unit(const std::vector<StoredAddon> &addons,
                                            const std::vector<StoredOptional> &optionals)
{
    // Once a step overflows, sum stays empty to the end, so a later negative price cannot bring it
    // back into range. An addon of 50 × 2 and an optional of 30 give 130.
    std::optional<int64_t> sum = 0;
    for (const auto &addon : addons) {
        const auto each = base::checked_mul(addon.price_modifier_minor, addon.qty);
        sum = each && sum ? base::checked_add(*sum, *each) : std::nullopt;
    }
    for (const auto &optional : optionals)
        sum = sum ? base::checked_add(*sum, optional.price_minor) : std::nullopt;
    return sum;
}

} // namespace

std::optional<int64_t> stored_line_amount(const StoredLine &line)
{
    std::optional<int64_t> unit;
    if (line.combo) {
        unit = 0;
        // The share is added once per pick, outside the multiplication by the pick's quantity, and
        // neither the pick's nor the line's unit price is read. Share 300, quantity 2, surcharge
        // 20 and extras 30 give 300 + 2 × 50 = 400, and a line quantity of 3 makes 1200.
        for (const auto &pick : line.combo->picks) {
            const auto extras = cart_extras_per_unit(pick.addons, pick.optionals);
            const auto per_pick
                = extras ? base::checked_add(pick.surcharge_minor, *extras) : std::nullopt;
            const auto picked = per_pick ? base::checked_mul(pick.qty, *per_pick) : std::nullopt;
            const auto share = picked ? base::checked_add(pick.share_minor, *picked) : std::nullopt;
            unit = share && unit ? base::checked_add(*unit, *share) : std::nullopt;
        }
    } else {
        // A unit price of 250 with extras of 130 gives a unit of 380, so a quantity of 2 charges
        // 760.
        const auto extras = cart_extras_per_unit(line.addons, line.optionals);
        unit = extras ? base::checked_add(line.unit_price_minor, *extras) : std::nullopt;
    }
    return unit ? base::checked_mul(line.qty, *unit) : std::nullopt;
}

int64_t stored_line_deal_cut(const StoredLine &line, int64_t amount)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A cut
    // of 500 on an amount of 400 becomes 400, and on an amount of -50 it becomes 0.
    return std::clamp<int64_t>(line.deal_cut, 0, std::max<int64_t>(amount, 0));
}

// All or nothing: one bad line fails the whole array, and the loaders then treat the entire record
// as unreadable. The position in the message counts from 0.
tl::expected<std::vector<StoredLine>, std::string> parse_stored_lines(std::string_view text)
{
    auto lines = base::json::read_text<std::vector<StoredLine>>(text);
    if (!lines)
        return tl::unexpected(lines.error().message());
    // A line whose amount does not fit is unreadable: summed, it would wrap.
    for (std::size_t i = 0; i < lines->size(); ++i)
        if (!stored_line_amount((*lines)[i]))
            return tl::unexpected("line " + std::to_string(i) + " (\"" + (*lines)[i].item_id
                                  + "\"): amount out of range");
    return std::move(*lines);
}

std::string stored_lines_text(const std::vector<StoredLine> &lines)
{
    return base::json::write_text(lines);
}

CoreResult<std::vector<StoredLine>> cart_load_lines(Store &store, const CartScope &scope)
{
    return read_or_set_aside<std::vector<StoredLine>>(
        store, cart_scope_key("cart:lines", scope),
        [](const std::string &text) { return parse_stored_lines(text); });
}

CoreResult<CartMeta> cart_load_meta(Store &store, const CartScope &scope)
{
    return read_or_set_aside<CartMeta>(
        store, cart_scope_key("cart:meta", scope),
        [](const std::string &text) { return base::json::read_text<CartMeta>(text); });
}

CoreResult<std::optional<CartOwner>> cart_load_owner(Store &store, const CartScope &scope)
{
    auto owner = read_or_set_aside<std::optional<CartOwner>>(
        store, cart_scope_key("cart:owner", scope),
        [](const std::string &text) { return base::json::read_text<CartOwner>(text); });
    // A record that parses but names no user counts as no owner; it is not set aside, since its
    // text was readable.
    if (owner && *owner && (*owner)->user_id.empty())
        return std::optional<CartOwner>{};
    return owner;
}

CoreResult<std::optional<std::string>> cart_load_note(Store &store, const CartScope &scope)
{
    // The note is plain text, not JSON, so there is no parse that can fail and nothing to set
    // aside.
    auto stored = store.kv_get(cart_scope_key("cart:note", scope));
    if (!stored)
        return tl::unexpected(stored.error());
    // Trimming serves only the blank test here; the text returned keeps the white space it was
    // stored with.
    if (!*stored || base::trim_white_space(**stored).empty())
        return std::optional<std::string>{};
    return std::move(*stored);
}

CoreResult<void> cart_save_note(Store &store, const CartScope &scope,
                                const std::optional<std::string> &note)
{
    return put_text(store, "cart:note", scope,
                    note ? std::string(base::trim_white_space(*note)) : std::string());
}

CoreResult<std::vector<std::string>> cart_load_context_tables(Store &store)
{
    return read_or_set_aside<std::vector<std::string>>(
        store, std::string(kContextTables), [](const std::string &text) {
            return base::json::read_text<std::vector<std::string>>(text);
        });
}

CoreResult<void> cart_remember_table(Store &store, const CartScope &scope)
{
    if (!is_table(scope))
        return {};
    // The list is read, extended and written back whole in separate store calls, so this relies on
    // the callers' cart lock: of two overlapping calls with new tables, one could lose its entry.
    auto tables = cart_load_context_tables(store);
    if (!tables)
        return tl::unexpected(tables.error());
    for (const std::string &id : *tables)
        if (id == *scope)
            return {};
    // After an unreadable list was set aside, tables is empty here, so the new list holds this
    // table alone and the others return as their carts are next saved.
    tables->push_back(*scope);
    return store.kv_put(std::string(kContextTables), base::json::write_text(*tables));
}

CoreResult<void> cart_save_lines(Store &store, const CartScope &scope,
                                 const std::vector<StoredLine> &lines)
{
    // Serialized once, so the very text that passes the check is the text stored.
    const std::string text = stored_lines_text(lines);
    // A line the readers refuse would make the whole cart read as empty: none is written.
    if (auto back = parse_stored_lines(text); !back)
        return tl::unexpected(CoreError::invalid("cart", "cannot keep the cart: " + back.error()));
    // Listing comes first because a listed table without lines is simply skipped by
    // cart_tables_with_lines, while lines under an unlisted table would not be found by
    // cart_scopes.
    if (auto remembered = cart_remember_table(store, scope); !remembered)
        return remembered;
    return put_text(store, "cart:lines", scope, text);
}

CoreResult<void> cart_save_meta(Store &store, const CartScope &scope, const CartMeta &meta)
{
    if (auto remembered = cart_remember_table(store, scope); !remembered)
        return remembered;
    return put_text(store, "cart:meta", scope, base::json::write_text(meta));
}

CoreResult<void> cart_save_owner(Store &store, const CartScope &scope,
                                 const std::optional<CartOwner> &owner)
{
    if (auto remembered = cart_remember_table(store, scope); !remembered)
        return remembered;
    return put_text(store, "cart:owner", scope,
                    owner ? base::json::write_text(*owner) : std::string());
}

CoreResult<std::vector<CartScope>> cart_scopes(Store &store)
{
    auto tables = cart_load_context_tables(store);
    if (!tables)
        return tl::unexpected(tables.error());
    // The main cart is never in the stored list, so it is put in front here.
    std::vector<CartScope> scopes{std::nullopt};
    for (std::string &id : *tables)
        scopes.emplace_back(std::move(id));
    return scopes;
}

CoreResult<std::vector<std::string>> cart_tables_with_lines(Store &store)
{
    auto tables = cart_load_context_tables(store);
    if (!tables)
        return tl::unexpected(tables.error());
    std::vector<std::string> busy;
    for (std::string &id : *tables) {
        // A cart whose lines are unreadable loads as empty and so does not count as busy. The id
        // is moved out only after this load has used it.
        auto lines = cart_load_lines(store, id);
        if (!lines)
            return tl::unexpected(lines.error());
        if (!lines->empty())
            busy.push_back(std::move(id));
    }
    return busy;
}

namespace {

// Lists a table in "cart:context_tables" on a held connection, as cart_remember_table does.
void remember_table(Store::Lock &l, const CartScope &scope, const std::string &now)
{
    if (!is_table(scope))
        return;
    const auto text = held_kv_read(l, std::string(kContextTables));
    // Absent or empty text becomes a successful empty list, so a failed result implies that text
    // holds a value, which the copy below dereferences.
    auto tables = text && !text->empty()
                      ? base::json::read_text<std::vector<std::string>>(*text)
                      : base::Result<std::vector<std::string>>(std::vector<std::string>{});
    if (!tables)
        held_quarantine(l, std::string(kContextTables), *text);
    std::vector<std::string> listed = tables ? std::move(*tables) : std::vector<std::string>{};
    if (std::find(listed.begin(), listed.end(), *scope) != listed.end())
        return;
    listed.push_back(*scope);
    Store::kv_upsert(l, std::string(kContextTables), base::json::write_text(listed), now);
}

// Adds `line` onto `into` when the sum still fits, as one line of both quantities.
bool merge_into(StoredLine &into, const StoredLine &line)
{
    const auto qty = base::checked_add(into.qty, line.qty);
    if (!qty)
        return false;
    // The sum is tried on a copy, so a refused merge leaves both lines as they were. Only the
    // quantity comes from line; two amounts that fit apart may not fit together, hence the second
    // check.
    StoredLine merged = into;
    merged.qty = *qty;
    if (!stored_line_amount(merged))
        return false;
    into = std::move(merged);
    return true;
}

} // namespace

std::vector<StaffDropNotice> cart_lines_drop_staff_drinks(std::vector<StoredLine> &lines)
{
    std::vector<StaffDropNotice> notices;
    for (StoredLine &line : lines)
        if (line.staff_drink) {
            // All marks come off before the second loop, so the identities there are computed on
            // unmarked lines.
            line.staff_drink.reset();
            notices.push_back({line.name, true});
        }
    // Without a mark the lines stay exactly as they were, and even equal ones are not folded.
    if (notices.empty())
        return notices;
    std::vector<StoredLine> folded;
    std::vector<std::string> identities;
    // folded and identities grow together, so an index found in one is valid in the other.
    // Identities a, b, a with quantities 1, 1, 2 become a with 3 and b with 1. When the merged
    // amount would not fit, the line is kept as its own entry with a repeated identity, and later
    // equal lines still try the first one.
    for (StoredLine &line : lines) {
        std::string identity = cart_line_identity(line);
        const auto same = std::find(identities.begin(), identities.end(), identity);
        if (same != identities.end() && merge_into(folded[same - identities.begin()], line))
            continue;
        folded.push_back(std::move(line));
        identities.push_back(std::move(identity));
    }
    lines = std::move(folded);
    return notices;
}

std::vector<StoredLine> cart_load_lines(Store::Lock &l, const CartScope &scope)
{
    const std::string key = cart_scope_key("cart:lines", scope);
    const auto text = held_kv_read(l, key);
    if (!text || text->empty())
        return {};
    auto parsed = parse_stored_lines(*text);
    if (parsed)
        return std::move(*parsed);
    // The copy is made on the held connection, so inside a caller's transaction it is kept or
    // rolled back with the rest.
    held_quarantine(l, key, *text);
    return {};
}

std::vector<StaffDropNotice> cart_drop_staff_drinks(Store::Lock &l, const CartScope &scope)
{
    std::vector<StoredLine> lines = cart_load_lines(l, scope);
    auto notices = cart_lines_drop_staff_drinks(lines);
    if (notices.empty())
        return notices;
    const std::string now = now_rfc3339();
    remember_table(l, scope, now);
    // This write skips the check cart_save_lines makes: the amounts fitted when parsed, and
    // merge_into accepts only sums that fit, so the readers will take the text back.
    Store::kv_upsert(l, cart_scope_key("cart:lines", scope), stored_lines_text(lines), now);
    return notices;
}

CoreResult<std::vector<StaffDropNotice>> cart_drop_staff_drinks(Store &store,
                                                                const CartScope &scope)
{
    // Loading, folding and saving share one transaction. BEGIN IMMEDIATE takes the write lock
    // before the read, so no other connection can change the lines in between.
    auto l = store.lock();
    return store_transaction(
        l.db(),
        [&]() -> CoreResult<std::vector<StaffDropNotice>> {
            return cart_drop_staff_drinks(l, scope);
        },
        "BEGIN IMMEDIATE");
}

void cart_clear(Store::Lock &l, const CartScope &scope)
{
    // Each value is the empty form its record's format needs: "[]" for arrays, "{}" for the
    // header, whose fields all have defaults, and empty text for the rest.
    const std::pair<std::string_view, std::string_view> steps[] = {
        {"cart:discount_manual", ""},
        {"cart:discount_approval", ""},
        {"cart:discount", ""},
        {"cart:deals", "[]"},
        {"cart:note", ""},
        {"cart:last_removed", "[]"},
        {"cart:meta", "{}"},
        {"cart:owner", ""},
    };
    const std::string now = now_rfc3339();
    for (const auto &[base, value] : steps)
        Store::kv_upsert(l, cart_scope_key(base, scope), std::string(value), now);
    remember_table(l, scope, now);
    // The lines go last, so if an earlier write fails under autocommit the cart still holds them,
    // and cart_tables_with_lines still reports a listed table as busy.
    Store::kv_upsert(l, cart_scope_key("cart:lines", scope), "[]", now);
}

CoreResult<void> cart_clear(Store &store, const CartScope &scope)
{
    // Autocommit per write, so the writes before a failure stay, as the readers expect of it.
    auto l = store.lock();
    // The overload on the lock reports failure by throwing; it is turned into an error value here.
    try {
        cart_clear(l, scope);
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

std::optional<std::string> cart_draft_id(Store &store, const CartScope &scope)
{
    auto meta = cart_load_meta(store, scope);
    if (!meta || !meta->draft_id || meta->draft_id->empty())
        return std::nullopt;
    return meta->draft_id;
}

std::optional<std::string> BusyCartContexts::next()
{
    while (at_ < scopes_.size()) {
        // The position moves on before any skip or return, so each scope is visited once and the
        // next call resumes after it.
        const CartScope &scope = scopes_[at_++];
        auto lines = cart_load_lines(store_, scope);
        if (!lines || lines->empty())
            continue;
        auto meta = cart_load_meta(store_, scope);
        // A cart with lines but no draft id is passed over, so an empty result means the walk is
        // over, not that one cart lacked an id.
        if (meta && meta->draft_id && !meta->draft_id->empty())
            return meta->draft_id;
    }
    return std::nullopt;
}

// The walker holds a reference to the lines, so the vector must outlive it and keep its order
// between calls.
std::optional<std::pair<std::size_t, std::string>> StaffMarkedLines::next()
{
    while (at_ < lines_.size()) {
        const std::size_t position = at_++;
        const auto &mark = lines_[position].staff_drink;
        if (!mark)
            continue;
        // A mark whose id does not parse is skipped but still counted: with no mark, a valid, an
        // invalid and a valid one, the calls yield positions 1 and 3, then none.
        if (auto id = base::Uuid::parse(mark->id))
            return std::pair{position, id->hyphenated()};
    }
    return std::nullopt;
}

} // namespace velto::core
