#include "bad/includer.h"
#include "bad/spoke.h"
