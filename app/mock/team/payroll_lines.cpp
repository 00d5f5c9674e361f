// The demo pay lines: bonuses and deductions entered by hand or made by a rule, their decision,
// stop and deletion, and the corrections of a deduction (override, waiver and its undoing),
// none of which passes once the line's month is approved or paid.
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

// Bonuses and deductions share this table and are told apart by "kind". seedPayslips in
// payroll_mock.cpp reads the same table under the same name, so the two must stay in step.
const QString kLines = QStringLiteral("adjustments");
const QString kHistory = QStringLiteral("adjustment_history");
// Lines above this wait for the owner when anyone else enters them; raising a deduction by more
// is the owner's alone.
constexpr std::int64_t kOwnerLimit = 100'000;

// Every kind but "bonus" gets the deduction capability, so the kind has to be settled before this
// is asked: gateLineKind checks it first, and the two delete operations pass a fixed one.
std::string_view lineCapOf(const QString &kind)
{
    return kind == u"bonus" ? "hr.adjustments.create" : "hr.deductions.create";
}

// Settles the kind and then the capability that goes with it, and hands the capability back so the
// handler can pass it on to paySubject. The returned view points at a string literal, so it stays
// valid after the call.
std::string_view gateLineKind(const MockRequest &request, const QString &kind)
{
    if (kind != u"bonus" && kind != u"deduction") {
        // A wrong kind has no capability of its own, so the caller must hold one of the two before
        // being told that the kind is wrong.
        request.requireAnyCap({"hr.adjustments.create", "hr.deductions.create"});
        request.fail(MockResponse::error(400, QStringLiteral("kind is bonus or deduction"),
                                         QStringLiteral("ADJUSTMENT_KIND_INVALID")));
    }
    const std::string_view capability = lineCapOf(kind);
    request.requireCap(capability);
    return capability;
}

// Answers the same 404 whether the line is missing, is of the other kind or belongs to another
// organisation. The reference is to the row the table holds, so what a handler writes through it
// edits the table in place. The handlers count on fail not returning: the row is dereferenced
// straight after the check.
json::object &payrollLineOf(const MockRequest &request, const QString &kind, const QString &id)
{
    const MockRow row = request.db().table(kLines).find(id);
    // A line stores no organisation when it is added, so the organisation comes from its employee.
    // When none is found the comparison is unequal too, and the line counts as not found.
    if (!row || teamText(*row, "kind") != kind
        || teamOrgOfEmployee(request.db(), teamText(*row, "employee_id")) != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("Adjustment not found"),
                                         QStringLiteral("ADJUSTMENT_NOT_FOUND")));
    return *row;
}

// The body's "kind" as text, "null" when absent, as the service reads it.
QString lineKind(const json::object &body)
{
    // An absent kind therefore reaches gateLineKind as the text "null" and is refused there like
    // any other unknown kind.
    const json::value *kind = body.if_contains("kind");
    return kind ? mockValueText(*kind) : QStringLiteral("null");
}

