// The dialog that adds one employee: one who uses the staff app, one kept on the books without
// it, or one linked to a dashboard user (fixed when opened for a user), on its declared form
// (newEmployeeForm), on the form host. A field's problem shows under it once the person typed in
// it and left it (or as typed, once no more typing can mend it), a phone someone already signs in
// with as soon as the typing pauses, every one once a save was tried (Save stays pressable and
// points at the first), and a refusal of the service under the field it names; a line under the
// form says what still stands between them and saving. The salary goes through the calculator
// only for those who may edit pay.
#pragma once

#include "team/data/employee_form.h"

#include "pages/form_dialog.h"

#include "kit/live_region.h"

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::pages {
class FormChoices;
} // namespace velto::pages

namespace velto::team {

class EmployeeDateField;
class PhoneField;
class SalaryCalculator;

class AddEmployeeDialog : public pages::FormDialog
{
public:
    AddEmployeeDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      std::optional<QString> userId, QString title = {}, QWidget *parent = nullptr);
    ~AddEmployeeDialog() override;

    [[nodiscard]] SalaryCalculator *calculator() const { return m_salary; }
    [[nodiscard]] PhoneField *phoneField() const { return m_phone; }
    [[nodiscard]] pages::FormChoices *branches() const { return m_branches; }
    // The problem shown under a field, or none.
    [[nodiscard]] std::optional<QString> shownProblem(const QString &key) const;
    // The line of what is still missing; empty when hidden.
    [[nodiscard]] QString missingText() const;

    void setKind(const QString &kind);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The kind, the linked users, the branches and the right to edit pay shape the form.
    void follow() override;
    void changed(const QString &key) override;
    void stateChanged() override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    void buildEditors(QWidget *body);
    void buildPay(QWidget *body, QVBoxLayout *column);
    void place(QWidget *body, QVBoxLayout *column);
    void fillPhone();
    // A change the dialog makes itself: the field does not count as edited.
    void assign(const QString &key, const QVariant &value);

    std::optional<QString> m_openedFor;
    bool m_built = false;
    bool m_mayEditPay = false;
    bool m_sendPay = false;
    PhoneRule m_phoneRule;
    QLabel *m_hint = nullptr;
    kit::DashSegmentedControl *m_kind = nullptr;
    PhoneField *m_phone = nullptr;
    pages::FormChoices *m_branches = nullptr;
    QBoxLayout *m_jobLine = nullptr;
    EmployeeDateField *m_hire = nullptr;
    SalaryCalculator *m_salary = nullptr;
    QWidget *m_noPay = nullptr;
    QLabel *m_missing = nullptr;
    // The line of what the save still needs, a live region.
    kit::DashLiveRegion m_missingSaid;
};

kit::DashOverlayRoute *showAddEmployeeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             std::optional<QString> userId = std::nullopt,
                                             QString title = {});
// Loads ahead what the dialog reads: the linkable users and, for those who may edit pay
// everywhere, the attendance settings.
void warmAddEmployee(platform::ProviderContainer &container);

} // namespace velto::team
