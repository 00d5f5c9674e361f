#pragma once
// Being split by what it holds: include the header of what you use.

#include "kit/breakpoints.h"
#include "kit/entrance.h"
#include "kit/icon.h"
