// Coordination between tasks: cancellation signals, an async mutex held across awaits, one-shot
// and multi-shot channels, and racing a task against a deadline or a cancellation. Every waiting
// operation is an Asio async operation that honours per-operation cancellation (so a task that
// loses a race stops waiting), and resumes on the waiting task's own executor. All types are
// safe to use from any thread.
#pragma once

// The parts, each in a header of its own: the parking the others stand on (async_parking.h),
// cancellation (async_cancel.h), async locks (async_mutex.h), channels (async_channel.h) and
// racing (async_race.h).
#include "base/async_cancel.h"
#include "base/async_channel.h"
#include "base/async_mutex.h"
#include "base/async_parking.h"
#include "base/async_race.h"
