// The work shift dialog's form, declared once: its name, branch, hours, weekdays and each
// weekday's own hours, grace, break, overtime and check-in figures and its switches; the checks
// of each, read from the service's record and written into the create or update body.
#pragma once

#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <boost/json/object.hpp>

#include <optional>
#include <utility>

namespace velto::team {

namespace shiftKeys {
inline constexpr state::FormKey<QStringList> hours{"hours"};
inline constexpr state::FormKey<QVariantList> days{"days"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<bool> active{"active"};
inline constexpr state::FormKey<QVariantList> dayTimes{"day-times"};
} // namespace shiftKeys

// A line of "day-times": its weekday ("day", 0 = Sunday, kept as a number), whether the shift runs
// that day and the day's own hours.
namespace dayTimeKeys {
inline constexpr state::FormKey<bool> on{"on"};
inline constexpr state::FormKey<QStringList> hours{"hours"};
} // namespace dayTimeKeys

inline const QString kWholeBusiness = QStringLiteral("__all__");

// The field keys: "name", "branch" (kWholeBusiness or a branch id), "hours" ({start, end} as
// "HH:mm"), "days" (the weekdays, 0 = Sunday), "day-times" (a line a weekday,
// Saturday first: its day, whether it is chosen and its own {start, end}, both empty for a day
// keeping the shift's hours), the figures "grace", "break", "otThreshold", "otMultiplier",
// "checkin" and the ones that may stay empty "halfDay", "otDay", "otNight" (typed numbers),
// "paid-break" and "active"; the figures stand in pairs while the window is 640 wide.
// A new shift starts at `newBranch`.
[[nodiscard]] state::FormSpec shiftForm(const QString &newBranch = kWholeBusiness);
// The body a save sends: the form's members, the weekdays in order and the own hours of the
// chosen days that have both ends.
[[nodiscard]] boost::json::object shiftBody(const state::FormDraft &draft);

[[nodiscard]] QList<int> shiftDays(const state::FormDraft &draft);
[[nodiscard]] QVariant daysValue(QList<int> days);
// A weekday's own hours ({start, end}, both empty when it keeps the shift's).
[[nodiscard]] std::pair<QString, QString> shiftDayTime(const state::FormDraft &draft, int day);
[[nodiscard]] QVariant withDayTime(const QVariant &dayTimes, int day, const QString &start,
                                   const QString &end);
// The lines with each weekday marked as run or not, as `days` says.
[[nodiscard]] QVariant withDaysChosen(const QVariant &dayTimes, const QList<int> &days);
[[nodiscard]] bool hasDayTimes(const state::FormDraft &draft);
// The text key of what is wrong with a chosen day's own hours, or none.
[[nodiscard]] std::optional<QString> dayTimeProblem(const QString &start, const QString &end);

// Whether a preset may also rename the shift: a blank name, or one a preset gave.
[[nodiscard]] bool presetMayRename(const QString &name, const QStringList &presetLabels);

} // namespace velto::team
