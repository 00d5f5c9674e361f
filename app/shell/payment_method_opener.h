// The settings area's payment method dialog as other areas open it (a set-up step that adds the
// organisation's first methods), with the identifier rule it types by. The settings area fills
// the provider; without it the provider holds nothing.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

struct PaymentMethodOpener
{
    // Told once when the dialog closes: whether it saved.
    using Closed = std::function<void(bool saved)>;
    // Opens the dialog for a new method over `context`; `closed` (when given) hears it close.
    std::function<void(QWidget *context, platform::ProviderContainer &container, Closed closed)>
        show;
    // Lower case, every character outside a-z, 0-9 and "_" made "_".
    std::function<QString(const QString &text)> identifier;
};

extern const platform::Provider<std::optional<PaymentMethodOpener>> paymentMethodOpenerProvider;

} // namespace velto::shell
