#pragma once
// The native rules the kit asks while it builds (week start, pay period, food-cost band): the
// bridge's synchronous rules calls behind a port, so the kit never includes the bridge client.
// Widgets read the port their scope carries (dashRules(widget), l10n.h), which the
// shell fills from the provider start-up overrides; tests hand a fake. Asking without a port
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

} // namespace velto::kit
