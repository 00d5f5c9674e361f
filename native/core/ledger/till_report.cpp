/*
 * Gathers one till's report facts in steps: the summary, a locked query over its orders, the
 * till's stored JSON, then its reconciliation lines. The till's own lines are tried first, and the
 * kept close answer is read when those are absent, malformed or empty. A store failure ends the
 * build with its error, a till without a summary gives an empty result, and an unreadable kept
 * answer costs the report nothing but its lines.
 */
#include "core/ledger/till_report.h"

#include "core/ledger/local_till.h"
#include "core/ledger/rows_json.h"
#include "core/ledger/summary.h"
#include "core/ledger/windows.h"

#include "base/json_record.h"
#include "base/uuid.h"
#include "till/report_rows.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

namespace velto::core {
namespace {

// What the report takes of the kept close-till answer: its lines, read as strictly as the
// service's own reader does, beside a till it does not look into.
struct KeptCloseAnswer
{
    base::json::RawJson last_till_warning;
    std::vector<till::TillReconciliationLine> reconciliation;
    base::json::RawJson till;
};

} // namespace
} // namespace velto::core
namespace velto::base::json {

// The specialization must be declared before read_text<KeptCloseAnswer> is first used, and in the
// template's own namespace, which is why velto::core is closed here and opened again below.
template<> struct Record<core::KeptCloseAnswer>
{
    using T = core::KeptCloseAnswer;
    static constexpr std::string_view name = "CloseTillResponse";
    // The till is required although its content goes unused: an answer without it is refused, and
    // kept_close_lines then gives no lines.
    static constexpr auto fields = std::make_tuple(
        field("last_till_warning", &T::last_till_warning),
        required("reconciliation", &T::reconciliation), required("till", &T::till));
};

} // namespace velto::base::json

