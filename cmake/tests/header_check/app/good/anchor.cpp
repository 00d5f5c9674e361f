#include "good/spoke.h"
#include "good/through.h"
