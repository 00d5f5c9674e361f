#include "good/low/low.h"

int low_unit()
{
    return 0;
}

// A member defined by the library that declares it.
int fixture::Low::open()
{
    return 1;
}
