/*
 * Defines low_unit() alone; the header's Low::open() has its body in high.cpp.
 */
#include "defined_above/low/low.h"

int low_unit()
{
    return 0;
}
