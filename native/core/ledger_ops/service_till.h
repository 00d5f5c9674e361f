// The service's till as its REST answers carry it, a page of them, the till and staff
// enumerations, and the ledger document the core keeps for one (ids as lower-case UUID text,
// times in the offset the service sent, a zero offset written +00:00, amounts widened to 64
// bits). Pure; any thread.
#pragma once

#include "core/ledger/till_brief.h"
#include "core/ledger/till_record.h"

#include "base/error.h"
#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// The role of a person on the service's staff records.
enum class StaffRole { super_admin, org_admin, branch_manager, teller, waiter, kitchen };

[[nodiscard]] std::string_view till_status_text(TillStatus status);
[[nodiscard]] std::string_view till_verification_text(TillVerification verification);
[[nodiscard]] std::string_view staff_role_text(StaffRole role);
[[nodiscard]] std::optional<StaffRole> staff_role_of(std::string_view text);

// A member that keeps absent, null and a value apart.
template<class T> using TriState = base::json::Presence<T>;

// The service's till as its answers carry it: 34 members in the byte order of their keys (the
// order of the array form too). Its three-state members keep absent and null apart, so a till
// written back reads as the same record.
struct Till
{
    base::Uuid branch_id;
    TriState<std::string> branch_name;
    TriState<int32_t> cash_discrepancy;
    TriState<base::DateTime> closed_at;
    TriState<base::Uuid> closed_by;
    TriState<int32_t> closing_cash_declared;
    TriState<int32_t> closing_cash_system;
    TriState<std::string> device_code;
    TriState<base::Uuid> device_id;
    TriState<std::string> device_label;
    int64_t disagreement_count = 0;
    TriState<base::DateTime> flagged_at;
    TriState<std::string> force_close_reason;
    TriState<base::DateTime> force_closed_at;
    TriState<base::Uuid> force_closed_by;
    TriState<int32_t> held_orders_left_open;
    TriState<int32_t> held_orders_left_open_total;
    base::Uuid id;
    TriState<std::string> notes;
    TriState<int32_t> old_bills_at_close;
    TriState<int32_t> open_bills_at_close;
    base::DateTime opened_at;
    bool opened_while_another_open = false;
    int32_t opening_cash = 0;
    TriState<std::string> opening_cash_edit_reason;
    TriState<int32_t> opening_cash_original;
    bool opening_cash_was_edited = false;
    TriState<base::Uuid> other_till_id;
    TriState<std::string> reconciliation_status; // any text
    TillStatus status = TillStatus::open;
    base::Uuid teller_id;
    std::string teller_name;
    TriState<std::string> timezone;
    TillVerification verification = TillVerification::server;
    friend bool operator==(const Till &, const Till &) = default;
};

struct PaginatedTills
{
    std::vector<Till> data;
    int64_t page = 0;
    int64_t per_page = 0;
    int64_t total = 0;
    int64_t total_pages = 0;
    friend bool operator==(const PaginatedTills &, const PaginatedTills &) = default;
};

// The ledger document of a service till; cannot fail.
[[nodiscard]] TillRecord till_record_from_till(const Till &till);

// RFC 3339 in the offset the time was sent with, "+00:00" for zero, fraction only when needed.
[[nodiscard]] std::string till_time_text(const base::DateTime &time);

} // namespace velto::core

namespace velto::base::json {

template<> struct EnumNames<core::StaffRole>
{
    static constexpr std::string_view name = "StaffRole";
    static constexpr std::array<std::pair<core::StaffRole, std::string_view>, 6> values{{
        {core::StaffRole::super_admin, "super_admin"},
        {core::StaffRole::org_admin, "org_admin"},
        {core::StaffRole::branch_manager, "branch_manager"},
        {core::StaffRole::teller, "teller"},
        {core::StaffRole::waiter, "waiter"},
        {core::StaffRole::kitchen, "kitchen"},
    }};
};

// Written compact in this order; an absent member is left out, a null one written as null.
template<> struct Record<core::Till>
{
    using T = core::Till;
    using Status = UnitVariant<core::TillStatus>;
    using Verification = UnitVariant<core::TillVerification>;
    static constexpr std::string_view name = "Till";
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields = std::make_tuple(
        required("branch_id", &T::branch_id), field("branch_name", &T::branch_name, kTri),
        field("cash_discrepancy", &T::cash_discrepancy, kTri),
        field("closed_at", &T::closed_at, kTri), field("closed_by", &T::closed_by, kTri),
        field("closing_cash_declared", &T::closing_cash_declared, kTri),
        field("closing_cash_system", &T::closing_cash_system, kTri),
        field("device_code", &T::device_code, kTri), field("device_id", &T::device_id, kTri),
        field("device_label", &T::device_label, kTri),
        required("disagreement_count", &T::disagreement_count),
        field("flagged_at", &T::flagged_at, kTri),
        field("force_close_reason", &T::force_close_reason, kTri),
        field("force_closed_at", &T::force_closed_at, kTri),
        field("force_closed_by", &T::force_closed_by, kTri),
        field("held_orders_left_open", &T::held_orders_left_open, kTri),
        field("held_orders_left_open_total", &T::held_orders_left_open_total, kTri),
        required("id", &T::id), field("notes", &T::notes, kTri),
        field("old_bills_at_close", &T::old_bills_at_close, kTri),
        field("open_bills_at_close", &T::open_bills_at_close, kTri),
        required("opened_at", &T::opened_at),
        required("opened_while_another_open", &T::opened_while_another_open),
        required("opening_cash", &T::opening_cash),
        field("opening_cash_edit_reason", &T::opening_cash_edit_reason, kTri),
        field("opening_cash_original", &T::opening_cash_original, kTri),
        required("opening_cash_was_edited", &T::opening_cash_was_edited),
        field("other_till_id", &T::other_till_id, kTri),
        field("reconciliation_status", &T::reconciliation_status, kTri),
        custom_field<Status>("status", &T::status, true), required("teller_id", &T::teller_id),
        required("teller_name", &T::teller_name), field("timezone", &T::timezone, kTri),
        custom_field<Verification>("verification", &T::verification, true));
};

template<> struct Record<core::PaginatedTills>
{
    using T = core::PaginatedTills;
    static constexpr std::string_view name = "PaginatedTills";
    static constexpr auto fields = std::make_tuple(
        required("data", &T::data), required("page", &T::page), required("per_page", &T::per_page),
        required("total", &T::total), required("total_pages", &T::total_pages));
};

} // namespace velto::base::json
