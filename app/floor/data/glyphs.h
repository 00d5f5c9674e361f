// What a table glyph shows apart from its drawing: where its seats sit around it, how large they
// are, its chip text and its title. Lengths are floor units from the table's top-left corner.
#pragma once

#include "floor/data/layout.h"

#include <QString>

#include <optional>
#include <vector>

namespace velto::floor {

struct SeatSlot
{
    double angle = 0; // degrees
    double x = 0;
    double y = 0;
};

struct SeatMetrics
{
    double gap = 4;
    double length = 10;
    double thickness = 4.2;
};

inline constexpr int kSeatMarksMax = 12;

[[nodiscard]] SeatMetrics seatMetrics(double w, double h);
// None below one seat or above twelve.
[[nodiscard]] std::vector<SeatSlot> seatSlots(bool circle, qint64 count, double w, double h);
// The occupant (an empty one counts), else the hint unless the table waits to be cleared; cut
// with "…" to what a chip as wide as the table can hold.
[[nodiscard]] std::optional<QString> chipTextFor(const std::optional<QString> &occupant,
                                                 const std::optional<QString> &hint, TableTone tone,
                                                 double width);
// "T1 · 4 seats", then " · " and the occupant or else the hint.
[[nodiscard]] QString tableTitle(const QString &label, qint64 seats, const QString &seatsShort,
                                 const std::optional<QString> &occupant,
                                 const std::optional<QString> &hint);

} // namespace velto::floor
