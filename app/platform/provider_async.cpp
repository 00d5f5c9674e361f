#include "platform/provider_async.h"

#include <stdexcept>

namespace velto::platform::detail {

QCoro::Task<void> untilSettled(std::shared_ptr<ElementBase> element)
{
    while (true) {
        co_await SettleAwaiter{element.get()};
        if (element->isDisposed())
            throw std::runtime_error("Cannot read " + element->name()
                                     + ": the provider ended before its value arrived");
        if (element->isSettled())
            co_return;
    }
}

} // namespace velto::platform::detail
