// The branch's floor as the selling mirror keeps it in two key-value texts ("floor:sections",
// "floor:tables"): sections, and tables with their live state and next booking. Read keyed or
// positional, a repeated or missing required member refusing the whole list; written compact,
// every member in order and an absent one as null, so a rewrite of an unchanged mirror is the
// same text. Pure functions; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct SectionWire
{
    std::string id;
    std::string name;
    int32_t ordering = 0;
    int32_t canvas_w = 0;
    int32_t canvas_h = 0;
    friend bool operator==(const SectionWire &, const SectionWire &) = default;
};

struct BookingHintWire
{
    std::string booking_id;
    std::string status; // kept while "confirmed" or "seated"
    std::string guest_name;
    int32_t party_size = 0;
    std::string starts_at;
    std::string ends_at;
    std::string held_from;
    friend bool operator==(const BookingHintWire &, const BookingHintWire &) = default;
};

struct TableWire
{
    std::string id;
    std::optional<std::string> section_id;
    std::string label;
    int32_t seats = 0;
    std::string shape;
    std::string status; // "seated", "free", "dirty" or as received
    double pos_x = 0;
    double pos_y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;
    bool is_active = true; // a table said nothing of is active
    std::optional<BookingHintWire> next_booking;
    std::optional<std::string> seated_at;
    std::optional<int32_t> party_size;
    friend bool operator==(const TableWire &, const TableWire &) = default;
};

[[nodiscard]] base::Result<std::vector<SectionWire>> section_wire_from_json(std::string_view text);
[[nodiscard]] base::Result<std::vector<TableWire>> table_wire_from_json(std::string_view text);
[[nodiscard]] std::string section_wires_to_json(const std::vector<SectionWire> &list);
[[nodiscard]] std::string table_wires_to_json(const std::vector<TableWire> &list);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::SectionWire>
{
    using T = core::SectionWire;
    static constexpr std::string_view name = "SectionWire";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("name", &T::name), field("ordering", &T::ordering),
        field("canvas_w", &T::canvas_w), field("canvas_h", &T::canvas_h));
};

template<> struct Record<core::BookingHintWire>
{
    using T = core::BookingHintWire;
    static constexpr std::string_view name = "BookingHintWire";
    static constexpr auto fields
        = std::make_tuple(required("booking_id", &T::booking_id), field("status", &T::status),
                          field("guest_name", &T::guest_name), field("party_size", &T::party_size),
                          field("starts_at", &T::starts_at), field("ends_at", &T::ends_at),
                          field("held_from", &T::held_from));
};

template<> struct Record<core::TableWire>
{
    using T = core::TableWire;
    static constexpr std::string_view name = "TableWire";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), field("section_id", &T::section_id), required("label", &T::label),
        field("seats", &T::seats), field("shape", &T::shape), field("status", &T::status),
        field("pos_x", &T::pos_x), field("pos_y", &T::pos_y), field("width", &T::width),
        field("height", &T::height), field("rotation", &T::rotation),
        field("is_active", &T::is_active), field("next_booking", &T::next_booking),
        field("seated_at", &T::seated_at), field("party_size", &T::party_size));
};

} // namespace velto::base::json
