#pragma once
// The native rules the kit asks while it builds (week start, pay period, food-cost band): the
// bridge's synchronous rules calls, reached through a port that boot installs, so the kit never
// includes the bridge client. Tests install a fake port. Asking before a port is installed
// throws DashRulesUnavailable, as the bridge does before it is initialised.

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::kit {

struct DashPayPeriod
{
    QString start;
    QString end;
    bool operator==(const DashPayPeriod &) const = default;
};

class DashRulesPort
{
public:
    virtual ~DashRulesPort() = default;
    // The "YYYY-MM-DD" of the Saturday on or before `day`; none when `day` is not such a date.
    [[nodiscard]] virtual std::optional<QString> weekStart(const QString &day) = 0;
    // The pay period holding `day` for the anchor day of the month.
    [[nodiscard]] virtual std::optional<DashPayPeriod> payPeriod(const QString &day,
                                                                 qint64 anchorDay)
        = 0;
    // "good", "fair", "poor" or none.
    [[nodiscard]] virtual std::optional<QString> foodCostBand(qint64 cost, qint64 price) = 0;
};

class DashRulesUnavailable : public std::runtime_error
{
public:
    DashRulesUnavailable()
        : std::runtime_error("Cannot read the calendar rules: the bridge is not initialised")
    {}
};

// Installs the port (boot, tests); null removes it.
void setDashRulesPort(std::shared_ptr<DashRulesPort> port);
// The installed port; throws DashRulesUnavailable when there is none.
[[nodiscard]] DashRulesPort &dashRules();
[[nodiscard]] bool hasDashRules();

} // namespace velto::kit
