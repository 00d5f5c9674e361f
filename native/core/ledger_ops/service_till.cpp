/*
 * Turns a decoded service till into the flat record the ledger keeps, and gives the till and staff
 * enumerations their text. till_record_from_till copies member by member: ids are written out with
 * hyphenated(), times go through till_time_text, and three-state amounts, ids and times collapse
 * to an optional through the three local helpers. The status and verification texts are switches
 * here, while both staff role functions search the EnumNames table in the header. No state is kept
 * between calls.
 */
#include "core/ledger_ops/service_till.h"

namespace velto::core {

namespace {

// The ledger document holds none for absent and null alike.
std::optional<int64_t> st_widened(const TriState<int32_t> &value)
{
    // A zero amount stays a value and is not mistaken for none: 0 gives 0, -25 gives -25, and null
    // or absent gives nullopt.
    return value.has_value() ? std::optional<int64_t>(value.value()) : std::nullopt;
}

std::optional<std::string> uuid_text_of(const TriState<base::Uuid> &value)
{
    return value.has_value() ? std::optional<std::string>(value.value().hyphenated())
                             : std::nullopt;
}

std::optional<std::string> time_text_of(const TriState<base::DateTime> &value)
{
    return value.has_value() ? std::optional<std::string>(till_time_text(value.value()))
                             : std::nullopt;
}

} // namespace

std::string_view till_status_text(TillStatus status)
{
    switch (status) {
    case TillStatus::open:
        return "open";
    case TillStatus::closed:
        return "closed";
    case TillStatus::force_closed:
        return "force_closed";
    }
    // Reached when the value matches none of the cases above, so the caller still gets a usable
    // text.
    return "open";
}

std::string_view till_verification_text(TillVerification verification)
{
    switch (verification) {
    case TillVerification::server:
        return "server";
    case TillVerification::lan:
        return "lan";
    case TillVerification::unverified:
        return "unverified";
    case TillVerification::legacy:
        return "legacy";
    }
    return "server";
}

std::string_view staff_role_text(StaffRole role)
{
    // The JSON reader's name table serves both directions, so a role added there is known here
    // without another edit.
    for (const auto &[value, name] : base::json::EnumNames<StaffRole>::values)
        if (value == role)
            return name;
    return "teller";
}

std::optional<StaffRole> staff_role_of(std::string_view text)
{
    // The match is exact and case-sensitive: "teller" gives a role, "Teller" gives nullopt.
    for (const auto &[value, name] : base::json::EnumNames<StaffRole>::values)
        if (name == text)
            return value;
    return std::nullopt;
}

std::string till_time_text(const base::DateTime &time)
{
    // For example, half past a second at -03:00 comes out as 18:00:00.500-03:00, not shifted to
    // UTC.
    return base::format_rfc3339(time, base::Offset::Keep, base::Fraction::Auto);
}

TillRecord till_record_from_till(const Till &till)
{
    // The record takes part of the till: closed_by, flagged_at, force_close_reason,
    // force_closed_by, notes and the two held-order counts are not copied.
    TillRecord record;
    record.id = till.id.hyphenated();
    record.branch_id = till.branch_id.hyphenated();
    record.branch_name = till.branch_name.get();
    record.teller_id = till.teller_id.hyphenated();
    record.teller_name = till.teller_name;
    record.status = std::string(till_status_text(till.status));
    record.opening_cash = till.opening_cash;
    record.opening_cash_original = st_widened(till.opening_cash_original);
    record.opening_cash_was_edited = till.opening_cash_was_edited;
    record.opening_cash_edit_reason = till.opening_cash_edit_reason.get();
    record.closing_cash_declared = st_widened(till.closing_cash_declared);
    record.closing_cash_system = st_widened(till.closing_cash_system);
    record.cash_discrepancy = st_widened(till.cash_discrepancy);
    record.opened_at = till_time_text(till.opened_at);
    record.closed_at = time_text_of(till.closed_at);
    record.force_closed_at = time_text_of(till.force_closed_at);
    record.timezone = till.timezone.get();
    record.device_id = uuid_text_of(till.device_id);
    record.device_code = till.device_code.get();
    record.device_label = till.device_label.get();
    record.verification = std::string(till_verification_text(till.verification));
    record.opened_while_another_open = till.opened_while_another_open;
    record.other_till_id = uuid_text_of(till.other_till_id);
    record.reconciliation_status = till.reconciliation_status.get();
    record.disagreement_count = till.disagreement_count;
    record.open_bills_at_close = st_widened(till.open_bills_at_close);
    record.old_bills_at_close = st_widened(till.old_bills_at_close);
    return record;
}

} // namespace velto::core
