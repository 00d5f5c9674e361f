// The customer area's dialogs: create or edit a customer, merge two, adjust a member's balance,
// take a member out of the programme, and look at a member's wallet pass object. Each writes
// once, announces the people invalidation when the service took the write (also when the dialog
// has closed meanwhile), and shows a refusal it understands on its field, any other as a toast.
#pragma once

#include "customers/data/forms.h"
#include "customers/data/people_queries.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashPopover;
class DashSegmentedControl;
class DashSelectField;
class DashSelectTrigger;
class DashTextField;
} // namespace velto::kit

namespace velto::customers {

// A customer's record, created or edited: its declared form on the page layer's form dialog.
class CustomerDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    CustomerDialog(platform::ProviderContainer &container, std::optional<api::Customer> customer,
                   std::function<void(const api::CustomerDetail &)> onSaved,
                   kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    [[nodiscard]] bool saving() const { return busy(); }
    [[nodiscard]] kit::DashTextField *nameField() const;
    [[nodiscard]] kit::DashTextField *phoneField() const;
    [[nodiscard]] kit::DashTextField *notesField() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    void submit() { save(); }

protected:
    void follow() override;

private:
    std::optional<api::Customer> m_customer;
};

// Without a customer the dialog creates one.
kit::DashOverlayRoute *showCustomerDialog(QWidget *context, platform::ProviderContainer &container,
                                          std::optional<api::Customer> customer,
                                          std::function<void(const api::CustomerDetail &)> onSaved);

class MergeDialog : public pages::FormDialog
{
public:
    MergeDialog(platform::ProviderContainer &container, api::Customer duplicate,
                std::function<void(const api::CustomerDetail &)> onMerged,
                kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    [[nodiscard]] bool merging() const { return busy(); }
    [[nodiscard]] bool turned() const { return m_turned; }
    [[nodiscard]] const std::optional<api::Customer> &picked() const { return m_picked; }
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    [[nodiscard]] kit::DashSelectTrigger *picker() const { return m_picker; }
    [[nodiscard]] kit::DashPopover *pickerPopover() const { return m_popover; }
    // The options shown for the current search, the duplicate left out.
    [[nodiscard]] QList<api::Customer> options() const;
    void pick(const api::Customer &customer);
    void setQuery(const QString &query);
    void submit() { save(); }

private:
    void follow() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void failureTold(const QString &text) override;
    [[nodiscard]] QWidget *buildOptions();

    api::Customer m_duplicate;
    std::function<void(const api::CustomerDetail &)> m_onMerged;
    std::optional<api::Customer> m_picked;
    QString m_query;
    bool m_turned = false;
    // The direction the running merge was sent in.
    bool m_reversedAtSend = false;
    kit::DashSelectTrigger *m_picker = nullptr;
    kit::DashPopover *m_popover = nullptr;
    QPointer<QWidget> m_list;       // the open options' list
    QPointer<QWidget> m_listScroll; // and the scroll that holds it

    QWidget *m_notes = nullptr;
    QStringList m_listShown;
};

kit::DashOverlayRoute *showMergeDialog(QWidget *context, platform::ProviderContainer &container,
                                       const api::Customer &duplicate,
                                       std::function<void(const api::CustomerDetail &)> onMerged);

class AdjustDialog : public pages::FormDialog
{
public:
    AdjustDialog(platform::ProviderContainer &container, api::MemberView member,
                 QList<api::Branch> branches, std::optional<QString> branchId,
                 kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    [[nodiscard]] bool branchShown() const { return m_branchShown; }
    [[nodiscard]] kit::DashTextField *amountField() const;
    [[nodiscard]] kit::DashTextField *reasonField() const;
    [[nodiscard]] kit::DashSelectField *branchField() const;
    [[nodiscard]] kit::DashSegmentedControl *directionControl() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }

private:
    AdjustDialog(platform::ProviderContainer &container, api::MemberView member,
                 const QList<api::Branch> &branches, QString branchId, bool branchShown,
                 kit::DashOverlayRoute *route, QPointer<QWidget> opener);

    bool m_branchShown = true;
};

kit::DashOverlayRoute *showAdjustDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QList<api::Branch> &branches,
                                        const std::optional<QString> &branchId,
                                        const api::MemberView &member);

// Finishes with true when the member left, false otherwise; a tap outside does not close it.
kit::DashOverlayRoute *showLeaveProgrammeDialog(QWidget *context,
                                                platform::ProviderContainer &container,
                                                const api::MemberView &member);

kit::DashOverlayRoute *showGoogleObjectDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &memberId, const QString &name);

} // namespace velto::customers
