// One reconciliation line of a till's report as the service sends it (and as the stored
// close-till result keeps it), and the rows of the till summary made from such lines. The two
// till summary builders (from the service's report and from the local ledger) share the one
// conversion, so their parity check compares like with like. Pure; any thread.
#pragma once

#include "base/json_record.h"
#include "base/time_rfc3339.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velto::till {

// Optional members keep absent and null apart, and are written back the same way. Members in
// the byte order of their keys, the order of the array form. The ids are checked as UUIDs and
// kept in their lower-case hyphenated form; `reconciled_at` keeps the offset it was sent with.
struct TillReconciliationLine
{
    bool changed_after_close = false;
    int32_t current_system_total = 0;
    base::json::Presence<int32_t> declared_amount;
    bool is_cash = false;
    std::string method;
    base::json::Presence<std::string> note;
    int32_t order_count = 0;
    base::json::Presence<std::string> payment_method_id;
    base::DateTime reconciled_at;
    base::json::Presence<std::string> reconciled_by;
    std::string status; // any text
    int32_t system_total = 0;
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

// A UUID kept as its lower-case hyphenated text.
struct UuidText
{
    static constexpr std::string_view expecting = Codec<Uuid>::expecting;
    template<class Src> static void read(Src &src, std::string &out)
    {
        Uuid id;
        Codec<Uuid>::read(src, id);
        out = id.hyphenated();
    }
    static void write(Writer &w, const std::string &v) { w.string(v); }
};

template<> struct Record<till::TillReconciliationLine>
{
    using T = till::TillReconciliationLine;
    using TriUuid = PresenceVia<UuidText>;
    static constexpr std::string_view name = "TillReconciliationLine";
    static constexpr auto fields = std::make_tuple(
        required("changed_after_close", &T::changed_after_close),
        required("current_system_total", &T::current_system_total),
        field("declared_amount", &T::declared_amount, Skip::IfAbsent),
        required("is_cash", &T::is_cash), required("method", &T::method),
        field("note", &T::note, Skip::IfAbsent), required("order_count", &T::order_count),
        custom_field<TriUuid>("payment_method_id", &T::payment_method_id, false, Skip::IfAbsent),
        required("reconciled_at", &T::reconciled_at),
        custom_field<TriUuid>("reconciled_by", &T::reconciled_by, false, Skip::IfAbsent),
        required("status", &T::status), required("system_total", &T::system_total));
};

} // namespace velto::base::json
