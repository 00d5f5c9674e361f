#include "state/query/service_read.h"

#include "state/data/core_providers.h"

namespace velto::state {

std::shared_ptr<api::DashboardApi> serviceRead(const platform::Ref &ref, const QString &path,
                                               std::chrono::milliseconds staleTime)
{
    webCache(ref, staleTime);
    (void)ref.watch(realtimeEpochProvider(path));
    return ref.read(apiProvider);
}

} // namespace velto::state
