// Creating an add-on inside one of the organisation's add-on groups, or editing an add-on's
// names, price and whether it is active (its group stays). Until the user edits, a fresh answer
// of the add-ons shows the stored values.
#pragma once

#include "menu/data/addon_writes.h"

#include "api/client/menu_groups.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

class AddonDialog : public QWidget
{
    Q_OBJECT
public:
    AddonDialog(platform::ProviderContainer &container, QString orgId,
                std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                QWidget *parent = nullptr);
    ~AddonDialog() override;

    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] kit::DashSelectField *groupField() const;
    [[nodiscard]] kit::DashTextField *priceField() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashButton *newGroupButton() const { return m_newGroup; }
    // What a save would send now.
    [[nodiscard]] AddonDraft draft() const;
    [[nodiscard]] bool saving() const;
    void save();
    void newGroup();
    // Picking a group in the select (a new add-on only).
    void chooseGroup(const QString &groupId);
    // The save's end: a failure is told under its field or in a toast.
    void finish(const std::exception_ptr &failure);

private:
    void follow();
    // The group the stored add-on is in.
    [[nodiscard]] QString storedGroup() const;

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<api::AddonItem> m_addon;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_groupsShown;
    QList<api::GroupOut> m_groups;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_newGroup = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showAddonDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &orgId,
                                       const std::optional<api::AddonItem> &addon);

} // namespace velto::menu
