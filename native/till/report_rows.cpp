/*
 * Turns till reconciliation lines into report rows in one pass, widening the 32-bit amounts to 64
 * bits and asking the caller's function for each label.
 */
#include "till/report_rows.h"

namespace velto::till {

std::vector<ReconciliationRow>
reconciliation_rows_from_lines(std::span<const TillReconciliationLine> lines,
                               const MethodLabel &label)
{
    std::vector<ReconciliationRow> rows;
    if (lines.empty())
        return rows;
    rows.reserve(lines.size());
    for (const TillReconciliationLine &line : lines) {
        ReconciliationRow row;
        row.method = line.method;
        row.label = label(line.method);
        row.status = line.status;
        // Tests for presence, not for a non-zero amount: a declared 0 is kept as 0.
        if (auto amount = line.declared_amount.get())
            row.declared_amount = static_cast<int64_t>(*amount);
        row.note = line.note.get();
        row.system_total = static_cast<int64_t>(line.system_total);
        row.is_cash = line.is_cash;
        row.changed_after_close = line.changed_after_close;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velto::till
