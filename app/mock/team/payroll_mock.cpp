/*
 * Serves the demo payroll: it seeds payslips for months already approved, shows the current month,
 * and carries a period from draft through generated and paid to closed, with a CSV export. A
 * draft's figures are computed afresh on each request by computePayslips; generatePeriod turns
 * them into stored payslips, which the later steps read. generatePeriod also takes instalments off
 * salary advances and records them in each payslip's "_applied", which reopening reads to give
 * them back. A month becomes paid when markPaid finds its last unpaid payslip, not by a direct
 * status change. The handlers edit table rows in place and then call changed().
 */
#include "mock/team/payroll_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"

#include <boost/json/array.hpp>

#include <charconv>
#include <cmath>
#include <string_view>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kPeriods = QStringLiteral("payroll_periods");
const QString kPayslips = QStringLiteral("payslips");

// Writes the payslips of seeded periods that are past draft, one for each employee who was on
// payroll, and sets each period's total from them.
void seedPayslips(MockDb &db)
{
    // A marker table makes this run once per database. Without it a second registration would seed
    // again over payslips that may since have been paid or reopened.
    if (db.hasTable(QStringLiteral("_payroll_seed")))
        return;
    (void)db.table(QStringLiteral("_payroll_seed"));
    MockTable &payslips = db.table(kPayslips);
    const MockRows periods = db.table(kPeriods).rows();
    const MockRows employees = db.table(QStringLiteral("employees")).rows();
    const MockRows adjustments = db.table(QStringLiteral("adjustments")).rows();
    for (const MockRow &period : periods) {
        // A draft has no stored payslips: its figures are computed whenever they are asked for.
        if (teamText(*period, "status") == u"draft")
            continue;
        const QString periodId = teamText(*period, "id");
        const QString start = teamText(*period, "start_date");
        const QString end = teamText(*period, "end_date");
        std::int64_t totalNet = 0;
        for (const MockRow &employee : employees) {
            const json::value *onPayroll = employee->if_contains("on_payroll");
            // on_payroll must be a true boolean, so a missing flag leaves the employee out. The
            // dates are compared as text, which works because year, month and day stand in that
            // order; someone hired on the last day is still included.
            if (teamText(*employee, "org_id") != teamText(*period, "org_id") || !onPayroll
                || !onPayroll->is_bool() || !onPayroll->get_bool()
                || teamText(*employee, "hire_date") > end)
                continue;
            const std::int64_t base = payInt(*employee, "base_salary_piastres");
            // In a date written YYYY-MM-DD the day begins at position 8, so a month ending on the
            // 28th gives 28. It fills both paid_days and window_days below: a seeded month is paid
            // in full.
            const std::int64_t days = end.mid(8, 2).toLongLong();
            const QString method = teamText(*employee, "pay_method");
            // The month's approved bonuses and deductions were taken in its run: a paid month
            // without them left a deduction the legal trail lists out of every payroll.
            std::int64_t bonuses = 0, deductions = 0;
            json::array bonusLines, deductionLines;
            for (const MockRow &line : adjustments) {
                // A line takes part when it is this employee's, payLineIn places it in the period
                // and it has an amount. at() throws if a seeded line lacks employee_id.
                if (line->at("employee_id") != employee->at("id") || !payLineIn(*line, start, end)
                    || mockUnset(*line, "amount_piastres"))
                    continue;
                const std::int64_t amount = payInt(*line, "amount_piastres");
                const bool bonus = teamText(*line, "kind") == u"bonus";
                (bonus ? bonusLines : deductionLines).push_back(payBreakdownLine(*line, amount));
                // A waived line is still listed in the breakdown but adds nothing to the sums.
                // With a base of 1000000, a bonus of 50000, a deduction of 30000 and a waived
                // deduction of 20000, both deductions are listed and the net is 1020000.
                if (mockUnset(*line, "waived_at"))
                    (bonus ? bonuses : deductions) += amount;
            }
            const std::int64_t net = base + bonuses - deductions;
            totalNet += net;
            // The id is made from the period and employee ids. "_applied" is empty because no
            // advance was drawn on here, so reopening a seeded month gives nothing back to any
            // advance.
            payslips.put(json::object{
                {"id", jsonString(mockUuid(QStringLiteral("payslip:") + periodId + QLatin1Char(':')
                                           + teamText(*employee, "id")))},
                {"org_id", period->at("org_id")},
                {"payroll_period_id", jsonString(periodId)},
                {"employee_id", employee->at("id")},
                {"base_salary_piastres", base},
                {"worked_days", 26.0},
                {"absent_days", 0.0},
                {"leave_days", 0.0},
                {"late_minutes", 0},
                {"overtime_minutes", 0},
                {"overtime_piastres", 0},
                {"bonuses_piastres", bonuses},
                {"deductions_piastres", deductions},
                {"advance_installment_piastres", 0},
                {"net_piastres", net},
                {"carry_out_piastres", 0},
                {"breakdown", json::object{{"bonuses", std::move(bonusLines)},
                                           {"deductions", std::move(deductionLines)},
                                           {"advances", json::array()},
                                           {"paid_days", days},
                                           {"window_days", days},
                                           {"salary_piastres", base},
                                           {"capped_piastres", 0}}},
                {"generated_at", teamValue(*period, "generated_at")},
                {"paid_method", jsonString(method.isEmpty() ? QStringLiteral("cash") : method)},
                {"paid_at", teamValue(*period, "paid_at")},
                {"paid_by", jsonString(SeedIds::owner())},
                {"_applied", json::array()},
            });
        }
        // The month's total is what its payslips pay.
        (*period)["total_net_piastres"] = totalNet;
    }
    // Covers the totals written into the period rows above.
    db.table(kPeriods).changed();
}

