// The tone of a purchase order's status pill.
#pragma once

#include "design/tokens/colors.h"

#include <QString>

namespace velto::inventory {

// Draft neutral, ordered accent, partly received warning, received success, cancelled danger;
// anything else neutral.
[[nodiscard]] design::DashTone poStatusTone(const QString &status);

} // namespace velto::inventory
