/*
 * Feeds the organisations page from two auto-disposed providers, and deletes an organisation by
 * sending the request first and marking the list's path stale once that has succeeded.
 */
#include "admin/data/orgs_queries.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::admin {

namespace stale {
state::StalePaths orgs()
{
    return {QStringLiteral("/orgs")};
}
} // namespace stale

namespace {

// The request makes no use of the user id. It is here because the family is keyed by it, which
// keeps one operator's list apart from another's.
QCoro::Task<QList<api::Org>> loadPlatformOrgs(platform::Ref ref, QString userId)
{
    (void)userId;
    const auto api = state::serviceRead(ref, QStringLiteral("/orgs"));
    return api->orgs().listOrgs();
}

QCoro::Task<QList<api::OrgTemplate>> loadOrgTemplates(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orgs/templates"));
    return api->orgs().listTemplates();
}

} // namespace

const platform::FutureProvider<QList<api::OrgTemplate>> orgTemplatesProvider{
    "orgTemplatesProvider", loadOrgTemplates, platform::kAutoDispose};

const platform::Family<platform::FutureProvider<QList<api::Org>>, QString> platformOrgsProvider{
    "platformOrgsProvider", loadPlatformOrgs, platform::kAutoDispose};

QCoro::Task<> deleteOrg(platform::ProviderContainer &container, QString orgId)
{
    // Made before the wait and called after it: a delete that throws leaves the coroutine first,
    // so the call below is skipped.
    const state::StaleMarker orgsStale(container, stale::orgs());
    const auto api = container.read(state::apiProvider);
    co_await api->orgs().deleteOrg(orgId);
    orgsStale();
}

std::optional<double> averageTax(const QList<api::Org> &orgs)
{
    if (orgs.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const api::Org &org : orgs)
        sum += org.taxRate;
    // A plain mean in which each organisation counts once: 0.10 and 0.14 give 0.24 / 2 = 0.12. The
    // empty list has returned above, so the divisor is at least 1.
    return sum / double(orgs.size());
}

} // namespace velto::admin
