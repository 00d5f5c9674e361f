// The booking settings dialog apart from its widgets: a weekday's hours put in or taken out of
// the week, a typed figure read without overflow, and the settings as they are sent back whole.
#pragma once

#include "api/client/bookings.h"
#include "state/format/number_kinds.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace velto::bookings {

// Every other weekday's entry as it was, this one's replaced (none closes it), by weekday.
[[nodiscard]] QList<api::HoursEntry> withHours(const QList<api::HoursEntry> &hours, qint64 dow,
                                               const std::optional<api::HoursEntry> &entry);

struct FigureRefused
{
    state::NumberRefusal reason = state::NumberRefusal::NotANumber;
};
// What a typed figure sets, read as a whole number of the number kinds (any digits, grouped
// thousands): the number, none for an empty optional field, or a refusal and its reason (empty
// where the rule is needed, a sign, a point, a decimal comma, more than eighteen digits).
using FigureRead = std::variant<std::optional<qint64>, FigureRefused>;
[[nodiscard]] FigureRead readFigure(const QString &text, bool optional);

// The first weekday (0 Sunday) whose opening or closing time the service cannot read as a clock
// time "H:MM" or "HH:MM" before 24:00, the refusal a save meets; none when every day reads.
// Whether the service reads the text as such a clock time ("9:00", " 23:30 "; not "25:99").
[[nodiscard]] bool readsAsClockTime(const QString &text);
[[nodiscard]] std::optional<qint64> unreadableHoursDay(const QList<api::HoursEntry> &hours);

// The settings as sent: every key present, a rule that is off as null.
[[nodiscard]] api::BookingSettings settingsToSend(api::BookingSettings settings);

} // namespace velto::bookings
