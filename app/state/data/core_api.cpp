/*
 * Wraps the client facade in coroutines that return the few records the core state needs.
 * Arguments are taken by value so that they live in the coroutine across its suspension. The
 * coroutines reach the facade through this object, which must therefore outlive a call in
 * progress.
 */
#include "state/data/core_api.h"

#include "api/client/auth.h"

namespace velto::state {

CoreApi::CoreApi(api::ApiTransportPtr transport)
    : m_api(std::move(transport))
{}

QCoro::Task<SessionInfo> CoreApi::me(std::optional<QString> token) const
{
    const auto answer = co_await m_api.auth().me();
    // The token is not sent with the request; it is only placed in the resulting session beside
    // the user's data.
    co_return SessionInfo::fromJson(boost::json::value(answer.toJson()), std::move(token));
}

QCoro::Task<api::Org> CoreApi::getOrg(QString orgId) const
{
    co_return co_await m_api.orgs().getOrg(std::move(orgId));
}

QCoro::Task<QList<api::Org>> CoreApi::listOrgs() const
{
    co_return co_await m_api.orgs().listOrgs();
}

QCoro::Task<QList<api::Branch>> CoreApi::listBranches(QString orgId) const
{
    co_return co_await m_api.branches().listBranches(std::move(orgId));
}

QCoro::Task<api::MyAuthz> CoreApi::getMyAuthz() const
{
    co_return co_await m_api.authz().getMyAuthz();
}

QCoro::Task<QList<QString>> CoreApi::getOrgModules(QString orgId) const
{
    const auto answer = co_await m_api.orgs().getOrgModules(std::move(orgId));
    co_return answer.modules;
}

bool branchPinned(const api::Branch &branch)
{
    // Presence is tested, not value, so a latitude of 0 counts. A missing radius is read as 0 and
    // gives false.
    return branch.latitude.has_value() && branch.longitude.has_value()
           && branch.geoRadiusMeters.value_or(0) > 0;
}

} // namespace velto::state
