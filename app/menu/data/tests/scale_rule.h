// The native quantity rule as the menu data tests use it: quantity × factor rounded to
// thousandths, halves away from zero.
#pragma once

#include "state/format/menu_text.h"

#include <cmath>

namespace velto::menu::testing {

inline const state::ScaleQty kScaleQty
    = [](double quantity, double factor) { return std::round(quantity * factor * 1000) / 1000; };

} // namespace velto::menu::testing
