#include "core/facade/held_ops.h"

#include "core/ledger/order_items.h"
#include "core/obs/obs.h"
#include "core/store/outbox_queue.h"
#include "core/sync/floor_wire.h"
#include "core/sync/transfer.h"

#include "base/uuid.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr const char *kHeldKey = "held:mirror";
constexpr const char *kTablesKey = "floor:tables";
constexpr const char *kTransfersKey = "transfers:mirror";
constexpr std::size_t kQuarantineKept = 3;

void kv_write(Store::Lock &l, const std::string &key, const std::string &value)
{
    Store::kv_upsert(l, key, value, now_rfc3339());
}

template<class Fn> auto in_transaction(Store &store, Fn &&fn)
{
    auto l = store.lock();
    return store_transaction(
        l.db(), [&] { return fn(l); }, "BEGIN IMMEDIATE");
}

bool is_live(const HeldWire &order)
{
    return order.status == "held" || order.status == "resumed";
}

std::vector<TableWire> floor_tables_read(Store::Lock &l)
{
    auto text = held_kv_read(l, kTablesKey);
    if (!text)
        return {};
    auto tables = table_wire_from_json(*text);
    if (!tables) {
        held_quarantine(l, kTablesKey, *text);
        return {};
    }
    return std::move(*tables);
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

std::optional<std::string> held_kv_read(Store::Lock &l, const std::string &key)
{
    auto &read = l.cached("SELECT v FROM kv WHERE k=?1");
    read.bind(1, key);
    std::optional<std::string> text;
    if (read.executeStep())
        text = read.getColumn(0).getString();
    read.reset();
    return text;
}

void held_quarantine(Store::Lock &l, const std::string &key, const std::string &text)
{
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string prefix = key + ":unreadable:";
    kv_write(l, prefix + std::to_string(ms), text);
    auto kept = Store::kv_prefix_scan(l.db(), prefix);
    if (kept && kept->size() > kQuarantineKept) {
        // Newest by time, not by key text: the stamps may differ in length.
        std::vector<std::pair<int64_t, std::string>> stamps;
        for (const auto &[k, v] : *kept) {
            const std::string_view digits = std::string_view(k).substr(prefix.size());
            stamps.emplace_back(std::all_of(digits.begin(), digits.end(),
                                            [](char c) { return std::isdigit(c) != 0; })
                                        && !digits.empty() && digits.size() < 19
                                    ? std::stoll(std::string(digits))
                                    : 0,
                                k);
        }
        std::sort(stamps.begin(), stamps.end());
        auto &drop = l.cached("DELETE FROM kv WHERE k=?1");
        for (std::size_t i = 0; i + kQuarantineKept < stamps.size(); ++i) {
            drop.bind(1, stamps[i].second);
            drop.exec();
            drop.reset();
        }
    }
    (void)obs_record_event("selling.unreadable_record", 2,
                           "unreadable " + key + " set aside as " + prefix + std::to_string(ms));
}

std::vector<HeldWire> held_mirror_read(Store::Lock &l)
{
    auto text = held_kv_read(l, kHeldKey);
    if (!text)
        return {};
    auto orders = held_wire_from_json(*text);
    if (!orders) {
        held_quarantine(l, kHeldKey, *text);
        return {};
    }
    return std::move(*orders);
}

void held_mirror_write(Store::Lock &l, const std::vector<HeldWire> &orders)
{
    kv_write(l, kHeldKey, held_wires_to_json(orders));
}

std::optional<HeldWire> held_find(Store::Lock &l, std::string_view id)
{
    for (auto &order : held_mirror_read(l))
        if (order.id == id)
            return std::move(order);
    return std::nullopt;
}

CoreResult<std::optional<HeldWire>> held_find(Store &store, std::string_view id)
{
    return in_transaction(store, [&](Store::Lock &l) -> CoreResult<std::optional<HeldWire>> {
        return held_find(l, id);
    });
}

void floor_table_update_state(Store::Lock &l, std::string_view table_id, std::string_view status,
                              const std::optional<std::string> &seated_at)
{
    auto tables = floor_tables_read(l);
    auto table = std::find_if(tables.begin(), tables.end(),
                              [&](const TableWire &t) { return t.id == table_id; });
    if (table == tables.end())
        return;
    if (status == "seated") {
        if (table->status != "seated" || !table->seated_at)
            table->seated_at = seated_at;
    } else {
        table->seated_at.reset();
        table->party_size.reset();
    }
    table->status = std::string(status);
    kv_write(l, kTablesKey, table_wires_to_json(tables));
}

CoreResult<HeldParked> held_park(Store::Lock &l, const HeldParkArgs &args)
{
    auto orders = held_mirror_read(l);
    HeldParked parked;
    std::optional<std::string> table_id;
    std::optional<std::string> table_label;
    if (args.table_id) {
        const auto tables = floor_tables_read(l);
        const auto table = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableWire &t) { return t.id == *args.table_id; });
        const bool taken = std::any_of(orders.begin(), orders.end(), [&](const HeldWire &o) {
            return o.table_id == args.table_id && is_live(o) && o.id != args.id;
        });
        if (table != tables.end() && !taken) {
            table_id = args.table_id;
            table_label = table->label;
        } else {
            parked.table_dropped = true;
        }
    }
    auto order = std::find_if(orders.begin(), orders.end(),
                              [&](const HeldWire &o) { return o.id == args.id; });
    if (order != orders.end()) {
        if (order->status == "resumed" && order->claimed_by_device
            && *order->claimed_by_device != args.device_id)
            return tl::unexpected(CoreError::invalid("draft", std::string(kHeldEditedElsewhere)));
        if (!is_live(*order))
            return tl::unexpected(
                CoreError::invalid("draft", "held order is already " + order->status));
        order->revision += 1;
    } else {
        HeldWire fresh;
        fresh.id = args.id;
        fresh.branch_id = args.branch_id;
        fresh.revision = 1;
        fresh.created_at = args.time;
        orders.push_back(std::move(fresh));
        order = std::prev(orders.end());
    }
    order->name = args.name;
    order->cart = args.cart;
    order->table_id = table_id;
    order->table_label = table_label;
    order->status = "held";
    order->claimed_by_device.reset();
    order->device_id = args.device_id;
    order->updated_at = args.time;
    if (table_id)
        floor_table_update_state(l, *table_id, "seated", args.time);
    held_mirror_write(l, orders);
    parked.order = *order;
    return parked;
}

