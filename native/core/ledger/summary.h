// The device's own reckoning of one till from the ledger alone: expected cash, payments by
// method, refunds with their tax and service-charge parts, cash in and out, and the two counts
// that say how far the ledger still differs from the service. Sums are checked: an amount that
// would overflow makes the summary fail, never wrap.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/ledger/spot_views.h"
#include "core/store/store.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::core {

struct SummaryPaymentRow
{
    std::string payment_method;
    int64_t total = 0;
    int64_t order_count = 0;
    bool is_cash = false;
    friend bool operator==(const SummaryPaymentRow &, const SummaryPaymentRow &) = default;
};

struct SummaryCashMovement
{
    std::string id;
    std::string kind;
    std::string note;
    std::string moved_by_name;
    std::string created_at;
    std::optional<std::string> corrects_id;
    std::optional<std::string> corrects_kind;
    int64_t amount = 0;
    friend bool operator==(const SummaryCashMovement &, const SummaryCashMovement &) = default;
};

struct LocalTillSummary
{
    boost::json::value till; // the stored record; null when unreadable
    bool complete = false;
    uint32_t pending_ops = 0;
    uint32_t acked_unseen = 0;
    std::vector<SummaryPaymentRow> payment_summary;
    std::vector<SummaryCashMovement> cash_movements;
    std::vector<SpotViewEntry> spot_views;
    int64_t expected_cash = 0;
    int64_t total_payments = 0;
    int64_t net_payments = 0;
    int64_t voided_amount = 0;
    int64_t refunds_issued_count = 0;
    int64_t refunds_issued_amount = 0;
    int64_t refunds_issued_cash = 0;
    int64_t cash_in_refunded_sales = 0;
    int64_t total_tax = 0;
    int64_t total_service_charge = 0;
    int64_t service_charge_waived_count = 0;
    int64_t service_charge_waived_amount = 0;
    int64_t cash_movements_in = 0;
    int64_t cash_movements_out = 0;
    int64_t cash_movements_net = 0;
};

// The till's summary under one hold of the store lock; none when the ledger has no such till.
[[nodiscard]] CoreResult<std::optional<LocalTillSummary>>
ledger_till_summary_of(Store &store, const std::string &till_id);
// The same on a connection the caller holds.
[[nodiscard]] CoreResult<std::optional<LocalTillSummary>>
ledger_till_summary_on(LedgerDb &db, const std::string &till_id);

// Per refund key of the order (by service id or local key): its (tax, service charge) parts,
// as the refund states them or apportioned cumulatively over the order's refunds. The order or
// a refund with an amount that does not read fails it, naming the row, as the summary does.
[[nodiscard]] CoreResult<std::map<std::string, std::pair<int64_t, int64_t>>>
ledger_order_refund_split(LedgerDb &db, const std::string &order_id);

// The growth of the rounded cumulative share (halves away from zero) that this refund adds:
// partial refunds of a whole order add up to exactly its tax and service charge.
[[nodiscard]] std::pair<int64_t, int64_t> refund_split_parts(int64_t order_total, int64_t order_tax,
                                                             int64_t order_service_charge,
                                                             int64_t refunded_before,
                                                             int64_t amount);

} // namespace velto::core
