/*
 * Brings the device's staff drink rows into line with the service's answer to a sale. The entry
 * point reads the drink ids from the checkout payload and takes one of two routes for the whole
 * sale. If an item of the answer carries a price, matching drinks get that price and their charge
 * beyond the pool is worked out again. Otherwise a drink is queued as a command of its own,
 * together with its stamped row, and a drain is asked for. Both routes write in a transaction
 * under the store lock and publish the changed topics after letting it go.
 */
#include "core/outbox/staff_reconcile.h"

#include "core/ledger/rows.h"
#include "core/ledger/staff_drinks.h"
#include "core/outbox/commands.h"
#include "core/store/changes.h"
#include "core/store/outbox_ops.h"
#include "core/store/store.h"

#include <boost/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace velto::core {

namespace {

namespace json = boost::json;

constexpr const char *kRecordOp = "record_staff_drink";

// A minor-unit amount: anything but an integer within the signed 64-bit range is 0.
int64_t reconcile_minor(const json::object &o, const char *key)
{
    if (const auto *v = o.if_contains(key); v && v->is_int64())
        return v->get_int64();
    return 0;
}

std::vector<std::string> reconcile_topics()
{
    std::vector<std::string> topics;
    for (auto topic : outbox_op_topics(kRecordOp))
        topics.emplace_back(topic);
    return topics;
}

// The drink ids of the sale's marked items, in item order.
std::vector<std::string> reconcile_drink_ids(const CheckoutCommand &command)
{
    std::vector<std::string> ids;
    for (const auto &item : command.request.items)
        if (item.staff_drink.has_value())
            ids.push_back(item.staff_drink.value().id.hyphenated());
    return ids;
}

// Writes the service's price into the drink's row; a drink without a row is left alone.
void reconcile_price(Store &store, const std::string &drink_id, const json::array &items,
                     const std::string &order_id)
{
    const json::object *match = nullptr;
    for (const auto &element : items) {
        const auto *o = element.if_object();
        const auto *id = o ? o->if_contains("staff_drink_id") : nullptr;
        if (id && id->is_string() && id->get_string() == drink_id) {
            match = o;
            break;
        }
    }
    // The first item naming the drink wins; with none, the row keeps its amounts and gets no order
    // id.
    if (!match)
        return;
    const int64_t price = reconcile_minor(*match, "staff_comp_minor");
    bool written = false;
    {
        auto l = store.lock();
        auto done = store_transaction(
            l.db(),
            [&]() -> CoreResult<void> {
                LedgerDb ledger(l);
                auto raw = ledger_staff_drink_raw(ledger, drink_id);
                if (!raw)
                    return tl::unexpected(raw.error());
                // A missing row ends the transaction as a success with nothing written, so no
                // change is published.
                if (!*raw || !(*raw)->is_object())
                    return {};
                auto &row = (*raw)->get_object();
                const int64_t comp = reconcile_minor(row, "comp_minor");
                const int64_t extras = reconcile_minor(row, "extras_minor");
                // What the pool no longer covers is charged beyond it, never below nothing;
                // saturating, as the stored amounts are the device's own.
                int64_t rest = 0;
                // The total of the drink stays the same and only its split moves: comp 3000 and
                // extras 500 with a price of 2000 leave 1500 as extras, while a price of 4000
                // gives -500, stored as 0. A sum overflows only when both parts have the same
                // sign, so the sign of extras picks the limit.
                if (__builtin_add_overflow(extras, comp, &rest))
                    rest = extras < 0 ? INT64_MIN : INT64_MAX;
                // Taking away a negative price can only overflow upwards, and a positive one only
                // downwards.
                if (__builtin_sub_overflow(rest, price, &rest))
                    rest = price < 0 ? INT64_MAX : INT64_MIN;
                row["comp_minor"] = price;
                row["extras_minor"] = std::max<int64_t>(rest, 0);
                row["order_id"] = order_id;
                if (auto put = ledger_put_staff_drink(ledger, **raw, "local"); !put)
                    return put;
                written = true;
                return {};
            },
            "BEGIN IMMEDIATE");
        // The flag is set inside the transaction body, so a failure after that point, such as in
        // the commit, has to clear it again.
        if (!done)
            written = false;
    }
    if (written)
        publish_topic_changes(store, reconcile_topics());
}

// Queues the drink as its own record on the pool, with the row stamped with the order.
bool reconcile_queue(OutboxHost &host, const OutboxRow &checkout, const std::string &drink_id,
                     const std::optional<json::value> &approval, const std::string &order_id)
{
    Store &store = host.store();
    std::optional<json::value> raw;
    {
        auto l = store.lock();
        LedgerDb ledger(l);
        auto read = ledger_staff_drink_raw(ledger, drink_id);
        if (!read || !*read || !(*read)->is_object())
            return false;
        raw = std::move(**read);
    }
    // A reference into raw: the order id set through it reaches both the request copied below and
    // the row stored at the end.
    auto &row = raw->get_object();
    row["order_id"] = order_id;
    // A copy without what the service works out itself (copied, as erasing reorders members).
    json::object request;
    for (const auto &member : row) {
        const auto key = member.key();
        if (key != "business_date" && key != "overspent_on_replay" && key != "comp_minor"
            && key != "extras_minor")
            request.emplace(key, member.value());
    }
    // Stays a JSON null unless the sale's approval names exactly this capability; an approval
    // given for something else, such as a discount, is not passed on with the drink.
    json::value sent_approval = nullptr;
    if (approval && approval->is_object())
        if (const auto *cap = approval->get_object().if_contains("capability");
            cap && cap->is_string() && cap->get_string() == "orders.staff_drink.record")
            sent_approval = *approval;
    json::object payload;
    payload["request"] = std::move(request);
    payload["approval"] = std::move(sent_approval);

    NewOutboxOp op;
    // Built from the drink id alone, so a second run for the same drink produces the same id and
    // idempotency key.
    op.id = "staff_drink:" + drink_id;
    op.op_type = kRecordOp;
    op.idempotency_key = op.id;
    op.payload = json::serialize(payload);
    // The drink's own time is preferred; the sale's time stands in when the row has no text there.
    if (const auto *at = row.if_contains("recorded_at"); at && at->is_string())
        op.event_at = std::string(at->get_string());
    else
        op.event_at = checkout.event_at;
    op.user_id = checkout.user_id;
    op.clock_offset_ms = checkout.clock_offset_ms;
    op.till_id = checkout.till_id;
    op.device_id = host.lan_device_id();
    op.entity_type = kRecordOp;
    op.entity_id = drink_id;

    CoreResult<void> done;
    {
        auto l = store.lock();
        done = store_transaction(
            l.db(),
            [&]() -> CoreResult<void> {
                // The command and the stamped row share one transaction: if either write fails,
                // neither is kept, so a row never names the order without its command being
                // queued.
                if (auto queued = store_outbox_enqueue(l, op); !queued)
                    return tl::unexpected(queued.error());
                LedgerDb ledger(l);
                return ledger_put_staff_drink(ledger, *raw, "local");
            },
            "BEGIN IMMEDIATE");
    }
    if (!done)
        return false;
    publish_topic_changes(store, reconcile_topics());
    return true;
}

} // namespace

