// The rules of a start-and-end time pair on the team forms: its length, whether it passes
// midnight, and the end a long overnight range probably meant.
#pragma once

#include <QString>

#include <optional>

namespace velto::team {

// Minutes from start to end, through midnight when the end is earlier; 0 for equal times; none
// when either does not read.
[[nodiscard]] std::optional<int> spanMinutes(const QString &start, const QString &end);
// Both read and the end is strictly earlier than the start.
[[nodiscard]] bool endsNextDay(const QString &start, const QString &end);
// The same clock time twelve hours later when an overnight range of more than 14 hours looks like
// a morning typed for an evening ("09:00"–"05:00" gives "17:00").
[[nodiscard]] std::optional<QString> suggestEnd(const QString &start, const QString &end);

} // namespace velto::team
