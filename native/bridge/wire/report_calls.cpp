// The report calls of the core handle: the sales summary of the current scope and the branch's
// sales series, each answered as the bridge's compact records.
#include "bridge/wire/calls.h"

#include "core/facade/reports.h"

namespace velto::bridge {

namespace {

// Writes a complete error envelope, so a body must call it before any other output and then
// finish.
void write_report_failure(WireWriter &w, const core::CoreError &e)
{
    begin_error(w);
    write_velto_error(w, velto_error_of(e));
}

// SalesRow: label, first, second.
void write_sales_row(WireWriter &w, const std::string &label, int64_t first, int64_t second)
{
    w.text(label);
    w.i64(first);
    w.i64(second);
}

// SalesAmount: label, amount.
void write_sales_amount(WireWriter &w, const core::NamedAmount &amount)
{
    w.text(amount.name);
    w.i64(amount.amount);
}

void write_sales_summary(WireWriter &w, const core::SalesSummary &s)
{
    w.text(s.branch_name);
    w.text(s.currency_code);
    w.text(s.from);
    w.text(s.to);
    w.i64(s.total_orders);
    w.i64(s.voided_orders);
    w.i64(s.subtotal);
    w.i64(s.total_discount);
    w.i64(s.total_tax);
    w.i64(s.total_revenue);
    // Quantity first, then revenue. The series rows below use the same record with revenue first,
    // so the two numbers mean different things in each call.
    w.list(s.top_items, [](WireWriter &out, const core::NamedFigures &row) {
        write_sales_row(out, row.name, row.quantity, row.revenue);
    });
    w.list(s.categories, [](WireWriter &out, const core::NamedFigures &row) {
        write_sales_row(out, row.name, row.quantity, row.revenue);
    });
    w.list(s.payment_methods, write_sales_amount);
    w.list(s.branches, write_sales_amount);
}

// Every argument except the writer is taken by value, so the coroutine frame owns it across the
// suspensions. The frame's share of the handle keeps the borrowed object alive until the body
// ends.
base::Task<void> sales_report_body(std::shared_ptr<Borrowed<BridgeObject>> handle,
                                   std::optional<std::string> from, std::optional<std::string> to,
                                   WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    // The read lock is held until the body ends, across the fetch as well. As a local, the guard
    // is destroyed before the handle parameter, so the lock is released while its slot still
    // exists.
    auto guard = co_await std::move(holding);
    auto fetching = core::fetch_sales_report(handle->object().core, std::move(from), std::move(to));
    auto summary = co_await std::move(fetching);
    if (!summary) {
        // Nothing has been written up to here, so the error tag is the first byte of the envelope.
        write_report_failure(w, summary.error());
        co_return;
    }
    begin_success(w);
    write_sales_summary(w, *summary);
}

// Works like sales_report_body, with the granularity passed on to the fetch and a bare list as the
// success value.
base::Task<void> sales_series_body(std::shared_ptr<Borrowed<BridgeObject>> handle,
                                   std::optional<std::string> from, std::optional<std::string> to,
                                   std::optional<std::string> granularity, WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    auto fetching = core::fetch_sales_series(handle->object().core, std::move(from), std::move(to),
                                             std::move(granularity));
    auto points = co_await std::move(fetching);
    if (!points) {
        write_report_failure(w, points.error());
        co_return;
    }
    begin_success(w);
    // Series rows carry revenue, then the order count.
    w.list(*points, [](WireWriter &out, const core::TimeseriesPoint &point) {
        write_sales_row(out, point.period, point.revenue, point.orders);
    });
}

} // namespace

PreparedTask decode_sales_report(WireReader &r)
{
    // Borrowed cannot be copied while std::function needs a copyable target, hence the shared
    // pointer. The handle is taken first: if a later read throws, unwinding gives the holder back.
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::optional<std::string> from = r.optional_text();
    std::optional<std::string> to = r.optional_text();
    // This lambda is no coroutine itself; it copies its captures into the named coroutine's
    // parameters, so the task does not depend on the lambda's lifetime.
    return [handle, from, to](WireWriter &w) { return sales_report_body(handle, from, to, w); };
}

PreparedTask decode_sales_series(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::optional<std::string> from = r.optional_text();
    std::optional<std::string> to = r.optional_text();
    std::optional<std::string> granularity = r.optional_text();
    return [handle, from, to, granularity](WireWriter &w) {
        return sales_series_body(handle, from, to, granularity, w);
    };
}

} // namespace velto::bridge
