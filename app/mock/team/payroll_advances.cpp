// The demo salary advances (lent against pay, held under half the base salary unless the owner
// says otherwise) and expense advances (money handed out for the business).
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/payroll_mock.h"
#include "mock/team/reads.h"
#include "state/ports/sulvane.h"

#include <cmath>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kAdvances = QStringLiteral("salary_advances");
const QString kExpenses = QStringLiteral("expense_advances");

// When the pay rule gives no figure the cap is 0, so any positive advance then needs the owner.
std::int64_t advanceCapOf(state::SulvanePort &pay, const json::object &employee)
{
    return pay.percentOfSalary(payInt(employee, "base_salary_piastres"), 50).value_or(0);
}

// Adds up what is still owed over the employee's pending and approved advances. A pending request
// therefore takes up room under the cap before anyone decides it, while a rejected one takes none.
std::int64_t outstandingAdvances(MockDb &db, const QString &employeeId)
{
    std::int64_t outstanding = 0;
    for (const MockRow &row : db.table(kAdvances).rows()) {
        const QString status = teamText(*row, "status");
        if (teamText(*row, "employee_id") == employeeId
            && (status == u"pending" || status == u"approved"))
            // Saturated: an owner may record any amount, and two huge ones must not wrap.
            outstanding = mockSum(outstanding, payInt(*row, "remaining_piastres"));
    }
    return outstanding;
}

// Compares what the employee would owe after the change with the cap; a caller who passes
// payEverywhere is let through whatever the amount. `replacing` is the part of the outstanding sum
// that `amount` supersedes, 0 for a new advance. With a cap of 500000, 300000 outstanding and a
// pending 100000 raised to 250000, the test is 300000 + 250000 − 100000 = 450000, which fits.
void checkAdvanceCap(const MockRequest &request, state::SulvanePort &pay,
                     const json::object &employee, std::int64_t amount, std::int64_t replacing)
{
    const std::int64_t cap = advanceCapOf(pay, employee);
    const std::int64_t outstanding = outstandingAdvances(request.db(), teamText(employee, "id"));
    // Saturated: the amounts are the caller's and may lie anywhere in range.
    if (mockDifference(mockSum(outstanding, amount), replacing) <= cap || payEverywhere(request))
        return;
    // This caller gets no figure: the cap is half the salary, so the room left under it would help
    // work out pay that hr.payroll.read guards.
    if (!personaCan(request.persona(), "hr.payroll.read"))
        request.fail(MockResponse::error(
            409, QStringLiteral("That's over the advance cap. Only the owner can approve it."),
            QStringLiteral("ADVANCE_OVER_CAP"), std::nullopt, std::nullopt,
            json::object{{"over_cap", true}}));
    // The room is for the whole new amount, not for the rise: a cap of 500000 with 300000
    // outstanding, 100000 of it being replaced, leaves 300000. It stops at 0 when the employee is
    // already past the cap.
    const std::int64_t more
        = std::max<std::int64_t>(mockDifference(mockSum(cap, replacing), outstanding), 0);
    // Cut down to whole pounds, so the quoted figure still fits: 12345 piastres shows as 123 EGP.
    const std::int64_t pounds = more / 100;
    request.fail(MockResponse::error(
        409,
        QStringLiteral("That's over the advance cap — at most ") + QString::number(pounds)
            + QStringLiteral(" EGP more; the owner can approve it."),
        QStringLiteral("ADVANCE_OVER_CAP"), std::nullopt, std::nullopt,
        json::object{{"over_cap", true}, {"more_piastres", more}, {"more_egp", pounds}}));
}

// Checks both inputs, then gives the monthly share rounded up: 1000 over 3 gives 334, so two full
// installments leave 332 for the last, where rounding down would leave 1 unpaid. The range check
// must stay ahead of the division, which a count of 0 would break.
std::int64_t installmentOf(const MockRequest &request, std::int64_t amount,
                           std::int64_t installments)
{
    if (amount <= 0)
        request.badRequest(QStringLiteral("Amount must be positive"));
    if (installments < 1 || installments > 24)
        request.badRequest(QStringLiteral("Installments must be between 1 and 24"));
    // Rounded up, without passing through amount + installments − 1, which could overflow.
    return amount / installments + (amount % installments != 0 ? 1 : 0);
}

