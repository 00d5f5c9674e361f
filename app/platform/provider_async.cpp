/*
 * Waits for a provider's element to settle and returns it with the subscription held during the
 * wait. The subscription is made before the first suspension.
 */
#include "platform/provider_async.h"

#include <stdexcept>

namespace velto::platform::detail {

QCoro::Task<void> untilSettled(std::shared_ptr<ElementBase> element)
{
    // Being resumed does not prove there is a value: the element may have ended or be loading
    // again, so both are checked and the wait repeats.
    while (true) {
        co_await SettleAwaiter{element.get()};
        if (element->isDisposed())
            throw std::runtime_error("Cannot read " + element->name()
                                     + ": the provider ended before its value arrived");
        if (element->isSettled())
            co_return;
    }
}

QCoro::Task<SettledElement> settledElement(ProviderContainer &container,
                                           std::shared_ptr<const ProviderDefBase> definition)
{
    auto &element = container.elementFor(definition);
    // Listened to while waiting and until the caller has read the value, with no callback.
    SettledElement settled{element.shared_from_this(), container.listenTo(element, {}, {})};
    co_await untilSettled(settled.element);
    co_return settled;
}

} // namespace velto::platform::detail
