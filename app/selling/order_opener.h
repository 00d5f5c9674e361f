// Opening an order's sheet from any selling page: an opener that keeps at most one order sheet
// open from one place, and the warm-up of what the sheet reads. Both go through the order sheet
// opener the orders area installs; without one they do nothing.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velto::selling {

using OrderOpen = std::function<void(const QString &orderId)>;

// A request while the opener's sheet is open closes it and opens the new order; of several
// requests in one turn of the event loop only the last opens a sheet.
[[nodiscard]] OrderOpen singleOrderSheet(QWidget *context);
// Warms the order's detail (and the catalogue the sheet reads) in the context's container.
void warmOrderSheet(QWidget *context, const QString &orderId);

} // namespace velto::selling
