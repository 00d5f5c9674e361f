// Creating an add-on inside one of the organisation's add-on groups, or editing an add-on's
// names, price and whether it is active (its group stays). Until the user edits, a fresh answer
// of the add-ons shows the stored values.
#pragma once

#include "menu/data/addon_writes.h"
#include "menu/menu_controls.h"

#include "api/client/menu_groups.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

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
public:
    AddonDialog(platform::ProviderContainer &container, QString orgId,
                std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                QWidget *parent = nullptr);

    [[nodiscard]] kit::DashBilingualField *names() const { return m_names; }
    [[nodiscard]] kit::DashSelectField *groupField() const { return m_groupField; }
    [[nodiscard]] kit::DashTextField *priceField() const { return m_priceField; }
    [[nodiscard]] kit::DashSwitchField *activeField() const { return m_activeField; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashButton *newGroupButton() const { return m_newGroup; }
    [[nodiscard]] const AddonDraft &draft() const { return m_draft; }
    [[nodiscard]] bool saving() const { return m_saving; }
    void save();
    void newGroup();
    // Picking a group in the select (a new add-on only).
    void chooseGroup(const QString &groupId);

private:
    void apply();
    void refresh();
    // The group the add-on is in (editing), or the one chosen (creating).
    [[nodiscard]] std::optional<QString> groupOf(const QList<api::GroupOut> &groups) const;

    platform::ProviderContainer &m_container;
    QString m_orgId;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    AddonDraft m_draft;
    std::optional<QString> m_chosenGroup;
    std::optional<QString> m_nameError;
    std::optional<QString> m_groupError;
    std::optional<QString> m_priceError;
    bool m_saving = false;
    bool m_touched = false;
    const void *m_seen = nullptr;
    QString m_groupsShown;
    QList<api::GroupOut> m_groups;
    kit::DashBilingualField *m_names = nullptr;
    kit::DashSelectField *m_groupField = nullptr;
    MenuPriceField *m_priceField = nullptr;
    kit::DashSwitchField *m_activeField = nullptr;
    kit::DashButton *m_newGroup = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showAddonDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &orgId,
                                       const std::optional<api::AddonItem> &addon);

} // namespace velto::menu
