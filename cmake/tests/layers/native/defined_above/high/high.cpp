/*
 * Defines Low::open(), which the low layer's header declares, and builds high_value() on it.
 */
#include "defined_above/high/high.h"
#include "defined_above/low/low.h"

namespace fixture {

int Low::open()
{
    return 1;
}

int high_value()
{
    return Low::open();
}

} // namespace fixture
