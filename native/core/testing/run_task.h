// Test support: runs a task of the core to its end on a small runtime of the tests' own.
#pragma once

#include "base/async_runtime.h"

namespace velto::core::testing {

inline velto::base::Runtime &test_runtime()
{
    static velto::base::Runtime runtime(2);
    return runtime;
}

template<class T> T run(velto::base::Task<T> task)
{
    return test_runtime().block_on(std::move(task));
}

} // namespace velto::core::testing
