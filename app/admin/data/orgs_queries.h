// What the organisations page reads and writes: the platform's organisations, keyed by the
// signed-in operator, and the delete, with the paths an organisation write makes stale.
#pragma once

#include "api/client/orgs.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/data/stale_paths.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velto::admin {

namespace stale {
[[nodiscard]] state::StalePaths orgs();
} // namespace stale

// GET "/orgs" for the platform operator of that user id.
extern const platform::Family<platform::FutureProvider<QList<api::Org>>, QString>
    platformOrgsProvider;

// GET "/orgs/templates": the business templates a new organisation starts from.
extern const platform::FutureProvider<QList<api::OrgTemplate>> orgTemplatesProvider;

[[nodiscard]] QCoro::Task<> deleteOrg(platform::ProviderContainer &container, QString orgId);

// The mean of the tax fractions; none for no organisation.
[[nodiscard]] std::optional<double> averageTax(const QList<api::Org> &orgs);

} // namespace velto::admin
