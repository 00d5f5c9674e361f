// Which organisation the app works in: the session user's own, or the one a platform
// administrator picked (remembered across restarts).
#pragma once

#include "state/session/state.h"

#include "platform/provider.h"

#include <QCoroTask>

namespace velto::state {

struct SelectedOrg
{
    QString id;
    bool operator==(const SelectedOrg &) const = default;
};

class SelectedOrgNotifier : public platform::Notifier<std::optional<SelectedOrg>>
{
public:
    [[nodiscard]] std::optional<SelectedOrg> build() override;
    // Switches a platform administrator to another organisation.
    [[nodiscard]] QCoro::Task<> select(QString orgId, std::optional<QString> logo);
};

extern const platform::NotifierProvider<SelectedOrgNotifier> selectedOrgProvider;

extern const platform::Provider<std::optional<QString>> orgIdProvider;

} // namespace velto::state