// Works on a copy and takes the cap figures afresh from the tables, overwriting the
// outstanding_piastres and within_cap kept in the row. The outstanding sum covers all the
// employee's open advances, not just this one. Without an employee row both figures are 0, which
// reads as within the cap.
json::object advanceAnswer(const MockRequest &request, state::SulvanePort &pay,
                           const json::object &row)
{
    const json::object *employee = teamEmployeeRow(request.db(), teamText(row, "employee_id"));
    const std::int64_t cap = employee ? advanceCapOf(pay, *employee) : 0;
    const std::int64_t outstanding
        = employee ? outstandingAdvances(request.db(), teamText(*employee, "id")) : 0;
    json::object out = payWire(row);
    out["outstanding_piastres"] = outstanding;
    out["within_cap"] = cap >= outstanding;
    // Null for callers who may not read payroll, since doubling the cap gives the salary.
    out["cap_piastres"] = personaCan(request.persona(), "hr.payroll.read") ? json::value(cap)
                                                                           : json::value(nullptr);
    return out;
}

// A whole number the body gives, cut toward zero; none when absent or not a number.
std::optional<std::int64_t> wholeNumber(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    const double number = value->to_number<double>();
    // Giving 0 rather than none keeps a caller's default from standing in for a huge number;
    // installmentOf then refuses the 0.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    // Cuts where payInt rounds: 2.9 gives 2 here and 3 there.
    return std::int64_t(number);
}

MockResponse listAdvances(const MockRequest &request, state::SulvanePort &pay)
{
    request.requireAnyCap({"hr.payroll.read", "hr.advances.decide"});
    const auto employeeId = request.q(QStringLiteral("employee_id"));
    MockRowQuery query;
    query.filters = json::object{
        {"org_id", jsonString(request.orgId())},
        {"employee_id", employeeId ? json::value(jsonString(*employeeId)) : json::value(nullptr)}};
    query.where = [&](const json::object &row) {
        return teamSeesEmployee(request, request.db(), teamText(row, "employee_id"));
    };
    query.sort = QStringLiteral("-created_at");
    json::array out;
    // Each answer scans the advances table again for its employee's outstanding sum, so the work
    // grows with rows listed times rows stored.
    for (const MockRow &row : request.db().table(kAdvances).query(query))
        out.push_back(advanceAnswer(request, pay, *row));
    return MockResponse::ok(out);
}

// Records an advance that is approved from the start, with the caller as its decider, so it never
// passes through reviewAdvance. The checks run before the insert, so a refused request stores
// nothing.
MockResponse recordAdvance(const MockRequest &request, state::SulvanePort &pay)
{
    request.requireCap("hr.advances.decide");
    const json::object body = request.json();
    const json::object &employee
        = paySubject(request, teamText(body, "employee_id"), "hr.advances.decide");
    // Holds for the owner too: payEverywhere lifts the cap, not this rule.
    if (teamIsCaller(request, employee))
        request.fail(MockResponse::error(403,
                                         QStringLiteral("Someone else has to record your advance."),
                                         QStringLiteral("OWN_ADVANCE")));
    const std::int64_t amount = payInt(body, "amount_piastres");
    // An absent or non-numeric count means one installment; a given 0 is kept and then refused by
    // installmentOf.
    const std::int64_t installments = wholeNumber(body, "installments").value_or(1);
    const std::int64_t monthly = installmentOf(request, amount, installments);
    checkAdvanceCap(request, pay, employee, amount, 0);
    const auto reason = payTrimmed(body.if_contains("reason"));
    // outstanding_piastres and within_cap are only placeholders that advanceAnswer replaces.
    // remaining_piastres starts at the full amount and is the field that counts toward the cap.
    const json::object &row = request.db().table(kAdvances).insert(json::object{
        {"org_id", jsonString(request.orgId())},
        {"employee_id", employee.at("id")},
        {"employee_name", employee.contains("name") ? employee.at("name") : json::value(nullptr)},
        {"amount_piastres", amount},
        {"installments", installments},
        {"monthly_installment_piastres", monthly},
        {"remaining_piastres", amount},
        {"outstanding_piastres", 0},
        {"within_cap", true},
        {"status", "approved"},
        {"reason", reason ? json::value(jsonString(*reason)) : json::value(nullptr)},
        {"decided_by", jsonString(personaUserId(request.persona()))},
        {"decided_at", jsonString(request.db().nowIso())},
    });
    return MockResponse::created(advanceAnswer(request, pay, row));
}

