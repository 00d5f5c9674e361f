// The exporter of the provider container: rebuilt when a gateway, the formatter, the translator
// or the clock changes.
#pragma once

#include "state/exports/exporter.h"

#include "platform/provider.h"

namespace velto::state {

extern const platform::Provider<std::shared_ptr<const DashExporter>> exporterProvider;

} // namespace velto::state
