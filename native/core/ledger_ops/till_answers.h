// The service's answers about one till as the core reads them and writes them back: the till
// report with its rows, spot views and reconciliation lines, and the close-till answer with its
// last-till warning. Members in the byte order of their keys (the order of the array form and
// of the written text), except the report's last eight, which the service appends. Optional
// members hold none for absent and null alike and are left out when none; three-state members
// (TriState) keep the two apart, an absent one left out and a null one written as null.
// Pure; any thread.
#pragma once

#include "core/ledger/parity.h"
#include "core/ledger_ops/service_till.h"
#include "till/report_rows.h"

#include "base/error.h"
#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// One reconciliation line: the shared rules' record (till/report_rows.h).
using TillReconciliationLine = till::TillReconciliationLine;

// One viewing of a till's figures. Its approval members, device and printing time may each be
// absent or null. The equality below compares every member, so a member added here takes part in
// it at once, but it is read and written only when the record's field list names it too.
struct TillSpotView
{
    TriState<base::Uuid> approval_id;
    TriState<base::Uuid> approved_by;
    TriState<std::string> approved_by_name;
    base::Uuid branch_id;
    base::DateTime created_at;
    TriState<base::Uuid> device_id;
    base::Uuid id;
    bool printed = false;
    // Separate from the printed flag, and nothing here ties the two together: a view with printed
    // true and this time null is read and written as it came.
    TriState<base::DateTime> printed_at;
    base::Uuid till_id;
    base::DateTime viewed_at;
    base::Uuid viewed_by;
    std::string viewed_by_name;
    friend bool operator==(const TillSpotView &, const TillSpotView &) = default;
};

// One payment method's row: the ledger's record (ledger/parity.h), read here.

struct CashMovementSummaryRow
{
    // Signed, since a movement may take money out: a pay_out of 300 can come as -300.
    int32_t amount = 0;
    // Three-state like corrects_kind, and the two are independent: either may be null while the
    // other is absent, and both come back the same way.
    TriState<base::Uuid> corrects_id;
    TriState<std::string> corrects_kind;
    base::DateTime created_at;
    base::Uuid id;
    std::string kind; // any text
    std::string moved_by_name;
    std::string note;
    friend bool operator==(const CashMovementSummaryRow &, const CashMovementSummaryRow &)
        = default;
};

// Every member may be absent, so a default range is written as {}. A range with only its last
// number, 41, is written as {"last":41}, with nothing put in for the first.
struct OrderNumberRange
{
    TriState<std::string> device_code;
    TriState<int32_t> first;
    TriState<int32_t> last;
    friend bool operator==(const OrderNumberRange &, const OrderNumberRange &) = default;
};

// The figures are held as the service sent them. No total is worked out from the rows or checked
// against another, so a caller that changes the movements has to change the totals itself.
struct TillReportResponse
{
    int64_t cash_adjustments = 0;
    // Null and absent both read as none, and none is written as no key at all. A report that came
    // with a null here is therefore written back without the key, unlike the three-state members
    // further down.
    std::optional<int64_t> cash_in_refunded_sales;
    std::vector<CashMovementSummaryRow> cash_movements;
    int64_t cash_movements_in = 0;
    int64_t cash_movements_net = 0;
    int64_t cash_movements_out = 0;
    int64_t cash_tips = 0;
    int64_t expected_cash = 0;
    int64_t net_payments = 0;
    int64_t non_cash_tips = 0;
    std::vector<PaymentSummaryRow> payment_summary;
    base::DateTime printed_at;
    std::optional<int64_t> refunds_issued_amount;
    std::optional<int64_t> refunds_issued_cash;
    std::optional<int64_t> refunds_issued_count;
    std::optional<int64_t> refunds_issued_service_charge;
    std::optional<int64_t> refunds_issued_tax;
    int64_t safe_drops = 0;
    std::optional<int64_t> service_charge_waived_amount;
    std::optional<int64_t> service_charge_waived_count;
    // None and an empty list are different: none leaves the key out, while an empty list is
    // written as "spot_views":[].
    std::optional<std::vector<TillSpotView>> spot_views;
    std::optional<int64_t> staff_drinks_count;
    std::optional<int64_t> staff_drinks_overspent_count;
    std::optional<int64_t> standard_float;
    std::optional<int64_t> suggested_safe_drop;
    std::optional<std::string> timezone;
    int64_t total_payments = 0;
    std::optional<int64_t> total_service_charge;
    std::optional<int64_t> total_tax;
    int64_t total_tips = 0;
    int64_t voided_amount = 0;
    // The appended members start here, which is why a key beginning with a follows voided_amount.
    // This one is a plain optional, so a null is not kept, while the four after it keep theirs.
    std::optional<int64_t> as_of_seq;
    // Zero, null and absent are three different answers: 0 is written as 0, null as null, and
    // absent as no key. Code that folds them into one number loses that on the way back out.
    TriState<int32_t> held_orders_left_open;
    TriState<int32_t> held_orders_left_open_total;
    TriState<int32_t> old_bills_at_close;
    TriState<int32_t> open_bills_at_close;
    // The range itself must be present even though each of its members may be missing.
    OrderNumberRange order_number_range;
    std::vector<TillReconciliationLine> reconciliation;
    Till till;
    friend bool operator==(const TillReportResponse &, const TillReportResponse &) = default;
};

