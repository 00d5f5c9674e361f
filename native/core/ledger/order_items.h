// The items of queued order, round and open-ticket bodies as the ledger reads and writes them:
// the staff-drink mark of an item, the item and its combo picks, and the payload of a queued
// table hold or release. A member that may be absent, null or a value keeps which it was, so a
// body read and written back is unchanged; the lists and a pick's or add-on's quantity read null
// as none, so an older queued order that wrote them null still replays. Pure functions; any
// thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct StaffDrinkLine
{
    base::json::Presence<int32_t> comp_minor;
    base::Uuid id;
    std::string note;
    base::json::Presence<bool> overspent;
    friend bool operator==(const StaffDrinkLine &, const StaffDrinkLine &) = default;
};

struct AddonInput
{
    base::Uuid addon_item_id;
    std::optional<int32_t> quantity;
    base::json::Presence<int32_t> unit_price;
    friend bool operator==(const AddonInput &, const AddonInput &) = default;
};

struct ComboPickInput
{
    std::optional<std::vector<AddonInput>> addons;
    base::Uuid menu_item_id;
    base::json::Presence<std::string> notes;
    std::optional<std::vector<base::Uuid>> optional_field_ids;
    std::optional<int32_t> quantity;
    base::json::Presence<int32_t> share;
    base::json::Presence<std::string> size_label;
    base::Uuid slot_id;
    base::json::Presence<int32_t> surcharge;
    friend bool operator==(const ComboPickInput &, const ComboPickInput &) = default;
};

struct ComboInput
{
    std::vector<ComboPickInput> picks;
    friend bool operator==(const ComboInput &, const ComboInput &) = default;
};

struct OrderItemInput
{
    std::optional<std::vector<AddonInput>> addons;
    base::json::Presence<ComboInput> combo;
    base::json::Presence<base::Uuid> menu_item_id;
    base::json::Presence<std::string> notes;
    std::optional<std::vector<base::Uuid>> optional_field_ids;
    int32_t quantity = 0;
    base::json::Presence<std::string> size_label;
    base::json::Presence<StaffDrinkLine> staff_drink;
    base::json::Presence<int32_t> unit_price;
    friend bool operator==(const OrderItemInput &, const OrderItemInput &) = default;
};

// A queued "hold_table" or "release_table": the table and the body of its request.
struct TableStateCommand
{
    std::string table_id;
    boost::json::value request;
};

// None for null; else the line (object, or its four members in order), or the refusal.
[[nodiscard]] base::Result<std::optional<StaffDrinkLine>>
staff_drink_line_from_value(const boost::json::value &value);
[[nodiscard]] base::Result<std::optional<StaffDrinkLine>>
staff_drink_line_from_text(std::string_view text);
// The items as an array of objects, members in key order, absent members left out.
[[nodiscard]] boost::json::value
order_item_input_to_value(const std::vector<OrderItemInput> &items);
// {"table_id":…,"request":…}, compact, the request's object members in key order.
[[nodiscard]] std::string serialize_table_state_command(const TableStateCommand &command);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::StaffDrinkLine>
{
    using T = core::StaffDrinkLine;
    static constexpr std::string_view name = "StaffDrinkLine";
    static constexpr auto fields = std::make_tuple(
        in_array("comp_minor", &T::comp_minor, Skip::IfAbsent), required("id", &T::id),
        required("note", &T::note), in_array("overspent", &T::overspent, Skip::IfAbsent));
};

template<> struct Record<core::AddonInput>
{
    using T = core::AddonInput;
    static constexpr std::string_view name = "AddonInput";
    static constexpr auto fields
        = std::make_tuple(required("addon_item_id", &T::addon_item_id),
                          in_array("quantity", &T::quantity, Skip::IfAbsent),
                          field("unit_price", &T::unit_price, Skip::IfAbsent));
};

template<> struct Record<core::ComboPickInput>
{
    using T = core::ComboPickInput;
    static constexpr std::string_view name = "ComboPickInput";
    static constexpr auto fields = std::make_tuple(
        in_array("addons", &T::addons, Skip::IfAbsent), required("menu_item_id", &T::menu_item_id),
        field("notes", &T::notes, Skip::IfAbsent),
        in_array("optional_field_ids", &T::optional_field_ids, Skip::IfAbsent),
        in_array("quantity", &T::quantity, Skip::IfAbsent),
        field("share", &T::share, Skip::IfAbsent),
        field("size_label", &T::size_label, Skip::IfAbsent), required("slot_id", &T::slot_id),
        field("surcharge", &T::surcharge, Skip::IfAbsent));
};

template<> struct Record<core::ComboInput>
{
    using T = core::ComboInput;
    static constexpr std::string_view name = "ComboInput";
    static constexpr auto fields = std::make_tuple(required("picks", &T::picks));
};

template<> struct Record<core::TableStateCommand>
{
    using T = core::TableStateCommand;
    static constexpr std::string_view name = "TableStateCommand";
    static constexpr auto fields
        = std::make_tuple(required("table_id", &T::table_id), required("request", &T::request));
};

template<> struct Record<core::OrderItemInput>
{
    using T = core::OrderItemInput;
    static constexpr std::string_view name = "OrderItemInput";
    static constexpr auto fields = std::make_tuple(
        in_array("addons", &T::addons, Skip::IfAbsent), field("combo", &T::combo, Skip::IfAbsent),
        field("menu_item_id", &T::menu_item_id, Skip::IfAbsent),
        field("notes", &T::notes, Skip::IfAbsent),
        in_array("optional_field_ids", &T::optional_field_ids, Skip::IfAbsent),
        required("quantity", &T::quantity), field("size_label", &T::size_label, Skip::IfAbsent),
        field("staff_drink", &T::staff_drink, Skip::IfAbsent),
        field("unit_price", &T::unit_price, Skip::IfAbsent));
};

} // namespace velto::base::json
