#include "state/query/service_read.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

namespace velto::state {

std::shared_ptr<api::DashboardApi> serviceRead(const platform::Ref &ref, const QString &path,
                                               std::chrono::milliseconds staleTime)
{
    webCache(ref, staleTime);
    readsPaths(ref, {path});
    return ref.read(apiProvider);
}

} // namespace velto::state
