// The core tests' name for the one task runner of app/platform/testing.
#pragma once

#include "platform/testing/run_task.h"

namespace velto::state::testing {

using platform::testing::runTask;
using platform::testing::settleOnce;

} // namespace velto::state::testing
