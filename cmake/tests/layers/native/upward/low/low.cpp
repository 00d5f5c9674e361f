/*
 * Includes the high layer's header from the low layer, while low_unit() just returns 0.
 */
#include "upward/low/low.h"
#include "upward/high/high.h"

int low_unit()
{
    return 0;
}
