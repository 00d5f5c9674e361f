// Writes whose outcome cannot be known: sent, then no answer came (the connection dropped or
// the time ran out). The service may have done them, so what they would change is read again at
// once and once more a few seconds later: the paths of every write on its way (each
// StaleMarker alive now) and the written path's own collection.
#pragma once

#include "state/data/realtime_bus.h"

#include "api/transport.h"
#include "platform/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace velto::state {

// After the first marks, the second: long enough for a write still being done to be done.
inline constexpr std::chrono::seconds kUnknownOutcomeReadAgain{4};

class UnknownOutcomeTransport final : public api::ApiTransport
{
public:
    UnknownOutcomeTransport(api::ApiTransportPtr inner, std::weak_ptr<RealtimeBus> bus,
                            std::function<std::shared_ptr<platform::Clock>()> clock);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

private:
    void readAgain(const QString &path);

    api::ApiTransportPtr m_inner;
    std::weak_ptr<RealtimeBus> m_bus;
    std::function<std::shared_ptr<platform::Clock>()> m_clock;
    struct Later
    {
        std::unique_ptr<platform::TimerHandle> timer;
        std::shared_ptr<bool> fired;
    };
    std::vector<Later> m_later;
};

// The collection a written path belongs to: its first segment ("/tills/t1/force-close" gives
// "/tills").
[[nodiscard]] QString writtenCollection(const QString &path);

} // namespace velto::state
