// The native rules the selling and catalogue seeds and handlers ask: the till rules (phones,
// loyalty cards) and the catalogue rules (recipe quantities). Start-up hands the bridge's; tests
// hand the fakes.
#pragma once

#include "state/ports/catalog.h"
#include "state/ports/till.h"

#include <memory>

namespace velto::mock::selling {

struct SellingRules
{
    std::shared_ptr<state::TillPort> till;
    std::shared_ptr<state::CatalogPort> catalog;
};

} // namespace velto::mock::selling
