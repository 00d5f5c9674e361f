/*
 * Keeps the mirror of held orders and carries each order from parking to its final status. The
 * mirror is one JSON list, so a change loads all orders, edits them and stores them all again;
 * storing is also the moment when old finished orders fall out. Parking and finishing also change
 * the order's table in the floor mirror, under the same lock, so that the two lists agree. Holding
 * and releasing a table for the service is separate: table_hold_sync only queues outbox operations
 * and touches no mirror. Parking is layered as a form on plain lists, one on a held lock and one
 * on a store, each calling the one before.
 */
#include "core/facade/held_ops.h"

#include "core/ledger/order_items.h"
#include "core/obs/obs.h"
#include "core/store/outbox_queue.h"
#include "core/sync/floor_wire.h"
#include "core/sync/transfer.h"

#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr const char *kHeldKey = "held:mirror";
constexpr std::chrono::hours kFinishedKept{24};

// Any status but these two counts as finished, so one this code does not know ages out of the
// mirror just as "completed" does.
bool is_live(const HeldWire &order)
{
    return order.status == "held" || order.status == "resumed";
}

// A finished order whose last change is a day old; a time that does not read keeps it.
bool finished_long_ago(const HeldWire &order, int64_t now_ms)
{
    if (is_live(order))
        return false;
    const auto at = base::parse_rfc3339(order.updated_at);
    if (!at)
        return false;
    const int64_t kept_ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(kFinishedKept).count();
    // An order finished at 10:00 is still kept at exactly 10:00 the next day and goes one
    // millisecond later.
    return base::to_unix_millis(at->instant) + kept_ms < now_ms;
}

CoreResult<std::string> fresh_uuid()
{
    auto id = base::Uuid::new_v4();
    if (!id)
        return tl::unexpected(CoreError::internal("cannot make an id: " + id.error().message()));
    return id->hyphenated();
}

CoreResult<void> queue_table_op(Store::Lock &l, const std::string &table_id, const char *op_type,
                                const char *key_prefix, json::value request,
                                const TableOpStamp &stamp)
{
    auto uuid = fresh_uuid();
    if (!uuid)
        return tl::unexpected(uuid.error());
    // The key doubles as the operation's id and its idempotency key. The fresh uuid in it makes
    // each call a separate operation, so holding, releasing and holding the same table again gives
    // three distinct keys.
    const std::string key = std::string(key_prefix) + table_id + ":" + *uuid;
    NewOutboxOp op;
    op.id = key;
    op.idempotency_key = key;
    op.op_type = op_type;
    op.payload = serialize_table_state_command({table_id, std::move(request)});
    op.event_at = stamp.event_at;
    op.user_id = stamp.user_id;
    op.clock_offset_ms = stamp.clock_offset_ms;
    auto queued = store_outbox_enqueue(l, op);
    if (!queued)
        return tl::unexpected(queued.error());
    return {};
}

} // namespace

std::vector<HeldWire> held_mirror_load(Store::Lock &l)
{
    return mirror_load<HeldWire>(l, kHeldKey,
                                 [](const std::string &text) { return held_wire_from_json(text); });
}

CoreResult<std::vector<HeldWire>> held_mirror_load(Store &store)
{
    return mirror_transaction(store, [](Store::Lock &l) -> CoreResult<std::vector<HeldWire>> {
        return held_mirror_load(l);
    });
}

void held_mirror_store(Store::Lock &l, const std::vector<HeldWire> &orders)
{
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    std::vector<HeldWire> kept;
    kept.reserve(orders.size());
    // Pruning happens on writing only: a load still returns an order finished two days ago until
    // the next store drops it.
    for (const HeldWire &order : orders)
        if (!finished_long_ago(order, now_ms))
            kept.push_back(order);
    Store::kv_upsert(l, kHeldKey, held_wires_to_json(kept), now_rfc3339());
}

CoreResult<void> held_mirror_store(Store &store, const std::vector<HeldWire> &orders)
{
    return mirror_transaction(store, [&](Store::Lock &l) -> CoreResult<void> {
        held_mirror_store(l, orders);
        return {};
    });
}

CoreResult<void>
held_mirror_update(Store &store, const std::function<bool(std::vector<HeldWire> &orders)> &change)
{
    return mirror_transaction(store, [&](Store::Lock &l) -> CoreResult<void> {
        auto orders = held_mirror_load(l);
        // The callback's answer decides: on false nothing is stored, even if it edited the orders,
        // so it must answer true for any edit that is to last.
        if (change(orders))
            held_mirror_store(l, orders);
        return {};
    });
}

CoreResult<void> held_release_claim(Store &store, std::string_view id, std::string_view device_id,
                                    std::string_view time)
{
    return held_mirror_update(store, [&](std::vector<HeldWire> &orders) {
        auto order = std::find_if(orders.begin(), orders.end(),
                                  [&](const HeldWire &o) { return o.id == id; });
        // An empty claim never equals a device id, so a resumed order that names no device is left
        // alone, as is one claimed by another device.
        if (order == orders.end() || order->status != "resumed"
            || order->claimed_by_device != device_id)
            return false;
        order->status = "held";
        order->claimed_by_device.reset();
        order->revision += 1;
        order->updated_at = std::string(time);
        return true;
    });
}

