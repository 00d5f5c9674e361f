/*
 * Assembles the exporter from watched providers and gives it a function for the current time.
 */
#include "dashboard_core/providers/providers_exporter.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/scope/scope_state.h"

namespace velto::core {

const platform::Provider<std::shared_ptr<const DashExporter>> exporterProvider{
    "exporterProvider", [](const platform::Ref &ref) {
        // The ports first, so a missing one names itself.
        auto exports = ref.watch(exportGatewayProvider);
        auto files = ref.watch(fileGatewayProvider);
        auto format = ref.watch(formatProvider);
        auto translator = ref.watch(tProvider);
        const auto clock = ref.watch(platform::clockProvider);
        // Shared and const: an export that still holds the old object can finish with it after a
        // rebuild.
        return std::make_shared<const DashExporter>(
            std::move(exports), std::move(files), std::move(format), std::move(translator),
            [clock] {
                // The clock is asked on each call, so a long-lived exporter still gets the present
                // time, cut to microseconds.
                return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
            });
    }};

} // namespace velto::core
