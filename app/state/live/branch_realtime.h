// The live connection of the selected branch: feeds the realtime bus with the service's events,
// resumes from the last event id after a break and reconnects with a fixed back-off while a
// screen element holds it.
#pragma once

#include "state/data/realtime_bus.h"
#include "state/gateways/realtime.h"

#include "platform/clock.h"
#include "platform/provider.h"

#include <QCoroTask>

#include <memory>

namespace velto::state {

inline constexpr const char *kLiveTopics = "floor,tickets,bookings,delivery,tills,kitchen";

class BranchRealtime : public std::enable_shared_from_this<BranchRealtime>
{
public:
    BranchRealtime(std::shared_ptr<RealtimeGateway> gateway, QString branchId,
                   std::shared_ptr<RealtimeBus> bus, std::shared_ptr<platform::Clock> clock);
    ~BranchRealtime();

    void start();
    void stop();
    void hold();
    void release();

    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    [[nodiscard]] const std::optional<QString> &lastEventId() const { return m_lastEventId; }
    [[nodiscard]] int attempt() const { return m_attempt; }
    [[nodiscard]] bool stopped() const { return m_stopped; }
    [[nodiscard]] int holders() const { return m_holders; }

    // The delay before the next reconnection: 1, 2, 5, 10, then 30 seconds.
    [[nodiscard]] static std::chrono::milliseconds backoff(int attempt);

private:
    [[nodiscard]] QCoro::Task<void> run(int generation);

    std::shared_ptr<RealtimeGateway> m_gateway;
    QString m_branchId;
    std::shared_ptr<RealtimeBus> m_bus;
    std::shared_ptr<platform::Clock> m_clock;
    int m_attempt = 0;
    bool m_stopped = false;
    int m_generation = 0;
    std::unique_ptr<platform::TimerHandle> m_timer;
    std::shared_ptr<RealtimeFrameStream> m_stream;
    std::optional<QString> m_lastEventId;
    int m_holders = 0;
};

// None without a session or a selected branch; a change of either replaces the connection.
extern const platform::Provider<std::shared_ptr<BranchRealtime>> branchRealtimeProvider;

} // namespace velto::state
