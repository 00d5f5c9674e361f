// The service's branch record as its branch list answers it, read by the record layer from the
// answer's text: 26 members, the kind and printer brand as closed sets, times that may name
// their offset "UTC". Plain values; any thread.
#pragma once

#include "core/error.h"

#include "base/error.h"
#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

enum class BranchKind { branch, warehouse };
enum class PrinterBrand { star, epson };

// Members in the byte order of their keys (the order of the array form too). An empty tax or
// service charge member: the branch has no value of its own.
struct Branch
{
    std::optional<std::string> address;
    std::optional<std::string> code;
    base::DateTime created_at;
    std::optional<int32_t> geo_radius_meters;
    base::Uuid id;
    bool is_active = false;
    BranchKind kind = BranchKind::branch;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string name;
    uint32_t old_bill_hours = 0;
    base::Uuid org_id;
    std::optional<std::string> org_logo_url;
    std::optional<std::string> org_receipt_footer;
    std::optional<std::string> phone;
    std::optional<PrinterBrand> printer_brand;
    std::optional<std::string> printer_ip;
    std::optional<int32_t> printer_port;
    std::optional<bool> require_table_for_orders;
    std::optional<double> service_charge_rate;
    std::optional<bool> service_charge_taxable;
    std::optional<uint32_t> standard_float; // piastres
    std::optional<bool> tax_inclusive;
    std::optional<double> tax_rate;
    std::string timezone; // not checked against the zone database
    base::DateTime updated_at;
    friend bool operator==(const Branch &, const Branch &) = default;
};

// Each from JSON text holding only that value; refusals carry the record layer's texts.
[[nodiscard]] base::Result<Branch> branch_from_json(std::string_view text);
[[nodiscard]] base::Result<BranchKind> branch_kind_from_json(std::string_view text);
[[nodiscard]] base::Result<std::vector<Branch>> branches_from_json(std::string_view text);
// "branch" or "warehouse".
[[nodiscard]] std::string_view fmt_branch_kind(BranchKind kind);

} // namespace velto::core

namespace velto::base::json {

template<> struct EnumNames<core::BranchKind>
{
    static constexpr std::string_view name = "BranchKind";
    static constexpr std::array<std::pair<core::BranchKind, std::string_view>, 2> values{{
        {core::BranchKind::branch, "branch"},
        {core::BranchKind::warehouse, "warehouse"},
    }};
};

template<> struct EnumNames<core::PrinterBrand>
{
    static constexpr std::string_view name = "PrinterBrand";
    static constexpr std::array<std::pair<core::PrinterBrand, std::string_view>, 2> values{{
        {core::PrinterBrand::star, "star"},
        {core::PrinterBrand::epson, "epson"},
    }};
};

template<> struct Record<core::Branch>
{
    using T = core::Branch;
    using Time = DateTimeOrUtcWord;
    using Kind = UnitVariant<core::BranchKind>;
    using Brand = OptionalVia<UnitVariant<core::PrinterBrand>>;
    static constexpr std::string_view name = "Branch";
    static constexpr auto fields = std::make_tuple(
        in_array("address", &T::address), in_array("code", &T::code),
        custom_field<Time>("created_at", &T::created_at, true),
        in_array("geo_radius_meters", &T::geo_radius_meters), required("id", &T::id),
        required("is_active", &T::is_active), custom_field<Kind>("kind", &T::kind, true),
        in_array("latitude", &T::latitude), in_array("longitude", &T::longitude),
        required("name", &T::name), required("old_bill_hours", &T::old_bill_hours),
        required("org_id", &T::org_id), in_array("org_logo_url", &T::org_logo_url),
        in_array("org_receipt_footer", &T::org_receipt_footer), in_array("phone", &T::phone),
        Field<T, std::optional<core::PrinterBrand>, Brand>{"printer_brand", &T::printer_brand,
                                                           false, Skip::Never, true},
        in_array("printer_ip", &T::printer_ip), in_array("printer_port", &T::printer_port),
        in_array("require_table_for_orders", &T::require_table_for_orders),
        in_array("service_charge_rate", &T::service_charge_rate),
        in_array("service_charge_taxable", &T::service_charge_taxable),
        in_array("standard_float", &T::standard_float),
        in_array("tax_inclusive", &T::tax_inclusive), in_array("tax_rate", &T::tax_rate),
        required("timezone", &T::timezone), custom_field<Time>("updated_at", &T::updated_at, true));
};

} // namespace velto::base::json
