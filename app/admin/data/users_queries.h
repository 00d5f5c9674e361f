// What the users page and the person's editors read and write: the organisation's users, a user's
// branches and access, the organisation's branches, the role rules of accounts, and the writes
// with the paths each makes stale ("/users", "/authz/users/{id}", and "/authz/roles" for the
// roles' member counts when people or their roles change).
#pragma once

#include "api/client/authz.h"
#include "api/client/branches.h"
#include "api/client/orgs.h"
#include "api/client/users.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::admin {

struct UserAccessKey
{
    std::optional<QString> branchId;
    QString userId;
    bool operator==(const UserAccessKey &) const = default;
};

} // namespace velto::admin

template<> struct std::hash<velto::admin::UserAccessKey>
{
    std::size_t operator()(const velto::admin::UserAccessKey &key) const noexcept;
};

namespace velto::admin {

// The users of an organisation, GET "/users?org_id=".
extern const platform::Family<platform::FutureProvider<QList<api::UserPublic>>, QString>
    usersListProvider;
// The branches a user works in, GET "/users/{id}/branches"; read again when the branches are.
extern const platform::Family<platform::FutureProvider<QList<api::UserBranch>>, QString>
    userBranchesProvider;
// One user's access at a place (none: the organisation), GET "/authz/users/{id}"; read again
// when the roles are, as it is made of them.
extern const platform::Family<platform::FutureProvider<api::UserAccess>, UserAccessKey>
    userAccessProvider;
// An organisation's branches, GET "/branches?org_id=".
extern const platform::Family<platform::FutureProvider<QList<api::Branch>>, QString>
    adminBranchesProvider;
// The organisations a platform user may pick, GET "/orgs".
extern const platform::FutureProvider<QList<api::Org>> orgsListProvider;

[[nodiscard]] bool isTillRole(const QString &role);
// A branch manager or a till role: works in chosen branches.
[[nodiscard]] bool assignableRole(const QString &role);
// The roles an actor of the role may hand out, in the fixed order.
[[nodiscard]] QStringList roleOptionsFor(const std::optional<QString> &actorRole);
[[nodiscard]] int roleCount(const QList<api::UserPublic> &users, const QString &role);
// The core "roles.*" word of a role, else the role's own string.
[[nodiscard]] QString roleLabel(const QString &role, const state::Translator &t);
[[nodiscard]] QString lockedReasonText(const std::optional<QString> &reason,
                                       const state::Translator &t);
// The effect of the first override at the place ("inherit" when none).
[[nodiscard]] QString effectAt(const api::CapabilityAccess &access,
                               const std::optional<QString> &branchId);

// What a person's write makes stale: the users and the roles' member counts, which count people
// by their assignments.
[[nodiscard]] state::StalePaths userWriteStale();
[[nodiscard]] QCoro::Task<> deleteUser(platform::ProviderContainer &container, QString userId);
[[nodiscard]] QCoro::Task<QString> suggestPin(platform::ProviderContainer &container);
// Assigns or unassigns one branch through the given client (the form host's, carrying its key);
// the caller marks `stale::users()` once it went through.
[[nodiscard]] QCoro::Task<> setUserBranch(std::shared_ptr<api::DashboardApi> api, QString userId,
                                          QString branchId, bool assigned);
[[nodiscard]] QCoro::Task<> setUserOverride(platform::ProviderContainer &container, QString userId,
                                            api::SetOverrideRequest request);
[[nodiscard]] QCoro::Task<> setUserAssignments(platform::ProviderContainer &container,
                                               QString userId, api::SetAssignmentsRequest request);

} // namespace velto::admin
