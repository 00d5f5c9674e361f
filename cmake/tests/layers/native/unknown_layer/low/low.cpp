/*
 * Defines low_unit() for the low layer; it takes nothing and returns 0.
 */
#include "unknown_layer/low/low.h"

int low_unit()
{
    return 0;
}
