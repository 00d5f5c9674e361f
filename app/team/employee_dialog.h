// The dialog that edits one employee's whole record: identity and contact, app access and the
// signed-in phone, branches, job, department, dates and status, payroll and salary, gender, pay
// method and account, national id, emergency contact and notes. It follows newer copies of the
// record from the directory's list while nothing was typed, asks before a save signs the phone
// out, and offers signing the phone out on its own.
#pragma once

#include "team/data/employee_form.h"
#include "team/data/employees_queries.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace velto::kit {
class DashButton;
class DashCheckboxField;
class DashOverlayRoute;
class DashSelectField;
class DashTextField;
} // namespace velto::kit

namespace velto::team {

class BranchChecklist;
class EmployeeDateField;
class PhoneField;
class SalaryCalculator;

class EmployeeDialog : public QWidget
{
public:
    EmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   api::Employee employee, EmployeesFilter list, QWidget *parent = nullptr);

    [[nodiscard]] const EmployeeValues &values() const { return m_values; }
    [[nodiscard]] const api::Employee &record() const { return m_record; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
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

    // A control's change: applied, and the form marked as typed in.
    void edit(const std::function<void(EmployeeValues &)> &change);
    void save();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPay(QWidget *box);
    struct Control
    {
        QString key;
        QWidget *widget = nullptr;
        bool half = true;
    };

    void apply();
    void arrange();
    void seed();
    [[nodiscard]] bool salaryEditable() const;

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    api::Employee m_record;
    EmployeesFilter m_list;
    platform::widgets::ProviderWatcher m_watcher;
    EmployeeValues m_values;
    FieldProblems m_problems;
    PhoneRule m_phoneRule;
    bool m_dirty = false;
    bool m_submitted = false;
    bool m_busy = false;
    bool m_mayEditStaff = false;
    bool m_mayEditPayroll = false;
    std::vector<Control> m_controls;
    std::vector<QStringList> m_lines;
    QGridLayout *m_grid = nullptr;
    QWidget *m_gridBox = nullptr;
    kit::DashTextField *m_name = nullptr;
    PhoneField *m_phone = nullptr;
    kit::DashCheckboxField *m_access = nullptr;
    QLabel *m_device = nullptr;
    BranchChecklist *m_branches = nullptr;
    kit::DashTextField *m_job = nullptr;
    kit::DashTextField *m_code = nullptr;
    kit::DashSelectField *m_department = nullptr;
    EmployeeDateField *m_hire = nullptr;
    kit::DashSelectField *m_status = nullptr;
    EmployeeDateField *m_termination = nullptr;
    kit::DashCheckboxField *m_onPayroll = nullptr;
    SalaryCalculator *m_salary = nullptr;
    kit::DashSelectField *m_gender = nullptr;
    kit::DashSelectField *m_payMethod = nullptr;
    kit::DashTextField *m_payAccount = nullptr;
    kit::DashTextField *m_nationalId = nullptr;
    kit::DashTextField *m_emergencyName = nullptr;
    kit::DashTextField *m_emergencyPhone = nullptr;
    kit::DashTextField *m_notes = nullptr;
    kit::DashButton *m_revoke = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showEmployeeDialog(QWidget *context, platform::ProviderContainer &container,
                                          api::Employee employee, EmployeesFilter list);

// Asks, then signs the employee's staff-app phone out; true when it was.
[[nodiscard]] QCoro::Task<bool> revokeEmployeePhone(QWidget *context,
                                                    platform::ProviderContainer *container,
                                                    api::Employee employee);

} // namespace velto::team
