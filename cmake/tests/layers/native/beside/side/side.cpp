/*
 * Defines a function returning 0, apart from the inline side_value() in its header.
 */
#include "beside/side/side.h"

int side_unit()
{
    return 0;
}