// All four members are required once the object is there; the choice of having no warning is made
// by the three-state member that holds it.
struct LastTillWarning
{
    bool is_last_open_till = false;
    int64_t open_bills_amount = 0;
    int64_t open_bills_count = 0;
    int64_t seated_tables_count = 0;
    friend bool operator==(const LastTillWarning &, const LastTillWarning &) = default;
};

// The lines and the till are the same records as in the report and stand last in both, so their
// part of the text is identical in the two answers.
struct CloseTillResponse
{
    // Absent writes no key, null writes "last_till_warning":null, and a value writes the object; a
    // reader of the answer must test for all three.
    TriState<LastTillWarning> last_till_warning;
    std::vector<TillReconciliationLine> reconciliation;
    Till till;
    friend bool operator==(const CloseTillResponse &, const CloseTillResponse &) = default;
};

// The report from the whole text of an answer, in one pass (no parsed value in between), and
// from a parsed value; both refuse with the record layer's texts, the first with its position.
[[nodiscard]] base::Result<TillReportResponse> till_report_from_text(std::string_view text);
// Takes the object form and the array form; in the second, the values are matched to members by
// position in the field list.
[[nodiscard]] base::Result<TillReportResponse>
till_report_from_value(const boost::json::value &value);
// The close-till answer the same two ways.
[[nodiscard]] base::Result<CloseTillResponse> close_till_response_from_text(std::string_view text);
[[nodiscard]] base::Result<CloseTillResponse>
close_till_response_from_value(const boost::json::value &value);

// The compact JSON text of the report and of the close-till answer (no white space), which the
// readers above read back as the same record. Writing to memory cannot fail short of memory.
[[nodiscard]] std::string till_report_to_json(const TillReportResponse &report);
// The text is always an object with its members in the field list's order, whichever form the
// record was read from.
[[nodiscard]] std::string close_till_response_to_json(const CloseTillResponse &answer);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::TillSpotView>
{
    using T = core::TillSpotView;
    static constexpr std::string_view name = "TillSpotView";
    // This list, not the struct, decides what is read and written and in which order. A new member
    // goes in at its key's place in byte order, with its own kind of entry: required for a key
    // that must be there, field with IfAbsent for a three-state one.
    static constexpr auto fields = std::make_tuple(
        field("approval_id", &T::approval_id, Skip::IfAbsent),
        field("approved_by", &T::approved_by, Skip::IfAbsent),
        field("approved_by_name", &T::approved_by_name, Skip::IfAbsent),
        required("branch_id", &T::branch_id), required("created_at", &T::created_at),
        field("device_id", &T::device_id, Skip::IfAbsent), required("id", &T::id),
        required("printed", &T::printed), field("printed_at", &T::printed_at, Skip::IfAbsent),
        required("till_id", &T::till_id), required("viewed_at", &T::viewed_at),
        required("viewed_by", &T::viewed_by), required("viewed_by_name", &T::viewed_by_name));
};

// The struct is declared with the ledger but its JSON form is given here, so code that reads or
// writes these rows needs this header. A specialisation has to be seen before the first use that
// would instantiate it.
template<> struct Record<core::PaymentSummaryRow>
{
    using T = core::PaymentSummaryRow;
    static constexpr std::string_view name = "PaymentSummaryRow";
    static constexpr auto fields = std::make_tuple(
        required("is_cash", &T::is_cash), required("order_count", &T::order_count),
        required("payment_method", &T::payment_method), required("total", &T::total));
};

template<> struct Record<core::CashMovementSummaryRow>
{
    using T = core::CashMovementSummaryRow;
    static constexpr std::string_view name = "CashMovementSummaryRow";
    static constexpr auto fields = std::make_tuple(
        required("amount", &T::amount), field("corrects_id", &T::corrects_id, Skip::IfAbsent),
        field("corrects_kind", &T::corrects_kind, Skip::IfAbsent),
        required("created_at", &T::created_at), required("id", &T::id), required("kind", &T::kind),
        required("moved_by_name", &T::moved_by_name), required("note", &T::note));
};

