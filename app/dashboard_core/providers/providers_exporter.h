// The exporter of the provider container: rebuilt when a gateway, the formatter, the translator
// or the clock changes.
#pragma once

#include "dashboard_core/exports/exports_exporter.h"

#include "platform/provider.h"

namespace velto::core {

extern const platform::Provider<std::shared_ptr<const DashExporter>> exporterProvider;

} // namespace velto::core