// An order without a table never matches. With `skip` empty no order is passed over; with it set,
// an order does not count as occupying its own table. The pointer leads into `orders` and is good
// only while that list is unchanged.
const HeldWire *held_live_on_table(const std::vector<HeldWire> &orders, std::string_view table_id,
                                   const std::optional<std::string> &skip)
{
    for (const HeldWire &order : orders)
        if (order.table_id == table_id && is_live(order) && order.id != skip)
            return &order;
    return nullptr;
}

std::optional<HeldWire> held_live_on_table(Store::Lock &l, std::string_view table_id,
                                           const std::optional<std::string> &skip)
{
    const auto orders = held_mirror_load(l);
    const HeldWire *order = held_live_on_table(orders, table_id, skip);
    // Copied out, because the loaded list ends with this call.
    return order ? std::optional<HeldWire>(*order) : std::nullopt;
}

std::optional<HeldWire> held_find(Store::Lock &l, std::string_view id)
{
    for (auto &order : held_mirror_load(l))
        if (order.id == id)
            return std::move(order);
    return std::nullopt;
}

CoreResult<std::optional<HeldWire>> held_find(Store &store, std::string_view id)
{
    return mirror_transaction(store, [&](Store::Lock &l) -> CoreResult<std::optional<HeldWire>> {
        return held_find(l, id);
    });
}

// Works on the two lists in memory and stores nothing. Each refusal comes before the first edit,
// so on an error both lists are as they were passed in.
CoreResult<HeldParked> held_park(std::vector<HeldWire> &orders, std::vector<TableWire> &tables,
                                 const HeldParkArgs &args)
{
    HeldParked parked;
    std::optional<std::string> table_id;
    std::optional<std::string> table_label;
    if (args.table_id) {
        const auto table = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableWire &t) { return t.id == *args.table_id; });
        // An unknown table, or one where another live order sits, does not stop the parking: the
        // order is parked without a table and table_dropped tells the caller. If order A is on T1,
        // parking A on T1 again keeps the table, while parking B there drops it for B.
        if (table != tables.end() && !held_live_on_table(orders, *args.table_id, args.id)) {
            table_id = args.table_id;
            table_label = table->label;
        } else {
            parked.table_dropped = true;
        }
    }
    auto order = std::find_if(orders.begin(), orders.end(),
                              [&](const HeldWire &o) { return o.id == args.id; });
    if (order != orders.end()) {
        // A resumed order can be parked by the device that claimed it, or by any device when no
        // claim is recorded. One that is already "held" passes both checks and is overwritten with
        // the new cart.
        if (order->status == "resumed" && order->claimed_by_device
            && *order->claimed_by_device != args.device_id)
            return tl::unexpected(CoreError::invalid("draft", std::string(kHeldEditedElsewhere)));
        if (!is_live(*order))
            return tl::unexpected(
                CoreError::invalid("draft", "held order is already " + order->status));
        order->revision += 1;
        order->updated_at = args.updated_at.value_or(args.time);
    } else {
        HeldWire fresh;
        fresh.id = args.id;
        fresh.branch_id = args.branch_id;
        fresh.revision = 1;
        fresh.created_at = args.time;
        fresh.updated_at = args.time;
        orders.push_back(std::move(fresh));
        // The push may move the list's storage, and `order` was the old end, so it is taken anew.
        order = std::prev(orders.end());
    }
    order->name = args.name;
    order->cart = args.cart;
    // Assigned even when empty: parking without a table takes away the one the order had before.
    order->table_id = table_id;
    order->table_label = table_label;
    order->status = "held";
    order->claimed_by_device.reset();
    order->device_id = args.device_id;
    if (table_id)
        parked.table_seated = floor_table_set_state(tables, *table_id, "seated", args.time);
    // Copied after the last edit, so the caller sees the new revision: 1 for a fresh order, 5 for
    // one stored at 4.
    parked.order = *order;
    return parked;
}

CoreResult<HeldParked> held_park(Store::Lock &l, const HeldParkArgs &args)
{
    auto orders = held_mirror_load(l);
    // When no table is asked for, the floor is not read and this list is empty. It must not be
    // stored then, which table_seated, still false, ensures below.
    auto tables = args.table_id ? floor_tables_load(l) : std::vector<TableWire>{};
    auto parked = held_park(orders, tables, args);
    if (!parked)
        return parked;
    if (parked->table_seated)
        floor_tables_store(l, tables);
    held_mirror_store(l, orders);
    return parked;
}

CoreResult<HeldParked> held_park(Store &store, const HeldParkArgs &args)
{
    return mirror_transaction(store, [&](Store::Lock &l) { return held_park(l, args); });
}