// A period of the caller's organisation.
json::object &periodOf(const MockRequest &request, const QString &id, bool coded = false)
{
    // A period of another organisation answers exactly like a missing one. The reference is to the
    // stored row, and generatePeriod, setPeriodStatus and markPaid write through it.
    const MockRow row = request.db().table(kPeriods).find(id);
    if (!row || teamText(*row, "org_id") != request.orgId()) {
        // The status is 404 either way; "coded" adds the PERIOD_NOT_FOUND code, which markPaid
        // asks for.
        if (coded)
            request.fail(MockResponse::error(404, QStringLiteral("Payroll period not found"),
                                             QStringLiteral("PERIOD_NOT_FOUND")));
        request.notFound(QStringLiteral("Payroll period not found"));
    }
    return *row;
}

// Turns a stored payslip into the form that is sent, adding the employee's and the period's
// details. These are read at the time of asking, so a changed name or pay account shows on old
// payslips too, and a vanished employee or period gives nulls.
json::object payslipOut(MockDb &db, const json::object &slip)
{
    json::object out = payWire(slip);
    const json::object *employee = teamEmployeeRow(db, teamText(slip, "employee_id"));
    out["employee_name"] = employee ? teamValue(*employee, "name") : json::value(nullptr);
    out["pay_method"] = employee ? teamValue(*employee, "pay_method") : json::value(nullptr);
    out["pay_account"] = employee ? teamValue(*employee, "pay_account") : json::value(nullptr);
    const MockRow period = db.table(kPeriods).find(teamText(slip, "payroll_period_id"));
    out["period_name"] = period ? teamValue(*period, "name") : json::value(nullptr);
    out["period_start"] = period ? teamValue(*period, "start_date") : json::value(nullptr);
    out["period_end"] = period ? teamValue(*period, "end_date") : json::value(nullptr);
    return out;
}

// The result holds pointers to the stored rows, not copies; markPaid and the reopening in
// setPeriodStatus depend on that.
MockRows storedSlipsOf(MockDb &db, const QString &periodId)
{
    return db.table(kPayslips).where(
        [&](const json::object &slip) { return teamText(slip, "payroll_period_id") == periodId; });
}

// The payslips of a period in the form that is sent, ordered by employee name. The sort is stable,
// so people with equal names keep the order of the table from one request to the next.
json::array slipsOf(MockDb &db, const QString &periodId)
{
    std::vector<json::object> slips;
    for (const MockRow &row : storedSlipsOf(db, periodId))
        slips.push_back(payslipOut(db, *row));
    std::stable_sort(slips.begin(), slips.end(), [](const json::object &a, const json::object &b) {
        return compareJson(a.if_contains("employee_name"), b.if_contains("employee_name")) < 0;
    });
    json::array out;
    for (json::object &slip : slips)
        out.push_back(std::move(slip));
    return out;
}

// Passes computed payslips through payWire, as payslipOut does with stored ones, before they are
// sent.
json::array withoutInternal(const json::array &computed)
{
    json::array out;
    out.reserve(computed.size());
    for (const json::value &slip : computed)
        out.push_back(payWire(slip.as_object()));
    return out;
}

