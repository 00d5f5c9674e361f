// A held order as the selling mirror keeps the branch's list of them in one key-value text
// ("held:mirror"): fourteen members, the parked cart carried as the JSON value it is. Read keyed
// or positional, a repeated or missing required member refusing the whole list; written compact,
// every member in order (an absent one as null) but the creator's two, which are left out while
// absent. Pure functions; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"
#include "base/json_writer.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct HeldWire
{
    std::string id;
    std::string branch_id;
    std::optional<std::string> table_id;
    std::optional<std::string> table_label;
    std::string name;
    boost::json::value cart; // the cart snapshot, kept as it came
    std::string status;      // "held", "resumed", "completed", "discarded"
    std::optional<std::string> device_id;
    std::optional<std::string> claimed_by_device;
    int64_t revision = 0;
    std::string created_at; // empty when not given
    std::string updated_at; // empty when not given
    std::optional<std::string> created_by;
    std::optional<std::string> created_by_name;
    friend bool operator==(const HeldWire &, const HeldWire &) = default;
};

// The stored list; the first fault refuses the whole list.
[[nodiscard]] base::Result<std::vector<HeldWire>> held_wire_from_json(std::string_view text);
// The compact array; a cart's objects are written with their keys in byte order, so an
// unchanged mirror is written again byte for byte.
[[nodiscard]] std::string held_wires_to_json(const std::vector<HeldWire> &list);

} // namespace velto::core

namespace velto::base::json {

// Any JSON value, written with every object's keys in byte order.
struct CanonicalValue
{
    static constexpr std::string_view expecting = Codec<boost::json::value>::expecting;
    template<class Src> static void read(Src &src, boost::json::value &out)
    {
        Codec<boost::json::value>::read(src, out);
    }
    static void write(Writer &w, const boost::json::value &v) { w.raw(write_canonical(v)); }
};

template<> struct Record<core::HeldWire>
{
    using T = core::HeldWire;
    static constexpr std::string_view name = "HeldWire";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("branch_id", &T::branch_id),
        field("table_id", &T::table_id), field("table_label", &T::table_label),
        field("name", &T::name), custom_field<CanonicalValue>("cart", &T::cart),
        required("status", &T::status), field("device_id", &T::device_id),
        field("claimed_by_device", &T::claimed_by_device), field("revision", &T::revision),
        field("created_at", &T::created_at), field("updated_at", &T::updated_at),
        field("created_by", &T::created_by, Skip::IfAbsent),
        field("created_by_name", &T::created_by_name, Skip::IfAbsent));
};

} // namespace velto::base::json
