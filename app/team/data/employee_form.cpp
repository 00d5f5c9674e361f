#include "team/data/employee_form.h"

#include "team/data/money_text.h"
#include "team/data/team_format.h"

#include "state/i18n/strings.h"

namespace velto::team {

namespace {

QString atMost(const state::Translator &t, int limit)
{
    return t(QStringLiteral("common.atMostChars"), textArgs({{"n", QString::number(limit)}}));
}

bool badSalary(const QString &salary)
{
    return !salary.trimmed().isEmpty() && !state::readAmount(salary, kPayAmount).piastres;
}

std::optional<QString> orNull(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

qsizetype codePoints(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

std::optional<QString> problemOf(const FieldProblems &problems, const QString &key)
{
    for (const auto &[field, message] : problems) {
        if (field == key)
            return message;
    }
    return std::nullopt;
}

bool NewEmployeeValues::needsPhone() const
{
    if (kind == u"app")
        return true;
    return kind == u"linked" && appAccess;
}

QStringList withBranchTicked(const QStringList &ids, const QString &id, bool ticked)
{
    QStringList next = ids;
    next.removeAll(id);
    if (ticked)
        next.append(id);
    return next;
}

FieldProblems newEmployeeProblems(const NewEmployeeValues &values, const PhoneRule &phoneRule,
                                  const state::Translator &t)
{
    FieldProblems problems;
    const bool linked = values.kind == u"linked";
    if (linked && values.userId.isEmpty())
        problems.append({QStringLiteral("user"), t(QStringLiteral("sulvane.pickUserError"))});
    if (!linked && values.name.trimmed().isEmpty())
        problems.append({QStringLiteral("name"), t(QStringLiteral("sulvane.nameRequired"))});
    else if (codePoints(values.name) > 120)
        problems.append({QStringLiteral("name"), atMost(t, 120)});
    const QString phone = values.phone.trimmed();
    if (codePoints(values.phone) > 32)
        problems.append({QStringLiteral("phone"), atMost(t, 32)});
    else if (!phone.isEmpty() && !phoneRule(values.phone))
        problems.append({QStringLiteral("phone"), t(QStringLiteral("sulvane.importBadPhone"),
                                                    textArgs({{"value", values.phone}}))});
    else if (phone.isEmpty() && values.needsPhone())
        problems.append({QStringLiteral("phone"), t(QStringLiteral("sulvane.phoneForApp"))});
    if (values.branchIds.isEmpty())
        problems.append({QStringLiteral("branches"), t(QStringLiteral("sulvane.pickBranchError"))});
    if (codePoints(values.jobTitle) > 120)
        problems.append({QStringLiteral("jobTitle"), atMost(t, 120)});
    if (badSalary(values.salary))
        problems.append({QStringLiteral("salary"), t(QStringLiteral("sulvane.badSalary"))});
    return problems;
}

QStringList newEmployeeMissing(const NewEmployeeValues &values, const PhoneRule &phoneRule,
                               const state::Translator &t)
{
    QStringList missing;
    const bool linked = values.kind == u"linked";
    const bool phoneBlank = values.phone.trimmed().isEmpty();
    if (linked && values.userId.isEmpty())
        missing.append(t(QStringLiteral("sulvane.needPerson")));
    if (!linked && values.name.trimmed().isEmpty())
        missing.append(t(QStringLiteral("sulvane.needName")));
    if (values.needsPhone() && phoneBlank)
        missing.append(t(QStringLiteral("sulvane.needPhone")));
    if (!phoneBlank && !phoneRule(values.phone))
        missing.append(t(QStringLiteral("sulvane.needGoodPhone")));
    if (values.branchIds.isEmpty())
        missing.append(t(QStringLiteral("sulvane.needBranch")));
    return missing;
}

api::CreateEmployeeRequest newEmployeeBody(const NewEmployeeValues &values,
                                           const PhoneRule &phoneRule, bool mayEditPay)
{
    api::CreateEmployeeRequest body;
    const bool linked = values.kind == u"linked";
    body.appAccess = values.needsPhone();
    if (mayEditPay && !values.salary.trimmed().isEmpty())
        body.baseSalaryPiastres = state::readAmount(values.salary, kPayAmount).piastres;
    body.branchIds = values.branchIds;
    body.gender = orNull(values.gender);
    body.hireDate = orNull(values.hireDate);
    body.jobTitle = orNull(values.jobTitle.trimmed());
    if (!linked)
        body.name = values.name.trimmed();
    if (!values.phone.trimmed().isEmpty())
        body.phone = phoneRule(values.phone);
    if (linked)
        body.userId = values.userId;
    body.explicitNulls = {QStringLiteral("gender"), QStringLiteral("hire_date"),
                          QStringLiteral("job_title"), QStringLiteral("phone")};
    return body;
}

EmployeeValues EmployeeValues::of(const api::Employee &employee)
{
    EmployeeValues values;
    values.name = employee.name;
    values.phone = employee.phone.value_or(QString());
    values.appAccess = employee.appAccess;
    values.branchIds = employee.branchIds;
    values.departmentId = employee.departmentId.value_or(kNoChoice);
    values.employeeCode = employee.employeeCode.value_or(QString());
    values.jobTitle = employee.jobTitle.value_or(QString());
    values.hireDate = employee.hireDate.value_or(QString());
    const QString &status = employee.employmentStatus;
    if (status == u"active" || status == u"suspended" || status == u"terminated")
        values.status = status;
    values.terminationDate = employee.terminationDate.value_or(QString());
    if (employee.baseSalaryPiastres)
        values.salary = egpText(*employee.baseSalaryPiastres);
    values.nationalId = employee.nationalId.value_or(QString());
    values.emergencyName = employee.emergencyContactName.value_or(QString());
    values.emergencyPhone = employee.emergencyContactPhone.value_or(QString());
    values.notes = employee.notes.value_or(QString());
    if (employee.gender == u"m" || employee.gender == u"f")
        values.gender = *employee.gender;
    const QString &method = employee.payMethod;
    if (method == u"cash" || method == u"bank" || method == u"wallet")
        values.payMethod = method;
    values.payAccount = employee.payAccount.value_or(QString());
    values.onPayroll = employee.onPayroll;
    return values;
}

FieldProblems employeeProblems(const EmployeeValues &values, const PhoneRule &phoneRule,
                               const state::Translator &t)
{
    FieldProblems problems;
    const auto limit = [&](const char *key, const QString &text, int most) {
        if (codePoints(text) > most)
            problems.append({QString::fromLatin1(key), atMost(t, most)});
    };
    if (values.name.trimmed().isEmpty())
        problems.append({QStringLiteral("name"), t(QStringLiteral("sulvane.nameRequired"))});
    else
        limit("name", values.name, 120);
    const bool phoneBlank = values.phone.trimmed().isEmpty();
    if (codePoints(values.phone) > 32)
        problems.append({QStringLiteral("phone"), atMost(t, 32)});
    else if (!phoneBlank && !phoneRule(values.phone))
        problems.append({QStringLiteral("phone"), t(QStringLiteral("sulvane.badPhone"))});
    else if (phoneBlank && values.appAccess)
        problems.append({QStringLiteral("phone"), t(QStringLiteral("sulvane.phoneForApp"))});
    if (values.branchIds.isEmpty())
        problems.append({QStringLiteral("branches"), t(QStringLiteral("sulvane.pickBranchError"))});
    limit("employeeCode", values.employeeCode, 64);
    limit("jobTitle", values.jobTitle, 120);
    if (values.status == u"terminated" && values.terminationDate.isEmpty())
        problems.append({QStringLiteral("terminationDate"),
                         t(QStringLiteral("staff.terminationDateRequired"))});
    if (badSalary(values.salary))
        problems.append({QStringLiteral("salary"), t(QStringLiteral("sulvane.badSalary"))});
    limit("nationalId", values.nationalId, 64);
    limit("emergencyName", values.emergencyName, 120);
    limit("emergencyPhone", values.emergencyPhone, 40);
    limit("notes", values.notes, 2000);
    if (values.payMethod != u"cash")
        limit("payAccount", values.payAccount, 64);
    return problems;
}

bool phoneChanged(const EmployeeValues &values, const api::Employee &record,
                  const PhoneRule &phoneRule)
{
    const QString next = values.phone.trimmed().isEmpty()
                             ? QString()
                             : phoneRule(values.phone).value_or(QString());
    const QString stored = record.phone.value_or(QString());
    if (stored.isEmpty())
        return !next.isEmpty();
    // A stored number that is not one any more counts as changed.
    const auto old = phoneRule(stored);
    return !old || *old != next;
}

bool accessTurnedOff(const EmployeeValues &values, const api::Employee &record)
{
    return record.appAccess && !values.appAccess;
}

api::PutEmployeeRequest employeeBody(const EmployeeValues &values, const PhoneRule &phoneRule,
                                     bool salaryEditable, bool payrollEditable)
{
    api::PutEmployeeRequest body;
    body.appAccess = values.appAccess;
    if (salaryEditable && !values.salary.trimmed().isEmpty())
        body.baseSalaryPiastres = state::readAmount(values.salary, kPayAmount).piastres;
    body.branchIds = values.branchIds;
    if (values.departmentId != kNoChoice)
        body.departmentId = values.departmentId;
    body.emergencyContactName = orNull(values.emergencyName);
    body.emergencyContactPhone = orNull(values.emergencyPhone);
    body.employeeCode = orNull(values.employeeCode);
    body.employmentStatus = values.status;
    if (values.gender != kNoChoice)
        body.gender = values.gender;
    body.hireDate = orNull(values.hireDate);
    body.jobTitle = orNull(values.jobTitle);
    body.name = values.name.trimmed();
    body.nationalId = orNull(values.nationalId);
    body.notes = orNull(values.notes);
    if (payrollEditable)
        body.onPayroll = values.onPayroll;
    if (values.payMethod != u"cash")
        body.payAccount = orNull(values.payAccount);
    body.payMethod = values.payMethod;
    body.phone = values.phone.trimmed().isEmpty() ? QString()
                                                  : phoneRule(values.phone).value_or(QString());
    if (values.status == u"terminated")
        body.terminationDate = values.terminationDate;
    body.explicitNulls = {QStringLiteral("department_id"),
                          QStringLiteral("employee_code"),
                          QStringLiteral("job_title"),
                          QStringLiteral("hire_date"),
                          QStringLiteral("termination_date"),
                          QStringLiteral("national_id"),
                          QStringLiteral("emergency_contact_name"),
                          QStringLiteral("emergency_contact_phone"),
                          QStringLiteral("notes"),
                          QStringLiteral("gender"),
                          QStringLiteral("pay_account")};
    return body;
}

} // namespace velto::team
