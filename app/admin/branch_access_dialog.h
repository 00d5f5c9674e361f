// The branch access dialog: one switch per branch of the user's organisation, each change sent at
// once. The switches stay disabled until both lists have loaded; a failed load of the user's
// branches shows its error with a retry rather than every switch off.
#pragma once

#include "api/client/users.h"

#include "platform/widgets/providers.h"
#include "kit/overlays.h"

#include <QWidget>

#include <map>
#include <set>

namespace velto::kit {
class DashSwitch;
} // namespace velto::kit

namespace velto::admin {

class BranchAccessDialog : public QWidget
{
public:
    BranchAccessDialog(platform::ProviderContainer &container, api::UserPublic user,
                       kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~BranchAccessDialog() override;

    [[nodiscard]] kit::DashSwitch *branchSwitch(const QString &branchId) const;
    [[nodiscard]] bool isBusy(const QString &branchId) const { return m_busy.count(branchId) > 0; }
    void toggle(const QString &branchId, bool wasOn);
    void endBusy(const QString &branchId);

private:
    void apply();
    void applySwitches();

    platform::ProviderContainer &m_container;
    api::UserPublic m_user;
    platform::widgets::ProviderWatcher m_watcher;
    std::set<QString> m_busy;
    std::set<QString> m_assigned;
    bool m_assignedLoaded = false;
    QString m_shown;
    QWidget *m_body = nullptr;
    std::map<QString, kit::DashSwitch *> m_switches;
};

kit::DashOverlayRoute *showBranchAccessDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              api::UserPublic user);

} // namespace velto::admin
