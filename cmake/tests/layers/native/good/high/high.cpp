/*
 * Calls down into the low layer: high_unit() returns the 1 that Low::open() gives.
 */
#include "good/high/high.h"
#include "good/low/low.h"

int high_unit()
{
    return fixture::Low::open();
}
