/*
 * Turns a scope's cart into a parked order. cart_hold gathers ids, time and session data through
 * hold_context, then locks the store and runs hold_in_transaction. That step loads the lines,
 * snapshots them with the cart's discounts, note and deals, parks the result among the in-memory
 * orders, writes the orders back, queues the table change and empties the cart. The order of these
 * steps matters: errors from the snapshot and the parking return before the first write, and the
 * cart is cleared last. Staff-drink notices travel out in Held and are told after the lock is
 * released.
 */
#include "core/facade/cart_hold.h"

#include "core/facade/cart_offers.h"
#include "core/facade/held_ops.h"
#include "core/facade/staff_notices.h"
#include "core/outbox/core.h"
#include "core/session/core.h"
#include "core/store/stored_json.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json.hpp>

namespace velto::core {

namespace json = boost::json;

namespace {

// Keeps an empty text apart from an absent one, so callers that treat both alike test with present
// or check for empty themselves.
std::optional<std::string> scoped_text(Store::Lock &l, std::string_view base,
                                       const CartScope &scope)
{
    return held_kv_read(l, cart_scope_key(base, scope));
}

// A missing number is written as JSON null, so the key still appears in the snapshot.
json::value optional_number(const std::optional<int64_t> &n)
{
    return n ? json::value(*n) : json::value(nullptr);
}

// An absent or unreadable record gives a default CartMeta. The hold then goes on as for a cart
// with no draft, instead of failing.
CartMeta meta_of(Store::Lock &l, const CartScope &scope)
{
    const auto text = scoped_text(l, "cart:meta", scope);
    if (!text)
        return {};
    auto meta = base::json::read_text<CartMeta>(*text);
    return meta ? std::move(*meta) : CartMeta{};
}

// An owner without a user id counts as no owner, as do absent, empty and unreadable records. The
// hold then falls back to the session's user.
std::optional<CartOwner> owner_of(Store::Lock &l, const CartScope &scope)
{
    const auto text = scoped_text(l, "cart:owner", scope);
    if (!text || text->empty())
        return std::nullopt;
    auto owner = base::json::read_text<CartOwner>(*text);
    if (!owner || owner->user_id.empty())
        return std::nullopt;
    return std::move(*owner);
}

bool present(const std::optional<std::string> &text)
{
    return text && !text->empty();
}

// What the hold needs from the core, taken before the store is locked: these read the store
// or the session themselves.
struct HoldContext
{
    std::string branch_id;
    std::string device_id;
    std::string now;
    std::string fresh_id;
    // User id and display name of the current session; both stay empty when there is none.
    std::pair<std::string, std::string> session_owner;
    TableOpStamp stamp;
};

// Fails when there is no branch or no id can be made, before cart_hold opens its transaction.
CoreResult<HoldContext> hold_context(Core &core)
{
    auto branch = core.require_branch_id();
    if (!branch)
        return tl::unexpected(branch.error());
    HoldContext context;
    context.branch_id = std::move(*branch);
    context.device_id = core.lan_device_id();
    // One instant serves the whole hold: the parked order, the table stamp and, when nothing
    // better is known, the start time. They therefore cannot differ by a few milliseconds.
    context.now = base::format_rfc3339(base::from_unix_millis(core_server_now_ms(core)),
                                       base::Offset::Utc, base::Fraction::Auto);
    // Made on every hold, even if the draft's id ends up being used, because whether the draft is
    // still open is known only inside the transaction.
    auto id = base::Uuid::new_v4();
    if (!id)
        return tl::unexpected(CoreError::internal("cannot make an id: " + id.error().message()));
    context.fresh_id = id->hyphenated();
    if (auto session = core.current_session())
        context.session_owner = {session->user_id, session->display_name};
    const OutboxStamp stamp = core_outbox_stamp(core);
    // Copies context.now, so it has to come after that field is set.
    context.stamp = {stamp.user_id, stamp.clock_offset_ms, context.now};
    return context;
}

// What the transaction hands back for use after the store's lock is gone.
struct Held
{
    bool table_dropped = false;
    std::vector<StaffDropNotice> notices;
};

// Steps 2 to 14 on one connection: each record read once, the mirrors changed in memory and
// written once.
CoreResult<Held> hold_in_transaction(Store::Lock &l, const HoldContext &context,
                                     const CartScope &scope, const std::string &name,
                                     const std::optional<std::string> &started_at,
                                     const std::optional<std::string> &target_table)
{
    Held held;
    std::vector<StoredLine> lines = cart_load_lines(l, scope);
    // A table's bill cannot carry a staff drink.
    if (target_table)
        held.notices = cart_lines_drop_staff_drinks(lines);
    // Taken after the staff marks are dropped, so an order meant for a table is stored without
    // them. An empty cart ends the hold here with nothing written.
    auto snapshot = cart_snapshot(l, scope, lines);
    if (!snapshot)
        return tl::unexpected(snapshot.error());
    const CartMeta meta = meta_of(l, scope);
    std::vector<HeldWire> orders = held_mirror_load(l);
    // Searches orders afresh at each call, so it sees the list as it is at that moment.
    const auto find = [&](const std::string &id) {
        return std::find_if(orders.begin(), orders.end(),
                            [&](const HeldWire &o) { return o.id == id; });
    };

    // The cart parks again under its draft only while this device still has that order open.
    std::string id = context.fresh_id;
    // With draft D, the order is parked under D again if D is "resumed" and claimed by this
    // device. If D is gone, has another status or is claimed by another device, fresh_id is used,
    // so that other order is not overwritten.
    if (present(meta.draft_id)) {
        const auto draft = find(*meta.draft_id);
        if (draft != orders.end() && draft->status == "resumed"
            && draft->claimed_by_device == context.device_id)
            id = *meta.draft_id;
    }
    // The cart's own start time wins, then the caller's, then now; an empty text counts as missing
    // in both.
    const std::string start = present(meta.started_at) ? *meta.started_at
                              : present(started_at)    ? *started_at
                                                       : context.now;
    const auto before = find(id);
    // Copied out before held_park works on orders, because the iterator and the old table id need
    // not survive that call. A fresh id finds no order and so has no previous table.
    const std::optional<std::string> previous_table
        = before != orders.end() ? before->table_id : std::nullopt;

    // The floor is read only when a table is asked for; otherwise held_park gets an empty list.
    std::vector<TableWire> tables = target_table ? floor_tables_load(l) : std::vector<TableWire>{};
    auto parked = held_park(orders, tables,
                            {id, context.branch_id, name, json::value(std::move(*snapshot)),
                             target_table, context.device_id, start, context.now});
    if (!parked)
        return tl::unexpected(parked.error());
    const auto owner = owner_of(l, scope);
    // The conditional yields a temporary pair, and the const reference keeps it alive for both
    // names.
    const auto &[user_id, user_name]
        = owner ? std::pair{owner->user_id, owner->name} : context.session_owner;
    (void)held_record_creator(orders, id, user_id, user_name);
    // The floor is written back only if parking seated the order at a table.
    if (parked->table_seated)
        floor_tables_store(l, tables);
    held_mirror_store(l, orders);
    // Gets both the old and the new table, so an order that moves from T1 to T2 is passed with T1
    // as previous and T2 as current.
    auto synced = table_hold_sync(l, previous_table, parked->order.table_id, false, context.stamp);
    if (!synced)
        return tl::unexpected(synced.error());
    // Comes after the last step that can return an error, so a refused hold does not reach the
    // clearing of the cart.
    cart_clear(l, scope);
    held.table_dropped = parked->table_dropped;
    return held;
}

} // namespace

CoreResult<json::object> cart_snapshot(Store::Lock &l, const CartScope &scope)
{
    return cart_snapshot(l, scope, cart_load_lines(l, scope));
}

CoreResult<json::object> cart_snapshot(Store::Lock &l, const CartScope &scope,
                                       const std::vector<StoredLine> &lines)
{
    if (lines.empty())
        return tl::unexpected(CoreError::invalid("cart", "cart is empty"));
    json::error_code ec;
    // The lines pass through their stored text and are parsed back, so the snapshot has the same
    // shape that the cart itself stores and parse_stored_lines reads.
    json::value lines_value = stored_json_parse(stored_lines_text(lines), ec);
    if (ec)
        return tl::unexpected(
            CoreError::internal("cannot write the cart's lines: " + ec.message()));

    const auto discount = cart_load_discount_id(l, scope);
    const auto manual = cart_load_manual_discount(l, scope);
    const auto approval = cart_load_discount_approval(l, scope);
    const auto note = scoped_text(l, "cart:note", scope);
    json::object snapshot;
    snapshot["lines"] = std::move(lines_value);
    snapshot["discount_id"] = discount ? json::value(*discount) : json::value(nullptr);
    // A discount with percent_bps 1000 and no amount becomes an object with amount_minor null and
    // percent_bps 1000; without a manual discount the whole value is null.
    snapshot["discount_manual"]
        = manual ? json::value(json::object{{"amount_minor", optional_number(manual->amount_minor)},
                                            {"kind", manual->kind},
                                            {"percent_bps", optional_number(manual->percent_bps)}})
                 : json::value(nullptr);
    snapshot["discount_approval"]
        = approval ? stored_json_parse(base::json::write_text(*approval)) : json::value(nullptr);
    snapshot["note"] = present(note) ? json::value(*note) : json::value(nullptr);
    snapshot["deals"] = cart_deals_value(cart_stored_deals(l, scope));
    return snapshot;
}

CoreResult<bool> cart_hold(Core &core, const CartScope &scope, const std::string &name,
                           const std::optional<std::string> &started_at,
                           const std::optional<std::string> &target_table)
{
    auto context = hold_context(core);
    if (!context)
        return tl::unexpected(context.error());
    // Declared outside the block so that the notices outlive the lock, which ends with the block.
    Held held;
    {
        auto l = core.store().lock();
        // BEGIN IMMEDIATE takes SQLite's write lock before the first read. The records therefore
        // cannot change between being read and written back, and the transaction need not upgrade
        // from reader to writer halfway.
        auto result = store_transaction(
            l.db(),
            [&] { return hold_in_transaction(l, *context, scope, name, started_at, target_table); },
            "BEGIN IMMEDIATE");
        if (!result)
            return tl::unexpected(result.error());
        held = std::move(*result);
    }
    // The marks a table's hold took off, told once the hold is stored.
    (void)staff_drink_drop_notices(core, held.notices);
    // The result of telling the notices is discarded above: the hold is already stored and still
    // counts as done if that fails.
    return held.table_dropped;
}

} // namespace velto::core
