/*
 * Makes one shared, read-only exporter out of the services it watches in the container.
 */
#include "state/providers/exporter.h"

#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<const DashExporter>> exporterProvider{
    "exporterProvider", [](const platform::Ref &ref) {
        // The ports first, so a missing one names itself.
        auto exports = ref.watch(exportGatewayProvider);
        auto files = ref.watch(fileGatewayProvider);
        auto format = ref.watch(formatProvider);
        auto translator = ref.watch(tProvider);
        const auto clock = ref.watch(platform::clockProvider);
        return std::make_shared<const DashExporter>(
            std::move(exports), std::move(files), std::move(format), std::move(translator),
            [clock] {
                // Runs at each call, so the exporter gets the current time and not the time it was
                // built; anything finer than a microsecond is cut off, not rounded.
                return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
            });
    }};

} // namespace velto::state
