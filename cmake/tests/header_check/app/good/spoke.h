/*
 * Appends its own word to hub()'s text, giving "hubspoke".
 */
#pragma once
#include "good/hub.h"

inline QString spoke()
{
    return hub() + QStringLiteral("spoke");
}