// Checks run from who may act to what was sent: kind and capability, then the employee, then the
// caller's own record, then reason, amount and month. The row is inserted after all of them, so a
// refused request leaves no line behind.
MockResponse addPayrollLine(const MockRequest &request, state::SulvanePort &pay)
{
    const json::object body = request.json();
    const QString kind = lineKind(body);
    const std::string_view capability = gateLineKind(request, kind);
    const json::object &employee = paySubject(request, teamText(body, "employee_id"), capability);
    // Holding the capability is not enough for one's own pay; this stops the owner as well, since
    // it comes before payEverywhere is asked.
    if (teamIsCaller(request, employee))
        request.fail(MockResponse::error(403,
                                         QStringLiteral("You can't add pay lines for yourself."),
                                         QStringLiteral("OWN_PAY_LINE")));
    const auto reason = payTrimmed(body.if_contains("reason"));
    if (!reason)
        request.fail(MockResponse::error(400, QStringLiteral("A reason is required"),
                                         QStringLiteral("REASON_REQUIRED")));
    const std::int64_t base = payInt(employee, "base_salary_piastres");
    const json::value *amountValue = body.if_contains("amount_piastres");
    const json::value *percentValue = body.if_contains("percent_of_base");
    // A value that is not a JSON number, such as "500" in quotes, counts as not given.
    const bool hasAmount = amountValue && amountValue->is_number();
    const bool hasPercent = percentValue && percentValue->is_number();
    // Exactly one of amount and percentage must be given. "value" ends up as piastres either way,
    // while "percent" stays empty for a plain amount and later decides which of the two fields is
    // stored.
    std::int64_t value = 0;
    std::optional<double> percent;
    if (hasAmount && !hasPercent && amountValue->to_number<double>() > 0) {
        value = payInt(amountValue);
    } else if (hasPercent && !hasAmount && kind == u"bonus" && percentValue->to_number<double>() > 0
               && percentValue->to_number<double>() <= 100) {
        // Only a bonus gets here, with a percentage above 0 and up to 100. The piastres are worked
        // out now from the present base salary, because the owner's limit below is compared with
        // an amount.
        percent = percentValue->to_number<double>();
        value = pay.percentOfSalary(base, *percent).value_or(0);
    } else if (hasPercent && !hasAmount && kind == u"deduction") {
        // Reached for every percentage on a deduction, even 0 or 150, so the answer speaks of the
        // kind of figure and not of its range.
        request.fail(
            MockResponse::error(400, QStringLiteral("A deduction is an amount, not a percentage"),
                                QStringLiteral("DEDUCTION_IS_AN_AMOUNT")));
    } else {
        request.fail(MockResponse::error(
            400, QStringLiteral(u"Give a positive amount or a percentage (1–100)"),
            QStringLiteral("AMOUNT_OR_PERCENT_REQUIRED")));
    }
    MockDb &db = request.db();
    const QString org = request.orgId();
    // With no date given, the line goes to the first open day counted from today in Cairo. A date
    // the caller did give is not moved: if its month is frozen, payAssertOpen refuses the request.
    const QString effective = mockUnset(body, "effective_date")
                                  ? payFirstOpenDay(db, org, MockClock::cairoDate(request.nowMs()))
                                  : teamText(body, "effective_date");
    payAssertOpen(request, org, effective, QStringLiteral("a pay line"));
    const bool owner = payEverywhere(request);
    const json::value *recurring = body.if_contains("recurring");
    // The status is settled on entry. At 100000 piastres the line is approved at once; at 100001
    // it waits as "pending" unless payEverywhere holds for the caller. A percentage bonus is
    // judged by what it comes to: one worth 120000 waits. It is stored with amount_piastres null
    // and its worth in value_piastres.
    const json::object &row = db.table(kLines).insert(json::object{
        {"kind", jsonString(kind)},
        {"source", "manual"},
        {"status", owner || value <= kOwnerLimit ? "approved" : "pending"},
        {"employee_id", employee.at("id")},
        {"employee_name", teamValue(employee, "name")},
        {"effective_date", jsonString(effective)},
        {"value_piastres", value},
        {"amount_piastres", percent ? json::value(nullptr) : json::value(value)},
        {"percent_of_base", percent ? json::value(*percent) : json::value(nullptr)},
        {"reason", jsonString(*reason)},
        {"recurring", recurring && recurring->is_bool() && recurring->get_bool()},
        {"created_by", jsonString(personaUserId(request.persona()))},
    });
    return MockResponse::created(row);
}

// Approves or rejects a waiting line. The line must still be pending, its employee within the
// caller's reach and its month open, and the caller must pass payEverywhere; the capability alone
// does not decide.
MockResponse decidePayrollLine(const MockRequest &request)
{
    const QString kind = request.param(QStringLiteral("kind"));
    const std::string_view capability = gateLineKind(request, kind);
    json::object &line = payrollLineOf(request, kind, request.param(QStringLiteral("id")));
    const QString status = teamText(line, "status");
    // A line is decided once. Without this a second call would overwrite decided_by, decided_at
    // and the note of the first.
    if (status != u"pending")
        payAlreadyDecided(request, status);
    (void)paySubject(request, teamText(line, "employee_id"), capability);
    payAssertOpen(request, request.orgId(), teamText(line, "effective_date"),
                  QStringLiteral("this pay line"));
    if (!payEverywhere(request))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
    const json::object body = request.json();
    const json::value *approveValue = body.if_contains("approve");
    // Only a JSON true approves. A missing "approve", a null or the text "true" is a rejection,
    // and so needs a reason.
    const bool approve = approveValue && approveValue->is_bool() && approveValue->get_bool();
    const auto note = payTrimmed(body.if_contains("reason"));
    if (!approve && !note)
        request.fail(MockResponse::error(400, QStringLiteral("Say why you're rejecting it."),
                                         QStringLiteral("REASON_REQUIRED")));
    line["status"] = approve ? "approved" : "rejected";
    line["decided_by"] = jsonString(personaUserId(request.persona()));
    line["decided_at"] = jsonString(request.db().nowIso());
    line["decision_note"] = note ? json::value(jsonString(*note)) : json::value(nullptr);
    // The line was edited in place through a reference, so the table has to be told. insert and
    // remove are used in this file without this call.
    request.db().table(kLines).changed();
    return MockResponse::ok(line);
}

