/*
 * Defines low_unit(), which returns 0, beside the header's inline low_value(), which returns 1.
 */
#include "upward_dependency/low/low.h"

int low_unit()
{
    return 0;
}