void staff_drink_reconcile_checkout(OutboxHost &host, const OutboxRow &checkout,
                                    const json::object &answer)
{
    // An answer without items has nothing to reconcile: the sale is not read for its drinks.
    const auto *items_value = answer.if_contains("items");
    if (!items_value || !items_value->is_array() || items_value->get_array().empty())
        return;
    auto command = parse_command<CheckoutCommand>(checkout.payload);
    if (!command)
        return;
    const auto drinks = reconcile_drink_ids(*command);
    if (drinks.empty())
        return;
    const auto &items = items_value->get_array();
    // The row's own id serves as the order id when the answer carries none as text.
    std::string order_id = checkout.id;
    if (const auto *id = answer.if_contains("id"); id && id->is_string())
        order_id = std::string(id->get_string());

    // One item with the member is enough to put the whole sale on the priced route. The test is
    // for the member's presence, so a price of 0 counts as priced too.
    const bool priced = std::any_of(items.begin(), items.end(), [](const json::value &element) {
        return element.is_object() && element.get_object().contains("staff_comp_minor");
    });
    Store &store = host.store();
    if (priced) {
        for (const auto &drink : drinks)
            reconcile_price(store, drink, items, order_id);
        return;
    }
    bool queued = false;
    // The call stands before the "||" on purpose: with the operands swapped, the first success
    // would short-circuit and the remaining drinks would never be queued.
    for (const auto &drink : drinks)
        queued = reconcile_queue(host, checkout, drink, command->approval, order_id) || queued;
    // Marks that this sale's drinks went the old way; failures leave them unmarked.
    for (const auto &key : {checkout.id, order_id})
        (void)store.kv_put("staff_old_server:" + key, "1");
    host.log("warn", "this server does not price staff drinks: recorded on the pool the old way");
    // With no drink queued there is nothing new to send, so no drain is requested.
    if (queued)
        host.schedule_drain();
}

} // namespace velto::core
