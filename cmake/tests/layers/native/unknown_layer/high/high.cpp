/*
 * Includes the low layer's header beside its own, while high_unit() just returns 0.
 */
#include "unknown_layer/high/high.h"
#include "unknown_layer/low/low.h"

int high_unit()
{
    return 0;
}
