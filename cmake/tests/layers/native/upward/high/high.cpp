/*
 * Defines high_unit(), a constant 0, with its own header as the one include.
 */
#include "upward/high/high.h"

int high_unit()
{
    return 0;
}
