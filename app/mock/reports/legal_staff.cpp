// The staff and loyalty audits: manual payroll deductions and the waivers and overrides of
// deductions with the log of each change, read from the payroll's own pay lines; manual loyalty
// adjustments, read from the members' ledger; and edited attendance records from the legal seed.
// The demo is one business: what Payroll and Loyalty record is what the trail shows. Nothing here
// writes.
#include "mock/reports/legal.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include "mock/clock.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

// The payroll's pay lines (bonuses and deductions) and the log of each correction of one.
const QString kPayLines = QStringLiteral("adjustments");
const QString kPayLineHistory = QStringLiteral("adjustment_history");

bool legalSet(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() && !value->as_string().empty();
}

std::vector<MockRow> legalRowsOf(MockDb &db, const QString &name)
{
    if (!db.hasTable(name))
        return {};
    return db.table(name).rows();
}

bool legalOfOrg(const LegalScope &scope, const json::object &row)
{
    return textAt(row, "org_id") == scope.orgId;
}

bool legalIsDeduction(const json::object &row)
{
    return textAt(row, "kind") == u"deduction";
}

// Who works in a branch the persona sees: anyone for a persona held to no branch list, else
// whoever's record lists one of the scope's branches.
class LegalStaffScope
{
public:
    LegalStaffScope(MockDb &db, const LegalScope &scope)
        : m_scope(&scope)
    {
        for (const MockRow &row : legalRowsOf(db, QStringLiteral("employees"))) {
            Person &person = m_people[textAt(*row, "id")];
            person.name = textAt(*row, "name");
            person.orgId = textAt(*row, "org_id");
            const json::value *ids = row->if_contains("branch_ids");
            person.listed = ids && ids->is_array();
            if (!person.listed)
                continue;
            for (const json::value &id : ids->as_array())
                if (id.is_string())
                    person.branchIds.push_back(
                        QString::fromUtf8(id.as_string().data(), qsizetype(id.as_string().size())));
        }
    }

    // A pay line carries no organisation: it is its employee's.
    [[nodiscard]] bool sees(const json::object &row) const
    {
        const auto found = m_people.find(textAt(row, "employee_id"));
        if (found == m_people.end() || found->second.orgId != m_scope->orgId)
            return false;
        if (m_scope->allBranches)
            return true;
        if (!found->second.listed)
            return false;
        return std::any_of(found->second.branchIds.begin(), found->second.branchIds.end(),
                           [&](const QString &branch) { return legalHasBranch(*m_scope, branch); });
    }

    [[nodiscard]] std::optional<QString> nameOf(const QString &employeeId) const
    {
        const auto found = m_people.find(employeeId);
        if (found == m_people.end() || found->second.name.isEmpty())
            return std::nullopt;
        return found->second.name;
    }

private:
    struct Person
    {
        QString name;
        QString orgId;
        bool listed = false;
        std::vector<QString> branchIds;
    };
    const LegalScope *m_scope;
    std::map<QString, Person> m_people;
};

// What a waiver or an override took off the deduction; a raise forgave nothing.
qint64 legalForgiven(const json::object &row)
{
    const json::value *original = row.if_contains("original_amount_piastres");
    const qint64 charged = original && !original->is_null() ? intAt(row, "original_amount_piastres")
                                                            : intAt(row, "amount_piastres");
    if (legalSet(row, "waived_at"))
        return charged;
    return std::max<qint64>(0, charged - intAt(row, "amount_piastres"));
}

const char *legalAttendanceCode(const QString &reason)
{
    if (reason == u"Approved punch correction request"
        || reason == u"Written by an approved punch correction")
        return "correction_request";
    if (reason == u"Auto-closed: no checkout recorded")
        return "auto_closed";
    if (reason == u"Marked automatically: no check-in")
        return "marked_absent";
    return nullptr;
}

qint64 legalMagnitude(qint64 points)
{
    if (points == std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::max();
    return points < 0 ? -points : points;
}

// One correction of the payroll's log as the history shows it (its amounts on the row itself);
// `deduction` is the pay line it touched, when there is one.
json::object legalHistoryEvent(MockDb &db, const LegalStaffScope &staff, const json::object &row,
                               const json::object *deduction)
{
    QString verb = textAt(row, "action");
    verb = verb.mid(verb.lastIndexOf(u'.') + 1);
    const json::object &details = row;
    json::object event;
    event["action"] = jsonString(verb);
    if (legalSet(row, "actor_id"))
        event["actor_id"] = row.at("actor_id");
    if (const auto name = legalUserName(db, row, "actor_id"))
        event["actor_name"] = jsonString(*name);
    event["amount_before_piastres"] = verb == u"override" ? intAt(details, "from_piastres")
                                      : verb == u"waive"  ? intAt(details, "amount_piastres")
                                                          : 0;
    event["amount_after_piastres"] = verb == u"override"  ? intAt(details, "to_piastres")
                                     : verb == u"unwaive" ? intAt(details, "amount_piastres")
                                                          : 0;
    event["at"] = home::instantJson(parseIsoMillis(QStringView(textAt(row, "created_at"))));
    event["deduction_id"] = jsonString(textAt(row, "adjustment_id"));
    if (deduction && legalSet(*deduction, "effective_date"))
        event["effective_date"] = deduction->at("effective_date");
    if (legalSet(row, "employee_id"))
        event["employee_id"] = row.at("employee_id");
    if (const auto name = staff.nameOf(textAt(row, "employee_id")))
        event["employee_name"] = jsonString(*name);
    if (legalSet(row, "reason"))
        event["reason"] = row.at("reason");
    for (const char *key : {"reason_code", "source"})
        if (deduction && legalSet(*deduction, key))
            event[key] = deduction->at(key);
    return event;
}

} // namespace

