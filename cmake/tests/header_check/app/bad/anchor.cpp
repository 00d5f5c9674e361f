#include "bad/includer.h"