// Decides a pending advance once, and may change its amount and installments in the same step.
// Checks come first and writes last, so a refusal leaves the stored row as it was.
MockResponse reviewAdvance(const MockRequest &request, state::SulvanePort &pay)
{
    request.requireCap("hr.advances.decide");
    MockDb &db = request.db();
    const MockRow row = db.table(kAdvances).find(request.param(QStringLiteral("id")));
    if (!row || teamText(*row, "org_id") != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("Advance not found"),
                                         QStringLiteral("ADVANCE_NOT_FOUND")));
    const QString status = teamText(*row, "status");
    if (status != u"pending")
        payAlreadyDecided(request, status);
    const json::object &employee
        = paySubject(request, teamText(*row, "employee_id"), "hr.advances.decide");
    if (teamIsCaller(request, employee))
        request.fail(MockResponse::error(403,
                                         QStringLiteral("Someone else has to decide your advance."),
                                         QStringLiteral("OWN_ADVANCE")));
    const json::object body = request.json();
    const std::int64_t old = payInt(*row, "amount_piastres");
    // What the body leaves out keeps its stored value. The outcome is validated for a rejection
    // too, so rejecting with an amount of 0 is refused.
    const std::int64_t amount = wholeNumber(body, "amount_piastres").value_or(old);
    const std::int64_t installments
        = wholeNumber(body, "installments").value_or(payInt(*row, "installments"));
    const std::int64_t monthly = installmentOf(request, amount, installments);
    const json::value *approveValue = body.if_contains("approve");
    // Only a JSON true approves; a missing key or the text "true" counts as a rejection and so
    // needs a reason.
    const bool approve = approveValue && approveValue->is_bool() && approveValue->get_bool();
    auto note = payTrimmed(body.if_contains("reason"));
    if (!note)
        note = payTrimmed(body.if_contains("note"));
    if (!approve && !note)
        request.fail(MockResponse::error(400, QStringLiteral("Say why you're rejecting it."),
                                         QStringLiteral("REASON_REQUIRED")));
    // The row is still pending, so its old amount is already in the outstanding sum and is passed
    // as the part replaced; otherwise the advance would count twice.
    if (approve)
        checkAdvanceCap(request, pay, employee, amount, old);
    // One reading of the clock serves both stamps, so they agree. The decided amount becomes the
    // whole remaining debt; after a rejection it stays on the row but no longer counts, as
    // outstandingAdvances skips that status.
    const QString now = db.nowIso();
    (*row)["status"] = approve ? "approved" : "rejected";
    (*row)["amount_piastres"] = amount;
    (*row)["remaining_piastres"] = amount;
    (*row)["installments"] = installments;
    (*row)["monthly_installment_piastres"] = monthly;
    (*row)["decided_by"] = jsonString(personaUserId(request.persona()));
    (*row)["decided_at"] = jsonString(now);
    (*row)["decision_note"] = note ? json::value(jsonString(*note)) : json::value(nullptr);
    (*row)["updated_at"] = jsonString(now);
    db.table(kAdvances).changed();
    return MockResponse::ok(advanceAnswer(request, pay, *row));
}