json::object legalManualDeductionsAudit(MockDb &db, const LegalScope &scope)
{
    const LegalStaffScope staff(db, scope);
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, kPayLines)) {
        // One waiting for the owner or rejected was never taken.
        if (!legalIsDeduction(*row) || textAt(*row, "source") != u"manual"
            || textAt(*row, "status") != u"approved" || !staff.sees(*row)
            || !legalWithin(scope, *row, "created_at"))
            continue;
        QString reason = textAt(*row, "reason");
        if (reason.isEmpty())
            reason = QStringLiteral("unspecified");
        rows.push_back({intAt(*row, "amount_piastres"), legalUserName(db, *row, "created_by"),
                        reason, std::nullopt});
    }
    return legalAuditReport(scope, rows, std::size_t(10));
}

json::object legalDeductionOverridesAudit(MockDb &db, const LegalScope &scope)
{
    const LegalStaffScope staff(db, scope);
    // Every organisation's deductions: the log names them by id.
    std::map<QString, MockRow> deductions;
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, kPayLines)) {
        if (!legalIsDeduction(*row))
            continue;
        deductions.emplace(textAt(*row, "id"), row);
        const bool waived = legalSet(*row, "waived_at");
        if ((!waived && !legalSet(*row, "overridden_at")) || !staff.sees(*row)
            || !legalWithin(scope, *row, waived ? "waived_at" : "overridden_at"))
            continue;
        const char *by = legalSet(*row, "waived_by") ? "waived_by" : "overridden_by";
        rows.push_back({legalForgiven(*row), legalUserName(db, *row, by),
                        waived ? QStringLiteral("waived") : QStringLiteral("overridden"),
                        std::nullopt});
    }
    json::object report = legalAuditReport(scope, rows);

    std::vector<MockRow> log;
    for (const MockRow &row : legalRowsOf(db, kPayLineHistory))
        if (staff.sees(*row) && legalWithin(scope, *row, "created_at"))
            log.push_back(row);
    // Newest first; changes of the same instant keep the log's order.
    std::stable_sort(log.begin(), log.end(), [](const MockRow &a, const MockRow &b) {
        return textAt(*a, "created_at") > textAt(*b, "created_at");
    });
    if (log.size() > 500)
        log.resize(500);
    json::array history;
    for (const MockRow &row : log) {
        const auto deduction = deductions.find(textAt(*row, "adjustment_id"));
        history.push_back(legalHistoryEvent(
            db, staff, *row, deduction == deductions.end() ? nullptr : deduction->second.get()));
    }
    report["history"] = std::move(history);
    return report;
}

json::object legalLoyaltyAdjustmentsAudit(MockDb &db, const LegalScope &scope)
{
    const std::map<QString, QString> branches = legalBranchNames(db);
    // A ledger entry carries no organisation: it is its branch's, or, without a branch, its
    // member's.
    std::set<QString> ours;
    for (const MockRow &row : legalRowsOf(db, QStringLiteral("branches")))
        if (legalOfOrg(scope, *row))
            ours.insert(textAt(*row, "id"));
    for (const MockRow &row : legalRowsOf(db, QStringLiteral("customers")))
        if (legalOfOrg(scope, *row))
            ours.insert(textAt(*row, "id"));
    std::vector<AuditRow> rows;
    if (!db.hasTable(QStringLiteral("loyalty_ledger")))
        return legalAuditReport(scope, rows);
    // Read one at a time: the ledger stays packed.
    for (const MockHeldRow &held : db.table(QStringLiteral("loyalty_ledger")).heldRows()) {
        const std::string_view kind = held.text("kind");
        if ((kind != "adjust" && kind != "reverse_adjust") || held.text("source") != "manual")
            continue;
        held.readInPassing([&](const json::object &row) {
            const QString branch = textAt(row, "branch_id");
            // An organisation-wide adjustment has no branch: only a persona held to none sees it.
            if (!ours.count(branch.isEmpty() ? textAt(row, "customer_id") : branch)
                || (!scope.allBranches && !legalHasBranch(scope, branch))
                || !legalWithin(scope, row, "created_at"))
                return;
            const auto name = branches.find(branch);
            const QString label = branch.isEmpty()         ? QStringLiteral("unspecified")
                                  : name == branches.end() ? QString()
                                                           : name->second;
            rows.push_back({legalMagnitude(intAt(row, "points")),
                            legalUserName(db, row, "created_by"), label, std::nullopt});
        });
    }
    return legalAuditReport(scope, rows);
}

json::object legalAttendanceCorrectionsAudit(MockDb &db, const LegalScope &scope)
{
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, QStringLiteral("legal_attendance_records"))) {
        // No shortcut for a persona held to no branches: a record without a branch never counts.
        if (!legalOfOrg(scope, *row) || !legalSet(*row, "edited_by")
            || !legalHasBranch(scope, textAt(*row, "branch_id"))
            || !legalWithin(scope, *row, "updated_at"))
            continue;
        const QString reason = textAt(*row, "edit_reason");
        if (reason.isEmpty()) {
            rows.push_back({0, legalUserName(db, *row, "edited_by"), QStringLiteral("unspecified"),
                            QStringLiteral("unspecified")});
            continue;
        }
        const char *code = legalAttendanceCode(reason);
        rows.push_back({0, legalUserName(db, *row, "edited_by"), reason,
                        code ? std::optional<QString>(QString::fromLatin1(code)) : std::nullopt});
    }
    return legalAuditReport(scope, rows, std::size_t(10));
}

} // namespace velto::mock::reports
