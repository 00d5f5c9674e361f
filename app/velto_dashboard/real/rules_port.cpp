/*
 * Answers the date, zone and cost questions of the app's state and widgets by passing them to the
 * core's rule calls. Each method gets the bridge through its port's bridge(), which has the
 * library taken in first if need be, then converts the arguments and the answer between the two
 * sides' types. No answer from the core is handed on as an empty optional. Nothing is cached here.
 */
#include "velto_dashboard/real/rules_port.h"

#include "bridge_client/bridge_api.h"
#include "velto_dashboard/real/library.h"

namespace velto::app {

namespace rules = velto::bridge_client::rules;

namespace {

// Without a library object the bridge is returned as it stands, initialised or not. Once it is
// initialised, a call costs just the check.
bridge_client::DashboardBridge &taken(bridge_client::DashboardBridge &bridge,
                                      LibraryArrival *library)
{
    if (library && !bridge.isInitialized())
        library->takeNow();
    return bridge;
}

} // namespace

// The bridge given to the constructor must not be null: it is dereferenced here unchecked.
bridge_client::DashboardBridge &BridgeRulesPort::bridge() const
{
    return taken(*m_bridge, m_library.get());
}

bridge_client::DashboardBridge &BridgeKitRulesPort::bridge() const
{
    return taken(*m_bridge, m_library.get());
}

std::optional<state::LocalParts> BridgeRulesPort::localParts(std::int64_t epochMs,
                                                             const std::string &zone)
{
    // The rule calls take the zone before the time, the reverse of this port's order.
    auto p = rules::localParts(bridge(), QString::fromStdString(zone), epochMs);
    if (!p)
        return std::nullopt;
    return state::LocalParts{p->date.toStdString(), static_cast<int>(p->hour),
                             static_cast<int>(p->minute)};
}

std::optional<state::DayBounds> BridgeRulesPort::dayBounds(const std::string &date,
                                                           const std::string &zone)
{
    auto b = rules::dayBounds(bridge(), QString::fromStdString(zone), QString::fromStdString(date));
    if (!b)
        return std::nullopt;
    return state::DayBounds{b->startMs, b->endMs};
}

std::optional<std::string> BridgeRulesPort::businessDate(std::int64_t epochMs,
                                                         const std::string &zone)
{
    auto d = rules::businessDate(bridge(), QString::fromStdString(zone), epochMs);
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
    // The casts keep the values because negatives have returned above; -1 would become 4294967295.
    // Upper limits are not checked here, so an hour of 24 goes to the rule as given.
    return rules::localInstant(bridge(), QString::fromStdString(zone), QString::fromStdString(date),
                               static_cast<uint32_t>(hour), static_cast<uint32_t>(minute));
}

std::optional<QString> BridgeKitRulesPort::weekStart(const QString &day)
{
    return rules::weekStart(bridge(), day);
}

std::optional<kit::DashPayPeriod> BridgeKitRulesPort::payPeriod(const QString &day,
                                                                qint64 anchorDay)
{
    const auto period = rules::payPeriod(bridge(), day, anchorDay);
    if (!period)
        return std::nullopt;
    return kit::DashPayPeriod{period->start, period->end};
}

std::optional<QString> BridgeKitRulesPort::foodCostBand(qint64 cost, qint64 price)
{
    // Both amounts go through unchanged; a price of zero is left for the rule to judge.
    return rules::foodCostBand(bridge(), cost, price);
}

} // namespace velto::app
