// The pricing page's save: one override request for each pending cell of the branch, four in
// flight at most, and the override reads announced once every request has finished.
#pragma once

#include "menu/data/pricing_drafts.h"

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QList>
#include <QString>

namespace velto::menu {

// Each cell's result in pending order: a failed request carries what it threw and never stops
// the others; a cell that needs no request is a success without one. Never throws.
[[nodiscard]] QCoro::Task<QList<PricingCellResult>>
sendPricingCells(platform::ProviderContainer &container, QList<PendingCell> pending,
                 QString branchId);

} // namespace velto::menu
