// The editable values of one work shift as its dialog holds them, seeded from the service's
// record or the defaults of a new shift; the problems that keep them from being saved, one per
// field; and the create or update request they become.
#pragma once

#include "api/client/staff_shifts.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace velto::team {

inline const QString kWholeBusiness = QStringLiteral("__all__");

struct ShiftValues
{
    QString branch = kWholeBusiness;
    QString name;
    QString start = QStringLiteral("09:00");
    QString end = QStringLiteral("17:00");
    std::optional<double> graceMinutes = 15;
    std::optional<double> breakMinutes = 0;
    bool paidBreak = true;
    std::optional<double> halfDayMinutes;
    std::optional<double> otThresholdMinutes = 15;
    std::optional<double> otMultiplier = 1.5;
    std::optional<double> otDayMultiplier;
    std::optional<double> otNightMultiplier;
    std::optional<double> checkinMinutes = 120;
    bool active = true;
    QList<int> days{0, 1, 2, 3, 4, 5, 6};
    // Each weekday's own (start, end); both empty when the day keeps the shift's hours.
    std::array<std::pair<QString, QString>, 7> dayTimes;

    // A new shift's values without a record.
    [[nodiscard]] static ShiftValues of(const api::WorkShift *shift);
    [[nodiscard]] bool hasDayTimes() const;
};

// Problem key ("name", "start", "end", "grace", …, "days", "day:<n>") to its text, in that
// order; empty when the values may be saved.
[[nodiscard]] QList<std::pair<QString, QString>>
shiftProblems(const ShiftValues &values, const std::function<QString(const QString &key)> &text);
// The request of values without problems.
[[nodiscard]] api::UpsertWorkShiftRequest shiftBody(const ShiftValues &values);
// Whether a preset may also rename the shift: a blank name, or one a preset gave.
[[nodiscard]] bool presetMayRename(const QString &name, const QStringList &presetLabels);

} // namespace velto::team
