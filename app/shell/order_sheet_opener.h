// The order sheet as other areas open it. The orders area fills the provider; without it the
// provider holds nothing and the readers show what they have instead.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

struct OrderSheetOpener
{
    // `openFurther` is how the sheet opens another order.
    std::function<void(QWidget *context, const QString &orderId,
                       std::function<void(const QString &orderId)> openFurther,
                       std::function<void()> closed)>
        open;
    std::function<void(QWidget *context, const QString &orderId)> warm;
};

extern const platform::Provider<std::optional<OrderSheetOpener>> orderSheetOpenerProvider;

} // namespace velto::shell
