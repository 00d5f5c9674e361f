// The dialog that adds one employee: one who uses the staff app, one kept on the books without
// it, or one linked to a dashboard user (fixed when opened for a user), on its declared form
// (newEmployeeForm). Problems show under a field once the person edited it, or every one once a
// save was tried, and a refusal of the service under the field it names; a line under the form
// says what still stands between them and saving. The salary goes through the calculator only
// for those who may edit pay.
#pragma once

#include "team/data/employee_form.h"

#include "platform/widgets/providers.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashCheckboxField;
class DashOverlayRoute;
class DashSegmentedControl;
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
    ~AddEmployeeDialog() override;

    // The form as typed; a change through it is the person's (the field counts as edited).
    [[nodiscard]] state::FormDraft &form() const { return *m_draft; }
    [[nodiscard]] bool saving() const;
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] SalaryCalculator *calculator() const { return m_salary; }
    [[nodiscard]] PhoneField *phoneField() const { return m_phone; }
    [[nodiscard]] BranchChecklist *branches() const { return m_branches; }
    // The problem shown under a field, or none.
    [[nodiscard]] std::optional<QString> shownProblem(const QString &key) const;
    // The line of what is still missing; empty when hidden.
    [[nodiscard]] QString missingText() const;

    void setKind(const QString &kind);
    void save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildEditors(QWidget *body);
    void buildPay(QWidget *body, QVBoxLayout *column);
    void place(QWidget *body, QVBoxLayout *column);
    void apply();
    void fillPhone();
    // A change the dialog makes itself: the field does not count as edited.
    void assign(const QString &key, const QVariant &value);
    void finishSave(std::exception_ptr failure);

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    std::optional<QString> m_openedFor;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::FormDraft> m_draft;
    // The fields the person has edited.
    QSet<QString> m_touched;
    bool m_assigning = false;
    bool m_mayEditPay = false;
    PhoneRule m_phoneRule;
    pages::FormView *m_view = nullptr;
    QLabel *m_hint = nullptr;
    kit::DashSegmentedControl *m_kind = nullptr;
    PhoneField *m_phone = nullptr;
    kit::DashCheckboxField *m_access = nullptr;
    BranchChecklist *m_branches = nullptr;
    QBoxLayout *m_jobLine = nullptr;
    EmployeeDateField *m_hire = nullptr;
    SalaryCalculator *m_salary = nullptr;
    QWidget *m_noPay = nullptr;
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
