/*
 * Reads roles, policy entries and review flags through auto-disposed providers, and changes roles
 * and policy through coroutines. A write doesn't put its answer into a provider: it waits for the
 * service and then marks the matching paths stale, and the reads name those same paths. The other
 * functions work on role data already loaded, choosing a role, finding its grants or checking a
 * new name.
 */
#include "admin/data/roles_queries.h"

#include "admin/data/capability_groups.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::admin {

namespace stale {

state::StalePaths roles()
{
    return {QStringLiteral("/authz/roles")};
}

state::StalePaths policy()
{
    return {QStringLiteral("/authz/policy")};
}

state::StalePaths users()
{
    return {QStringLiteral("/users")};
}

// Names one person's path by adding the id to the end, so a change to one user's access doesn't
// mark another's.
state::StalePaths userAccess(const QString &userId)
{
    return {QStringLiteral("/authz/users/") + userId};
}

} // namespace stale

namespace {

QCoro::Task<QList<api::RoleView>> loadRoles(platform::Ref ref)
{
    // Each organisation has its own roles: the read's lifetime (webCache) fetches them again for
    // another.
    const auto api = state::serviceRead(ref, QStringLiteral("/authz/roles"));
    return api->authz().listRoles();
}

// The request carries no organisation id, so nothing in it would differ after a switch. Watching
// the id makes the provider run again for the new organisation, although its value isn't used.
QCoro::Task<QList<api::PolicyEntry>> loadPolicy(platform::Ref ref)
{
    (void)ref.watch(state::orgIdProvider);
    const auto api = state::serviceRead(ref, QStringLiteral("/authz/policy"));
    return api->authz().getPolicy();
}

QCoro::Task<QList<api::ReplayFlag>> loadFlags(platform::Ref ref, bool includeReviewed)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/authz/flags"));
    // The unreviewed list is the plain one, without the parameter.
    return api->authz().listFlags(includeReviewed ? std::optional<bool>(true) : std::nullopt);
}

} // namespace

// Keyed by whether reviewed flags are included, so the two lists are held apart and showing one
// doesn't overwrite the other.
const platform::Family<platform::FutureProvider<QList<api::ReplayFlag>>, bool> reviewFlagsProvider{
    "reviewFlagsProvider", loadFlags, platform::kAutoDispose};
const platform::FutureProvider<QList<api::RoleView>> accessRolesProvider{
    "accessRolesProvider", loadRoles, platform::kAutoDispose};
const platform::FutureProvider<QList<api::PolicyEntry>> rolesPolicyProvider{
    "rolesPolicyProvider", loadPolicy, platform::kAutoDispose};

QString roleName(const api::RoleView &role, const QString &locale)
{
    return bilingual(role.nameEn, role.nameAr, locale);
}

// Tries three choices in turn: the role with the id, the first branch manager, then the first role
// in the list. An id that matches nothing, such as that of a role just removed, falls through like
// no id, so a list that isn't empty always gives a role.
std::optional<api::RoleView> selectedRole(const QList<api::RoleView> &roles,
                                          const std::optional<QString> &id)
{
    if (id) {
        for (const api::RoleView &role : roles) {
            if (role.id == *id)
                return role;
        }
    }
    for (const api::RoleView &role : roles) {
        if (role.kind == QLatin1String("branch_manager"))
            return role;
    }
    // Has to come before front(), which must not be called on an empty list.
    if (roles.isEmpty())
        return std::nullopt;
    return roles.front();
}

// The pointer leads into the role's own grants: it holds only while that role lives and its grants
// stay unchanged, so don't call this on a temporary role and keep the result. Null means the role
// has no entry for the capability.
const api::GrantView *grantOf(const api::RoleView &role, const QString &capability)
{
    for (const api::GrantView &grant : role.grants) {
        if (grant.capability == capability)
            return &grant;
    }
    return nullptr;
}

QList<QString> grantKeys(const api::RoleView &role)
{
    QList<QString> keys;
    for (const api::GrantView &grant : role.grants)
        keys.append(grant.capability);
    return keys;
}

std::optional<QString> roleNameProblem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("access.roleNameMin");
    // The size is that of the trimmed text, so 80 letters with spaces around them pass and 81
    // letters fail. QString counts UTF-16 units, so a character outside the basic plane, such as
    // most emoji, counts as two.
    if (trimmed.size() > 80)
        return QStringLiteral("access.roleNameMax");
    return std::nullopt;
}

// The role id and the request are taken by value, so the coroutine owns them while it waits.
QCoro::Task<> changeRoleGrant(platform::ProviderContainer &container, QString roleId,
                              api::SetGrantRequest request)
{
    const state::StaleMarker rolesStale(container, stale::roles());
    const auto api = container.read(state::apiProvider);
    (void)co_await api->authz().setRoleGrant(roleId, std::move(request));
    // Reached just when the service accepted the change; an exception from the wait passes to the
    // caller instead. The service's answer is dropped, so this call is what brings the new grant
    // to the role lists.
    rolesStale();
}

QCoro::Task<> removeRole(platform::ProviderContainer &container, QString roleId)
{
    // Covers the role list alone; selectedRole deals with a selection that still holds the removed
    // id.
    const state::StaleMarker rolesStale(container, stale::roles());
    const auto api = container.read(state::apiProvider);
    co_await api->authz().deleteRole(roleId);
    rolesStale();
}

QCoro::Task<> changePolicy(platform::ProviderContainer &container, api::PolicyEntry entry)
{
    // The policy has its own path, so this change leaves the roles as they are.
    const state::StaleMarker policyStale(container, stale::policy());
    const auto api = container.read(state::apiProvider);
    (void)co_await api->authz().setPolicy(std::move(entry));
    policyStale();
}

} // namespace velto::admin
