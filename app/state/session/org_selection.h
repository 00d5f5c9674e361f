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

inline const platform::NotifierProvider<SelectedOrgNotifier> selectedOrgProvider{
    "selectedOrgProvider"};

inline const platform::Provider<std::optional<QString>> orgIdProvider{
    "orgIdProvider", [](const platform::Ref &ref) -> std::optional<QString> {
        const auto session = ref.watch(currentSessionProvider);
        if (!session)
            return std::nullopt;
        if (!session->isPlatform())
            return session->user.orgId;
        const auto selected = ref.watch(selectedOrgProvider);
        if (!selected)
            return std::nullopt;
        return selected->id;
    }};

} // namespace velto::state
