#pragma once

#include "widgets_kind/shop/data/keys.h"