MockResponse listExpenses(const MockRequest &request)
{
    request.requireAnyCap({"hr.payroll.read", "hr.expense_advances.log"});
    const auto branchId = request.q(QStringLiteral("branch_id"));
    if (branchId && !personaSeesBranch(request.persona(), *branchId))
        request.fail(MockResponse::denied(QStringLiteral("hr.payroll.read")));
    const auto value = [](const std::optional<QString> &text) {
        return text ? json::value(jsonString(*text)) : json::value(nullptr);
    };
    MockRowQuery query;
    query.filters = json::object{{"employee_id", value(request.q(QStringLiteral("employee_id")))},
                                 {"branch_id", value(branchId)}};
    // Expense rows are stored by logExpense without an organisation id, so the employee decides
    // what the caller sees.
    query.where = [&](const json::object &row) {
        return teamSeesEmployee(request, request.db(), teamText(row, "employee_id"));
    };
    MockRows rows = request.db().table(kExpenses).query(query);
    const auto newestFirst = [](const MockRow &a, const MockRow &b) {
        // The operands are swapped so that the later given_on sorts first; created_at settles
        // equal days.
        const int given = compareJson(b->if_contains("given_on"), a->if_contains("given_on"));
        if (given != 0)
            return given < 0;
        return compareJson(b->if_contains("created_at"), a->if_contains("created_at")) < 0;
    };
    sortRowsStably(rows, newestFirst);
    // Cut only after sorting, so the 300 rows kept are the newest.
    if (rows.size() > 300)
        rows.resize(300);
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse logExpense(const MockRequest &request)
{
    request.requireCap("hr.expense_advances.log");
    const json::object body = request.json();
    const json::object &employee
        = paySubject(request, teamText(body, "employee_id"), "hr.expense_advances.log");
    // A branch named in the body must pass its own checks. Otherwise the first of the employee's
    // branch_ids serves, and an employee without one leaves the branch null.
    std::optional<QString> branchId;
    if (!mockUnset(body, "branch_id")) {
        branchId = teamText(body, "branch_id");
        if (teamOrgOfBranch(request.db(), branchId) != request.orgId())
            request.notFound(QStringLiteral("Branch not found"));
        // The check at the top named no branch; this one asks for the capability at the branch the
        // money is booked to.
        request.requireCap("hr.expense_advances.log", branchId);
    } else if (const json::value *ids = employee.if_contains("branch_ids");
               ids && ids->is_array() && !ids->get_array().empty()
               && ids->get_array().front().is_string()) {
        branchId = QString::fromUtf8(ids->get_array().front().get_string().c_str());
    }
    const QString via = teamText(body, "via");
    if (via != u"safe" && via != u"bank")
        request.fail(MockResponse::error(
            400,
            QStringLiteral("via is safe or bank — a till pay-out is tagged on the till itself"),
            QStringLiteral("EXPENSE_VIA_INVALID")));
    const std::int64_t amount = payInt(body, "amount_piastres");
    // payInt turns a missing or non-numeric amount into 0 and rounds 0.4 to 0, so these are
    // refused here as well.
    if (amount < 1)
        request.fail(MockResponse::error(400, QStringLiteral("Amount must be positive"),
                                         QStringLiteral("AMOUNT_NOT_POSITIVE")));
    const auto purpose = payTrimmed(body.if_contains("purpose"));
    if (!purpose)
        request.fail(MockResponse::error(400, QStringLiteral("Say what it's for"),
                                         QStringLiteral("PURPOSE_REQUIRED")));
    const QString today = MockClock::cairoDate(request.nowMs());
    const QString givenOn = mockUnset(body, "given_on") ? today : teamText(body, "given_on");
    // Compared as text against the date in Cairo: when today is 2024-03-05, 2024-03-06 is refused
    // and 2024-03-05 passes.
    if (givenOn > today)
        request.fail(MockResponse::error(400, QStringLiteral("The date can't be in the future"),
                                         QStringLiteral("DATE_IN_FUTURE")));
    const json::object &row = request.db().table(kExpenses).insert(json::object{
        {"employee_id", employee.at("id")},
        {"employee_name", employee.contains("name") ? employee.at("name") : json::value(nullptr)},
        {"branch_id", branchId ? json::value(jsonString(*branchId)) : json::value(nullptr)},
        {"amount_piastres", amount},
        {"purpose", jsonString(*purpose)},
        {"via", jsonString(via)},
        {"given_on", jsonString(givenOn)},
        {"handed_by", jsonString(personaUserId(request.persona()))},
        {"handed_by_name", jsonString(personaFullName(request.persona()))},
    });
    return MockResponse::created(row);
}

// The expense advance the owner may correct, while its month is open.
json::object &expenseForCorrection(const MockRequest &request, const QString &id,
                                   const json::value *reason)
{
    // These checks serve both deleteExpense and moveExpense. The stored row itself is returned, so
    // edits through the reference change the table's own data.
    if (!payEverywhere(request))
        request.fail(
            MockResponse::error(403, QStringLiteral("Only the owner corrects an expense advance."),
                                QStringLiteral("OWNER_ONLY")));
    const MockRow row = request.db().table(kExpenses).find(id);
    if (!row || teamOrgOfEmployee(request.db(), teamText(*row, "employee_id")) != request.orgId())
        request.notFound(QStringLiteral("Expense advance not found"));
    if (!payTrimmed(reason))
        request.fail(MockResponse::error(400, QStringLiteral("Say why you're correcting it."),
                                         QStringLiteral("REASON_REQUIRED")));
    // The month tested is that of the advance's given_on, not today's: once it is approved or
    // paid, the advance can be neither removed nor moved.
    payAssertOpen(request, request.orgId(), teamText(*row, "given_on"),
                  QStringLiteral("this expense advance"));
    return *row;
}

MockResponse deleteExpense(const MockRequest &request)
{
    const auto reason = request.q(QStringLiteral("reason"));
    // The reason comes from the query here and is wrapped as JSON, so the shared check reads it
    // just as it reads a body field.
    const json::value reasonValue
        = reason ? json::value(jsonString(*reason)) : json::value(nullptr);
    const json::object &row
        = expenseForCorrection(request, request.param(QStringLiteral("id")), &reasonValue);
    request.db().table(kExpenses).remove(teamText(row, "id"));
    return MockResponse::empty();
}

MockResponse moveExpense(const MockRequest &request)
{
    const json::object body = request.json();
    json::object &row = expenseForCorrection(request, request.param(QStringLiteral("id")),
                                             body.if_contains("reason"));
    // expenseForCorrection has already turned away callers limited to branches, so the new
    // employee is tested for organisation and not for visibility.
    const json::object *employee = teamEmployeeRow(request.db(), teamText(body, "employee_id"));
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("Employee not found"),
                                         QStringLiteral("EMPLOYEE_NOT_FOUND")));
    const QString status = teamText(*employee, "employment_status");
    if (status != u"active")
        request.fail(
            MockResponse::error(403, QStringLiteral("That person isn't an active employee."),
                                QStringLiteral("EMPLOYEE_INACTIVE"), std::nullopt, std::nullopt,
                                json::object{{"status", employee->contains("employment_status")
                                                            ? employee->at("employment_status")
                                                            : json::value(nullptr)}}));
    if (teamText(*employee, "id") == teamText(row, "employee_id"))
        request.badRequest(QStringLiteral("It's already theirs."));
    // The id and the copied name must move together, or the list would show the former holder's
    // name. Branch, amount and date stay as logged.
    row["employee_id"] = employee->at("id");
    row["employee_name"] = employee->contains("name") ? employee->at("name") : json::value(nullptr);
    request.db().table(kExpenses).changed();
    return MockResponse::ok(row);
}

} // namespace

// Each advance handler holds its own share of the port, which so lives as long as the handlers do.
// `pay` must not be null, as they dereference it on each request; the expense handlers use no pay
// rule.
void registerAdvancesMocks(MockServer &server, std::shared_ptr<state::SulvanePort> pay)
{
    server.onOperation("list_advances",
                       [pay](const MockRequest &request) { return listAdvances(request, *pay); });
    server.onOperation("record_advance",
                       [pay](const MockRequest &request) { return recordAdvance(request, *pay); });
    server.onOperation("review_advance",
                       [pay](const MockRequest &request) { return reviewAdvance(request, *pay); });
    server.onOperation("list_expense_advances", listExpenses);
    server.onOperation("log_expense_advance", logExpense);
    server.onOperation("clear_expense_advance", deleteExpense);
    server.onOperation("reassign_expense_advance", moveExpense);
}

} // namespace velto::mock::team
