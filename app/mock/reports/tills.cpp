/*
 * Answers the `branch_till_sessions` operation with one JSON row per till. The handler picks tills
 * by branch, teller and opening time, then gathers their order sums and cash movements in two maps
 * keyed by till id. `tillSessionRow` turns each till and its two entries into a row. The map of
 * sums gets an entry for each kept till before the orders are read; the walk uses it as a filter,
 * and the final loop relies on finding the same ids there.
 */
#include "mock/reports/tills.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/selling/tills_rules.h"
#include "mock/server.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <set>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

// A missing or unreadable time gives 0, the epoch, so a comparison still gets a number.
qint64 instantOf(const json::object &row, std::string_view key)
{
    const QDateTime at = QDateTime::fromString(textAt(row, key), Qt::ISODateWithMs);
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

// Both ends are inclusive and an absent bound leaves its side open: with 1000 to 2000, 1000 and
// 2000 pass and 2001 does not. A till whose `opened_at` can't be read is left out even when
// neither bound is given.
bool openedWithin(const json::object &till, home::Bound from, home::Bound to)
{
    const QDateTime at = QDateTime::fromString(textAt(till, "opened_at"), Qt::ISODateWithMs);
    if (!at.isValid())
        return false;
    const qint64 ms = at.toMSecsSinceEpoch();
    return (!from || ms >= *from) && (!to || ms <= *to);
}

// Falls back in steps: the branch's own zone, its organisation's, then Cairo. An empty text counts
// as unset, and a null branch goes straight to the last step.
QString zoneOf(MockDb &db, const json::object *branch)
{
    if (branch) {
        if (const QString zone = textAt(*branch, "timezone"); !zone.isEmpty())
            return zone;
        if (const MockRow org = db.table(QStringLiteral("orgs")).find(textAt(*branch, "org_id")))
            if (const QString zone = textAt(*org, "timezone"); !zone.isEmpty())
                return zone;
    }
    return QStringLiteral("Africa/Cairo");
}

// Turns an absent key into JSON null, so the answer row carries the key either way.
json::value storedOrNull(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

} // namespace

void TillSales::add(const json::object &order)
{
    if (!selling::tillSold(order))
        return;
    // `sales` takes the order's whole total, however it was paid, while `cash` takes just the cash
    // legs. An order of 100 paid 60 in cash and 40 by card adds 100 to `sales`, 1 to `count` and
    // 60 to `cash`.
    sales += intAt(order, "total_amount");
    ++count;
    for (const selling::TillLeg &leg : selling::tillLegs(order))
        if (leg.isCash)
            cash += leg.amount;
}

json::object tillSessionRow(MockDb &db, const json::object &till, const MockRows &movements,
                            const TillSales &sold)
{
    const qint64 sales = sold.sales, count = sold.count, cash = sold.cash;
    // Kinds are indexed in a pass of their own because a correction may come before the movement
    // it corrects.
    std::map<QString, QString> kinds;
    for (const MockRow &move : movements)
        kinds[textAt(*move, "id")] = textAt(*move, "kind");
    std::map<QString, qint64> buckets;
    for (const MockRow &move : movements) {
        QString bucket = textAt(*move, "kind");
        // A correction is added to the bucket of the movement it corrects: a `pay_out` of -500
        // corrected by +200 leaves -300 there, reported as 300. If its target isn't among these
        // movements, it stays under `correction` and shows up as an adjustment. The lookup goes
        // one step only, so a correction of a correction lands there too.
        if (bucket == QLatin1String("correction")) {
            const auto corrected = kinds.find(textAt(*move, "corrects_id"));
            if (corrected != kinds.end())
                bucket = corrected->second;
        }
        buckets[bucket] += intAt(*move, "amount");
    }
    const qint64 opening = intAt(till, "opening_cash");
    // Indexing the map creates a missing bucket as 0, so a till without movements reports zeros.
    // Pay-outs and safe drops are summed as negative amounts and negated here, to be reported as
    // positive ones.
    const qint64 payIns = buckets[QStringLiteral("pay_in")];
    const qint64 payOuts = -buckets[QStringLiteral("pay_out")];
    const qint64 drops = -buckets[QStringLiteral("safe_drop")];
    const qint64 adjustments = buckets[QStringLiteral("correction")];

    const QString branchId = textAt(till, "branch_id");
    const MockRow branch = db.table(QStringLiteral("branches")).find(branchId);
    const QTimeZone zone = home::reportTimeZone(zoneOf(db, branch.get()));
    const QDateTime opened = QDateTime::fromString(textAt(till, "opened_at"), Qt::ISODateWithMs);
    // The date is the one on the branch's calendar when the till was opened: 22:30 UTC in a zone
    // two hours ahead belongs to the next day. An unreadable opening time gives an empty text.
    const QString businessDate
        = opened.isValid() ? opened.toTimeZone(zone).date().toString(Qt::ISODate) : QString();

    json::object row;
    row["till_id"] = storedOrNull(till, "id");
    row["business_date"] = jsonString(businessDate);
    row["branch_id"] = jsonString(branchId);
    // The branch's current name wins; the name kept on the till serves when the branch is not
    // found or has none.
    QString branchName = branch ? textAt(*branch, "name") : QString();
    if (branchName.isEmpty())
        branchName = textAt(till, "branch_name");
    row["branch_name"] = jsonString(branchName);
    row["branch_code"] = jsonString(branch ? textAt(*branch, "code") : QString());
    row["teller_id"] = jsonString(textAt(till, "teller_id"));
    row["teller_name"] = jsonString(textAt(till, "teller_name"));
    row["opened_at"] = storedOrNull(till, "opened_at");
    row["status"] = storedOrNull(till, "status");
    row["opening_cash"] = opening;
    row["net_cash_payment"] = cash;
    row["pay_ins"] = payIns;
    row["pay_outs"] = payOuts;
    row["cash_drops"] = drops;
    row["cash_adjustments"] = adjustments;
    row["closing_cash_declared"] = storedOrNull(till, "closing_cash_declared");
    // A stored figure is kept as it is. Only a `force_closed` till without one gets it worked out:
    // opening 1000, cash 500, pay-ins 200, pay-outs 300, drops 400 and no adjustments give 1000.
    // Pay-outs and drops were made positive above, hence the minus signs. Other tills without a
    // figure answer null.
    json::value system = storedOrNull(till, "closing_cash_system");
    if (system.is_null() && textAt(till, "status") == QLatin1String("force_closed"))
        system = opening + cash + payIns - payOuts - drops + adjustments;
    row["closing_cash_system"] = system;
    row["cash_discrepancy"] = storedOrNull(till, "cash_discrepancy");
    row["closed_at"] = storedOrNull(till, "closed_at");
    row["orders_count"] = count;
    row["net_sales"] = sales;
    return row;
}

void registerTillsReportMocks(MockServer &server)
{
    server.onOperation("branch_till_sessions", [](const MockRequest &request) {
        request.requireCap("till.read");
        MockDb &db = request.db();
        home::seedHomeTables(db);
        const auto branches
            = home::reportBranches(request, db, request.param(QStringLiteral("branch_id")));
        const home::Bound from = home::reportBound(request, QStringLiteral("from"));
        const home::Bound to = home::reportBound(request, QStringLiteral("to"));
        // Checked only when both bounds are given; equal bounds pass and cover a single
        // millisecond.
        if (from && to && *to < *from)
            request.badRequest(QStringLiteral("`to` is before `from`"));
        // A persona without `till.read.branch` still gets an answer, cut down to the tills it is
        // the teller of.
        const bool everyTeller = personaCan(request.persona(), "till.read.branch");
        const QString self = personaUserId(request.persona());
        const std::set<QString> wanted(branches.begin(), branches.end());
        std::vector<MockRow> kept;
        for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
            if (!wanted.contains(textAt(*till, "branch_id")))
                continue;
            if (!everyTeller && textAt(*till, "teller_id") != self)
                continue;
            if (!openedWithin(*till, from, to))
                continue;
            kept.push_back(till);
        }
        // Refused before the orders are walked, so an oversized range doesn't pay for the sums.
        // Exactly 5000 sessions still pass.
        if (kept.size() > kTillSessionsCap)
            request.badRequest(
                QStringLiteral("More than 5000 till sessions in this range; narrow `from`/`to`"));
        // One walk of the orders, held packed: a kept till's order is summed in passing from the
        // few keys the sums read, never copied whole.
        std::map<std::string, TillSales, std::less<>> orders;
        // Indexing alone inserts a zeroed entry, so a till without orders still has sums to
        // report.
        for (const MockRow &till : kept)
            orders[textAt(*till, "id").toStdString()];
        // A field newly read by `TillSales::add`, or by the selling rules it calls, must be listed
        // here too.
        static constexpr std::string_view kSummed[]
            = {"status", "total_amount", "payment_legs", "payment_method"};
        // No time bounds are passed: the period selects tills by their opening, and an order made
        // after `to` still belongs to its till's row.
        for (const MockHeldRow &held : home::ordersIn(db, branches, std::nullopt, std::nullopt)) {
            const auto found = orders.find(held.text("till_id"));
            if (found != orders.end())
                held.readOnlyInPassing(
                    kSummed, [&](const json::object &order) { found->second.add(order); });
        }
        std::map<QString, MockRows> moves;
        for (const MockRow &move : db.table(QStringLiteral("till_cash_movements")).rows())
            moves[textAt(*move, "till_id")].push_back(move);
        // Newest opening first, with ties settled by id so the order is repeatable. Instants are
        // compared rather than texts, since the same moment can be written with different offsets.
        std::stable_sort(kept.begin(), kept.end(), [](const MockRow &a, const MockRow &b) {
            const qint64 x = instantOf(*a, "opened_at"), y = instantOf(*b, "opened_at");
            if (x != y)
                return x > y;
            return textAt(*a, "id") < textAt(*b, "id");
        });
        json::array answer;
        answer.reserve(kept.size());
        for (const MockRow &till : kept) {
            const QString id = textAt(*till, "id");
            // The sums are dereferenced without a check because each kept id was inserted above.
            // `moves[id]` gives an empty list for a till without movements.
            answer.push_back(
                tillSessionRow(db, *till, moves[id], orders.find(id.toStdString())->second));
        }
        return MockResponse::ok(std::move(answer));
    });
}

} // namespace velto::mock::reports
