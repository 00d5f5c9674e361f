/*
 * Passes on the text of stray(), so hub() returns "stray" as well.
 */
#pragma once
#include "bad/stray.h"
#include <QString>

inline QString hub()
{
    return stray();
}
