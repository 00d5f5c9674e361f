#pragma once

namespace fixture {
inline int high_value()
{
    return 1;
}
} // namespace fixture
