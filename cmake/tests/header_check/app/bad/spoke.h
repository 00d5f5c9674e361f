/*
 * Hands on hub()'s text unchanged, with hub.h as its one include.
 */
#pragma once
#include "bad/hub.h"

inline QString spoke()
{
    return hub();
}
