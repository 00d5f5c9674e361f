// A table transfer as the change feed carries it (rows of type "table_transfer") and as the
// selling mirror keeps the list of them in one key-value text: twelve members, every value kept
// as received (times, status and kind stay text). Pure functions; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct TransferWire
{
    std::string id;
    std::string branch_id;
    std::string occupant_kind; // "held_order" is the one the selling mirror acts on
    std::string occupant_id;
    std::optional<std::string> occupant_label;
    std::optional<std::string> from_table_id;
    std::optional<std::string> target_section_id;
    std::optional<std::string> target_table_id;
    std::optional<std::string> note;
    std::string status;
    std::string created_at; // empty when not given
    std::string updated_at; // empty when not given
    friend bool operator==(const TransferWire &, const TransferWire &) = default;
};

// The stored list: a JSON array of the records, keyed or positional; the first fault refuses
// the whole list.
[[nodiscard]] base::Result<std::vector<TransferWire>>
transfer_wire_from_json(std::string_view text);
// The feed's rows read one by one, in order: a value that is not a transfer is left out, so one
// bad row never hides the others.
[[nodiscard]] std::vector<TransferWire>
transfer_wires_from_values(const std::vector<boost::json::value> &values);
// The compact array, every record with its twelve keys in order, none written as null.
[[nodiscard]] std::string transfer_wire_list_to_json(const std::vector<TransferWire> &list);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::TransferWire>
{
    using T = core::TransferWire;
    static constexpr std::string_view name = "TransferWire";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("branch_id", &T::branch_id),
        required("occupant_kind", &T::occupant_kind), required("occupant_id", &T::occupant_id),
        field("occupant_label", &T::occupant_label), field("from_table_id", &T::from_table_id),
        field("target_section_id", &T::target_section_id),
        field("target_table_id", &T::target_table_id), field("note", &T::note),
        required("status", &T::status), field("created_at", &T::created_at),
        field("updated_at", &T::updated_at));
};

} // namespace velto::base::json
