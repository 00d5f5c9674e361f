/*
 * Defines the provider with an empty optional, so readers must check before using it.
 */
#include "shell/payment_method_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<PaymentMethodOpener>> paymentMethodOpenerProvider{
    "paymentMethodOpenerProvider",
    [](const platform::Ref &) { return std::optional<PaymentMethodOpener>(); }};

} // namespace velto::shell
