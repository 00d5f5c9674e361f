#pragma once

#include "widget_header/shop/data/keys.h"
