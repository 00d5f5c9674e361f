/*
 * Compares two accounts of one till, the service's report and the one built from local rows, by
 * turning both into key-value maps and listing the keys that differ. The sweep passes its gates,
 * then checks the recent tills one after another; a check reads the local state first, makes its
 * request, and reads local state again once the answer is there. The key-value store carries what
 * must outlive a sweep: the time of the last one, the feed sequence at which a till was last
 * compared, and the last skip reason logged.
 */
#include "core/ledger_ops/till_parity.h"

#include "core/ledger/queries.h"
#include "core/ledger/summary.h"
#include "core/ledger/till_report.h"
#include "core/ledger/windows.h"
#include "core/net/api_call.h"
#include "core/obs/obs.h"
#include "core/session/core.h"
#include "core/store/payment_labels.h"

#include "base/checked.h"
#include "base/uuid.h"

namespace velto::core {

namespace {

std::optional<int64_t> parity_kv_integer(Store &store, const std::string &key)
{
    // A stored mark: an optional sign and decimal digits within 64 bits; anything else is none.
    auto stored = store.kv_get(key);
    // A failed read and a missing key give the same none. For the sweep that means "never swept"
    // or "never compared", so a lost mark costs one extra check and does not suppress one.
    if (!stored || !*stored)
        return std::nullopt;
    return base::parse_int64(**stored);
}

std::string parity_seq_key(const std::string &till_id)
{
    return "ledger:parity_seq:" + till_id;
}

// The catalogue is read once, here, and moved into the returned function. Labelling many rows
// therefore does not go back to the store, and labels do not change halfway through a comparison.
ParityNameResolver parity_name_resolver(Core &core)
{
    // Without a readable catalogue the labels come from the built-in texts.
    auto methods
        = menu_cached_payment_methods(core.store()).value_or(std::vector<CachedPaymentMethod>{});
    return [methods = std::move(methods), locale = core.locale()](const std::string &method) {
        return payment_method_label(methods, method, locale);
    };
}

void parity_report_divergence(Core &core, const std::vector<std::string> &lines)
{
    // Maps that agree leave no trace: no log line, no telemetry event and no topic change.
    if (lines.empty())
        return;
    for (const auto &line : lines)
        core.log("warn", "divergence [money] " + line);
    (void)obs_record_event("parity.divergence", 2,
                           "money: " + std::to_string(lines.size()) + " divergence(s)");
    publish_topic_change(core.store(), "tills");
}

// The refused commands of the till, by id and command.
std::string parity_dead_ops_of(Store &store, const std::string &till_id)
{
    // A failed read gives the same empty text as a till without refused commands. The caller takes
    // empty as "no lasting reason" and then waits silently.
    auto dead = ledger_dead_ops(store);
    if (!dead)
        return {};
    std::string ids;
    // Two refused commands come out as "id1 (type1), id2 (type2)"; the separator is added only
    // once the text has something in it.
    for (const auto &op : *dead)
        if (op.till_id == till_id)
            ids += (ids.empty() ? "" : ", ") + op.id + " (" + op.op_type + ")";
    return ids;
}

// Logs why the till was not compared, once for each till and feed sequence: the sweep asks
// again every ten minutes and the reason stays until something changes.
void parity_note_skip(Core &core, const std::string &till_id, int64_t seq, const std::string &why)
{
    const std::string key = "ledger:parity_skip:" + till_id;
    // The mark joins sequence and reason, so a change in either logs again: after "41 x" is
    // stored, "42 x" and "41 y" both differ from it. A mark that cannot be read also logs again.
    const std::string mark = std::to_string(seq) + " " + why;
    if (auto stored = core.store().kv_get(key); stored && *stored == mark)
        return;
    core.log("warn", "till " + till_id + ": " + why);
    (void)core.store().kv_put(key, mark);
}

} // namespace

// The id, configuration and approval are taken by value because the coroutine is suspended during
// the request and needs its own copies. `net` is a reference and has to outlive the task.
base::Task<CoreResult<FetchedTillReport>> fetch_till_report(NetClient &net, ApiConfig config,
                                                            std::string till_id,
                                                            std::optional<ApprovalView> approval)
{
    // The path is built from the parsed id in its hyphenated form, not from the caller's text, so
    // whatever spelling the parser accepts leads to one path.
    const auto id = base::Uuid::parse(till_id);
    if (!id)
        co_return tl::unexpected(CoreError::invalid("till_id", "not a UUID"));
    std::vector<TextPair> headers;
    if (approval) {
        // An approval that cannot be put in a header ends the call before any request is made.
        auto value = approval_header_value(*approval);
        if (!value)
            co_return tl::unexpected(value.error());
        headers.emplace_back("X-Velto-Approval", std::move(*value));
    }
    auto asking = api_call_text(net, std::move(config),
                                "/tills/" + api_path_segment(id->hyphenated()) + "/report", {},
                                "models::TillReportResponse", std::move(headers));
    auto answer = co_await std::move(asking);
    if (!answer)
        co_return tl::unexpected(core_error_from_call_error(std::move(answer.error())));
    auto report = till_report_from_text(*answer);
    // The "decode:" prefix is part of the contract with check_till_parity, which looks for it to
    // tell a lasting failure from a passing one. Changing it here alone would make undecodable
    // reports wait without a logged reason.
    if (!report)
        co_return tl::unexpected(CoreError::internal("decode: " + report.error().message()));
    co_return FetchedTillReport{std::move(*answer), std::move(*report)};
}

namespace {

// Widens a 32-bit count to the 64-bit fields of the facts and keeps a missing value missing. It
// does not become 0, so "not reported" and "none" stay distinct.
std::optional<int64_t> widened(const base::json::Presence<int32_t> &value)
{
    return value.has_value() ? std::optional<int64_t>(value.value()) : std::nullopt;
}

} // namespace

// Copies the report field by field into the shape that till_parity_map takes for both sides. Each
// choice made here about a missing value decides what the comparison sees, so a changed default
// can show up as a divergence.
TillParityFacts till_record_from_report(const TillReportResponse &report,
                                        const ParityNameResolver &label)
{
    const auto &till = report.till;
    TillParityFacts facts;
    facts.teller_name = till.teller_name;
    facts.opened_at = till_time_text(till.opened_at);
    if (till.closed_at.has_value())
        facts.closed_at = till_time_text(till.closed_at.value());
    // Any status other than open, not just a normal close, reads as not open.
    facts.is_open = till.status == TillStatus::open;
    facts.opening_cash = till.opening_cash;
    if (till.opening_cash_original.has_value())
        facts.opening_cash_original = till.opening_cash_original.value();
    facts.opening_cash_was_edited = till.opening_cash_was_edited;
    // An empty reason is treated like a missing one, so the two do not count as a difference.
    if (till.opening_cash_edit_reason.has_value() && !till.opening_cash_edit_reason.value().empty())
        facts.opening_cash_edit_reason = till.opening_cash_edit_reason.value();
    if (till.closing_cash_declared.has_value())
        facts.closing_cash_declared = till.closing_cash_declared.value();
    facts.opened_while_another_open = till.opened_while_another_open;
    facts.verification = std::string(till_verification_text(till.verification));
    facts.device_code = till.device_code.get();
    // The till's own device code goes first; the one in the order number range is used only when
    // the till has none.
    const auto &range = report.order_number_range;
    if (!facts.device_code)
        facts.device_code = range.device_code.get();
    facts.order_number_first = widened(range.first);
    facts.order_number_last = widened(range.last);
    facts.expected_cash = report.expected_cash;
    facts.total_payments = report.total_payments;
    facts.net_payments = report.net_payments;
    facts.voided = report.voided_amount;
    // Missing refund figures become 0, while the bill and held-order counts further down stay none
    // when they are missing.
    facts.refunds = report.refunds_issued_amount.value_or(0);
    facts.refunds_cash = report.refunds_issued_cash.value_or(0);
    facts.refunds_count = report.refunds_issued_count.value_or(0);
    facts.cash_in_refunded_sales = report.cash_in_refunded_sales.value_or(0);
    facts.cash_movements_net = report.cash_movements_net;
    facts.cash_in = report.cash_movements_in;
    facts.cash_out = report.cash_movements_out;
    facts.old_bills_count = widened(report.old_bills_at_close);
    facts.open_bills_count = widened(report.open_bills_at_close);
    facts.held_orders_left_open = widened(report.held_orders_left_open);
    facts.held_orders_left_open_total_minor = widened(report.held_orders_left_open_total);
    for (const auto &row : report.payment_summary)
        facts.payment_summary.push_back(
            {row.payment_method, row.order_count, row.total, row.is_cash});
    for (const auto &row : report.cash_movements)
        facts.cash_movements.push_back(
            {row.note, row.moved_by_name, till_time_text(row.created_at), row.amount});
    // The same conversion, and the same label function, as the ledger's side.
    facts.reconciliation = till::reconciliation_rows_from_lines(
        report.reconciliation, [&label](std::string_view method) {
            // An empty label function is allowed: the row then keeps the method's raw name instead
            // of calling it.
            return label ? label(std::string(method)) : std::string(method);
        });
    return facts;
}

// Values are compared as exact text, so both maps must come from the same formatting. "10" against
// "10.0" would be reported as a difference.
std::vector<std::string> parity_diff_lines(const std::string &label, const ParityMap &server,
                                           const ParityMap &local)
{
    std::vector<std::string> lines;
    for (const auto &[key, value] : server) {
        const auto it = local.find(key);
        if (it == local.end())
            lines.push_back(label + ": " + key + " only on the server");
        else if (it->second != value)
            lines.push_back(label + ": " + key + " server " + value + " local " + it->second);
    }
    // Keys present in both maps were settled by the first loop, so this one adds just those the
    // server lacks.
    for (const auto &[key, value] : local)
        if (!server.contains(key))
            lines.push_back(label + ": " + key + " only on this device");
    // The cut takes lines from the end, so local-only keys go first: 15 lines from the server loop
    // and 8 from this one make 23, and the last 3 local-only lines are dropped. The count in the
    // telemetry event is taken after the cut and so stops at 20.
    if (lines.size() > kParityMaxLines)
        lines.resize(kParityMaxLines);
    return lines;
}

// Every early return leaves the outcome at its default, waiting. The sweep stores no sequence mark
// for such a till, which is what brings it back next time.
base::Task<ParityCheckResult> check_till_parity(std::shared_ptr<Core> core, std::string till_id)
{
    Store &store = core->store();
    auto summary = ledger_till_summary_of(store, till_id);
    // Local rows are tested before the request, so a till with unsettled work costs no network
    // call. Pending commands get a logged reason only when some of them were refused; ordinary
    // ones in flight are expected to pass and stay silent.
    if (!summary || !*summary || !(*summary)->complete || (*summary)->pending_ops != 0
        || (*summary)->acked_unseen != 0) {
        ParityCheckResult waiting;
        if (summary && *summary && (*summary)->pending_ops != 0)
            if (const auto dead = parity_dead_ops_of(store, till_id); !dead.empty())
                waiting.skipped = "parity skipped: dead ops " + dead;
        // An amount that does not read stays so until its row changes: said, never compared.
        if (!summary && summary.error().is_internal())
            waiting.skipped = "parity skipped: " + std::string(summary.error().message());
        co_return waiting;
    }
    // The id is copied into the fetch, not moved, because the cache, the snapshot and the local
    // report still need it after the wait.
    auto fetching = fetch_till_report(core->net(), core->net().api_config(), till_id);
    auto fetched = co_await std::move(fetching);
    // Other failures, such as a lost connection, leave `skipped` empty, so the sweep retries
    // without logging them.
    if (!fetched) {
        ParityCheckResult waiting;
        // A report that does not decode stays so until the service's figures change.
        if (fetched.error().is_internal() && fetched.error().message().starts_with("decode:"))
            waiting.skipped = "parity skipped: the till report does not decode: "
                              + std::string(fetched.error().message());
        co_return waiting;
    }
    (void)till_report_cache_put(store, till_id, fetched->raw);
    // Both sides must describe the same point of the till's feed.
    auto snapshot = ledger_till_parity_snapshot(store, till_id);
    // Only the presence of a snapshot matters here. It is asked for after the answer has arrived,
    // because rows may have changed while the request was under way; without one the check ends as
    // waiting, with no reason given.
    if (!snapshot || !*snapshot)
        co_return ParityCheckResult{};
    // One label function serves both reports. With two, a catalogue refreshed in between could
    // give the same payment method different names and produce a false divergence.
    const auto label = parity_name_resolver(*core);
    auto local = ledger_till_report(store, till_id, label);
    if (!local || !*local)
        co_return ParityCheckResult{};
    const auto server_map = till_parity_map(till_record_from_report(fetched->report, label));
    const auto local_map = till_parity_map(**local);
    ParityCheckResult result;
    result.outcome = ParityCheck::compared;
    result.lines = parity_diff_lines("till " + till_id + " server vs local", server_map, local_map);
    parity_report_divergence(*core, result.lines);
    co_return result;
}

base::Task<void> sweep_till_parity(std::shared_ptr<Core> core, const base::Clock *clock)
{
    try {
        const base::Clock &time = clock ? *clock : base::system_clock();
        const int64_t now = time.now_millis();
        Store &store = core->store();
        const int64_t last = parity_kv_integer(store, "ledger:parity_checked_at").value_or(0);
        // With the last sweep at 1,000,000 and now at 1,300,000 the difference is 300,000, below
        // 600,000, and the sweep ends. A missing mark counts as time 0, and a difference that does
        // not fit 64 bits counts as due.
        int64_t since = 0;
        if (!__builtin_sub_overflow(now, last, &since) && since < kParitySweepIntervalMs)
            co_return;
        // The session is tested before the time mark is written, so a sweep tried while offline
        // does not use up the interval. The mark is written before the tills are checked, so a
        // sweep that fails midway also waits for the next interval.
        const auto session = core->current_session();
        if (!session || !session->online)
            co_return;
        (void)store.kv_put("ledger:parity_checked_at", std::to_string(now));
        auto ids = ledger_recent_till_ids(store, time);
        if (!ids)
            co_return;
        for (const auto &id : *ids) {
            // The id goes into the report's path: anything but a UUID is not asked for.
            if (!base::Uuid::parse(id)) {
                core->log("warn", "ledger: till \"" + id + "\" skipped: its id is not a UUID");
                continue;
            }
            // The sequence is read before the check and that same value is stored afterwards. If
            // the feed moves from 41 to 42 during the request, 41 is stored and the next sweep
            // compares the till again; reading it afterwards would hide the new rows.
            auto seq = ledger_till_max_srv_seq(store, id);
            const int64_t current = seq ? *seq : 0;
            // A till without a mark is none, which does not equal even 0, so a till is checked at
            // least once whatever its sequence.
            if (parity_kv_integer(store, parity_seq_key(id)) == current)
                continue;
            auto checking = check_till_parity(core, id);
            auto checked = co_await std::move(checking);
            // A comparison that found differences still counts as compared, so the same
            // differences are not reported again until the till's sequence changes.
            if (checked.skipped)
                parity_note_skip(*core, id, current, *checked.skipped);
            // A till that could not be compared is looked at again next sweep.
            if (checked.outcome == ParityCheck::compared)
                (void)store.kv_put(parity_seq_key(id), std::to_string(current));
        }
    } catch (const std::exception &e) {
        // An exception ends the whole sweep, not just the current till. Marks already stored stay,
        // so tills compared before it are not repeated without new rows.
        core->log("warn", std::string("parity sweep: ") + e.what());
    }
}

} // namespace velto::core
