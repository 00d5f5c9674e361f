// Test support: runs a task to its end on a runtime and answers its value.
//
// Runtime::block_on spawns the task it is given, and each spawned value type compiles its own copy
// of the spawning machinery; here every task is spawned as a Task<void> that keeps the value, so
// the tests of a file compile that machinery once.
#pragma once

#include "base/async_runtime.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace velto::base::testing {

template<class T> Task<void> keepResult(Task<T> task, std::optional<T> &out)
{
    out.emplace(co_await std::move(task));
}

// Blocks until the task has ended; an exception of the task is rethrown here.
template<class T> T runToEnd(Runtime &runtime, Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        runtime.block_on(std::move(task));
    } else {
        std::optional<T> out;
        runtime.block_on(keepResult(std::move(task), out));
        return std::move(*out);
    }
}

} // namespace velto::base::testing