CoreResult<HeldParked> held_park(Store &store, const HeldParkArgs &args)
{
    return in_transaction(store, [&](Store::Lock &l) { return held_park(l, args); });
}

void held_record_creator(Store::Lock &l, std::string_view id, const std::string &user_id,
                         const std::string &name)
{
    if (user_id.empty())
        return;
    auto orders = held_mirror_read(l);
    auto order
        = std::find_if(orders.begin(), orders.end(), [&](const HeldWire &o) { return o.id == id; });
    if (order == orders.end() || order->created_by)
        return;
    order->created_by = user_id;
    const bool blank = std::all_of(name.begin(), name.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
        order->created_by_name.reset();
    else
        order->created_by_name = name;
    held_mirror_write(l, orders);
}

CoreResult<void> held_record_creator(Store &store, std::string_view id, const std::string &user_id,
                                     const std::string &name)
{
    return in_transaction(store, [&](Store::Lock &l) -> CoreResult<void> {
        held_record_creator(l, id, user_id, name);
        return {};
    });
}

namespace {

// A finished order's waiting transfers are cancelled with it.
void transfers_cancel_waiting_for(Store::Lock &l, std::string_view id, const std::string &time)
{
    auto text = held_kv_read(l, kTransfersKey);
    if (!text)
        return;
    auto transfers = transfer_wire_from_json(*text);
    if (!transfers) {
        held_quarantine(l, kTransfersKey, *text);
        return;
    }
    bool changed = false;
    for (TransferWire &transfer : *transfers)
        if (transfer.status == "waiting" && transfer.occupant_kind == "held_order"
            && transfer.occupant_id == id) {
            transfer.status = "cancelled";
            transfer.updated_at = time;
            changed = true;
        }
    if (changed)
        kv_write(l, kTransfersKey, transfer_wire_list_to_json(*transfers));
}

} // namespace

CoreResult<void> held_finish(Store::Lock &l, std::string_view id, std::string_view final_status,
                             const std::optional<std::string> &device_id, const std::string &time)
{
    auto orders = held_mirror_read(l);
    auto order
        = std::find_if(orders.begin(), orders.end(), [&](const HeldWire &o) { return o.id == id; });
    if (order == orders.end() || order->status == final_status)
        return {};
    if (order->status == "resumed") {
        if (final_status == "discarded" && order->claimed_by_device
            && device_id != order->claimed_by_device)
            return tl::unexpected(CoreError::invalid("draft", std::string(kHeldEditedElsewhere)));
    } else if (order->status != "held") {
        return tl::unexpected(
            CoreError::invalid("draft", "held order is already " + order->status));
    }
    const std::optional<std::string> table = order->table_id;
    order->status = std::string(final_status);
    order->table_id.reset();
    order->table_label.reset();
    order->claimed_by_device.reset();
    order->revision += 1;
    order->updated_at = time;
    held_mirror_write(l, orders);
    if (table)
        floor_table_update_state(l, *table, final_status == "completed" ? "dirty" : "free", time);
    transfers_cancel_waiting_for(l, id, time);
    return {};
}

CoreResult<void> held_finish(Store &store, std::string_view id, std::string_view final_status,
                             const std::optional<std::string> &device_id, const std::string &time)
{
    return in_transaction(
        store, [&](Store::Lock &l) { return held_finish(l, id, final_status, device_id, time); });
}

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
    return in_transaction(
        store, [&](Store::Lock &l) { return table_hold_sync(l, previous, next, bus, stamp); });
}

} // namespace velto::core
