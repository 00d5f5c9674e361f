// The till parity check: for each recently active till, the service's report of the till is
// fetched and compared, in the canonical key-value form, with the report the ledger builds from
// its own rows; differences go to the core's log and telemetry. The ledger is never changed. A
// sweep runs at most every ten minutes while online; a till is compared again only when the feed
// brought new rows for it, and a check that could not compare (fetch failed, work in flight,
// report and feed at different points) is tried again next sweep. Runs on the core's runtime;
// no lock is held across a request.
#pragma once

#include "core/error.h"
#include "core/ledger/parity.h"
#include "core/ledger_ops/service_till.h"
#include "core/net/client.h"

#include "base/async_runtime.h"
#include "base/clock.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Core;

inline constexpr int64_t kParitySweepIntervalMs = 600'000;
inline constexpr std::size_t kParityMaxLines = 20;

struct ReportOrderNumberRange
{
    std::optional<std::string> device_code;
    std::optional<int64_t> first;
    std::optional<int64_t> last;
};

struct ReportPaymentRow
{
    std::string payment_method;
    int64_t order_count = 0;
    int64_t total = 0;
    bool is_cash = false;
};

struct ReportCashMovement
{
    std::optional<std::string> note;
    std::optional<std::string> moved_by_name;
    base::DateTime created_at;
    int32_t amount = 0;
};

struct ReportReconciliationLine
{
    std::string method;
    std::string status;
    std::optional<std::string> note;
    std::optional<int64_t> declared_amount;
    int64_t system_total = 0;
    bool is_cash = false;
    bool changed_after_close = false;
};

// The members of the service's till report that the check reads.
struct TillReportResponse
{
    ServiceTill till;
    int64_t expected_cash = 0;
    int64_t total_payments = 0;
    int64_t net_payments = 0;
    int64_t voided_amount = 0;
    int64_t cash_movements_net = 0;
    int64_t cash_movements_in = 0;
    int64_t cash_movements_out = 0;
    std::optional<int64_t> refunds_issued_amount;
    std::optional<int64_t> refunds_issued_cash;
    std::optional<int64_t> refunds_issued_count;
    std::optional<int64_t> cash_in_refunded_sales;
    std::optional<int64_t> old_bills_at_close;
    std::optional<int64_t> open_bills_at_close;
    std::optional<int64_t> held_orders_left_open;
    std::optional<int64_t> held_orders_left_open_total;
    std::optional<ReportOrderNumberRange> order_number_range;
    std::vector<ReportPaymentRow> payment_summary;
    std::vector<ReportCashMovement> cash_movements;
    std::vector<ReportReconciliationLine> reconciliation;
    std::optional<int64_t> as_of_seq;
};

struct FetchedTillReport
{
    boost::json::value raw; // as the service sent it, for the report cache
    TillReportResponse report;
};

// GET /tills/<till>/report (the id as one encoded path segment). Error statuses map through the
// core's error mapping; a body that is not a report is Internal "decode: …".
[[nodiscard]] base::Task<CoreResult<FetchedTillReport>>
fetch_till_report(NetClient &net, ApiConfig config, std::string till_id);

// The comparable facts of the service's report; cannot fail.
[[nodiscard]] TillParityFacts till_record_from_report(const TillReportResponse &report);

// The lines where the maps differ: keys of the server map in order ("only on the server" or
// "server … local …"), then keys only the local map has; at most 20.
[[nodiscard]] std::vector<std::string>
parity_diff_lines(const std::string &label, const ParityMap &server, const ParityMap &local);

enum class ParityCheck {
    compared, // the comparison ran (lines may be empty)
    waiting,  // nothing compared; the till is looked at again next sweep
};

struct ParityCheckResult
{
    ParityCheck outcome = ParityCheck::waiting;
    std::vector<std::string> lines;
    // Why a till that waits will keep waiting until something changes (refused commands, a
    // report that does not decode); none for a passing reason.
    std::optional<std::string> skipped;
};

// One till: gates, fetch, compare, report.
[[nodiscard]] base::Task<ParityCheckResult> check_till_parity(std::shared_ptr<Core> core,
                                                              std::string till_id);

// The sweep over the recent tills; `clock` gives the time of the gate and the recent window.
[[nodiscard]] base::Task<void> sweep_till_parity(std::shared_ptr<Core> core,
                                                 const base::Clock *clock = nullptr);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::ReportOrderNumberRange>
{
    using T = core::ReportOrderNumberRange;
    static constexpr std::string_view name = "OrderNumberRange";
    static constexpr auto fields = std::make_tuple(
        field("device_code", &T::device_code), field("first", &T::first), field("last", &T::last));
};

template<> struct Record<core::ReportPaymentRow>
{
    using T = core::ReportPaymentRow;
    static constexpr std::string_view name = "PaymentSummaryRow";
    static constexpr auto fields = std::make_tuple(
        required("payment_method", &T::payment_method), required("order_count", &T::order_count),
        required("total", &T::total), required("is_cash", &T::is_cash));
};

template<> struct Record<core::ReportCashMovement>
{
    using T = core::ReportCashMovement;
    static constexpr std::string_view name = "CashMovementSummaryRow";
    static constexpr auto fields
        = std::make_tuple(field("note", &T::note), field("moved_by_name", &T::moved_by_name),
                          custom_field<ServiceDateTime>("created_at", &T::created_at, true),
                          required("amount", &T::amount));
};

template<> struct Record<core::ReportReconciliationLine>
{
    using T = core::ReportReconciliationLine;
    static constexpr std::string_view name = "TillReconciliationLine";
    static constexpr auto fields = std::make_tuple(
        required("method", &T::method), required("status", &T::status), field("note", &T::note),
        field("declared_amount", &T::declared_amount), required("system_total", &T::system_total),
        required("is_cash", &T::is_cash), required("changed_after_close", &T::changed_after_close));
};

template<> struct Record<core::TillReportResponse>
{
    using T = core::TillReportResponse;
    static constexpr std::string_view name = "TillReportResponse";
    static constexpr auto fields = std::make_tuple(
        required("till", &T::till), required("expected_cash", &T::expected_cash),
        required("total_payments", &T::total_payments), required("net_payments", &T::net_payments),
        required("voided_amount", &T::voided_amount),
        required("cash_movements_net", &T::cash_movements_net),
        required("cash_movements_in", &T::cash_movements_in),
        required("cash_movements_out", &T::cash_movements_out),
        field("refunds_issued_amount", &T::refunds_issued_amount),
        field("refunds_issued_cash", &T::refunds_issued_cash),
        field("refunds_issued_count", &T::refunds_issued_count),
        field("cash_in_refunded_sales", &T::cash_in_refunded_sales),
        field("old_bills_at_close", &T::old_bills_at_close),
        field("open_bills_at_close", &T::open_bills_at_close),
        field("held_orders_left_open", &T::held_orders_left_open),
        field("held_orders_left_open_total", &T::held_orders_left_open_total),
        field("order_number_range", &T::order_number_range),
        field("payment_summary", &T::payment_summary), field("cash_movements", &T::cash_movements),
        field("reconciliation", &T::reconciliation), field("as_of_seq", &T::as_of_seq));
};

} // namespace velto::base::json