// Sums a list of payslips. "computed" says where they come from, which matters because computed
// ones carry base_piastres and salary_missing and stored ones do not.
json::object payrollTotals(const json::array &slips, bool computed)
{
    std::int64_t base = 0, overtime = 0, bonuses = 0, deductions = 0, advances = 0, net = 0,
                 carry = 0, missing = 0;
    for (const json::value &value : slips) {
        const json::object &slip = value.as_object();
        payAdd(base, payInt(slip, "base_piastres"));
        payAdd(overtime, payInt(slip, "overtime_piastres"));
        payAdd(bonuses, payInt(slip, "bonuses_piastres"));
        payAdd(deductions, payInt(slip, "deductions_piastres"));
        payAdd(advances, payInt(slip, "advance_installment_piastres"));
        payAdd(net, payInt(slip, "net_piastres"));
        payAdd(carry, payInt(slip, "carry_out_piastres"));
        const json::value *flag = slip.if_contains("salary_missing");
        missing += flag && flag->is_bool() && flag->get_bool() ? 1 : 0;
    }
    // A stored payslip keeps no prorated base: it is what the other figures leave.
    if (!computed) {
        // Works back from the net: base = advances + net + deductions - overtime - bonuses. With
        // advances 1000, net 9000, deductions 500, overtime 200 and bonuses 300 the base is 10000.
        // The sum gathered in the loop is thrown away, since stored payslips have no base_piastres
        // to add.
        base = advances;
        payAdd(base, net);
        payAdd(base, deductions);
        payTake(base, overtime);
        payTake(base, bonuses);
    }
    json::object totals{
        {"base_piastres", base},         {"overtime_piastres", overtime},
        {"bonuses_piastres", bonuses},   {"deductions_piastres", deductions},
        {"advances_piastres", advances}, {"net_piastres", net},
        {"carry_out_piastres", carry},   {"people", std::int64_t(slips.size())},
    };
    // Left out for stored payslips, which keep no salary_missing flag; generatePeriod refuses to
    // store any while a salary is missing.
    if (computed)
        totals["missing_salary_count"] = missing;
    return totals;
}

// Counts payslips with a payment time. Those with a net of zero are included, as generatePeriod
// stamps them at once.
std::int64_t paidCount(const json::array &slips)
{
    return std::count_if(slips.begin(), slips.end(), [](const json::value &slip) {
        return !mockUnset(slip.as_object(), "paid_at");
    });
}

// One short entry for a period that still needs attention. A draft is computed on the spot, so its
// net can differ between two requests; any other status reads the stored payslips.
json::object periodSummary(MockDb &db, state::SulvanePort &pay, const json::object &period)
{
    const bool draft = teamText(period, "status") == u"draft";
    const json::array slips
        = draft ? computePayslips(db, pay, teamText(period, "org_id"),
                                  teamText(period, "start_date"), teamText(period, "end_date"))
                : slipsOf(db, teamText(period, "id"));
    std::int64_t net = 0;
    for (const json::value &slip : slips)
        payAdd(net, payInt(slip.as_object(), "net_piastres"));
    return json::object{
        {"period_id", teamValue(period, "id")},
        {"starts_on", teamValue(period, "start_date")},
        {"ends_on", teamValue(period, "end_date")},
        {"status", teamValue(period, "status")},
        {"net_total_piastres", net},
        {"paid_count", draft ? 0 : paidCount(slips)},
        {"people", std::int64_t(slips.size())},
    };
}

