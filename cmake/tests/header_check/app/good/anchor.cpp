#include "good/includer.h"
