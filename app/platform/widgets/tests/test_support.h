// Helpers of the platform widgets tests.
#pragma once

#include "platform/testing/run_task.h"

namespace velto::platform::widgets::testing {

// Settles queued events and microtasks for as many turns as a navigation takes.
inline void settle()
{
    for (int round = 0; round < 20; ++round)
        platform::testing::settleOnce();
}

} // namespace velto::platform::widgets::testing