// Gathers the whole payroll screen in one answer. For a draft "preview" is filled and "payslips"
// is empty; for any later status it is the other way round, and nothing is computed for the
// current month.
MockResponse currentPayroll(const MockRequest &request, state::SulvanePort &pay)
{
    payRequireEverywhere(request, "hr.payroll.read");
    MockDb &db = request.db();
    const QString org = request.orgId();
    // Taken as a copy, so the answer does not depend on the row staying put while other tables are
    // read.
    const json::object period = payCurrentPeriod(db, pay, org);
    const bool draft = teamText(period, "status") == u"draft";
    const json::array preview
        = draft ? withoutInternal(computePayslips(db, pay, org, teamText(period, "start_date"),
                                                  teamText(period, "end_date")))
                : json::array();
    const json::array payslips = draft ? json::array() : slipsOf(db, teamText(period, "id"));
    const QString start = teamText(period, "start_date");
    // Start dates are compared as text. The current period is not earlier than itself, so it stays
    // out of both the history and the unsettled list.
    MockRows earlier = db.table(kPeriods).where([&](const json::object &row) {
        return teamText(row, "org_id") == org && teamText(row, "start_date") < start;
    });
    const auto newestFirst = [](const MockRow &a, const MockRow &b) {
        return teamText(*a, "start_date") > teamText(*b, "start_date");
    };
    sortRowsStably(earlier, newestFirst);
    json::array history;
    for (const MockRow &row : earlier) {
        // The history stops at the 24 newest, but "earlier" keeps them all for the unsettled list
        // below.
        if (history.size() == 24)
            break;
        history.push_back(*row);
    }
    json::array unsettled;
    // Walking the newest-first list backwards puts the oldest unsettled month first. Paid and
    // closed months are passed over.
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
        const QString status = teamText(**it, "status");
        if (status == u"draft" || status == u"generated")
            unsettled.push_back(periodSummary(db, pay, **it));
    }
    std::int64_t missing = 0;
    // Counted from the preview, so it is 0 once the month is approved.
    for (const json::value &slip : preview) {
        const json::value *flag = slip.as_object().if_contains("salary_missing");
        missing += flag && flag->is_bool() && flag->get_bool() ? 1 : 0;
    }
    return MockResponse::ok(json::object{
        {"period", period},
        {"preview", preview},
        {"payslips", payslips},
        {"history", std::move(history)},
        {"totals",
         payslips.empty() ? payrollTotals(preview, true) : payrollTotals(payslips, false)},
        {"paid_count", paidCount(payslips)},
        {"missing_salary_count", missing},
        {"unsettled", std::move(unsettled)},
    });
}

// Approves a draft: computes the payslips, refuses if a salary is missing, then stores them and
// takes the instalments off the advances. All the refusals come before the first write, so a
// refused approval leaves payslips, advances and period as they were.
MockResponse generatePeriod(const MockRequest &request, state::SulvanePort &pay)
{
    payRequireEverywhere(request, "hr.payroll.run");
    MockDb &db = request.db();
    json::object &period = periodOf(request, request.param(QStringLiteral("id")));
    const QString status = teamText(period, "status");
    // Approving twice would take the same instalments off the advances again, so a frozen period
    // must first go back to draft through setPeriodStatus.
    if (status != u"draft")
        request.fail(MockResponse::error(
            409,
            QStringLiteral("A ") + status
                + QStringLiteral(
                    " period is frozen — reopen it (before anyone is paid) to approve it again"),
            QStringLiteral("PERIOD_FROZEN"), std::nullopt, std::nullopt,
            json::object{{"status", jsonString(status)}}));
    // Computed once, before any advance is touched. What is stored and what is taken from the
    // advances come from this one result and so agree.
    const json::array computed = computePayslips(
        db, pay, request.orgId(), teamText(period, "start_date"), teamText(period, "end_date"));
    // All the people without a salary are collected before failing, so the caller can mend them in
    // one go. The names go into the message, and names and ids into the details for the client.
    QStringList names;
    json::array nameList, ids;
    for (const json::value &value : computed) {
        const json::object &slip = value.as_object();
        if (!slip.at("salary_missing").as_bool())
            continue;
        names.append(teamText(slip, "name"));
        nameList.push_back(teamValue(slip, "name"));
        ids.push_back(teamValue(slip, "employee_id"));
    }
    if (!names.isEmpty())
        request.fail(MockResponse::error(
            409,
            QStringLiteral("Set a salary first (or mark them not on payroll): ")
                + names.join(QStringLiteral(", ")) + QLatin1Char('.'),
            QStringLiteral("SALARY_MISSING"), std::nullopt, std::nullopt,
            json::object{{"names", std::move(nameList)}, {"employee_ids", std::move(ids)}}));

    const QString periodId = teamText(period, "id");
    MockTable &payslips = db.table(kPayslips);
    // Clears leftovers of this period, so that each employee ends up with the one payslip just
    // computed.
    payslips.removeWhere(
        [&](const json::object &slip) { return teamText(slip, "payroll_period_id") == periodId; });
    const QString now = db.nowIso();
    const QString user = personaUserId(request.persona());
    MockTable &advances = db.table(QStringLiteral("salary_advances"));
    std::int64_t total = 0;
    for (const json::value &value : computed) {
        const json::object &slip = value.as_object();
        // "_applied" lists the advances this payslip draws on and how much from each. An advance
        // that is no longer in the table is skipped.
        for (const json::value &applied : slip.at("_applied").as_array()) {
            const MockRow advance = advances.find(teamText(applied.as_object(), "id"));
            if (!advance)
                continue;
            const std::int64_t remaining = payInt(*advance, "remaining_piastres")
                                           - payInt(applied.as_object(), "applied_piastres");
            (*advance)["remaining_piastres"] = remaining;
            // An advance with 10000 remaining and 10000 applied reaches 0 and is settled; with
            // 30000 remaining it drops to 20000 and keeps its status.
            if (remaining < 1)
                (*advance)["status"] = "settled";
            advances.changed();
        }
        const std::int64_t net = payInt(slip, "net_piastres");
        json::object stored{
            {"id", jsonString(db.newId(kPayslips))},
            {"org_id", jsonString(request.orgId())},
            {"payroll_period_id", jsonString(periodId)},
        };
        // Copies just these fields. at() throws if computePayslips left one out. The name is not
        // stored but looked up by payslipOut, and the missing base_piastres is why payrollTotals
        // works the base back. "_applied" must be kept: reopening has no other record of what was
        // taken.
        for (const char *key :
             {"employee_id", "base_salary_piastres", "worked_days", "absent_days", "leave_days",
              "late_minutes", "overtime_minutes", "overtime_piastres", "bonuses_piastres",
              "deductions_piastres", "advance_installment_piastres", "net_piastres",
              "carry_out_piastres", "breakdown", "_applied"})
            stored[key] = slip.at(key);
        stored["generated_at"] = jsonString(now);
        // Nothing to pay is paid at once.
        stored["paid_method"] = net == 0 ? json::value("none") : json::value(nullptr);
        // A net of zero has nothing to hand over, so the payslip must not wait for markPaid. The
        // method "none" set beside it tells setPeriodStatus that no money moved, and such a
        // payslip does not block reopening.
        stored["paid_at"] = net == 0 ? json::value(jsonString(now)) : json::value(nullptr);
        stored["paid_by"] = net == 0 ? json::value(jsonString(user)) : json::value(nullptr);
        payslips.put(stored);
        payAdd(total, net);
    }
    period["status"] = "generated";
    period["employee_count"] = std::int64_t(computed.size());
    period["total_net_piastres"] = total;
    period["generated_at"] = jsonString(now);
    period["generated_by"] = jsonString(user);
    period["updated_at"] = jsonString(now);
    db.table(kPeriods).changed();
    // Read back from the table, so the answer has the names, pay details and order that
    // list_payslips gives.
    return MockResponse::ok(slipsOf(db, periodId));
}

