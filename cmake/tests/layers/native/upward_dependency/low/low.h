#pragma once

namespace fixture {
inline int low_value()
{
    return 1;
}
} // namespace fixture
