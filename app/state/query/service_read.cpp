#include "state/query/service_read.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/offline/saved_reads.h"
#include "state/query/unchanged_answer.h"

namespace velto::state {

std::shared_ptr<api::DashboardApi> serviceRead(const platform::Ref &ref, const QString &path,
                                               std::chrono::milliseconds staleTime)
{
    webCache(ref, staleTime);
    readsPaths(ref, {path});
    // Its answers tell the page whether what it shows was saved before and could not be renewed,
    // and whether they are the ones the value shown was made from.
    return std::make_shared<api::DashboardApi>(
        noteAnswers(ref, ref.read(apiProvider)->transport(), SavedReadNotes::of(ref)));
}

} // namespace velto::state
