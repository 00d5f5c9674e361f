/*
 * Defines a function returning 0 and includes a header from the neighbouring side directory.
 */
#include "beside/low/low.h"
#include "beside/side/side.h"

int low_unit()
{
    return 0;
}
