// The canonical key-value form in which a till report from the service and one the ledger builds
// are compared: amounts and counts as decimal integers, flags as "true"/"false", optional values
// as None/Some(...), times as epoch milliseconds, lists as entries of their own or one sorted
// text. Pure functions; any thread.
#pragma once

#include "till/report_rows.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// One payment method's line of a till report.
struct PaymentSummaryRow
{
    std::string payment_method;
    int64_t order_count = 0;
    int64_t total = 0;
    bool is_cash = false;
    friend bool operator==(const PaymentSummaryRow &, const PaymentSummaryRow &) = default;
};

struct ParityCashMovement
{
    std::string note;
    std::string moved_by_name;
    std::string created_at;
    int64_t amount = 0;
    friend bool operator==(const ParityCashMovement &, const ParityCashMovement &) = default;
};

// The facts of one till report that the parity check compares.
struct TillParityFacts
{
    std::string teller_name;
    std::string opened_at;
    std::optional<std::string> closed_at;
    bool is_open = false;
    int64_t expected_cash = 0;
    int64_t opening_cash = 0;
    bool opening_cash_was_edited = false;
    std::optional<int64_t> opening_cash_original;
    std::optional<std::string> opening_cash_edit_reason;
    std::optional<int64_t> closing_cash_declared;
    int64_t total_payments = 0;
    int64_t net_payments = 0;
    int64_t voided = 0;
    int64_t refunds = 0;
    int64_t refunds_cash = 0;
    int64_t refunds_count = 0;
    int64_t cash_in_refunded_sales = 0;
    int64_t cash_movements_net = 0;
    int64_t cash_in = 0;
    int64_t cash_out = 0;
    std::optional<std::string> device_code;
    std::optional<int64_t> order_number_first;
    std::optional<int64_t> order_number_last;
    std::optional<int64_t> old_bills_count;
    std::optional<int64_t> open_bills_count;
    std::optional<int64_t> held_orders_left_open;
    std::optional<int64_t> held_orders_left_open_total_minor;
    bool opened_while_another_open = false;
    std::string verification;
    std::vector<PaymentSummaryRow> payment_summary;
    std::vector<ParityCashMovement> cash_movements;
    // Keyed by the method's key on both sides; the label takes no part in the comparison.
    std::vector<till::ReconciliationRow> reconciliation;
};

using ParityMap = std::map<std::string, std::string>;

// An RFC 3339 time as whole milliseconds since 1970 (UTC), "-" before earlier instants; any
// other text unchanged.
[[nodiscard]] std::string parity_time_text(std::string_view text);

// The map of the facts. A payment method or reconciliation method listed twice is written as
// "duplicate:" and the values joined, so it never equals a side that lists it once. Inside
// cash movements and reconciliation notes, "\", "|" and ";" get a backslash in front.
[[nodiscard]] ParityMap till_parity_map(const TillParityFacts &facts);

// Puts the value under the key, replacing what was there.
void parity_map_put(ParityMap &map, std::string key, std::string value);

} // namespace velto::core
