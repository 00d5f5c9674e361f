// The roles and ask-manager reads of the access pages, the writes that change them with the
// paths each makes stale, and the pure choices the roles page makes over the list.
#pragma once

#include "api/client/authz.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velto::admin {

namespace stale {
[[nodiscard]] state::StalePaths roles();
[[nodiscard]] state::StalePaths policy();
[[nodiscard]] state::StalePaths users();
[[nodiscard]] state::StalePaths userAccess(const QString &userId);
} // namespace stale

// The organisation's roles, GET "/authz/roles"; shared with the users page.
extern const platform::FutureProvider<QList<api::RoleView>> accessRolesProvider;
// The ask-manager policy, GET "/authz/policy".
extern const platform::FutureProvider<QList<api::PolicyEntry>> rolesPolicyProvider;

// The flagged replayed actions, GET "/authz/flags", with the reviewed ones when asked; read
// again when "/authz/flags" goes stale.
extern const platform::Family<platform::FutureProvider<QList<api::ReplayFlag>>, bool>
    reviewFlagsProvider;

// "name_ar" in Arabic, else "name_en".
[[nodiscard]] QString roleName(const api::RoleView &role, const QString &locale);
// The role of the id; else the first branch manager role; else the first role; none for none.
[[nodiscard]] std::optional<api::RoleView> selectedRole(const QList<api::RoleView> &roles,
                                                        const std::optional<QString> &id);
// The grant of a capability in a role, or none.
[[nodiscard]] const api::GrantView *grantOf(const api::RoleView &role, const QString &capability);
[[nodiscard]] QList<QString> grantKeys(const api::RoleView &role);
// A role name's problem as a text key: blank, or longer than 80 UTF-16 units once trimmed.
[[nodiscard]] std::optional<QString> roleNameProblem(const QString &text);

[[nodiscard]] QCoro::Task<> changeRoleGrant(platform::ProviderContainer &container, QString roleId,
                                            api::SetGrantRequest request);
[[nodiscard]] QCoro::Task<> removeRole(platform::ProviderContainer &container, QString roleId);
[[nodiscard]] QCoro::Task<> changePolicy(platform::ProviderContainer &container,
                                         api::PolicyEntry entry);

} // namespace velto::admin
