// One reconciliation line of a till's report as the service sends it (and as the stored
// close-till result keeps it), and the rows of the till summary made from such lines. The two
// till summary builders (from the service's report and from the local ledger) share the one
// conversion, so their parity check compares like with like. Pure; any thread.
#pragma once

#include "base/json_record.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velto::till {

// Optional members keep absent and null apart, and are written back the same way.
struct TillReconciliationLine
{
    std::string method;
    std::string status;
    base::json::Presence<std::string> note;
    base::json::Presence<int32_t> declared_amount;
    std::string reconciled_at; // RFC 3339 with its offset, kept as sent
    int32_t current_system_total = 0;
    int32_t order_count = 0;
    int32_t system_total = 0;
    bool changed_after_close = false;
    bool is_cash = false;
    base::json::Presence<std::string> payment_method_id;
    base::json::Presence<std::string> reconciled_by;
    friend bool operator==(const TillReconciliationLine &, const TillReconciliationLine &)
        = default;
};

struct ReconciliationRow
{
    std::string method;
    std::string label;
    std::string status;
    std::optional<int64_t> declared_amount;
    int64_t system_total = 0;
    std::optional<std::string> note;
    bool is_cash = false;
    bool changed_after_close = false;
    friend bool operator==(const ReconciliationRow &, const ReconciliationRow &) = default;
};

// Gives the label of a payment method key, as stored (untrimmed, case kept).
using MethodLabel = std::function<std::string(std::string_view method)>;

// One row per line, in order, duplicates kept; `label` runs once per line and never for an
// empty list. Absent and null fold into none; an exception from `label` passes on.
[[nodiscard]] std::vector<ReconciliationRow>
reconciliation_rows_from_lines(std::span<const TillReconciliationLine> lines,
                               const MethodLabel &label);

} // namespace velto::till

namespace velto::base::json {

template<> struct Record<till::TillReconciliationLine>
{
    using T = till::TillReconciliationLine;
    static constexpr std::string_view name = "TillReconciliationLine";
    static constexpr auto fields = std::make_tuple(
        required("method", &T::method), required("status", &T::status),
        field("note", &T::note, Skip::IfAbsent),
        field("declared_amount", &T::declared_amount, Skip::IfAbsent),
        required("reconciled_at", &T::reconciled_at),
        required("current_system_total", &T::current_system_total),
        required("order_count", &T::order_count), required("system_total", &T::system_total),
        required("changed_after_close", &T::changed_after_close), required("is_cash", &T::is_cash),
        field("payment_method_id", &T::payment_method_id, Skip::IfAbsent),
        field("reconciled_by", &T::reconciled_by, Skip::IfAbsent));
};

} // namespace velto::base::json
