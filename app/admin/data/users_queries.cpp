/*
 * Ties the users page's reads to the cache paths that make them stale, and pairs the writes with
 * the paths they outdate. The loaders run behind auto-disposed providers, keyed by organisation,
 * user or access key where they take one, and register extra paths before handing back the
 * request's task. The writes given a provider container build a stale marker, await the request
 * and then call the marker, so a request that throws leaves that call undone. setUserBranch marks
 * nothing and leaves that to its caller. The role helpers work on plain role strings.
 */
#include "admin/data/users_queries.h"

#include "admin/data/branch_form.h"
#include "admin/data/roles_queries.h"

#include "state/data/core_providers.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::admin {

namespace {

QCoro::Task<QList<api::UserPublic>> loadUsers(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/users"));
    return api->users().listUsers(orgId);
}

QCoro::Task<QList<api::UserBranch>> loadUserBranches(platform::Ref ref, QString userId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/users/") + userId + "/branches");
    // Each carries its branch's name.
    state::readsPaths(ref, stale::branches());
    return api->users().listUserBranches(userId);
}

QCoro::Task<api::UserAccess> loadUserAccess(platform::Ref ref, UserAccessKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/authz/users/") + key.userId);
    // What the person holds comes from their roles: a role's grants, limits or name changed, or
    // their own role changed, is a change of their access.
    state::readsPaths(ref, stale::roles());
    // A key without a branch asks for access at the organisation itself. The whole key identifies
    // the cached entry, so two places of one user are read apart.
    return api->authz().userAccess(key.userId, key.branchId);
}

QCoro::Task<QList<api::Branch>> loadBranches(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branches"));
    return api->branches().listBranches(orgId);
}

QCoro::Task<QList<api::Org>> loadOrgs(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orgs"));
    return api->orgs().listOrgs();
}

// The order carries meaning: roleOptionsFor cuts this list by position, so moving or inserting a
// role changes what an actor is offered.
const QStringList kRoleOrder{QStringLiteral("super_admin"),    QStringLiteral("org_admin"),
                             QStringLiteral("branch_manager"), QStringLiteral("teller"),
                             QStringLiteral("waiter"),         QStringLiteral("kitchen")};

// Paths a write makes stale together with the roles' member counts, which count people by
// their assignments: creating, removing or re-roling someone changes them.
state::StalePaths withRoles(state::StalePaths paths)
{
    // Held in a variable so that begin and end come from one container. The paths are appended as
    // they are, without removing duplicates.
    const state::StalePaths roles = stale::roles();
    paths.insert(paths.end(), roles.begin(), roles.end());
    return paths;
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::UserPublic>>, QString> usersListProvider{
    "usersListProvider", loadUsers, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::UserBranch>>, QString>
    userBranchesProvider{"userBranchesProvider", loadUserBranches, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::UserAccess>, UserAccessKey> userAccessProvider{
    "userAccessProvider", loadUserAccess, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Branch>>, QString> adminBranchesProvider{
    "adminBranchesProvider", loadBranches, platform::kAutoDispose};
const platform::FutureProvider<QList<api::Org>> orgsListProvider{"orgsListProvider", loadOrgs,
                                                                 platform::kAutoDispose};

bool isTillRole(const QString &role)
{
    return role == QLatin1String("teller") || role == QLatin1String("waiter")
           || role == QLatin1String("kitchen");
}

bool assignableRole(const QString &role)
{
    return role == QLatin1String("branch_manager") || isTillRole(role);
}

QStringList roleOptionsFor(const std::optional<QString> &actorRole)
{
    if (actorRole == QStringLiteral("super_admin"))
        return kRoleOrder;
    // mid(3) leaves teller, waiter and kitchen, the same three that isTillRole accepts.
    if (actorRole == QStringLiteral("branch_manager"))
        return kRoleOrder.mid(3);
    // mid(1) drops the leading super_admin, so that role is offered to a super_admin alone.
    return kRoleOrder.mid(1);
}

int roleCount(const QList<api::UserPublic> &users, const QString &role)
{
    return int(std::count_if(users.begin(), users.end(), [&role](const api::UserPublic &user) {
        return user.role.value() == role;
    }));
}

QString roleLabel(const QString &role, const state::Translator &t)
{
    const QString key = QStringLiteral("roles.") + role;
    // An empty role is returned before the lookup, which would otherwise ask for the bare key
    // "roles.".
    return role.isEmpty() ? role : state::textOr(t, key, role);
}

QString lockedReasonText(const std::optional<QString> &reason, const state::Translator &t)
{
    static const QStringList kReasons{QStringLiteral("self"), QStringLiteral("owner"),
                                      QStringLiteral("not_dominant"), QStringLiteral("not_above"),
                                      QStringLiteral("missing_authority")};
    // A reason outside the list, or none, gets the general text, so a new reason from the service
    // does not surface as a missing key.
    if (reason && kReasons.contains(*reason))
        return t(QStringLiteral("access.lockedReasons.") + *reason);
    return t(QStringLiteral("access.locked"));
}

QString effectAt(const api::CapabilityAccess &access, const std::optional<QString> &branchId)
{
    for (const api::OverrideView &override : access.overrides) {
        // Two absent branches compare equal, so passing none finds the organisation-wide override
        // and skips the branch ones.
        if (override.branchId == branchId)
            return override.effect;
    }
    return QStringLiteral("inherit");
}

state::StalePaths userWriteStale()
{
    return withRoles(stale::users());
}

QCoro::Task<> deleteUser(platform::ProviderContainer &container, QString userId)
{
    const state::StaleMarker usersStale(container, userWriteStale());
    const auto api = container.read(state::apiProvider);
    co_await api->users().deleteUser(userId);
    usersStale();
}

QCoro::Task<QString> suggestPin(platform::ProviderContainer &container)
{
    const auto api = container.read(state::apiProvider);
    const api::PinSuggestion suggestion = co_await api->users().suggestPin();
    co_return suggestion.pin;
}

// The parameters are taken by value: the coroutine frame keeps the client and the ids alive across
// the await, when the caller's own copies may be gone.
QCoro::Task<> setUserBranch(std::shared_ptr<api::DashboardApi> api, QString userId,
                            QString branchId, bool assigned)
{
    if (assigned) {
        api::AssignBranchRequest request;
        request.branchId = branchId;
        co_await api->users().assignBranch(userId, std::move(request));
    } else {
        co_await api->users().unassignBranch(userId, branchId);
    }
}

QCoro::Task<> setUserOverride(platform::ProviderContainer &container, QString userId,
                              api::SetOverrideRequest request)
{
    // An override alters one person's access and not their assignments, so the roles' member
    // counts stay valid and withRoles is left out, unlike in setUserAssignments.
    const state::StaleMarker accessStale(container, stale::userAccess(userId));
    const auto api = container.read(state::apiProvider);
    (void)co_await api->authz().setOverride(userId, std::move(request));
    accessStale();
}

QCoro::Task<> setUserAssignments(platform::ProviderContainer &container, QString userId,
                                 api::SetAssignmentsRequest request)
{
    const state::StaleMarker accessStale(container, withRoles(stale::userAccess(userId)));
    const auto api = container.read(state::apiProvider);
    (void)co_await api->authz().setAssignments(userId, std::move(request));
    accessStale();
}

} // namespace velto::admin

std::size_t std::hash<velto::admin::UserAccessKey>::operator()(
    const velto::admin::UserAccessKey &key) const noexcept
{
    // Covers the same two fields the key's equality compares, so equal keys hash alike.
    return velto::state::hashKey(key.branchId, key.userId);
}