namespace velto::core {

namespace {

namespace json = boost::json;

// The label function of the shared conversion over the caller's resolver; the key itself
// without one.
till::MethodLabel till_report_label(const ParityNameResolver &resolve)
{
    // Holds the resolver by reference, so the returned function must not outlive it; both callers
    // use it up before they return.
    return [&resolve](std::string_view method) {
        return resolve ? resolve(std::string(method)) : std::string(method);
    };
}

// Lines read leniently: a list whose elements are objects with a text method; none otherwise.
std::optional<std::vector<till::ReconciliationRow>>
till_report_lines(const json::value *lines, const ParityNameResolver &resolve)
{
    if (!lines || !lines->is_array())
        return std::nullopt;
    std::vector<till::ReconciliationRow> out;
    out.reserve(lines->get_array().size());
    const auto label = till_report_label(resolve);
    for (const auto &item : lines->get_array()) {
        const auto method = ledger_json_string(item, "method");
        // One bad element discards the whole list. With three lines of which the second lacks a
        // method, the result is none, not two rows, and the builder turns to the kept answer.
        if (!item.is_object() || !method)
            return std::nullopt;
        till::ReconciliationRow row;
        row.method = *method;
        row.label = label(*method);
        // A missing status becomes empty text and a missing system total becomes 0, while the
        // declared amount and the note stay absent, so "not declared" remains distinct from a
        // declared 0.
        row.status = ledger_json_string(item, "status").value_or("");
        row.declared_amount = ledger_json_int(item, "declared_amount");
        row.note = ledger_json_string(item, "note");
        row.system_total = ledger_json_int(item, "system_total").value_or(0);
        row.is_cash = ledger_json_bool(item, "is_cash").value_or(0) == 1;
        row.changed_after_close = ledger_json_bool(item, "changed_after_close").value_or(0) == 1;
        out.push_back(std::move(row));
    }
    return out;
}

// Brings the id to its hyphenated UUID form first, so two spellings of one UUID, say in upper and
// lower case, lead to the same key. An id that is no UUID is used as it stands.
std::string kept_close_key(const std::string &till_id)
{
    const auto id = base::Uuid::parse(till_id);
    return till_close_result_key(id ? id->hyphenated() : till_id);
}

// The lines of the kept answer; none without one, and none, with a log line, when it does not
// read.
CoreResult<std::optional<std::vector<till::ReconciliationRow>>>
kept_close_lines(Store &store, const std::string &till_id, const ParityNameResolver &resolve)
{
    // Two levels to unwrap: a failed read is passed on as an error, while a successful read that
    // found nothing means no lines.
    auto kept = store.kv_get(kept_close_key(till_id));
    if (!kept)
        return tl::unexpected(kept.error());
    if (!*kept)
        return std::optional<std::vector<till::ReconciliationRow>>{};
    auto answer = base::json::read_text<KeptCloseAnswer>(**kept);
    if (!answer) {
        // Logged and treated as no lines rather than returned as an error, so the rest of the
        // report is still built.
        store.log("warn", "ledger: the kept close-till answer of till " + till_id
                              + " does not read: " + answer.error().message());
        return std::optional<std::vector<till::ReconciliationRow>>{};
    }
    return std::optional<std::vector<till::ReconciliationRow>>(
        till::reconciliation_rows_from_lines(answer->reconciliation, till_report_label(resolve)));
}

} // namespace

CoreResult<std::optional<TillParityFacts>>
ledger_till_report_build(Store &store, const std::string &till_id,
                         const ParityNameResolver &name_resolver)
{
    auto summary = ledger_till_summary_of(store, till_id);
    if (!summary)
        return tl::unexpected(summary.error());
    if (!*summary)
        return std::optional<TillParityFacts>{};
    const auto &s = **summary;
    TillParityFacts f;
    {
        // The lock lives only in this block. It has to be released before kept_close_lines goes
        // back to the store, which takes its lock itself.
        auto l = store.lock();
        try {
            // An aggregate without GROUP BY yields exactly one row, even for a till with no
            // orders, so the result of executeStep needs no check; the columns are then null and
            // the facts stay absent. Orders 12, 15 and 13 give first 12 and last 15. If the orders
            // carry several device codes, the greatest one is taken.
            SQLite::Statement st(l.db(), "SELECT MIN(order_number), MAX(order_number), "
                                         "MAX(device_code) FROM ledger_orders WHERE till_id=?1");
            st.bind(1, till_id);
            st.executeStep();
            f.order_number_first = store_column_opt_int(st, 0);
            f.order_number_last = store_column_opt_int(st, 1);
            f.device_code = store_column_opt_text(st, 2);
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
    }
    const auto &till = s.till;
    f.teller_name = ledger_json_string(till, "teller_name").value_or("");
    f.opened_at = ledger_json_string(till, "opened_at").value_or("");
    f.closed_at = ledger_json_text_member(till, "closed_at");
    // Only the exact text "open" counts; a missing status compares unequal and reads as not open.
    f.is_open = ledger_json_string(till, "status") == "open";
    f.opening_cash = ledger_json_int(till, "opening_cash").value_or(0);
    f.opening_cash_original = ledger_json_int(till, "opening_cash_original");
    f.opening_cash_was_edited = ledger_json_bool(till, "opening_cash_was_edited").value_or(0) == 1;
    f.opening_cash_edit_reason = ledger_json_text_member(till, "opening_cash_edit_reason");
    f.closing_cash_declared = ledger_json_int(till, "closing_cash_declared");
    f.opened_while_another_open
        = ledger_json_bool(till, "opened_while_another_open").value_or(0) == 1;
    f.verification = ledger_json_text_member(till, "verification").value_or("legacy");
    // The till's own device code wins over the one found among its orders, which stays only when
    // the till names none.
    if (const auto code = ledger_json_text_member(till, "device_code"))
        f.device_code = code;
    f.old_bills_count = ledger_json_int(till, "old_bills_at_close");
    f.open_bills_count = ledger_json_int(till, "open_bills_at_close");
    f.held_orders_left_open = ledger_json_int(till, "held_orders_left_open");
    f.held_orders_left_open_total_minor = ledger_json_int(till, "held_orders_left_open_total");

    auto lines = till_report_lines(ledger_json_member(till, "reconciliation"), name_resolver);
    // An empty list is treated like a missing one, so both lead to the kept close answer. If that
    // has no lines either, f.reconciliation is left untouched.
    if (!lines || lines->empty()) {
        auto closed = kept_close_lines(store, till_id, name_resolver);
        if (!closed)
            return tl::unexpected(closed.error());
        lines = std::move(*closed);
    }
    if (lines)
        f.reconciliation = std::move(*lines);

    f.expected_cash = s.expected_cash;
    f.total_payments = s.total_payments;
    f.net_payments = s.net_payments;
    f.voided = s.voided_amount;
    f.refunds = s.refunds_issued_amount;
    f.refunds_cash = s.refunds_issued_cash;
    f.refunds_count = s.refunds_issued_count;
    f.cash_in_refunded_sales = s.cash_in_refunded_sales;
    f.cash_movements_net = s.cash_movements_net;
    f.cash_in = s.cash_movements_in;
    f.cash_out = s.cash_movements_out;
    // These rows and the movements below are filled by position, so their order here has to follow
    // the parity types.
    for (const auto &row : s.payment_summary)
        f.payment_summary.push_back({row.payment_method, row.order_count, row.total, row.is_cash});
    for (const auto &m : s.cash_movements)
        f.cash_movements.push_back({m.note, m.moved_by_name, m.created_at, m.amount});
    return std::optional<TillParityFacts>(std::move(f));
}

CoreResult<std::optional<TillParityFacts>>
ledger_till_report(Store &store, const std::string &till_id, const ParityNameResolver &resolver)
{
    // A till whose rows are incomplete gives the same empty result as an unknown till; the caller
    // cannot tell the two apart.
    if (!ledger_till_is_complete(store, till_id))
        return std::optional<TillParityFacts>{};
    return ledger_till_report_build(store, till_id, resolver);
}

} // namespace velto::core
