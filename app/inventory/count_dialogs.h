// The counts' two dialogs: starting a count at a branch (what it covers), and the variance report
// of a count (its three money totals over each line's difference, value and reason).
#pragma once

#include "platform/widgets/providers.h"

#include <QString>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::inventory {

kit::DashOverlayRoute *showStartCount(QWidget *context, platform::ProviderContainer &container,
                                      QString branchId);
kit::DashOverlayRoute *showVarianceReport(QWidget *context, platform::ProviderContainer &container,
                                          QString stocktakeId);

} // namespace velto::inventory