// Two moves are allowed here: generated to draft, which undoes an approval, and paid to closed.
// Every other request is refused with a 409, since approval belongs to generatePeriod and "paid"
// to markPaid.
MockResponse setPeriodStatus(const MockRequest &request)
{
    payRequireEverywhere(request, "hr.payroll.run");
    MockDb &db = request.db();
    json::object &period = periodOf(request, request.param(QStringLiteral("id")));
    const json::object body = request.json();
    const QString from = teamText(period, "status");
    const QString to = teamText(body, "status");
    const QString now = db.nowIso();
    // The order is check, give back, remove, reset. Nothing is written until the reason and all
    // the payslips have been checked.
    if (from == u"generated" && to == u"draft") {
        if (!payTrimmed(body.if_contains("reason")))
            request.badRequest(QStringLiteral("Reopening needs a reason"));
        const MockRows stored = storedSlipsOf(db, teamText(period, "id"));
        for (const MockRow &slip : stored) {
            // Only a real payment blocks reopening. A payslip stamped with the method "none" had a
            // net of zero, and no money has to come back.
            if (!mockUnset(*slip, "paid_at") && teamText(*slip, "paid_method") != u"none")
                request.fail(MockResponse::error(
                    409,
                    QStringLiteral("Someone has already been paid — this payroll can't be "
                                   "reopened."),
                    QStringLiteral("PAYROLL_PAID_NO_REOPEN")));
        }
        MockTable &advances = db.table(QStringLiteral("salary_advances"));
        // The reverse of what generatePeriod did. An advance that went from 10000 to 0 and was
        // settled returns to 10000 and "approved", so the next approval can draw on it again.
        // Payslips without a list, entries that are not objects and advances that are gone are
        // skipped.
        for (const MockRow &slip : stored) {
            const json::value *applied = slip->if_contains("_applied");
            if (!applied || !applied->is_array())
                continue;
            for (const json::value &entry : applied->get_array()) {
                if (!entry.is_object())
                    continue;
                const MockRow advance = advances.find(teamText(entry.get_object(), "id"));
                if (!advance)
                    continue;
                (*advance)["remaining_piastres"] = payInt(*advance, "remaining_piastres")
                                                   + payInt(entry.get_object(), "applied_piastres");
                (*advance)["status"] = "approved";
                advances.changed();
            }
        }
        const QString periodId = teamText(period, "id");
        // Done after the advances have been credited, because the amounts to give back are read
        // from these payslips.
        db.table(kPayslips).removeWhere([&](const json::object &slip) {
            return teamText(slip, "payroll_period_id") == periodId;
        });
        // The figures of the approval are cleared with the status; from here the month is computed
        // afresh until it is approved again.
        period["status"] = "draft";
        period["employee_count"] = 0;
        period["total_net_piastres"] = 0;
        period["generated_at"] = nullptr;
        period["generated_by"] = nullptr;
        period["updated_at"] = jsonString(now);
    } else if (from == u"paid" && to == u"closed") {
        period["status"] = "closed";
        period["closed_at"] = jsonString(now);
    } else if (to == u"generated") {
        // This and the next branch name the right way to reach a status. They come after the
        // allowed moves and before the general refusal, which would only say that the move is
        // impossible.
        request.fail(MockResponse::error(
            409, QStringLiteral("Approve a month with POST …/generate; it freezes the payslips."),
            QStringLiteral("APPROVE_WITH_GENERATE")));
    } else if (to == u"paid") {
        request.fail(MockResponse::error(
            409,
            QStringLiteral(
                "A month is Paid when every payslip is marked paid — never by hand (PAY-7)."),
            QStringLiteral("PAID_BY_PAYSLIPS")));
    } else {
        // What is left, such as draft to closed. Both statuses go into the details.
        request.fail(MockResponse::error(
            409, QStringLiteral("A ") + from + QStringLiteral(" period cannot move to ") + to,
            QStringLiteral("PERIOD_STATUS_MOVE"), std::nullopt, std::nullopt,
            json::object{{"from", jsonString(from)}, {"to", jsonString(to)}}));
    }
    db.table(kPeriods).changed();
    return MockResponse::ok(period);
}

