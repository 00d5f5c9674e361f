#include "good/through.h"
