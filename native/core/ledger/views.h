// Local order views: the ledger row of a sale the device took while the service has not seen
// it yet, built from the queued command. Pure functions.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// One payment method of the cached catalogue; only the name and the cash flag matter here.
struct CashMethod
{
    std::string name;
    bool is_cash = false;
};
// The first entry with exactly that name decides; without one, only "cash" is cash.
[[nodiscard]] bool method_is_cash(const std::vector<CashMethod> &methods,
                                  const std::string &method);

// An amount member of a queued command as a view carries it: the integer when it is a JSON
// integer within the signed 64-bit range, 0 when absent or null, else the member as it came, so
// that every reader of the row names it (ledger_unreadable_amount) rather than counting 0.
[[nodiscard]] boost::json::value ledger_view_amount(const boost::json::value &v,
                                                    std::string_view name);

// "T2-17" for prefix T2 and number 17; the number alone without a prefix.
[[nodiscard]] std::string prefixed_number(const std::string &prefix, int64_t number);

// The view of a queued checkout ("create_order" payload); none when the payload is not a
// checkout command (no request object with text branch_id, till_id and payment_method).
[[nodiscard]] std::optional<boost::json::value>
ledger_local_order_view(const boost::json::value &payload, const std::string &key,
                        const std::string &teller_id, const std::string &teller_name,
                        const std::vector<CashMethod> &methods);

// Amounts as ledger_view_amount reads them: an integer, or the member as it came.
struct PaymentSplit
{
    std::string method;
    boost::json::value amount = 0;
};

// The bill totals of a ticket: the bill's breakdown when its total is the given one.
struct BillSummary
{
    int64_t subtotal = 0;
    int64_t discount = 0;
    int64_t service_charge = 0;
    int64_t tax = 0;
    int64_t total = 0;
    double tax_rate = 0;
    double service_charge_rate = 0;
    bool tax_inclusive = false;
    bool service_charge_taxable = true;
};
[[nodiscard]] BillSummary ledger_bill_summary(const std::optional<boost::json::value> &bill,
                                              int64_t total);

struct TicketSale
{
    std::string key;
    std::string branch_id;
    std::string till_id;
    std::string teller_id;
    std::string teller_name;
    std::string payment_method;
    std::vector<PaymentSplit> splits;
    BillSummary totals;
    std::optional<std::string> waived_by;
    boost::json::value tip_amount = 0;
    std::optional<std::string> tip_payment_method;
    std::string created_at;
};
// The view of a queued ticket settlement (a dine-in order keyed by the ticket).
[[nodiscard]] boost::json::value ledger_local_ticket_order(const TicketSale &sale,
                                                           const std::vector<CashMethod> &methods);

} // namespace velto::core