// Ends a line that repeats monthly by giving it an end date; the line itself stays, with who
// stopped it and why.
MockResponse stopPayrollLine(const MockRequest &request, state::SulvanePort &pay)
{
    const QString kind = request.param(QStringLiteral("kind"));
    const std::string_view capability = gateLineKind(request, kind);
    json::object &line = payrollLineOf(request, kind, request.param(QStringLiteral("id")));
    (void)paySubject(request, teamText(line, "employee_id"), capability);
    const auto reason = payTrimmed(request.json().if_contains("reason"));
    if (!reason)
        request.fail(MockResponse::error(400,
                                         QStringLiteral("Stopping a monthly line needs a reason"),
                                         QStringLiteral("REASON_REQUIRED")));
    const json::value *recurring = line.if_contains("recurring");
    // A line is running when "recurring" is true and "ends_on" is unset. The second test also
    // refuses stopping twice, which would move the end date of the first stop.
    if (!recurring || !recurring->is_bool() || !recurring->get_bool()
        || !mockUnset(line, "ends_on"))
        request.fail(MockResponse::error(409, QStringLiteral("That isn't a running monthly line."),
                                         QStringLiteral("NOT_A_RUNNING_LINE")));
    MockDb &db = request.db();
    // It runs to the end of the current period, which no open-month gate holds back.
    const json::object &period = payCurrentPeriod(db, pay, request.orgId());
    // A line stopped on the 10th of a month that ends on the 30th gets the 30th, so it still
    // covers the whole current period.
    line["ends_on"] = period.at("end_date");
    line["stopped_at"] = jsonString(db.nowIso());
    line["stopped_by"] = jsonString(personaUserId(request.persona()));
    line["stop_reason"] = jsonString(*reason);
    db.table(kLines).changed();
    return MockResponse::ok(line);
}

// The shared gate of override, waiver and its undoing: capability, then the line, then reach over
// the employee, then the open month. "what" names the attempted action for payAssertOpen. The
// result is the stored row, so the three callers edit it directly and must call changed()
// afterwards.
json::object &deductionFor(const MockRequest &request, const QString &id, const QString &what)
{
    request.requireCap("hr.deductions.create");
    const MockRow row = request.db().table(kLines).find(id);
    if (!row || teamText(*row, "kind") != u"deduction"
        || teamOrgOfEmployee(request.db(), teamText(*row, "employee_id")) != request.orgId())
        request.notFound(QStringLiteral("Deduction not found"));
    (void)paySubject(request, teamText(*row, "employee_id"), "hr.deductions.create");
    payAssertOpen(request, request.orgId(), teamText(*row, "effective_date"), what);
    return *row;
}

// Builds the answer of the three corrections field by field, so fields such as waived_by or
// override_reason stay out of it. The organisation is looked up through the employee, and
// updated_at is the moment of answering, not something read from the row.
json::object deductionAnswer(const MockRequest &request, const json::object &row)
{
    const auto org = teamOrgOfEmployee(request.db(), teamText(row, "employee_id"));
    return json::object{
        {"id", teamValue(row, "id")},
        {"org_id", org ? json::value(jsonString(*org)) : json::value(nullptr)},
        {"employee_id", teamValue(row, "employee_id")},
        {"employee_name", teamValue(row, "employee_name")},
        {"amount_piastres", teamValue(row, "amount_piastres")},
        {"percent_of_base", teamValue(row, "percent_of_base")},
        {"reason", teamValue(row, "reason")},
        {"effective_date", teamValue(row, "effective_date")},
        {"source", teamValue(row, "source")},
        {"status", teamValue(row, "status")},
        {"recurring", teamValue(row, "recurring")},
        {"created_at", teamValue(row, "created_at")},
        {"updated_at", jsonString(request.db().nowIso())},
        {"waived_at", teamValue(row, "waived_at")},
        {"overridden_at", teamValue(row, "overridden_at")},
        {"original_amount_piastres", teamValue(row, "original_amount_piastres")},
    };
}

