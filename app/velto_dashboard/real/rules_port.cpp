#include "velto_dashboard/real/rules_port.h"

#include "bridge_client/bridge_api.h"

namespace velto::app {

namespace rules = velto::bridge_client::rules;

std::optional<state::LocalParts> BridgeRulesPort::localParts(std::int64_t epochMs,
                                                             const std::string &zone)
{
    auto p = rules::localParts(*m_bridge, QString::fromStdString(zone), epochMs);
    if (!p)
        return std::nullopt;
    return state::LocalParts{p->date.toStdString(), static_cast<int>(p->hour),
                             static_cast<int>(p->minute)};
}

std::optional<state::DayBounds> BridgeRulesPort::dayBounds(const std::string &date,
                                                           const std::string &zone)
{
    auto b
        = rules::dayBounds(*m_bridge, QString::fromStdString(zone), QString::fromStdString(date));
    if (!b)
        return std::nullopt;
    return state::DayBounds{b->startMs, b->endMs};
}

std::optional<std::string> BridgeRulesPort::businessDate(std::int64_t epochMs,
                                                         const std::string &zone)
{
    auto d = rules::businessDate(*m_bridge, QString::fromStdString(zone), epochMs);
    if (!d)
        return std::nullopt;
    return d->toStdString();
}

std::optional<std::int64_t> BridgeRulesPort::localInstant(const std::string &date, int hour,
                                                          int minute, const std::string &zone)
{
    // Negative hours or minutes are no wall-clock time.
    if (hour < 0 || minute < 0)
        return std::nullopt;
    return rules::localInstant(*m_bridge, QString::fromStdString(zone),
                               QString::fromStdString(date), static_cast<uint32_t>(hour),
                               static_cast<uint32_t>(minute));
}

std::optional<QString> BridgeKitRulesPort::weekStart(const QString &day)
{
    return rules::weekStart(*m_bridge, day);
}

std::optional<kit::DashPayPeriod> BridgeKitRulesPort::payPeriod(const QString &day,
                                                                qint64 anchorDay)
{
    const auto period = rules::payPeriod(*m_bridge, day, anchorDay);
    if (!period)
        return std::nullopt;
    return kit::DashPayPeriod{period->start, period->end};
}

std::optional<QString> BridgeKitRulesPort::foodCostBand(qint64 cost, qint64 price)
{
    return rules::foodCostBand(*m_bridge, cost, price);
}

} // namespace velto::app
