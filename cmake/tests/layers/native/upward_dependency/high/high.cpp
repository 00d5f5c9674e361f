/*
 * Defines high_unit() as a constant 0 and includes no header of the low layer.
 */
#include "upward_dependency/high/high.h"

int high_unit()
{
    return 0;
}