// Every correction of a deduction leaves a line in its history: who, when, why and the amounts.
void recordDeduction(const MockRequest &request, const json::object &row, const char *action,
                     const QString &reason, json::object amounts)
{
    MockDb &db = request.db();
    json::object entry{
        {"adjustment_id", teamValue(row, "id")},
        {"employee_id", teamValue(row, "employee_id")},
        {"action", action},
        {"actor_id", jsonString(personaUserId(request.persona()))},
        {"reason", jsonString(reason)},
        {"created_at", jsonString(db.nowIso())},
    };
    // The amounts differ by action: an override brings from_piastres and to_piastres, a waiver and
    // its undoing a single amount_piastres. A key that matched one set above would replace it.
    for (auto &amount : amounts)
        entry[amount.key()] = amount.value();
    (void)db.table(kHistory).insert(std::move(entry));
}

// Keeps the amount from before the first correction. A deduction of 50000 overridden to 30000 and
// then to 20000 still shows 50000 as its original.
void keepOriginal(json::object &row, const json::value &fallback)
{
    if (mockUnset(row, "original_amount_piastres"))
        row["original_amount_piastres"] = fallback;
}

MockResponse overrideDeduction(const MockRequest &request)
{
    json::object &row
        = deductionFor(request, request.param(QStringLiteral("id")), QStringLiteral("an override"));
    const json::object body = request.json();
    const auto reason = payTrimmed(body.if_contains("reason"));
    if (!reason)
        request.badRequest(QStringLiteral("An override needs a reason"));
    // Zero is accepted, so an override can bring a deduction down to nothing without waiving it.
    const std::int64_t amount = payInt(body, "amount_piastres");
    if (amount < 0)
        request.badRequest(QStringLiteral("Amount cannot be negative"));
    // Refused for as long as waived_at is set. unwaiveDeduction clears it, and an override can
    // pass again after that.
    if (!mockUnset(row, "waived_at"))
        request.fail(MockResponse::error(
            409, QStringLiteral("This deduction was waived — a waiver is final."),
            QStringLiteral("WAIVER_FINAL")));
    const std::int64_t current = payInt(row, "amount_piastres");
    // The limit is on the rise, not on the new amount, and lowering is not limited. From 50000 to
    // 150000 is a rise of 100000 and passes; 150001 needs payEverywhere.
    if (amount > current && amount - current > kOwnerLimit && !payEverywhere(request))
        request.fail(MockResponse::error(
            403,
            QStringLiteral(
                "Raising this deduction is above your limit — the owner can override it."),
            QStringLiteral("ABOVE_LIMIT")));
    // Must come before the new amount is written. "current" was read earlier for the same reason:
    // the history entry below needs the old figure after the row has changed.
    keepOriginal(row, json::value(current));
    row["amount_piastres"] = amount;
    // Both figures move together, as addPayrollLine stores them equal for a plain amount.
    row["value_piastres"] = amount;
    row["overridden_at"] = jsonString(request.db().nowIso());
    row["overridden_by"] = jsonString(personaUserId(request.persona()));
    row["override_reason"] = jsonString(*reason);
    recordDeduction(request, row, "override", *reason,
                    json::object{{"from_piastres", current}, {"to_piastres", amount}});
    request.db().table(kLines).changed();
    return MockResponse::ok(deductionAnswer(request, row));
}

