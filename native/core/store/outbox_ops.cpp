/*
 * Maps the name of a queued command or of a synced row to the fixed strings used around it: the
 * capability it needs and the topics it touches. Commands are looked up in one constant table, and
 * a command missing from it needs no capability and touches the outbox topic alone. Commands whose
 * capability depends on the payload carry the marker "discount" there and have their JSON examined
 * instead. The capabilities and topics handed back are views of string literals, so they outlive
 * the arguments.
 */
#include "core/store/outbox_ops.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace velto::core {

namespace json = boost::json;

namespace {

struct OpRow
{
    std::string_view op_type;
    std::string_view cap; // empty: none, "discount": by the discount rule
    std::vector<std::string_view> topics;
};

// Built once, on first use, and constant from then on, so the pointers ops_row hands out stay
// valid while the program runs. C++ guards that first construction against concurrent calls.
const std::vector<OpRow> &ops_table()
{
    static const std::vector<OpRow> rows = {
        {"open_till", "", {"tills"}},
        {"open_shift", "", {"tills"}},
        {"close_till", "", {"tills"}},
        {"close_shift", "", {"tills"}},
        {"spot_report_view", "till.cash_spot_check", {"tills"}},
        {"void_order", "orders.void", {"orders", "tills"}},
        {"create_order", "discount", {"orders", "tills"}},
        {"refund_order", "refunds.create", {"refunds", "orders", "tills"}},
        {"cash_movement", "", {"cash_movements", "tills"}},
        {"hold_table", "", {"floor"}},
        {"swap_tables", "", {"floor"}},
        {"clear_table", "", {"floor"}},
        {"release_table", "", {"floor"}},
        {"create_table_transfer", "", {"floor"}},
        {"cancel_table_transfer", "", {"floor"}},
        {"fulfill_table_transfer", "", {"floor"}},
        {"open_ticket", "", {"open_tickets", "floor", "kitchen"}},
        {"ticket_add_round", "", {"open_tickets", "floor", "kitchen"}},
        {"void_ticket", "orders.void", {"open_tickets", "floor", "kitchen"}},
        {"void_ticket_line", "orders.void", {"open_tickets", "floor", "kitchen"}},
        {"settle_open_ticket", "discount", {"open_tickets", "orders", "tills", "floor"}},
        {"set_ticket_customer", "", {"open_tickets"}},
        {"bump_kitchen", "", {"kitchen"}},
        {"unbump_kitchen", "", {"kitchen"}},
        {"seat_booking", "", {"bookings", "floor"}},
        {"no_show_booking", "", {"bookings", "floor"}},
        {"attach_customer", "", {"orders"}},
        {"record_staff_drink", "orders.staff_drink.record", {"orders"}},
        {"record_waste", "inventory.waste.record", {}},
        {"lan_mirror",
         "",
         {"open_tickets", "kitchen", "floor", "orders", "tills", "cash_movements", "refunds"}},
    };
    return rows;
}

// Linear scan for an exact, case-sensitive match; null tells the callers to fall back to their
// defaults.
const OpRow *ops_row(std::string_view op_type)
{
    for (const auto &row : ops_table())
        if (row.op_type == op_type)
            return &row;
    return nullptr;
}

} // namespace

// Decides from the payload whether a discount is applied and, if so, which capability covers it.
// With discount_type "percentage", discount_value 10 and no id, amount or kind, the value makes it
// count and the type gives orders.discount.manual_percent; with discount_value 0 the result is
// none.
std::optional<std::string_view> discount_cap_of(const json::value &payload)
{
    if (!payload.is_object())
        return std::nullopt;
    const json::object *source = &payload.get_object();
    // A nested request object replaces the outer one entirely: discount fields beside it are not
    // read.
    if (const auto *request = source->if_contains("request"); request && request->is_object())
        source = &request->get_object();
    const auto text_of = [source](std::string_view key) -> std::optional<std::string_view> {
        const auto *v = source->if_contains(key);
        if (v && v->is_string())
            return std::string_view(v->get_string());
        return std::nullopt;
    };
    const auto discount_id = text_of("discount_id");
    const bool has_id = discount_id && !discount_id->empty();
    const auto type = text_of("discount_type");
    const auto kind = text_of("discount_kind");
    bool value_positive = false;
    if (const auto *v = source->if_contains("discount_value"); v) {
        if (v->is_int64())
            value_positive = v->get_int64() > 0;
        else if (v->is_uint64())
            value_positive = v->get_uint64() > 0;
        else if (v->is_double())
            value_positive = v->get_double() > 0;
    }
    // Boost.JSON's parser uses uint64 only for integers beyond the int64 range, so the unsigned
    // branch needs no comparison with zero.
    bool amount_positive = false;
    if (const auto *v = source->if_contains("discount_amount"); v) {
        // An integer saturated to 32 bits; a number with a fraction is ignored.
        if (v->is_int64())
            amount_positive = std::clamp<int64_t>(v->get_int64(), INT32_MIN, INT32_MAX) > 0;
        else if (v->is_uint64())
            amount_positive = true;
    }
    // A positive amount or a non-empty id is enough alone; failing both, a known type must come
    // with a positive value.
    if (!amount_positive && !has_id) {
        if (!((type == "fixed" || type == "percentage") && value_positive))
            return std::nullopt;
    }
    // The stated kind wins over the id: manual_amount with a discount_id still asks for the manual
    // capability.
    if (kind == "manual_amount")
        return "orders.discount.manual_amount";
    if (kind == "manual_percent")
        return "orders.discount.manual_percent";
    if (kind == "preset" || has_id)
        return "orders.discount.preset";
    if (type == "percentage")
        return "orders.discount.manual_percent";
    // Reached, for instance, by a positive discount_amount with no kind, id or type.
    return "orders.discount.manual_amount";
}

std::optional<std::string_view> op_required_cap(std::string_view op_type, std::string_view payload)
{
    const OpRow *row = ops_row(op_type);
    if (!row || row->cap.empty())
        return std::nullopt;
    if (row->cap != "discount")
        return row->cap;
    json::error_code ec;
    const json::value parsed = stored_json_parse(payload, ec);
    if (ec)
        return std::nullopt;
    // parsed dies on return, yet the result stays valid, since discount_cap_of answers with
    // literals.
    return discount_cap_of(parsed);
}

std::vector<std::string_view> outbox_op_topics(std::string_view op_type)
{
    // refund_order gives outbox, refunds, orders, tills; an unlisted command gives outbox alone.
    std::vector<std::string_view> topics{"outbox"};
    if (const OpRow *row = ops_row(op_type))
        topics.insert(topics.end(), row->topics.begin(), row->topics.end());
    return topics;
}

std::string_view sync_type_topic(std::string_view row_type)
{
    struct TypeTopic
    {
        std::string_view type;
        std::string_view topic;
    };
    static constexpr TypeTopic kRows[] = {
        {"till", "tills"},
        {"order", "orders"},
        {"staff_drink", "orders"},
        {"refund", "refunds"},
        {"booking", "bookings"},
        {"delivery", "delivery"},
        {"open_ticket", "open_tickets"},
        {"floor_table", "floor"},
        {"floor_section", "floor"},
        {"table_transfer", "floor"},
        {"table_occupancy", "floor"},
        {"cash_movement", "cash_movements"},
        {"kitchen_ticket", "kitchen"},
        {"payment_method", "payment_methods"},
        {"payment_availability", "payment_methods"},
    };
    for (const auto &row : kRows)
        if (row.type == row_type)
            return row.topic;
    return "catalog";
}

} // namespace velto::core
