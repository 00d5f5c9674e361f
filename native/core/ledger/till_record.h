// The core's typed form of one till, as the ledger keeps it in ledger_tills.raw: read by the one
// record layer (keyed or positional form, unknown members skipped, a repeated member refused),
// written with every member the record's field table names (optional ones as null). Plain
// values; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

struct TillRecord
{
    std::string id;
    std::string branch_id;
    std::optional<std::string> branch_name;
    std::string teller_id;
    std::string teller_name;
    std::string status = "open";
    int64_t opening_cash = 0;
    std::optional<int64_t> opening_cash_original;
    bool opening_cash_was_edited = false;
    std::optional<std::string> opening_cash_edit_reason;
    std::optional<int64_t> closing_cash_declared;
    std::optional<int64_t> closing_cash_system;
    std::optional<int64_t> cash_discrepancy;
    std::string opened_at;
    std::optional<std::string> closed_at;
    std::optional<std::string> force_closed_at;
    std::optional<std::string> timezone;
    std::optional<std::string> device_id;
    std::optional<std::string> device_code;
    std::optional<std::string> device_label;
    std::optional<std::string> verification;
    bool opened_while_another_open = false;
    std::optional<std::string> other_till_id;
    std::optional<std::string> reconciliation_status;
    int64_t disagreement_count = 0;
    std::optional<int64_t> open_bills_at_close;
    std::optional<int64_t> old_bills_at_close;
    friend bool operator==(const TillRecord &, const TillRecord &) = default;
};

// The record from a parsed value; refusals carry the record layer's texts.
[[nodiscard]] base::Result<TillRecord> till_record_from_value(const boost::json::value &value);
// The record from JSON text; refusals carry the position as well.
[[nodiscard]] base::Result<TillRecord> till_record_from_text(std::string_view text);
// Every member of the field table, none left out.
[[nodiscard]] boost::json::value till_record_to_value(const TillRecord &record);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::TillRecord>
{
    using T = core::TillRecord;
    static constexpr std::string_view name = "TillRecord";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), field("branch_id", &T::branch_id),
        field("branch_name", &T::branch_name), field("teller_id", &T::teller_id),
        field("teller_name", &T::teller_name), field("status", &T::status),
        field("opening_cash", &T::opening_cash),
        field("opening_cash_original", &T::opening_cash_original),
        field("opening_cash_was_edited", &T::opening_cash_was_edited),
        field("opening_cash_edit_reason", &T::opening_cash_edit_reason),
        field("closing_cash_declared", &T::closing_cash_declared),
        field("closing_cash_system", &T::closing_cash_system),
        field("cash_discrepancy", &T::cash_discrepancy), field("opened_at", &T::opened_at),
        field("closed_at", &T::closed_at), field("force_closed_at", &T::force_closed_at),
        field("timezone", &T::timezone), field("device_id", &T::device_id),
        field("device_code", &T::device_code), field("device_label", &T::device_label),
        field("verification", &T::verification),
        field("opened_while_another_open", &T::opened_while_another_open),
        field("other_till_id", &T::other_till_id),
        field("reconciliation_status", &T::reconciliation_status),
        field("disagreement_count", &T::disagreement_count),
        field("open_bills_at_close", &T::open_bills_at_close),
        field("old_bills_at_close", &T::old_bills_at_close));
};

} // namespace velto::base::json