// A waiver leaves amount_piastres as it is and only marks the row. That is why undoing it has no
// amount to restore.
MockResponse waiveDeduction(const MockRequest &request)
{
    json::object &row
        = deductionFor(request, request.param(QStringLiteral("id")), QStringLiteral("a waiver"));
    const auto reason = payTrimmed(request.json().if_contains("reason"));
    if (!reason)
        request.badRequest(QStringLiteral("A waiver needs a reason"));
    if (!mockUnset(row, "waived_at"))
        request.notFound(QStringLiteral("Deduction not found, or already waived"));
    keepOriginal(row, teamValue(row, "amount_piastres"));
    row["waived_at"] = jsonString(request.db().nowIso());
    row["waived_by"] = jsonString(personaUserId(request.persona()));
    row["waive_reason"] = jsonString(*reason);
    recordDeduction(request, row, "waive", *reason,
                    json::object{{"amount_piastres", teamValue(row, "amount_piastres")}});
    request.db().table(kLines).changed();
    return MockResponse::ok(deductionAnswer(request, row));
}

// Clears the three waiver fields and keeps the reason for doing so in unwaive_reason.
// original_amount_piastres stays, so a later correction does not replace it. The history still
// holds the waiver's own entry, since recordDeduction adds entries and changes none.
MockResponse unwaiveDeduction(const MockRequest &request)
{
    json::object &row = deductionFor(request, request.param(QStringLiteral("id")),
                                     QStringLiteral("undoing a waiver"));
    const auto reason = payTrimmed(request.json().if_contains("reason"));
    if (!reason)
        request.badRequest(QStringLiteral("Undoing a waiver needs a reason"));
    if (mockUnset(row, "waived_at"))
        request.fail(MockResponse::error(409, QStringLiteral("This deduction is not waived."),
                                         QStringLiteral("NOT_WAIVED")));
    row["waived_at"] = nullptr;
    row["waived_by"] = nullptr;
    row["waive_reason"] = nullptr;
    row["unwaive_reason"] = jsonString(*reason);
    recordDeduction(request, row, "unwaive", *reason,
                    json::object{{"amount_piastres", teamValue(row, "amount_piastres")}});
    request.db().table(kLines).changed();
    return MockResponse::ok(deductionAnswer(request, row));
}

// Removes a line for good, whatever its status, provided it was entered by hand. The kind comes
// from the operation, so delete_bonus given a deduction's id answers 404.
MockResponse deletePayrollLine(const MockRequest &request, const QString &kind)
{
    const std::string_view capability = lineCapOf(kind);
    request.requireCap(capability);
    const MockRow row = request.db().table(kLines).find(request.param(QStringLiteral("id")));
    if (!row || teamText(*row, "kind") != kind
        || teamOrgOfEmployee(request.db(), teamText(*row, "employee_id")) != request.orgId())
        request.notFound(QStringLiteral("Adjustment not found"));
    (void)paySubject(request, teamText(*row, "employee_id"), capability);
    // Only "manual" passes, which is the source addPayrollLine writes.
    if (teamText(*row, "source") != u"manual")
        request.fail(MockResponse::error(
            409,
            QStringLiteral(
                "A rule-made line is never deleted: waive or override it, with a reason."),
            QStringLiteral("RULE_LINE_NOT_DELETED")));
    payAssertOpen(request, request.orgId(), teamText(*row, "effective_date"),
                  QStringLiteral("a pay line"));
    request.db().table(kLines).remove(teamText(*row, "id"));
    return MockResponse::empty();
}

} // namespace

void registerPayLinesMocks(MockServer &server, std::shared_ptr<state::SulvanePort> pay)
{
    // The lambdas hold their own copy of the shared pointer, so the port lives as long as the
    // handlers do. Operations that compute nothing through it are registered as plain functions.
    server.onOperation("create_adjustment",
                       [pay](const MockRequest &request) { return addPayrollLine(request, *pay); });
    server.onOperation("decide_adjustment", decidePayrollLine);
    server.onOperation("stop_adjustment", [pay](const MockRequest &request) {
        return stopPayrollLine(request, *pay);
    });
    server.onOperation("override_deduction", overrideDeduction);
    server.onOperation("waive_deduction", waiveDeduction);
    server.onOperation("unwaive_deduction", unwaiveDeduction);
    server.onOperation("delete_bonus", [](const MockRequest &request) {
        return deletePayrollLine(request, QStringLiteral("bonus"));
    });
    server.onOperation("delete_deduction", [](const MockRequest &request) {
        return deletePayrollLine(request, QStringLiteral("deduction"));
    });
}

} // namespace velto::mock::team
