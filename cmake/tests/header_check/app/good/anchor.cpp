#include "good/through.h"
#include "good/spoke.h"
