/*
 * Totals one till from the local ledger: payments by method, tax, service charge, cash movements,
 * refunds and the cash the drawer should hold. ledger_till_summary_on first reads the rows, then
 * sorts and sums them, and adds the queue state last. Two failures are collected along the way
 * instead of stopping the work at once: the first unreadable amount, checked before any sum, and
 * an overflow flag in SummarySum, checked after the last sum. Refund shares must be worked out
 * before the orders are added up, because net tax and service charge depend on them.
 */
#include "core/ledger/summary.h"

#include "core/ledger/queries.h"
#include "core/ledger/rows_json.h"

#include "base/checked.h"
#include "base/time_rfc3339.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace velto::core {

namespace {

namespace json = boost::json;

// 128 bits hold twice the product of two int64_t values, which summary_share needs; __extension__
// keeps pedantic builds from warning about the non-standard type.
__extension__ typedef __int128 SummaryWide;

// One order as the sums need it. summary_read_orders fills it, except for the two refunded
// amounts, which stay 0 until summary_refunded_parts sets them.
struct SummaryOrder
{
    std::string okey;
    std::string status;
    std::string payment_method;
    struct Leg
    {
        std::string method;
        int64_t amount = 0;
        bool is_cash = false;
    };
    std::vector<Leg> legs;
    std::optional<std::string> tip_payment_method;
    int64_t total_amount = 0;
    int64_t tip_amount = 0;
    int64_t tax_amount = 0;
    int64_t service_charge_amount = 0;
    int64_t service_charge_waived_amount = 0;
    int64_t refunded_tax = 0;
    int64_t refunded_service_charge = 0;
    bool service_charge_waived = false;
    bool pending = false;
    // Empty when the row does not say; summary_tip_is_cash then decides by the payment method.
    std::optional<bool> tip_is_cash;
    std::optional<std::string> server_id;

