// The dialog that adds one employee: one who uses the staff app, one kept on the books without
// it, or one linked to a dashboard user (fixed when opened for a user). Problems show under a
// field once the person edited it; a line under the form says what still stands between them
// and saving. The salary goes through the calculator only for those who may edit pay.
#pragma once

#include "team/data/employee_form.h"

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckboxField;
class DashOverlayRoute;
class DashSegmentedControl;
class DashSelectField;
class DashTextField;
} // namespace velto::kit

namespace velto::team {

class BranchChecklist;
class EmployeeDateField;
class PhoneField;
class SalaryCalculator;

class AddEmployeeDialog : public QWidget
{
public:
    AddEmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      std::optional<QString> userId, QString title = {}, QWidget *parent = nullptr);

    [[nodiscard]] const NewEmployeeValues &values() const { return m_values; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] SalaryCalculator *calculator() const { return m_salary; }
    [[nodiscard]] PhoneField *phoneField() const { return m_phone; }
    [[nodiscard]] BranchChecklist *branches() const { return m_branches; }
    // The problem shown under a field, or none.
    [[nodiscard]] std::optional<QString> shownProblem(const QString &key) const;
    // The line of what is still missing; empty when hidden.
    [[nodiscard]] QString missingText() const;

    // A control's change: applied, and its key marked touched.
    void edit(const QString &key, const std::function<void(NewEmployeeValues &)> &change);
    void setKind(const QString &kind);
    void save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPay(QWidget *body, QVBoxLayout *column);
    void apply();
    void fillPhone();

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    std::optional<QString> m_openedFor;
    platform::widgets::ProviderWatcher m_watcher;
    NewEmployeeValues m_values;
    FieldProblems m_problems;
    bool m_mayEditPay = false;
    bool m_saving = false;
    PhoneRule m_phoneRule;
    QLabel *m_hint = nullptr;
    kit::DashSegmentedControl *m_kind = nullptr;
    kit::DashSelectField *m_user = nullptr;
    kit::DashTextField *m_name = nullptr;
    PhoneField *m_phone = nullptr;
    kit::DashCheckboxField *m_access = nullptr;
    BranchChecklist *m_branches = nullptr;
    QBoxLayout *m_jobLine = nullptr;
    kit::DashTextField *m_job = nullptr;
    EmployeeDateField *m_hire = nullptr;
    SalaryCalculator *m_salary = nullptr;
    QWidget *m_noPay = nullptr;
    kit::DashSelectField *m_gender = nullptr;
    QLabel *m_missing = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showAddEmployeeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             std::optional<QString> userId = std::nullopt,
                                             QString title = {});
// Loads ahead what the dialog reads: the linkable users and, for those who may edit pay
// everywhere, the attendance settings.
void warmAddEmployee(platform::ProviderContainer &container);

} // namespace velto::team
