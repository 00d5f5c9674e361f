// The app's zone rules answered by the native core's rule calls.
#pragma once

#include "kit/foundation/rules_port.h"
#include "state/ports/rules.h"

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::app {

class LibraryArrival;

// Both ports take the library at once when asked before it is in (see LibraryArrival::takeNow).
class BridgeRulesPort : public state::RulesPort
{
public:
    explicit BridgeRulesPort(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                             std::shared_ptr<LibraryArrival> library = nullptr)
        : m_bridge(std::move(bridge))
        , m_library(std::move(library))
    {}
    std::optional<state::LocalParts> localParts(std::int64_t epochMs,
                                                const std::string &zone) override;
    std::optional<state::DayBounds> dayBounds(const std::string &date,
                                              const std::string &zone) override;
    std::optional<std::string> businessDate(std::int64_t epochMs, const std::string &zone) override;
    std::optional<std::int64_t> localInstant(const std::string &date, int hour, int minute,
                                             const std::string &zone) override;

private:
    [[nodiscard]] bridge_client::DashboardBridge &bridge() const;
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
    std::shared_ptr<LibraryArrival> m_library;
};

// The calendar and cost rules the kit's date and cost widgets ask while they build.
class BridgeKitRulesPort : public kit::DashRulesPort
{
public:
    explicit BridgeKitRulesPort(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                                std::shared_ptr<LibraryArrival> library = nullptr)
        : m_bridge(std::move(bridge))
        , m_library(std::move(library))
    {}
    std::optional<QString> weekStart(const QString &day) override;
    std::optional<kit::DashPayPeriod> payPeriod(const QString &day, qint64 anchorDay) override;
    std::optional<QString> foodCostBand(qint64 cost, qint64 price) override;

private:
    [[nodiscard]] bridge_client::DashboardBridge &bridge() const;
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
    std::shared_ptr<LibraryArrival> m_library;
};

} // namespace velto::app
