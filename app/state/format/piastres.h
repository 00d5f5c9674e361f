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

} // namespace velto::state
