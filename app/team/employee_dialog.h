// The dialog that edits one employee's whole record: identity and contact, app access and the
// signed-in phone, branches, job, department, dates and status, payroll and salary, gender, pay
// method and account, national id, emergency contact and notes, on its declared form
// (employeeForm). It follows newer copies of the record from the directory's list while nothing
// is unsaved, keeps typing otherwise, shows a refusal under the field it names, asks before a
// save signs the phone out and before leaving with edits, and offers signing the phone out on
// its own.
#pragma once

#include "team/data/employee_form.h"
#include "team/data/employees_queries.h"

#include "pages/form_dialog.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace velto::pages {
class FormChoices;
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

class EmployeeDateField;
class PhoneField;
class SalaryCalculator;

class EmployeeDialog : public pages::FormDialog
{
public:
    EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   api::Employee employee, EmployeesFilter list, QWidget *parent = nullptr);
    ~EmployeeDialog() override;

    [[nodiscard]] const api::Employee &record() const { return m_record; }
    [[nodiscard]] kit::DashButton *revokeButton() const { return m_revoke; }
    // The signed-in phone under the app access box.
    [[nodiscard]] QString deviceText() const;
    [[nodiscard]] SalaryCalculator *calculator() const { return m_salary; }
    // The problem shown under a field, or none.
    [[nodiscard]] std::optional<QString> shownProblem(const QString &key) const;
    // Whether a control is part of the form as it stands.
    [[nodiscard]] bool showsField(const QString &key) const;
    // The form's lines, each one or two field keys.
    [[nodiscard]] std::vector<QStringList> lines() const;

protected:
    void follow() override;
    void changed(const QString &key) override;
    void stateChanged() override;
    // A save that would sign the phone out asks first; the save runs once the user agreed.
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   api::Employee employee, EmployeesFilter list, kit::DashButton *revoke,
                   QWidget *parent);
    void buildEditors();
    QCoro::Task<> askSignOut(QString model, bool numberChanged);
    [[nodiscard]] bool salaryEditable() const;

    api::Employee m_record;
    EmployeesFilter m_list;
    PhoneRule m_phoneRule;
    // The sign-out question is open: a second press asks nothing more.
    bool m_asking = false;
    // The user agreed to the sign-out the next save makes.
    bool m_signOutAgreed = false;
    bool m_built = false;
    bool m_mayEditStaff = false;
    bool m_mayEditPayroll = false;
    PhoneField *m_phone = nullptr;
    pages::FormChoices *m_branches = nullptr;
    EmployeeDateField *m_hire = nullptr;
    EmployeeDateField *m_termination = nullptr;
    SalaryCalculator *m_salary = nullptr;
    kit::DashButton *m_revoke = nullptr;
};

kit::DashOverlayRoute *showEmployeeDialog(QWidget *context, platform::ProviderContainer &container,
                                          api::Employee employee, EmployeesFilter list);

// Asks, then signs the employee's staff-app phone out (a confirmation on the form host); true
// when it was.
[[nodiscard]] QCoro::Task<bool> revokeEmployeePhone(QWidget *context,
                                                    platform::ProviderContainer *container,
                                                    api::Employee employee);

} // namespace velto::team