template<> struct Record<core::OrderNumberRange>
{
    using T = core::OrderNumberRange;
    static constexpr std::string_view name = "OrderNumberRange";
    // With all three entries skippable, an empty object is a valid range and is also what a range
    // with nothing set is written as.
    static constexpr auto fields = std::make_tuple(
        field("device_code", &T::device_code, Skip::IfAbsent),
        field("first", &T::first, Skip::IfAbsent), field("last", &T::last, Skip::IfAbsent));
};

template<> struct Record<core::TillReportResponse>
{
    using T = core::TillReportResponse;
    static constexpr std::string_view name = "TillReportResponse";
    // A short name for the skip rule used throughout the list below. For an optional it leaves out
    // none; for a three-state member it leaves out only the absent state, and a null is still
    // written.
    static constexpr Skip kNone = Skip::IfAbsent;
    // The entry kinds follow the member types: required for plain members, in_array for the
    // std::optional ones and field for the three-state ones. The order is a contract in two ways:
    // the text is written in it, and the array form is read by it, so moving an entry puts values
    // from an array into the wrong members. The byte order starts again at as_of_seq, and a new
    // key has to be placed in the run the service sends it in.
    static constexpr auto fields = std::make_tuple(
        required("cash_adjustments", &T::cash_adjustments),
        in_array("cash_in_refunded_sales", &T::cash_in_refunded_sales, kNone),
        required("cash_movements", &T::cash_movements),
        required("cash_movements_in", &T::cash_movements_in),
        required("cash_movements_net", &T::cash_movements_net),
        required("cash_movements_out", &T::cash_movements_out),
        required("cash_tips", &T::cash_tips), required("expected_cash", &T::expected_cash),
        required("net_payments", &T::net_payments), required("non_cash_tips", &T::non_cash_tips),
        required("payment_summary", &T::payment_summary), required("printed_at", &T::printed_at),
        in_array("refunds_issued_amount", &T::refunds_issued_amount, kNone),
        in_array("refunds_issued_cash", &T::refunds_issued_cash, kNone),
        in_array("refunds_issued_count", &T::refunds_issued_count, kNone),
        in_array("refunds_issued_service_charge", &T::refunds_issued_service_charge, kNone),
        in_array("refunds_issued_tax", &T::refunds_issued_tax, kNone),
        required("safe_drops", &T::safe_drops),
        in_array("service_charge_waived_amount", &T::service_charge_waived_amount, kNone),
        in_array("service_charge_waived_count", &T::service_charge_waived_count, kNone),
        in_array("spot_views", &T::spot_views, kNone),
        in_array("staff_drinks_count", &T::staff_drinks_count, kNone),
        in_array("staff_drinks_overspent_count", &T::staff_drinks_overspent_count, kNone),
        in_array("standard_float", &T::standard_float, kNone),
        in_array("suggested_safe_drop", &T::suggested_safe_drop, kNone),
        in_array("timezone", &T::timezone, kNone), required("total_payments", &T::total_payments),
        in_array("total_service_charge", &T::total_service_charge, kNone),
        in_array("total_tax", &T::total_tax, kNone), required("total_tips", &T::total_tips),
        required("voided_amount", &T::voided_amount), in_array("as_of_seq", &T::as_of_seq, kNone),
        field("held_orders_left_open", &T::held_orders_left_open, kNone),
        field("held_orders_left_open_total", &T::held_orders_left_open_total, kNone),
        field("old_bills_at_close", &T::old_bills_at_close, kNone),
        field("open_bills_at_close", &T::open_bills_at_close, kNone),
        required("order_number_range", &T::order_number_range),
        required("reconciliation", &T::reconciliation), required("till", &T::till));
};

template<> struct Record<core::LastTillWarning>
{
    using T = core::LastTillWarning;
    static constexpr std::string_view name = "LastTillWarning";
    // No entry may be skipped, so a warning is written with all four keys, zeros included.
    static constexpr auto fields
        = std::make_tuple(required("is_last_open_till", &T::is_last_open_till),
                          required("open_bills_amount", &T::open_bills_amount),
                          required("open_bills_count", &T::open_bills_count),
                          required("seated_tables_count", &T::seated_tables_count));
};

template<> struct Record<core::CloseTillResponse>
{
    using T = core::CloseTillResponse;
    static constexpr std::string_view name = "CloseTillResponse";
    // The warning comes first because its key sorts before the other two, and it is the only one
    // that may be missing. With no warning the text begins directly with the reconciliation key.
    static constexpr auto fields = std::make_tuple(
        field("last_till_warning", &T::last_till_warning, Skip::IfAbsent),
        required("reconciliation", &T::reconciliation), required("till", &T::till));
};

} // namespace velto::base::json
