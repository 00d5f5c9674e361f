// The two dialogs that end a transfer: receiving, line by line, what arrived (a difference may
// carry a note, and more than was sent needs one), and cancelling or declining with a reason.
// Each route finishes with the updated transfer (a QVariant of api::StockTransfer), or none.
#pragma once

#include "api/client/inventory_transfers.h"
#include "platform/widgets/providers.h"

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::inventory {

kit::DashOverlayRoute *showReceiveTransferDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 api::StockTransfer transfer);
kit::DashOverlayRoute *showCloseTransferDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               api::StockTransfer transfer, bool decline);

} // namespace velto::inventory

Q_DECLARE_METATYPE(velto::api::StockTransfer)