// Records the payment of one employee's payslip, and moves the whole period to paid when it was
// the last one.
MockResponse markPaid(const MockRequest &request)
{
    payRequireEverywhere(request, "hr.payroll.run");
    MockDb &db = request.db();
    const QString method = teamText(request.json(), "method");
    if (method != u"cash" && method != u"bank" && method != u"wallet")
        request.fail(MockResponse::error(400, QStringLiteral("method is cash, bank or wallet"),
                                         QStringLiteral("PAY_METHOD_INVALID")));
    json::object &period = periodOf(request, request.param(QStringLiteral("id")), true);
    const QString status = teamText(period, "status");
    // A period that is already paid passes this check, so paying again is answered as an already
    // paid payslip and not as a missing approval.
    if (status != u"generated" && status != u"paid")
        request.fail(MockResponse::error(409,
                                         QStringLiteral("Approve the payroll before paying it."),
                                         QStringLiteral("PAYROLL_NOT_APPROVED")));
    const MockRows stored = storedSlipsOf(db, teamText(period, "id"));
    const QString employeeId = request.param(QStringLiteral("employee_id"));
    // Matching on unpaid as well as on the employee gives one answer for a payslip that is paid
    // and for one that does not exist, and keeps the first payment's method and time from being
    // overwritten.
    const auto unpaid = std::find_if(stored.begin(), stored.end(), [&](const MockRow &slip) {
        return teamText(*slip, "employee_id") == employeeId && mockUnset(*slip, "paid_at");
    });
    if (unpaid == stored.end())
        request.fail(MockResponse::error(
            409, QStringLiteral("That payslip is already paid or doesn't exist."),
            QStringLiteral("PAYSLIP_ALREADY_PAID")));
    const QString now = db.nowIso();
    // The iterator leads to a row pointer and that to the stored object, so this writes into the
    // table.
    json::object &slip = **unpaid;
    slip["paid_method"] = jsonString(method);
    slip["paid_at"] = jsonString(now);
    slip["paid_by"] = jsonString(personaUserId(request.persona()));
    db.table(kPayslips).changed();
    // "stored" was fetched before the payment but points at the same rows, so the payslip just
    // paid is seen as paid here. Payslips stamped at approval for a net of zero count as well.
    const bool allPaid = std::all_of(stored.begin(), stored.end(), [](const MockRow &row) {
        return !mockUnset(*row, "paid_at");
    });
    if (allPaid) {
        period["status"] = "paid";
        // The same instant as the last payslip's paid_at, since both use "now".
        period["paid_at"] = jsonString(now);
        db.table(kPeriods).changed();
    }
    return MockResponse::ok(payslipOut(db, slip));
}

