/*
 * Makes the title by decoding the bytes of name() as UTF-8.
 */
#pragma once
#include "bad/lone.h"
#include <QString>

inline QString title()
{
    return QString::fromUtf8(name());
}
