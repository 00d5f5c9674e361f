#include "state/testing/sulvane_port.h"

#include "state/testing/civil_day.h"

#include <algorithm>

namespace velto::state::testing {

namespace {

CivilDay addMonths(CivilDay day, std::int64_t months)
{
    const std::int64_t index = day.year * 12 + (day.month - 1) + months;
    std::int64_t year = index / 12;
    std::int64_t month0 = index % 12;
    if (month0 < 0) {
        month0 += 12;
        --year;
    }
    return CivilDay{year, unsigned(month0 + 1), day.day};
}

} // namespace

std::optional<PayPeriod> LocalSulvanePort::payPeriod(const QString &date, std::int64_t anchorDay)
{
    ++calls;
    const auto day = parseCivilDay(date.toStdString());
    if (!day)
        return std::nullopt;
    // The anchor stays within the days every month has.
    CivilDay start{day->year, day->month, unsigned(std::clamp<std::int64_t>(anchorDay, 1, 28))};
    if (civilDayNumber(*day) < civilDayNumber(start))
        start = addMonths(start, -1);
    const CivilDay next = addMonths(start, 1);
    return PayPeriod{QString::fromStdString(civilDayText(start)),
                     QString::fromStdString(civilDayText(civilDayAt(civilDayNumber(next) - 1)))};
}

} // namespace velto::state::testing
