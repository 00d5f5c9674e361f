// The customer sheet as other areas open it. The customers area fills the provider; without it
// the provider holds nothing and the readers show what they have instead.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

struct CustomerSheetOpener
{
    std::function<void(QWidget *context, const QString &customerId, bool readOnly,
                       std::optional<QString> branchId, std::function<void()> closed)>
        open;
    // Warms, in the container of the context, what the sheet will read.
    std::function<void(QWidget *context, const QString &customerId,
                       std::optional<QString> branchId)>
        warm;
};

extern const platform::Provider<std::optional<CustomerSheetOpener>> customerSheetOpenerProvider;

} // namespace velto::shell
