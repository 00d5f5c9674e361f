#include "state/query/service_read.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/offline/saved_reads.h"
#include "state/query/unchanged_answer.h"

namespace velto::state {

namespace {

// What a read's computation notes of its answers, told of the computation's events by the web
// cache's hooks rather than hooks of its own.
class ReadNotes final : public QueryCompanion
{
public:
    std::shared_ptr<SavedReadNotes> saved;
    std::weak_ptr<QueryCache> cache;
    std::weak_ptr<platform::ElementBase> query;

    void cancelled() override
    {
        if (saved)
            saved->shown(false);
    }
    void resumed() override
    {
        if (saved)
            saved->shown(true);
    }
    void disposed() override
    {
        if (saved)
            saved->ended();
        detail::forgetOnceGone(cache, query, saved ? saved->marks() : SavedReadNotes::Marks());
    }
};

} // namespace

std::shared_ptr<api::DashboardApi> serviceRead(const platform::Ref &ref, const QString &path,
                                               std::chrono::milliseconds staleTime)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    auto notes = element ? std::make_shared<ReadNotes>() : nullptr;
    const auto cache = webCache(ref, staleTime, notes);
    readsPaths(ref, {path});
    const api::ApiTransportPtr service = ref.read(apiProvider)->transport();
    if (!notes)
        return std::make_shared<api::DashboardApi>(service);
    // Its answers tell the page whether what it shows was saved before and could not be renewed,
    // and whether they are the ones the value shown was made from.
    notes->saved = SavedReadNotes::of(ref);
    notes->cache = cache;
    notes->query = element;
    return std::make_shared<api::DashboardApi>(
        detail::answerNoting(ref, service, notes->saved, cache));
}

} // namespace velto::state
