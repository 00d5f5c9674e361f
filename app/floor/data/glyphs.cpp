/*
 * Turns a table's size, seats and live texts into the numbers and strings its glyph is drawn from.
 * seatSlots asks seatMetrics for the mark size, then places mark centres just outside the outline:
 * evenly round a circle, or shared among four sides. chipTextFor and tableTitle work apart from
 * these, on text alone. No state is kept between calls.
 */
#include "floor/data/glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::floor {

SeatMetrics seatMetrics(double w, double h)
{
    // The shorter side sets the mark: a 120 by 80 table gives 0.26 * 80 = 20.8 long and about 8.7
    // thick.
    const double length = std::clamp(0.26 * std::min(w, h), 10.0, 28.0);
    return {4, length, 0.42 * length};
}

std::vector<SeatSlot> seatSlots(bool circle, qint64 count, double w, double h)
{
    std::vector<SeatSlot> placed;
    if (count < 1 || count > kSeatMarksMax)
        return placed;
    const SeatMetrics metrics = seatMetrics(w, h);
    // Slots are mark centres, so half the thickness is added to keep the inner edge a full gap
    // from the table.
    const double offset = metrics.gap + metrics.thickness / 2;
    if (circle) {
        for (qint64 i = 0; i < count; ++i) {
            // Seat 0 sits at the top and the rest follow clockwise; adding 90 again below lays
            // each mark along the rim.
            const double t = double(i) * 360.0 / double(count) - 90;
            const double r = t * std::numbers::pi / 180;
            placed.push_back({t + 90, w / 2 + std::cos(r) * (w / 2 + offset),
                              h / 2 + std::sin(r) * (h / 2 + offset)});
        }
        return placed;
    }
    const qint64 half = count / 2;
    // A table with no extent puts its seats on the long sides alone.
    const double share = w + h > 0 ? half * w / (w + h) : double(half);
    // Opposite sides get equal shares by length: 4 seats at 120 by 80 give a share of 1.2, so one
    // per side.
    const qint64 top = std::clamp<qint64>(qint64(std::floor(share + 0.5)), 0, half);
    qint64 bottom = top;
    qint64 left = half - top;
    qint64 right = half - top;
    // Halving dropped the odd seat. It goes to one short side: right when the table is wide or
    // square, else bottom.
    if (count % 2 == 1) {
        if (w >= h)
            ++right;
        else
            ++bottom;
    }
    const auto side = [&](qint64 k, auto place) {
        for (qint64 j = 0; j < k; ++j)
            placed.push_back(place((double(j) + 0.5) / double(k)));
    };
    side(top, [&](double f) { return SeatSlot{0, f * w, -offset}; });
    side(bottom, [&](double f) { return SeatSlot{0, f * w, h + offset}; });
    side(left, [&](double f) { return SeatSlot{90, -offset, f * h}; });
    side(right, [&](double f) { return SeatSlot{90, w + offset, f * h}; });
    return placed;
}

std::optional<QString> chipTextFor(const std::optional<QString> &occupant,
                                   const std::optional<QString> &hint, TableTone tone, double width)
{
    const double room = std::max(width - 12, 48.0);
    const qsizetype max = std::max<qsizetype>(qsizetype(std::floor((room - 16) / 8)), 3);
    std::optional<QString> text = occupant;
    if (!text && tone != TableTone::Dirty)
        text = hint;
    if (!text)
        return std::nullopt;
    // The ellipsis takes one of the allowed places: at width 120 the limit is 11, so ten
    // characters stay before it.
    if (text->size() > max)
        return text->left(max - 1) + QStringLiteral("…");
    return text;
}

QString tableTitle(const QString &label, qint64 seats, const QString &seatsShort,
                   const std::optional<QString> &occupant, const std::optional<QString> &hint)
{
    QString title
        = label + QStringLiteral(" · ") + QString::number(seats) + QLatin1Char(' ') + seatsShort;
    if (occupant)
        title += QStringLiteral(" · ") + *occupant;
    else if (hint)
        title += QStringLiteral(" · ") + *hint;
    return title;
}

} // namespace velto::floor
