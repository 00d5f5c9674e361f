#pragma once

#include "good/shop/data/keys.h"

#include <QWidget>
