/*
 * Each write is one coroutine that awaits its request and then calls its marker; a request that
 * throws skips that call, so nothing is announced and the exception reaches whoever awaits the
 * task.
 */
#include "tills/data/tills_writes.h"

#include "tills/data/tills_queries.h"

#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/stale_paths.h"

namespace velto::tills {

QCoro::Task<> forceCloseTill(platform::ProviderContainer &container, QString tillId)
{
    const state::StaleMarker marks(container, stale::tills());
    const auto api = state::apiWithIdempotencyKey(container.read(state::transportProvider),
                                                  state::mintIdempotencyKey());
    (void)co_await api->tills().forceCloseTill(tillId);
    marks();
}

QCoro::Task<> deleteTill(platform::ProviderContainer &container, QString tillId)
{
    const state::StaleMarker marks(container, stale::tills());
    // The delete goes out on the plain client, without a minted key.
    const auto api = container.read(state::apiProvider);
    co_await api->tills().deleteTill(tillId);
    marks();
}

} // namespace velto::tills
