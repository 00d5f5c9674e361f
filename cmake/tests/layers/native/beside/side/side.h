#pragma once

namespace fixture {
inline int side_value()
{
    return 1;
}
} // namespace fixture