// The first creator recorded stays, since an order that already has one is refused. The revision
// and the change time do not move here.
bool held_record_creator(std::vector<HeldWire> &orders, std::string_view id,
                         const std::string &user_id, const std::string &name)
{
    if (user_id.empty())
        return false;
    auto order
        = std::find_if(orders.begin(), orders.end(), [&](const HeldWire &o) { return o.id == id; });
    if (order == orders.end() || order->created_by)
        return false;
    order->created_by = user_id;
    // True for an empty name as well as for one of spaces only; both are recorded as no name.
    const bool blank = std::all_of(name.begin(), name.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
        order->created_by_name.reset();
    else
        order->created_by_name = name;
    return true;
}

void held_record_creator(Store::Lock &l, std::string_view id, const std::string &user_id,
                         const std::string &name)
{
    // Tested here too, so that an empty user id costs no read of the mirror.
    if (user_id.empty())
        return;
    auto orders = held_mirror_load(l);
    if (held_record_creator(orders, id, user_id, name))
        held_mirror_store(l, orders);
}

CoreResult<void> held_record_creator(Store &store, std::string_view id, const std::string &user_id,
                                     const std::string &name)
{
    return mirror_transaction(store, [&](Store::Lock &l) -> CoreResult<void> {
        held_record_creator(l, id, user_id, name);
        return {};
    });
}

namespace {

// A finished order's waiting transfers are cancelled with it.
void transfers_cancel_waiting_for(Store::Lock &l, std::string_view id, const std::string &time)
{
    auto transfers = transfers_mirror_load(l);
    bool changed = false;
    // Several transfers may wait on one order, so the loop goes through the whole list and the
    // write follows once, if at all.
    for (TransferWire &transfer : transfers)
        if (transfer.status == "waiting" && transfer.occupant_kind == "held_order"
            && transfer.occupant_id == id) {
            transfer.status = "cancelled";
            transfer.updated_at = time;
            changed = true;
        }
    if (changed)
        transfers_mirror_store(l, transfers);
}

} // namespace

CoreResult<void> held_finish(Store::Lock &l, std::string_view id, std::string_view final_status,
                             const std::optional<std::string> &device_id, const std::string &time)
{
    auto orders = held_mirror_load(l);
    auto order
        = std::find_if(orders.begin(), orders.end(), [&](const HeldWire &o) { return o.id == id; });
    // An unknown order, or one that already has this final status, is a success without a change,
    // so finishing twice frees no table a second time.
    if (order == orders.end() || order->status == final_status)
        return {};
    if (order->status == "resumed") {
        // Only a discard is held to the claim: it must come from the claiming device, and a call
        // without a device id is refused when there is a claim. Any other final status goes
        // through whoever claimed the order.
        if (final_status == "discarded" && order->claimed_by_device
            && device_id != order->claimed_by_device)
            return tl::unexpected(CoreError::invalid("draft", std::string(kHeldEditedElsewhere)));
    } else if (order->status != "held") {
        // Reached by an order finished in another way, such as completing one that was discarded.
        return tl::unexpected(
            CoreError::invalid("draft", "held order is already " + order->status));
    }
    // Taken before the order lets go of its table, as the floor update below still needs the id.
    const std::optional<std::string> table = order->table_id;
    order->status = std::string(final_status);
    order->table_id.reset();
    order->table_label.reset();
    order->claimed_by_device.reset();
    order->revision += 1;
    order->updated_at = time;
    held_mirror_store(l, orders);
    // A completed order leaves its table "dirty", any other ending leaves it "free"; both clear
    // the seating time and the party, so `time` is not stored on the table here.
    if (table)
        floor_table_update_state(l, *table, final_status == "completed" ? "dirty" : "free", time);
    transfers_cancel_waiting_for(l, id, time);
    return {};
}

CoreResult<void> held_finish(Store &store, std::string_view id, std::string_view final_status,
                             const std::optional<std::string> &device_id, const std::string &time)
{
    return mirror_transaction(
        store, [&](Store::Lock &l) { return held_finish(l, id, final_status, device_id, time); });
}

// Moving from T1 to T2 queues a release of T1 and then a hold of T2; none to T1 queues one hold,
// T1 to none one release, and an unchanged table nothing. If the hold cannot be queued, the
// release already is, so a caller of the Lock form must not commit after an error.
CoreResult<void> table_hold_sync(Store::Lock &l, const std::optional<std::string> &previous,
                                 const std::optional<std::string> &next, bool bus,
                                 const TableOpStamp &stamp)
{
    if (previous && previous != next) {
        auto released = queue_table_op(l, *previous, "release_table",
                                       "table-release:", json::object{{"bus", bus}}, stamp);
        if (!released)
            return released;
    }
    if (next && previous != next)
        return queue_table_op(l, *next, "hold_table", "table-hold:", json::object{}, stamp);
    return {};
}

CoreResult<void> table_hold_sync(Store &store, const std::optional<std::string> &previous,
                                 const std::optional<std::string> &next, bool bus,
                                 const TableOpStamp &stamp)
{
    return mirror_transaction(
        store, [&](Store::Lock &l) { return table_hold_sync(l, previous, next, bus, stamp); });
}

} // namespace velto::core
