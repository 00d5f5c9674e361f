// Money in the state layer and above: the service's one money type (api/piastres.h), named
// here as the app reads it.
#pragma once

#include "api/piastres.h"

namespace velto::state {

using api::checkedSum;
using api::Piastres;
using api::PiastresOverflow;

} // namespace velto::state
