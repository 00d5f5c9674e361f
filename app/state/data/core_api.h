// CoreApi: the few service calls the core state makes, over its own client facade.
#pragma once

#include "state/data/session_info.h"

#include "api/client/authz.h"
#include "api/client/branches.h"
#include "api/client/facade.h"
#include "api/client/orgs.h"

#include <QCoroTask>

namespace velto::state {

class CoreApi
{
public:
    explicit CoreApi(api::ApiTransportPtr transport);

    // The signed-in user from the "me" answer, with the given token.
    [[nodiscard]] QCoro::Task<SessionInfo> me(std::optional<QString> token = std::nullopt) const;
    [[nodiscard]] QCoro::Task<api::Org> getOrg(QString orgId) const;
    [[nodiscard]] QCoro::Task<QList<api::Org>> listOrgs() const;
    [[nodiscard]] QCoro::Task<QList<api::Branch>> listBranches(QString orgId) const;
    [[nodiscard]] QCoro::Task<api::MyAuthz> getMyAuthz() const;
    [[nodiscard]] QCoro::Task<QList<QString>> getOrgModules(QString orgId) const;

    [[nodiscard]] const api::DashboardApi &api() const { return m_api; }

private:
    api::DashboardApi m_api;
};

// The branch has coordinates and a geofence radius above 0.
[[nodiscard]] bool branchPinned(const api::Branch &branch);

} // namespace velto::state
