// The forms of the add-employee and employee dialogs, declared once: their fields, the checks
// that keep them from being saved (one message per field key), what the add dialog still needs,
// and the create and put requests a form's values become.
#pragma once

#include "team/data/employee_rules.h"

#include "api/client/staff_people.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace velto::state {

class Translator;
} // namespace velto::state

namespace velto::team {

namespace employeeKeys {
inline constexpr state::FormKey<QVariantList> branches{"branches"};
inline constexpr state::FormKey<QString> salary{"salary"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> user{"user"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<bool> appAccess{"appAccess"};
inline constexpr state::FormKey<QString> jobTitle{"jobTitle"};
inline constexpr state::FormKey<QString> hireDate{"hireDate"};
inline constexpr state::FormKey<QString> gender{"gender"};
inline constexpr state::FormKey<QString> payAccount{"payAccount"};
inline constexpr state::FormKey<QString> employeeCode{"employeeCode"};
inline constexpr state::FormKey<QString> department{"department"};
inline constexpr state::FormKey<QString> status{"status"};
inline constexpr state::FormKey<QString> terminationDate{"terminationDate"};
inline constexpr state::FormKey<bool> onPayroll{"onPayroll"};
inline constexpr state::FormKey<QString> payMethod{"payMethod"};
inline constexpr state::FormKey<QString> nationalId{"nationalId"};
inline constexpr state::FormKey<QString> emergencyName{"emergencyName"};
inline constexpr state::FormKey<QString> emergencyPhone{"emergencyPhone"};
inline constexpr state::FormKey<QString> notes{"notes"};
} // namespace employeeKeys

// Unicode code points of a text, as the forms' length limits count.
[[nodiscard]] qsizetype codePoints(const QString &text);

// The add dialog: "kind" ("app", "manual" or "linked"), "user", "name", "phone", "appAccess",
// "branches", "jobTitle", "hireDate", "salary" (pounds as typed) and "gender" ("m", "f" or "").
[[nodiscard]] state::FormSpec newEmployeeForm(PhoneRule phoneRule);
// Whether the employee will sign in to the staff app (and so needs a phone).
[[nodiscard]] bool needsPhone(const state::FormDraft &form);
// A phone typed to all its digits or past them, or past its length: no more typing can mend it,
// so why it does not read shows as it is typed.
[[nodiscard]] bool phoneWhole(const QVariant &value);
// What still stands between the person and saving, in the form's order, touched or not.
[[nodiscard]] QStringList newEmployeeMissing(const state::FormDraft &form,
                                             const PhoneRule &phoneRule,
                                             const state::Translator &t);
[[nodiscard]] api::CreateEmployeeRequest
newEmployeeBody(const state::FormDraft &form, const PhoneRule &phoneRule, bool mayEditPay);

inline const QString kNoChoice = QStringLiteral("__none__");

// The employee dialog: the add dialog's fields but the kind and user, and "employeeCode",
// "department" (kNoChoice for none), "status", "terminationDate", "onPayroll", "gender"
// (kNoChoice for none), "payMethod", "payAccount", "nationalId", "emergencyName",
// "emergencyPhone" and "notes"; read from the employee's record (`api::Employee::toJson`).
[[nodiscard]] state::FormSpec employeeForm(PhoneRule phoneRule);
// Whether saving changes the signed-in number or takes the staff app away, so the phone that
// holds the app is signed out.
[[nodiscard]] bool phoneChanged(const state::FormDraft &form, const api::Employee &record,
                                const PhoneRule &phoneRule);
[[nodiscard]] bool accessTurnedOff(const state::FormDraft &form, const api::Employee &record);
[[nodiscard]] api::PutEmployeeRequest employeeBody(const state::FormDraft &form,
                                                   const PhoneRule &phoneRule, bool salaryEditable,
                                                   bool payrollEditable);

} // namespace velto::team
