// Money in the state layer and above: the service's one money type (api/piastres.h), named
// here as the app reads it.
#pragma once

#include "api/piastres.h"

namespace velto::state {

using api::checkedSum;
using api::optionalPiastres;
using api::Piastres;
using api::PiastresOverflow;

// A measured amount that may be missing (a chart's point, a figure read from loose JSON) as the
// nearest whole piastres; none when it is missing or does not read as one.
[[nodiscard]] inline std::optional<Piastres> nearestPiastres(std::optional<double> piastres)
{
    return piastres ? Piastres::nearest(*piastres) : std::nullopt;
}

// An amount as the measure a chart's point, a bar's length or a stat card's counting figure
// draws: piastres as a double, exact to 2^53. Only for drawing and for shares; money is summed
// as Piastres, never as these.
[[nodiscard]] constexpr double moneyMeasure(Piastres amount) noexcept
{
    return double(amount.value());
}

// part / whole as a fraction (a share, a margin rate, a bar against the longest); none when
// whole is zero.
[[nodiscard]] inline std::optional<double> moneyRatio(Piastres part, Piastres whole)
{
    if (whole.isZero())
        return std::nullopt;
    return moneyMeasure(part) / moneyMeasure(whole);
}

} // namespace velto::state
