// The customer sheet as other areas open it: opened over any page with an order opener of its
// own, and warmed before it opens.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::customers {

// Shows the sheet for the id with a new one-sheet order opener of the context.
void openCustomer(QWidget *context, const QString &customerId, bool readOnly,
                  std::optional<QString> branchId, std::function<void()> closed);
// Warms the detail for a user who may view customers, else the member for one who may see
// members.
void warmCustomer(QWidget *context, const QString &customerId, std::optional<QString> branchId);

} // namespace velto::customers