    // Any other status counts, including one this code does not know.
    [[nodiscard]] bool counted() const { return status != "refunded" && status != "voided"; }
};

// Every sum of stored amounts goes through here: an overflow fails the summary.
struct SummarySum
{
    // Once set it stays set. The sum that overflowed keeps its last value and the work goes on, so
    // one check at the end covers the whole run.
    bool overflow = false;
    void add(int64_t &into, int64_t amount)
    {
        if (auto sum = base::checked_add(into, amount))
            into = *sum;
        else
            overflow = true;
    }
    void sub(int64_t &from, int64_t amount)
    {
        if (auto difference = base::checked_sub(from, amount))
            from = *difference;
        else
            overflow = true;
    }
};

CoreError summary_overflow()
{
    return CoreError::internal("Cannot total the till: an amount is out of range");
}

CoreError summary_unreadable(const std::string &member, std::string_view type,
                             const std::string &key)
{
    return CoreError::internal("Cannot total the till: the " + member + " of " + std::string(type)
                               + " " + key + " is not a whole number of piastres");
}

// A row whose amount does not read is never counted as 0: the total would be wrong unseen. The
// first such row is kept in `unreadable`.
void summary_check_amounts(std::optional<CoreError> &unreadable, std::string_view type,
                           const std::string &key, const json::value &raw)
{
    // Only the first unreadable row is reported; later ones are not even looked at.
    if (unreadable)
        return;
    if (const auto member = ledger_unreadable_amount(type, raw))
        unreadable = summary_unreadable(*member, type, key);
}

// R(value × part ÷ whole), halves away from zero, for value, part ≥ 0 and whole > 0; none when
// it does not fit.
std::optional<int64_t> summary_share(int64_t value, int64_t part, int64_t whole)
{
    // Adding whole before dividing by twice whole rounds a half up. With value 5, part 50 and
    // whole 100 this is (500 + 100) / 200 = 3, for an exact share of 2.5.
    const SummaryWide scaled = static_cast<SummaryWide>(value) * part * 2 + whole;
    const SummaryWide rounded = scaled / (static_cast<SummaryWide>(whole) * 2);
    if (rounded > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(rounded);
}

bool summary_tip_is_cash(const SummaryOrder &order)
{
    // The stored flag wins; without it the tip's own method decides, and without that the order's
    // method.
    if (order.tip_is_cash)
        return *order.tip_is_cash;
    return order.tip_payment_method.value_or(order.payment_method) == "cash";
}

// The cash legs plus a cash tip.
int64_t summary_cash_part(const SummaryOrder &order, SummarySum &sum)
{
    // With cash legs of 900 and a cash tip of 100 the answer is 1000; a tip on a card adds
    // nothing.
    int64_t cash = 0;
    for (const auto &leg : order.legs)
        if (leg.is_cash)
            sum.add(cash, leg.amount);
    if (summary_tip_is_cash(order))
        sum.add(cash, order.tip_amount);
    return cash;
}

} // namespace

// Takes the rounded share of everything refunded up to and including this refund and subtracts the
// rounded share of what went before, so rounding never adds up to a drift. With a total of 300 and
// a tax of 10, three refunds of 100 get 3, 4 and 3, which is exactly 10; rounding each alone would
// give 9.
std::pair<int64_t, int64_t> refund_split_parts(int64_t total, int64_t tax, int64_t service_charge,
                                               int64_t before, int64_t amount)
{
    // No share can be taken of nothing, and this also guards the division in summary_share.
    if (total <= 0)
        return {0, 0};
    const int64_t t = std::max<int64_t>(tax, 0);
    const int64_t s = std::max<int64_t>(service_charge, 0);
    // Summed in 128 bits because before may already be capped at INT64_MAX by
    // ledger_order_refund_split.
    const SummaryWide reach
        = static_cast<SummaryWide>(std::max<int64_t>(before, 0)) + std::max<int64_t>(amount, 0);
    // Refunds beyond the order total carry no further tax: with total 100, before 80 and amount
    // 50, only the stretch from 80 to 100 counts.
    const int64_t upto = static_cast<int64_t>(std::min<SummaryWide>(reach, total));
    const int64_t from = std::min(std::max<int64_t>(before, 0), total);
    auto part = [&](int64_t value) -> int64_t {
        // upto and from are at most total, so a share never exceeds value and the fallbacks to 0
        // are not reached.
        const auto high = summary_share(value, upto, total);
        const auto low = summary_share(value, from, total);
        return (high ? *high : 0) - (low ? *low : 0);
    };
    return {part(t), part(s)};
}

// Maps each refund's rkey to its tax and service charge. Refunds are matched on exactly the id
// given, while the order is found by either of its ids, so a caller that knows both ids may have
// to ask twice, as summary_refunded_parts does.
CoreResult<std::map<std::string, std::pair<int64_t, int64_t>>>
ledger_order_refund_split(LedgerDb &db, const std::string &order_id)
{
    std::map<std::string, std::pair<int64_t, int64_t>> split;
    try {
        json::value order = nullptr;
        {
            auto &st = db.statement(
                "SELECT raw FROM ledger_orders WHERE server_id=?1 OR okey=?1 LIMIT 1");
            st.bind(1, order_id);
            if (st.executeStep())
                order = ledger_json_parse(store_column_text(st, 0));
            (void)st.tryReset();
        }
        // Split over an amount that does not read, a share would be taken of 0.
        if (const auto member = ledger_unreadable_amount("order", order))
            return tl::unexpected(summary_unreadable(*member, "order", order_id));
        // Without a total the value is 0, and refund_split_parts then answers 0 and 0 for refunds
        // that state no parts.
        const int64_t total = ledger_json_int(order, "total_amount").value_or(0);
        const int64_t tax = ledger_json_int(order, "tax_amount").value_or(0);
        const int64_t service_charge = ledger_json_int(order, "service_charge_amount").value_or(0);
        // The order matters because each share depends on what was refunded before it; rkey
        // settles equal times, so repeated runs split the same way.
        auto &st = db.statement("SELECT rkey, amount, raw FROM ledger_refunds WHERE order_id=?1 "
                                "ORDER BY issued_at, rkey");
        st.bind(1, order_id);
        int64_t before = 0;
        while (st.executeStep()) {
            const std::string rkey = store_column_text(st, 0);
            const int64_t amount = store_column_int(st, 1);
            const auto raw = ledger_json_parse(store_column_text(st, 2));
            if (const auto member = ledger_unreadable_amount("refund", raw)) {
                (void)st.tryReset();
                return tl::unexpected(summary_unreadable(*member, "refund", rkey));
            }
            // Stated parts are used only when both are there; a refund that states just its tax
            // has both computed. Either way its amount counts towards what came before the next
            // refund.
            const auto stated_tax = ledger_json_int(raw, "tax_amount");
            const auto stated_service = ledger_json_int(raw, "service_charge_amount");
            split[rkey] = stated_tax && stated_service
                              ? std::pair{*stated_tax, *stated_service}
                              : refund_split_parts(total, tax, service_charge, before, amount);
            // Past the order total the cumulative share is capped anyway.
            before = base::checked_add(before, amount).value_or(amount < 0 ? INT64_MIN : INT64_MAX);
        }
        (void)st.tryReset();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    return split;
}

CoreResult<std::optional<LocalTillSummary>> ledger_till_summary_of(Store &store,
                                                                   const std::string &till_id)
{
    // The lock is held until the summary is complete, so its many queries see one state of the
    // store with no write through it in between.
    auto l = store.lock();
    LedgerDb db(l);
    return ledger_till_summary_on(db, till_id);
}

namespace {

// A refund issued in this till, for the cash side only; the tax side goes by order, through
// refunded_ids.
struct SummaryRefund
{
    int64_t amount;
    bool is_cash;
};

// What the summary reads of one till, before any sum.
struct SummaryRows
{
    std::vector<SummaryOrder> orders;
    std::vector<SummaryRefund> refunds;
    // Ids exactly as the refunds name them, which may be an order's key or its service id.
    std::set<std::string> refunded_ids;
    std::optional<CoreError> unreadable; // the first row with an amount that does not read
};

// The till's row into `out`; false when the ledger has no such till. Throws what the database
// throws, as do the other reads.
bool summary_read_till(LedgerDb &db, const std::string &till_id, LocalTillSummary &out,
                       std::optional<CoreError> &unreadable)
{
    auto &st = db.statement("SELECT raw, complete, srv_seq FROM ledger_tills WHERE id=?1");
    st.bind(1, till_id);
    // An unknown till is not an error: ledger_till_summary_on turns false into an empty optional.
    if (!st.executeStep())
        return false;
    out.till = ledger_json_parse(store_column_text(st, 0));
    out.complete = store_column_int(st, 1) != 0;
    (void)st.tryReset();
    summary_check_amounts(unreadable, "till", till_id, out.till);
    return true;
}

// The till's orders, in key order, with their payment legs.
std::vector<SummaryOrder> summary_read_orders(LedgerDb &db, const std::string &till_id,
                                              std::optional<CoreError> &unreadable)
{
    std::vector<SummaryOrder> orders;
    // Holds positions, not pointers, because orders may reallocate while it grows.
    std::unordered_map<std::string, std::size_t> by_key;
    // One buffer per thread, kept off the stack; an order whose JSON needs more spills over to the
    // heap.
    alignas(std::max_align_t) static thread_local unsigned char order_buffer[16 * 1024];
    {
        auto &st = db.statement(
            "SELECT o.okey, o.status, o.payment_method, o.total_amount, o.tip_amount, "
            "o.tip_payment_method, o.tip_is_cash, o.srv_seq, o.acked, EXISTS(SELECT 1 FROM "
            "outbox WHERE entity_type='order' AND entity_id=o.okey AND "
            "op_type='create_order' AND status IN ('pending','inflight','dead')), "
            "o.server_id, o.raw FROM ledger_orders o WHERE o.till_id=?1 ORDER BY o.okey");
        st.bind(1, till_id);
        while (st.executeStep()) {
            SummaryOrder order;
            order.okey = store_column_text(st, 0);
            order.status = store_column_text(st, 1);
            order.payment_method = store_column_text(st, 2);
            order.total_amount = store_column_int(st, 3);
            order.tip_amount = store_column_int(st, 4);
            order.tip_payment_method = store_column_opt_text(st, 5);
            if (const auto flag = store_column_opt_int(st, 6))
                order.tip_is_cash = *flag != 0;
            // Pending takes all three: no sequence from the feed, no acknowledgement, and a
            // create_order command still in the outbox. summary_add_cash adds the cash of such
            // orders on top of a closing figure.
            order.pending = store_column_int(st, 7) == 0 && store_column_int(st, 8) == 0
                            && store_column_int(st, 9) != 0;
            order.server_id = store_column_opt_text(st, 10);
            // Each order's JSON lives only for these reads: parse it into one reused buffer.
            json::monotonic_resource scratch(order_buffer, sizeof order_buffer);
            // The parsed value lives in the buffer, so it must be gone before the next round
            // reuses it. It is declared after scratch and thus destroyed first, and only numbers
            // and a flag are taken from it.
            auto read = ledger_json_read(st.getColumn(11).getText(), &scratch);
            const json::value raw = read ? std::move(*read) : json::value(nullptr);
            summary_check_amounts(unreadable, "order", order.okey, raw);
            order.tax_amount = ledger_json_int(raw, "tax_amount").value_or(0);
            order.service_charge_amount = ledger_json_int(raw, "service_charge_amount").value_or(0);
            order.service_charge_waived_amount
                = ledger_json_int(raw, "service_charge_waived_amount").value_or(0);
            order.service_charge_waived
                = ledger_json_text_member(raw, "service_charge_waived_by").has_value();
            by_key.emplace(order.okey, orders.size());
            orders.push_back(std::move(order));
        }
    }
    // Legs come from a second query so that an order with several payments stays one row above,
    // and an order with none is still read.
    auto &st = db.statement(
        "SELECT p.okey, p.method, p.amount, p.is_cash FROM ledger_payments p JOIN "
        "ledger_orders o ON o.okey=p.okey WHERE o.till_id=?1 ORDER BY p.okey, p.idx");
    st.bind(1, till_id);
    while (st.executeStep()) {
        const auto found = by_key.find(store_column_text(st, 0));
        if (found == by_key.end())
            continue;
        SummaryOrder::Leg leg;
        leg.method = store_column_text(st, 1);
        leg.amount = store_column_int(st, 2);
        const auto flag = store_column_opt_int(st, 3);
        // A row without the flag is cash only when its method is literally "cash".
        leg.is_cash = flag ? *flag != 0 : leg.method == "cash";
        orders[found->second].legs.push_back(std::move(leg));
    }
    return orders;
}

// The till's cash movements into `out`, each with its id and the kind of the movement it
// corrects.
void summary_read_cash(LedgerDb &db, const std::string &till_id, LocalTillSummary &out,
                       std::optional<CoreError> &unreadable)
{
    auto &st = db.statement("SELECT ckey, server_id, amount, kind, corrects_id, "
                            "created_at, raw FROM ledger_cash WHERE till_id=?1");
    st.bind(1, till_id);
    // ckeys, server_ids and out.cash_movements grow in step, one entry per row, and are matched by
    // index below. This relies on cash_movements being empty on entry.
    std::vector<std::string> ckeys;
    std::vector<std::optional<std::string>> server_ids;
    while (st.executeStep()) {
        SummaryCashMovement m;
        ckeys.push_back(store_column_text(st, 0));
        server_ids.push_back(store_column_opt_text(st, 1));
        m.amount = store_column_int(st, 2);
        m.kind = store_column_text(st, 3);
        m.corrects_id = store_column_opt_text(st, 4);
        m.created_at = store_column_text(st, 5);
        const auto raw = ledger_json_parse(store_column_text(st, 6));
        summary_check_amounts(unreadable, "cash_movement", ckeys.back(), raw);
        m.note = ledger_json_string(raw, "note").value_or("");
        m.moved_by_name = ledger_json_string(raw, "moved_by_name").value_or("");
        out.cash_movements.push_back(std::move(m));
    }
    // Filled completely before any lookup, because the query has no order and a correction may be
    // read before the movement it corrects. Both ids are entered, since corrects_id may name
    // either.
    std::map<std::string, std::string> kinds;
    for (std::size_t i = 0; i < ckeys.size(); ++i) {
        kinds.emplace(ckeys[i], out.cash_movements[i].kind);
        if (server_ids[i])
            kinds.emplace(*server_ids[i], out.cash_movements[i].kind);
    }
    for (std::size_t i = 0; i < ckeys.size(); ++i) {
        auto &m = out.cash_movements[i];
        if (m.corrects_id)
            if (auto found = kinds.find(*m.corrects_id); found != kinds.end())
                m.corrects_kind = found->second;
        // The service id is preferred; the local key stands in until there is one.
        m.id = server_ids[i].value_or(ckeys[i]);
    }
}

// The till's refunds, and the orders (by key or service id) that have any.
void summary_read_refunds(LedgerDb &db, const std::string &till_id, SummaryRows &rows)
{
    {
        auto &st = db.statement("SELECT rkey, amount, method, is_cash, order_id, raw FROM "
                                "ledger_refunds WHERE till_id=?1");
        st.bind(1, till_id);
        while (st.executeStep()) {
            summary_check_amounts(rows.unreadable, "refund", store_column_text(st, 0),
                                  ledger_json_parse(store_column_text(st, 5)));
            rows.refunds.push_back({store_column_int(st, 1), store_column_int(st, 3) != 0});
        }
    }
    // Orders without any refund split to nothing: only these need the split's queries.
    auto &st = db.statement("SELECT r.order_id FROM ledger_orders o JOIN ledger_refunds r ON "
                            "r.order_id=o.okey WHERE o.till_id=?1 UNION SELECT r.order_id FROM "
                            "ledger_orders o JOIN ledger_refunds r ON r.order_id=o.server_id WHERE "
                            "o.till_id=?1");
    // The same till id serves both halves of the UNION, one matching the order's key and one its
    // service id.
    st.bind(1, till_id);
    while (st.executeStep())
        rows.refunded_ids.insert(store_column_text(st, 0));
}

// The cash movements in time order, each time read once: unreadable ones first, then by
// instant, then by id.
void summary_sort_cash(std::vector<SummaryCashMovement> &movements)
{
    // Parsing once per movement here spares the comparator from parsing the text at every
    // comparison.
    std::vector<std::pair<std::optional<base::Instant>, SummaryCashMovement>> timed;
    timed.reserve(movements.size());
    for (auto &m : movements) {
        const auto at = base::parse_rfc3339(m.created_at);
        timed.emplace_back(at ? std::optional(at->instant) : std::nullopt, std::move(m));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) {
        // Two unreadable times compare equal, so the stable sort leaves them in the order they
        // were read.
        if (!a.first || !b.first)
            return !a.first && b.first;
        if (*a.first != *b.first)
            return *a.first < *b.first;
        return a.second.id < b.second.id;
    });
    movements.clear();
    for (auto &[at, m] : timed)
        movements.push_back(std::move(m));
}

// The tax and service charge refunded from each counted order, by its service id first, else
// by its key.
CoreResult<void> summary_refunded_parts(LedgerDb &db, SummaryRows &rows, SummarySum &sum)
{
    for (auto &order : rows.orders) {
        // Voided and refunded orders add nothing to the tax and service charge totals, so their
        // shares are not needed.
        if (!order.counted())
            continue;
        auto sums_of = [&](const std::string &id) -> CoreResult<std::pair<int64_t, int64_t>> {
            // Skips the split's two queries for orders without refunds.
            if (!rows.refunded_ids.contains(id))
                return std::pair<int64_t, int64_t>{0, 0};
            auto split = ledger_order_refund_split(db, id);
            if (!split)
                return tl::unexpected(split.error());
            std::pair<int64_t, int64_t> total{0, 0};
            for (const auto &[rkey, parts] : *split) {
                sum.add(total.first, parts.first);
                sum.add(total.second, parts.second);
            }
            return total;
        };
        std::pair<int64_t, int64_t> parts{0, 0};
        if (order.server_id) {
            auto by_server = sums_of(*order.server_id);
            if (!by_server)
                return tl::unexpected(by_server.error());
            parts = *by_server;
        }
        // The key is tried only when the service id gave nothing. The two results are never added
        // together, so an order takes its parts from one id.
        if (!order.server_id || (parts.first == 0 && parts.second == 0)) {
            auto by_key = sums_of(order.okey);
            if (!by_key)
                return tl::unexpected(by_key.error());
            parts = *by_key;
        }
        order.refunded_tax = parts.first;
        order.refunded_service_charge = parts.second;
    }
    return {};
}

// The orders' payments by method, voided total, tax, service charge and waivers into `out`;
// answers the cash of the orders not yet acknowledged and of every order not voided.
std::pair<int64_t, int64_t> summary_add_orders(const std::vector<SummaryOrder> &orders,
                                               LocalTillSummary &out, SummarySum &sum)
{
    std::map<std::string, SummaryPaymentRow> methods;
    std::map<std::string, std::set<std::string>> method_orders;
    int64_t pending_cash = 0;
    int64_t unvoided_cash = 0;
    for (const auto &order : orders) {
        // A voided sale leaves no cash in the drawer and appears only in the voided total.
        if (order.status == "voided") {
            sum.add(out.voided_amount, order.total_amount);
            continue;
        }
        const int64_t cash = summary_cash_part(order, sum);
        sum.add(unvoided_cash, cash);
        if (order.pending)
            sum.add(pending_cash, cash);
        // The cash of a refunded sale is already in unvoided_cash, since it did enter the drawer;
        // the refund that took it out is subtracted separately in summary_add_cash. Its payments,
        // tax and service charge are left out.
        if (order.status == "refunded") {
            sum.add(out.cash_in_refunded_sales, cash);
            continue;
        }
        for (const auto &leg : order.legs) {
            auto &row = methods[leg.method];
            row.payment_method = leg.method;
            sum.add(row.total, leg.amount);
            row.is_cash = row.is_cash || leg.is_cash;
            // A set, so an order paid with two card legs counts once for that method while both
            // amounts are added.
            method_orders[leg.method].insert(order.okey);
        }
        // Net of refunds: a tax of 14 with 4 refunded adds 10.
        int64_t tax = order.tax_amount;
        sum.sub(tax, order.refunded_tax);
        sum.add(out.total_tax, tax);
        int64_t service_charge = order.service_charge_amount;
        sum.sub(service_charge, order.refunded_service_charge);
        sum.add(out.total_service_charge, service_charge);
        if (order.service_charge_waived)
            ++out.service_charge_waived_count;
        sum.add(out.service_charge_waived_amount, order.service_charge_waived_amount);
    }
    // The map is sorted by method name, so the payment rows come out in a stable order.
    for (auto &[method, row] : methods) {
        row.order_count = static_cast<int64_t>(method_orders[method].size());
        sum.add(out.total_payments, row.total);
        out.payment_summary.push_back(row);
    }
    out.net_payments = out.total_payments;
    return {pending_cash, unvoided_cash};
}

// The movements, the refunds and the cash the drawer should hold, from the till's closing
// figure when it has one, else from its opening cash and everything since.
void summary_add_cash(const std::vector<SummaryRefund> &refunds, int64_t pending_cash,
                      int64_t unvoided_cash, LocalTillSummary &out, SummarySum &sum)
{
    for (const auto &m : out.cash_movements) {
        // A correction counts on the side of the movement it corrects; one whose original was not
        // found reaches only the net figure.
        auto belongs = [&](const char *kind) {
            return m.kind == kind || (m.kind == "correction" && m.corrects_kind == kind);
        };
        if (belongs("pay_in"))
            sum.add(out.cash_movements_in, m.amount);
        // Subtracted so that money taken out shows as a positive figure: a pay_out of -200 gives
        // 200, and a correction of +50 to it brings that to 150.
        if (belongs("pay_out"))
            sum.sub(out.cash_movements_out, m.amount);
        sum.add(out.cash_movements_net, m.amount);
    }
    for (const auto &refund : refunds) {
        ++out.refunds_issued_count;
        sum.add(out.refunds_issued_amount, refund.amount);
        if (refund.is_cash)
            sum.add(out.refunds_issued_cash, refund.amount);
    }
    // A closing figure is taken as already covering the till, so only pending orders are added to
    // it.
    if (const auto closing = ledger_json_int(out.till, "closing_cash_system")) {
        out.expected_cash = *closing;
        sum.add(out.expected_cash, pending_cash);
    } else {
        // For example, opening cash 1000, order cash 500, movements of -200 net and cash refunds
        // of 100 give 1200.
        out.expected_cash = ledger_json_int(out.till, "opening_cash").value_or(0);
        sum.add(out.expected_cash, unvoided_cash);
        sum.add(out.expected_cash, out.cash_movements_net);
        sum.sub(out.expected_cash, out.refunds_issued_cash);
    }
}

// The commands of the till still queued, the acknowledged ones the feed has not brought back
// and the spot views.
CoreResult<void> summary_add_queue_state(LedgerDb &db, const std::string &till_id,
                                         LocalTillSummary &out)
{
    auto pending = till_pending_order_ops_count(db, till_id);
    if (!pending)
        return tl::unexpected(pending.error());
    // The feed position is kept per branch, so the till's branch is needed to tell which
    // acknowledged commands the feed has not yet brought back.
    const auto branch = ledger_json_string(out.till, "branch_id").value_or("");
    auto cursor = sync_next_seq(db, branch);
    if (!cursor)
        return tl::unexpected(cursor.error());
    auto unseen = till_acked_unseen_count(db, till_id, *cursor);
    if (!unseen)
        return tl::unexpected(unseen.error());
    // Clamped before narrowing, so a count out of range becomes 0 or UINT32_MAX instead of
    // wrapping round.
    out.pending_ops = static_cast<uint32_t>(std::clamp<int64_t>(*pending, 0, UINT32_MAX));
    out.acked_unseen = static_cast<uint32_t>(std::clamp<int64_t>(*unseen, 0, UINT32_MAX));
    auto views = ledger_spot_views_of(db, till_id);
    if (!views)
        return tl::unexpected(views.error());
    out.spot_views = std::move(*views);
    return {};
}

} // namespace

CoreResult<std::optional<LocalTillSummary>> ledger_till_summary_on(LedgerDb &db,
                                                                   const std::string &till_id)
{
    LocalTillSummary out;
    SummaryRows rows;
    // The read helpers let database exceptions through; they are turned into a CoreError here. The
    // later steps report failure through their results.
    try {
        if (!summary_read_till(db, till_id, out, rows.unreadable))
            return std::optional<LocalTillSummary>{};
        rows.orders = summary_read_orders(db, till_id, rows.unreadable);
        summary_read_cash(db, till_id, out, rows.unreadable);
        summary_read_refunds(db, till_id, rows);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Must come before the sums: an amount that did not read could be taken as 0 there and give a
    // wrong total without notice.
    if (rows.unreadable)
        return tl::unexpected(*rows.unreadable);
    summary_sort_cash(out.cash_movements);
    SummarySum sum;
    if (auto parts = summary_refunded_parts(db, rows, sum); !parts)
        return tl::unexpected(parts.error());
    // Needs the refunded parts set just above, and its two cash figures feed summary_add_cash.
    const auto [pending_cash, unvoided_cash] = summary_add_orders(rows.orders, out, sum);
    summary_add_cash(rows.refunds, pending_cash, unvoided_cash, out, sum);
    // Checked only after the last sum, so no partly added total leaves this function.
    if (sum.overflow)
        return tl::unexpected(summary_overflow());
    if (auto queued = summary_add_queue_state(db, till_id, out); !queued)
        return tl::unexpected(queued.error());
    return std::optional<LocalTillSummary>(std::move(out));
}

} // namespace velto::core
