/*
 * Offers an inline constant and a class whose static open() is defined in low.cpp.
 */
#pragma once

namespace fixture {
inline int low_value()
{
    return 1;
}

class Low
{
public:
    static int open();
};
} // namespace fixture
