#include "good/low/low.h"

int low_unit() { return 0; }
