// The page at "/settings/staff-pool": the staff drinks pool of the organisation, or of the branch
// in scope, switched on or off with its daily allowance and eligible drinks, saved with the one
// save bar. A branch that follows the organisation can be given its own copy; one with its own
// can follow the organisation again. A language switch keeps the typing.
#pragma once

#include "settings/data/staff_pool.h"

#include "pages/form_page.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::settings {

class EligibleItemsControl;
class SetupNote;

class StaffPoolSettingsForm : public pages::FormPage
{
public:
    StaffPoolSettingsForm(platform::ProviderContainer &container, std::optional<QString> branchId,
                          QString orgId, bool canEdit, QWidget *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    [[nodiscard]] EligibleItemsControl *items() const { return m_items; }
    // Shown while the branch follows the organisation: saves the values shown as its own.
    [[nodiscard]] kit::DashButton *saveOwnButton() const { return m_saveOwn; }
    [[nodiscard]] kit::DashButton *revertButton() const { return m_revert; }
    // The branch follows the organisation again (after the user confirmed).
    void revert();

protected:
    void follow() override;
    void changed(const QString &key) override;
    void stateChanged() override;
    // Enter in the allowance saves an edit, or a following branch's values as its own; an
    // untouched form of its own sends nothing.
    [[nodiscard]] bool prepare() override;

private:
    void showState();

    std::optional<QString> m_branchId;
    QString m_orgId;
    bool m_canEdit;
    bool m_inherited = false;
    EligibleItemsControl *m_items = nullptr;
    SetupNote *m_inheritedNote = nullptr;
    SetupNote *m_off = nullptr;
    QWidget *m_actions = nullptr;
    kit::DashButton *m_saveOwn = nullptr;
    kit::DashButton *m_revert = nullptr;
    QLabel *m_fixErrors = nullptr;
};

class StaffPoolPage : public QWidget
{
public:
    explicit StaffPoolPage(QWidget *parent = nullptr);

    [[nodiscard]] StaffPoolSettingsForm *form() const { return m_form; }

private:
    void update();

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    // Inside the page's scaffold: what the page shows now (a skeleton, the form, a failure).
    QPointer<QWidget> m_holder;
    QString m_holderLanguage;
    QPointer<QWidget> m_shown;
    QPointer<StaffPoolSettingsForm> m_form;
    // The form is made once the page's first frame is out: with the frame it held the open's run.
    pages::FirstFrame *m_frame = nullptr;
    std::optional<QString> m_built;
};

} // namespace velto::settings
