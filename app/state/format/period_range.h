// A period as two inclusive UTC instants, computed in calendar days of the business's zone, and
// the presets the user picks it from.
#pragma once

#include "state/format/time_zones.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace velto::state {

enum class ScopePreset { Today, Yesterday, Last7Days, Last30Days, MonthToDate, Custom };

[[nodiscard]] QString presetWire(ScopePreset preset);
[[nodiscard]] QString presetLabelKey(ScopePreset preset);
[[nodiscard]] QString presetDefaultLabel(ScopePreset preset);
[[nodiscard]] std::optional<ScopePreset> presetFromWire(const std::optional<QString> &text);

class PeriodRange
{
public:
    PeriodRange(QString from, QString to);

    [[nodiscard]] const QString &from() const { return m_from; }
    [[nodiscard]] const QString &to() const { return m_to; }
    // Raise std::invalid_argument for a malformed text.
    [[nodiscard]] Instant fromInstant() const;
    [[nodiscard]] Instant toInstant() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] std::size_t hash() const;

    bool operator==(const PeriodRange &) const = default;

private:
    QString m_from;
    QString m_to;
};

// A calendar day given by its fields; a date value's time and zone are not read.
struct CalendarDay
{
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;
    bool operator==(const CalendarDay &) const = default;
};

// Raises std::invalid_argument for ScopePreset::Custom.
[[nodiscard]] PeriodRange rangeForPreset(TimePort &rules, ScopePreset preset,
                                         const std::string &zone, Instant now);
[[nodiscard]] PeriodRange customDaysRange(TimePort &rules, const std::string &zone,
                                          CalendarDay first, CalendarDay last);

} // namespace velto::state