// Piastres as pounds with two decimals: 123456 → "1234.56".
QString poundsText(std::int64_t piastres)
{
    const QString sign = piastres < 0 ? QStringLiteral("-") : QString();
    // Negating the lowest 64-bit value would overflow. Adding 1 first keeps it in range, and the 1
    // is put back in unsigned arithmetic: -5 becomes 4, then 5.
    const std::uint64_t magnitude
        = piastres < 0 ? std::uint64_t(-(piastres + 1)) + 1 : std::uint64_t(piastres);
    // The remainder is padded to two digits: 5 piastres give "0.05", and -5 give "-0.05". The sign
    // is put on separately because the pounds part alone, being 0, could not carry it.
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Writes one CSV field, always in quotes, so commas and line breaks in a name stay inside the
// cell. A missing or null value becomes an empty pair of quotes.
QString quotedField(const json::object &slip, std::string_view key)
{
    const json::value *value = slip.if_contains(key);
    QString text = value && !value->is_null() ? mockValueText(*value) : QString();
    // A spreadsheet runs a cell starting with one of these as a formula; the apostrophe keeps
    // a typed name a text.
    static constexpr std::u16string_view kFormulaStarts = u"=+-@\t\r";
    // A name typed as =A1 comes out as "'=A1" within its quotes. The apostrophe is added before
    // the quotes, since it has to be the first character of the cell's content.
    if (!text.isEmpty() && kFormulaStarts.find(text.front().unicode()) != std::u16string_view::npos)
        text.prepend(QLatin1Char('\''));
    // A quote inside the text is doubled, as CSV expects: A "B" becomes "A ""B""".
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

// A day count as the row holds it: a real number keeps one decimal when whole (26.0).
QString daysText(const json::object &slip, std::string_view key)
{
    const json::value *value = slip.if_contains(key);
    // Anything that is not a number is written as its plain text, and a missing field as nothing.
    if (!value || !value->is_number())
        return value ? mockValueText(*value) : QString();
    if (!value->is_double())
        return mockValueText(*value);
    const double days = value->get_double();
    // A stored 26.0 gives "26.0", while an integer 26 has already left above as "26".
    if (std::isfinite(days) && days == std::trunc(days))
        return QString::number(days, 'f', 1);
    char text[32];
    // to_chars gives the shortest digits that read back as the same number, such as 1.5, and fits
    // in 32 characters. It writes no closing zero, so the length is taken from the end pointer.
    const auto written = std::to_chars(text, text + sizeof text, days);
    return QString::fromLatin1(text, written.ptr - text);
}

// Exports an approved period in one of two forms: with no method the full sheet with a row for
// every payslip, with a method a short list for paying the people who use it.
MockResponse exportPeriod(const MockRequest &request)
{
    payRequireEverywhere(request, "hr.payroll.read");
    // Blank or spaces-only text counts as no method, so an empty filter gives the full sheet and
    // not an error.
    const auto methodText = request.q(QStringLiteral("method"));
    const std::optional<QString> method = methodText && !methodText->trimmed().isEmpty()
                                              ? std::optional(methodText->trimmed())
                                              : std::nullopt;
    if (method && *method != u"bank" && *method != u"wallet" && *method != u"cash")
        request.badRequest(QStringLiteral("method is bank, wallet or cash"));
    MockDb &db = request.db();
    const MockRow period = db.table(kPeriods).find(request.param(QStringLiteral("id")));
    if (!period || teamText(*period, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Payroll period not found"));
    // A draft has no stored payslips, and the sheet would hold nothing but its header.
    if (teamText(*period, "status") == u"draft")
        request.fail(MockResponse::error(409,
                                         QStringLiteral("Approve the period before exporting it"),
                                         QStringLiteral("PERIOD_NOT_GENERATED")));
    QString csv;
    // The header must match the fields written in the loop below, in number and in order. The cash
    // list has no account column, so the loop leaves that field out too.
    if (!method)
        csv = QStringLiteral("employee,employee_id,pay_method,account,base,overtime,bonuses,"
                             "deductions,advance,net,carry_out,worked_days,absent_days,"
                             "paid_method\n");
    else if (*method == u"cash")
        csv = QStringLiteral("employee,amount\n");
    else
        csv = QStringLiteral("employee,")
              + (*method == u"bank" ? QStringLiteral("account") : QStringLiteral("wallet_number"))
              + QStringLiteral(",amount\n");
    for (const json::value &value : slipsOf(db, teamText(*period, "id"))) {
        const json::object &slip = value.as_object();
        // payslipOut has added the employee's present name, method and account to each of these
        // payslips; the amounts come from the stored row.
        const auto money = [&](std::string_view key) { return poundsText(payInt(slip, key)); };
        if (!method) {
            csv += QStringList{quotedField(slip, "employee_name"),
                               quotedField(slip, "employee_id"),
                               quotedField(slip, "pay_method"),
                               quotedField(slip, "pay_account"),
                               money("base_salary_piastres"),
                               money("overtime_piastres"),
                               money("bonuses_piastres"),
                               money("deductions_piastres"),
                               money("advance_installment_piastres"),
                               money("net_piastres"),
                               money("carry_out_piastres"),
                               daysText(slip, "worked_days"),
                               daysText(slip, "absent_days"),
                               quotedField(slip, "paid_method")}
                       .join(QLatin1Char(','));
            csv += QLatin1Char('\n');
            continue;
        }
        // The filter uses the employee's present pay_method, not the paid_method recorded on the
        // payslip. Nets of zero or less are left out, as there is nothing to transfer. Payslips
        // already paid are still listed.
        if (teamText(slip, "pay_method") != *method || payInt(slip, "net_piastres") <= 0)
            continue;
        csv += quotedField(slip, "employee_name") + QLatin1Char(',');
        if (*method != u"cash")
            csv += quotedField(slip, "pay_account") + QLatin1Char(',');
        csv += money("net_piastres") + QLatin1Char('\n');
    }
    return MockResponse::text(csv);
}

} // namespace

// Seeds the payslips and hooks up the payroll operations, then those for pay lines and advances.
// Each lambda that computes keeps its own share of the port.
void registerPayrollMocks(MockServer &server, MockDb &db, std::shared_ptr<state::SulvanePort> pay)
{
    seedPayslips(db);
    // Asking for each table here means it is there before any request comes.
    for (const char *table :
         {"payroll_periods", "adjustments", "salary_advances", "expense_advances"})
        (void)db.table(QString::fromLatin1(table));
    server.onOperation("current",
                       [pay](const MockRequest &request) { return currentPayroll(request, *pay); });
    // Computes the payslips from the period's dates without storing anything or looking at its
    // status, so it can be asked for an approved month too.
    server.onOperation("preview_period", [pay](const MockRequest &request) {
        payRequireEverywhere(request, "hr.payroll.read");
        const json::object &period = periodOf(request, request.param(QStringLiteral("id")));
        return MockResponse::ok(withoutInternal(computePayslips(request.db(), *pay, request.orgId(),
                                                                teamText(period, "start_date"),
                                                                teamText(period, "end_date"))));
    });
    // Unlike the other payroll reads here, this one asks for the capability alone and then
    // filters: each payslip must be of the caller's organisation and of an employee the caller may
    // see. An unknown period gives an empty list, not a 404.
    server.onOperation("list_payslips", [](const MockRequest &request) {
        request.requireCap("hr.payroll.read");
        json::array kept;
        for (json::value &slip : slipsOf(request.db(), request.param(QStringLiteral("id")))) {
            const json::object &row = slip.as_object();
            if (teamText(row, "org_id") == request.orgId()
                && teamSeesEmployee(request, request.db(), teamText(row, "employee_id")))
                kept.push_back(std::move(slip));
        }
        return MockResponse::ok(kept);
    });
    server.onOperation("generate_period",
                       [pay](const MockRequest &request) { return generatePeriod(request, *pay); });
    server.onOperation("set_period_status", setPeriodStatus);
    server.onOperation("mark_paid", markPaid);
    server.onOperation("export_period_csv", exportPeriod);
    registerPayLinesMocks(server, pay);
    registerAdvancesMocks(server, pay);
}

} // namespace velto::mock::team
