// The native quantity rule as the menu data tests use it: the catalogue fake's (quantity × factor
// rounded to thousandths, halves away from zero).
#pragma once

#include "state/format/menu_text.h"
#include "state/testing/catalog_port.h"

#include <memory>

namespace velto::menu::testing {

inline const state::ScaleQty kScaleQty
    = [catalog = std::make_shared<state::testing::LocalCatalogPort>()](
          double quantity, double factor) { return catalog->scaleQty(quantity, factor); };

} // namespace velto::menu::testing
