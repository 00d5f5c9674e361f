/*
 * Converts order items and staff drink lines between JSON and typed values, and writes table state
 * commands with a request text that does not depend on the order in which its members were set.
 */
#include "core/ledger/order_items.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace {

// The value with every object's members in byte order of key, as the service's maps keep them.
boost::json::value order_items_sorted(const boost::json::value &value)
{
    // Elements keep their positions, since order carries meaning in an array; only objects inside
    // them are sorted.
    if (const auto *array = value.if_array()) {
        boost::json::array out;
        out.reserve(array->size());
        for (const auto &element : *array)
            out.push_back(order_items_sorted(element));
        return out;
    }
    const auto *object = value.if_object();
    if (!object)
        return value;
    std::vector<const boost::json::key_value_pair *> members;
    members.reserve(object->size());
    for (const auto &member : *object)
        members.push_back(&member);
    // Byte order puts "Z" before "a" and "10" before "9".
    std::sort(members.begin(), members.end(),
              [](const auto *a, const auto *b) { return a->key() < b->key(); });
    boost::json::object out;
    out.reserve(members.size());
    // A boost::json object keeps insertion order, so adding the members sorted is enough.
    for (const auto *member : members)
        out.emplace(member->key(), order_items_sorted(member->value()));
    return out;
}

} // namespace

base::Result<std::optional<StaffDrinkLine>>
staff_drink_line_from_value(const boost::json::value &value)
{
    return base::json::read_value<std::optional<StaffDrinkLine>>(value);
}

base::Result<std::optional<StaffDrinkLine>> staff_drink_line_from_text(std::string_view text)
{
    return base::json::read_text<std::optional<StaffDrinkLine>>(text);
}

boost::json::value order_item_input_to_value(const std::vector<OrderItemInput> &items)
{
    // The writer's compact text always parses, and keeps the members' order.
    return stored_json_parse(base::json::write_text(items));
}

std::string serialize_table_state_command(const TableStateCommand &command)
{
    // Only the request is sorted; the outer members stay as set here. Table "T4" with request
    // {"b": 1, "a": 2} gives {"table_id":"T4","request":{"a":2,"b":1}}.
    boost::json::object out;
    out["table_id"] = command.table_id;
    out["request"] = order_items_sorted(command.request);
    return boost::json::serialize(out);
}

} // namespace velto::core
