// A shift's times as every schedule view shows them: "07:00–15:00" left to right in the mono type
// on one line, followed by a moon mark when the shift ends the next day.
#pragma once

#include <QString>

class QWidget;

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

// The compact form (the grid's) marks the next day "+1"; the full one names it on a chip.
[[nodiscard]] QWidget *shiftTimesLabel(const state::Translator &t, const QString &start,
                                       const QString &end, bool crossesMidnight, bool compact,
                                       QWidget *parent);
// The next-day mark alone, with its tooltip and accessible name.
[[nodiscard]] QWidget *nextDayMark(const state::Translator &t, bool compact, QWidget *parent);

} // namespace velto::team
