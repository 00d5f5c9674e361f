// Creating an add-on inside one of the organisation's add-on groups, or editing an add-on's
// names, price and whether it is active (its group stays), on the form host. Until the user
// edits, a fresh answer of the add-ons shows the stored values.
#pragma once

#include "menu/data/addon_writes.h"

#include "pages/form_dialog.h"

#include "api/client/menu_groups.h"

#include <QString>

#include <optional>

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

class AddonDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    // `opener` tells the success when the dialog has gone before the answer.
    AddonDialog(platform::ProviderContainer &container, QString orgId,
                std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                QWidget *opener = nullptr);
    ~AddonDialog() override;

    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] kit::DashSelectField *groupField() const;
    [[nodiscard]] kit::DashTextField *priceField() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashButton *newGroupButton() const { return m_newGroup; }
    // Whether the group and the price stand side by side (from 512 of their own width).
    [[nodiscard]] bool groupBesidePrice() const;
    // What a save would send now.
    [[nodiscard]] AddonDraft addonDraft() const;
    void newGroup();
    // The user picks a group in the select (a new add-on only).
    void chooseGroup(const QString &groupId);
    // A group the dialog opens on or a new group just made: not the user's edit.
    void presetGroup(const QString &groupId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow() override;
    void arrangePair();
    // The group the stored add-on is in.
    [[nodiscard]] QString storedGroup() const;

    QString m_orgId;
    std::optional<api::AddonItem> m_addon;
    QString m_groupsShown;
    QList<api::GroupOut> m_groups;
    kit::DashButton *m_newGroup = nullptr;
    QWidget *m_pair = nullptr;
    QBoxLayout *m_pairRow = nullptr;
};

kit::DashOverlayRoute *showAddonDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &orgId,
                                       const std::optional<api::AddonItem> &addon);

} // namespace velto::menu
