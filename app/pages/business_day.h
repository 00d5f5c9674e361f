// The business's today as the rest of the app reads it: the app's clock (a test's fixed one too)
// in the scope's zone, cut to its business date by the native rules, never the computer's date.
#pragma once

#include "platform/provider_container.h"

#include <QDate>

#include <optional>

namespace velto::pages {

// None while the rules are not there yet (before start-up gave them).
[[nodiscard]] std::optional<QDate> businessToday(platform::ProviderContainer &container);

} // namespace velto::pages
