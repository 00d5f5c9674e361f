/*
 * Turns the number from maybe() into decimal text, so guarded() gives "1".
 */
#pragma once
#include "bad/maybe.h"

inline QString guarded()
{
    return QString::number(maybe());
}
