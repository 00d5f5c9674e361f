#pragma once

#include "widget_library/shop/page.h"
