// The staff and loyalty audits, read from the histories their own pages show: the team's pay
// lines and the history of their corrections, its attendance records, and the selling loyalty
// ledger. Nothing here writes.
#include "mock/reports/legal.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include <QDateTime>

#include <algorithm>
#include <map>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

struct LegalPerson
{
    QString orgId;
    QString name;
    std::vector<QString> branchIds;
};

std::map<QString, LegalPerson> legalPeople(MockDb &db)
{
    std::map<QString, LegalPerson> people;
    if (!db.hasTable(QStringLiteral("employees")))
        return people;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        LegalPerson &person = people[textAt(*row, "id")];
        person.orgId = textAt(*row, "org_id");
        person.name = textAt(*row, "name");
        if (const json::value *ids = row->if_contains("branch_ids"); ids && ids->is_array())
            for (const json::value &id : ids->as_array())
                if (id.is_string())
                    person.branchIds.push_back(
                        QString::fromUtf8(id.as_string().data(), qsizetype(id.as_string().size())));
    }
    return people;
}

// The person works for the scope's organisation, in a branch the persona sees.
bool legalPersonIn(const LegalScope &scope, const std::map<QString, LegalPerson> &people,
                   const QString &id)
{
    const auto found = people.find(id);
    if (found == people.end() || found->second.orgId != scope.orgId)
        return false;
    if (scope.allBranches)
        return true;
    return std::any_of(found->second.branchIds.begin(), found->second.branchIds.end(),
                       [&](const QString &branch) { return legalHasBranch(scope, branch); });
}

bool legalSet(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() && !value->as_string().empty();
}

std::vector<MockRow> legalRowsOf(MockDb &db, const char *table)
{
    const QString name = QString::fromLatin1(table);
    if (!db.hasTable(name))
        return {};
    return db.table(name).rows();
}

// What a waiver or an override took off the deduction; a raise forgave nothing.
qint64 legalForgiven(const json::object &row)
{
    const qint64 charged
        = row.contains("original_amount_piastres") && row.at("original_amount_piastres").is_number()
              ? intAt(row, "original_amount_piastres")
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

} // namespace

json::object legalManualDeductionsAudit(MockDb &db, const LegalScope &scope)
{
    const auto people = legalPeople(db);
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, "adjustments")) {
        if (textAt(*row, "kind") != u"deduction" || textAt(*row, "source") != u"manual"
            || !legalPersonIn(scope, people, textAt(*row, "employee_id"))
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
    const auto people = legalPeople(db);
    std::map<QString, json::object> deductions;
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, "adjustments")) {
        deductions[textAt(*row, "id")] = *row;
        const bool waived = legalSet(*row, "waived_at");
        if (textAt(*row, "kind") != u"deduction" || (!waived && !legalSet(*row, "overridden_at"))
            || !legalPersonIn(scope, people, textAt(*row, "employee_id"))
            || !legalWithin(scope, *row, waived ? "waived_at" : "overridden_at"))
            continue;
        const QString label = waived ? QStringLiteral("waived") : QStringLiteral("overridden");
        rows.push_back({legalForgiven(*row),
                        legalUserName(db, *row, waived ? "waived_by" : "overridden_by"), label,
                        std::nullopt});
    }
    json::object report = legalAuditReport(scope, rows);

    std::vector<MockRow> log;
    for (const MockRow &row : legalRowsOf(db, "adjustment_history"))
        if (legalPersonIn(scope, people, textAt(*row, "employee_id"))
            && legalWithin(scope, *row, "created_at"))
            log.push_back(row);
    // Newest first; of two changes in the same instant, the one recorded later.
    std::reverse(log.begin(), log.end());
    std::stable_sort(log.begin(), log.end(), [](const MockRow &a, const MockRow &b) {
        return textAt(*a, "created_at") > textAt(*b, "created_at");
    });
    if (log.size() > 500)
        log.resize(500);
    json::array history;
    for (const MockRow &row : log) {
        QString action = textAt(*row, "action");
        action = action.mid(action.lastIndexOf(u'.') + 1);
        json::object event;
        event["action"] = jsonString(action);
        const QString actor = textAt(*row, "actor_id");
        if (!actor.isEmpty())
            event["actor_id"] = jsonString(actor);
        if (const auto name = legalUserName(db, *row, "actor_id"))
            event["actor_name"] = jsonString(*name);
        event["amount_before_piastres"] = action == u"override" ? intAt(*row, "from_piastres")
                                          : action == u"waive"  ? intAt(*row, "amount_piastres")
                                                                : 0;
        event["amount_after_piastres"] = action == u"override"  ? intAt(*row, "to_piastres")
                                         : action == u"unwaive" ? intAt(*row, "amount_piastres")
                                                                : 0;
        event["at"]
            = home::instantJson(QDateTime::fromString(textAt(*row, "created_at"), Qt::ISODateWithMs)
                                    .toMSecsSinceEpoch());
        const QString deductionId = textAt(*row, "adjustment_id");
        event["deduction_id"] = jsonString(deductionId);
        const QString employee = textAt(*row, "employee_id");
        event["employee_id"] = jsonString(employee);
        if (const auto person = people.find(employee); person != people.end())
            event["employee_name"] = jsonString(person->second.name);
        const QString reason = textAt(*row, "reason");
        if (!reason.isEmpty())
            event["reason"] = jsonString(reason);
        if (const auto deduction = deductions.find(deductionId); deduction != deductions.end()) {
            for (const char *key : {"effective_date", "reason_code", "source"})
                if (legalSet(deduction->second, key))
                    event[key] = deduction->second.at(key);
        }
        history.push_back(std::move(event));
    }
    report["history"] = std::move(history);
    return report;
}

json::object legalLoyaltyAdjustmentsAudit(MockDb &db, const LegalScope &scope)
{
    std::map<QString, QString> branches;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows())
        branches[textAt(*row, "id")] = textAt(*row, "name");
    std::vector<AuditRow> rows;
    // Read one at a time: the ledger stays packed.
    const auto visit = [&](const json::object &row) {
        const QString kind = textAt(row, "kind");
        const QString branch = textAt(row, "branch_id");
        // The ledger names no organisation: a branch of the scope's places the row.
        if ((kind != u"adjust" && kind != u"reverse_adjust") || textAt(row, "source") != u"manual"
            || (!branch.isEmpty() && !legalHasBranch(scope, branch))
            || (branch.isEmpty() && !scope.allBranches) || !legalWithin(scope, row, "created_at"))
            return;
        const auto name = branches.find(branch);
        const QString label = branch.isEmpty()         ? QStringLiteral("unspecified")
                              : name == branches.end() ? QString()
                                                       : name->second;
        rows.push_back({std::abs(intAt(row, "points")), legalUserName(db, row, "created_by"), label,
                        std::nullopt});
    };
    if (db.hasTable(QStringLiteral("loyalty_ledger"))) {
        for (const MockHeldRow &held : db.table(QStringLiteral("loyalty_ledger")).heldRows())
            held.readInPassing(visit);
    }
    return legalAuditReport(scope, rows);
}

json::object legalAttendanceCorrectionsAudit(MockDb &db, const LegalScope &scope)
{
    std::vector<AuditRow> rows;
    for (const MockRow &row : legalRowsOf(db, "attendance_records")) {
        if (textAt(*row, "org_id") != scope.orgId || !legalSet(*row, "edited_by")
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
