// The values the add-employee and employee dialogs hold, the problems that keep them from being
// saved (one message per field key), what the add dialog still needs, and the create and put
// requests they become.
#pragma once

#include "team/data/employee_rules.h"

#include "api/client/staff_people.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

using FieldProblems = QList<std::pair<QString, QString>>;

// Unicode code points of a text, as the forms' length limits count.
[[nodiscard]] qsizetype codePoints(const QString &text);
// The message of a key, or none.
[[nodiscard]] std::optional<QString> problemOf(const FieldProblems &problems, const QString &key);

struct NewEmployeeValues
{
    QString kind = QStringLiteral("app"); // "app", "manual" or "linked"
    QString userId;
    QString name;
    QString phone;
    bool appAccess = false;
    QStringList branchIds; // in the order ticked
    QString jobTitle;
    QString hireDate;
    QString salary; // pounds as typed
    QString gender; // "m", "f" or ""
    // The field keys the person has edited.
    QSet<QString> touched;

    // Whether the employee will sign in to the staff app (and so needs a phone).
    [[nodiscard]] bool needsPhone() const;
};

// A chip's tick: the id appended at the end, or taken out.
[[nodiscard]] QStringList withBranchTicked(const QStringList &ids, const QString &id, bool ticked);

[[nodiscard]] FieldProblems newEmployeeProblems(const NewEmployeeValues &values,
                                                const PhoneRule &phoneRule,
                                                const state::Translator &t);
// What still stands between the person and saving, in the form's order, touched or not.
[[nodiscard]] QStringList newEmployeeMissing(const NewEmployeeValues &values,
                                             const PhoneRule &phoneRule,
                                             const state::Translator &t);
[[nodiscard]] api::CreateEmployeeRequest
newEmployeeBody(const NewEmployeeValues &values, const PhoneRule &phoneRule, bool mayEditPay);

inline const QString kNoChoice = QStringLiteral("__none__");

struct EmployeeValues
{
    QString name;
    QString phone;
    bool appAccess = false;
    QStringList branchIds;
    QString departmentId = kNoChoice;
    QString employeeCode;
    QString jobTitle;
    QString hireDate;
    QString status = QStringLiteral("active");
    QString terminationDate;
    QString salary;
    QString nationalId;
    QString emergencyName;
    QString emergencyPhone;
    QString notes;
    QString gender = kNoChoice;
    QString payMethod = QStringLiteral("cash");
    QString payAccount;
    bool onPayroll = false;

    [[nodiscard]] static EmployeeValues of(const api::Employee &employee);
};

[[nodiscard]] FieldProblems employeeProblems(const EmployeeValues &values,
                                             const PhoneRule &phoneRule,
                                             const state::Translator &t);
// Whether saving changes the signed-in number or takes the staff app away, so the phone that
// holds the app is signed out.
[[nodiscard]] bool phoneChanged(const EmployeeValues &values, const api::Employee &record,
                                const PhoneRule &phoneRule);
[[nodiscard]] bool accessTurnedOff(const EmployeeValues &values, const api::Employee &record);
[[nodiscard]] api::PutEmployeeRequest employeeBody(const EmployeeValues &values,
                                                   const PhoneRule &phoneRule, bool salaryEditable,
                                                   bool payrollEditable);

} // namespace velto::team
