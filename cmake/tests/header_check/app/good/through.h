/*
 * Joins title() and shown() into one text, reaching both through includer.h.
 */
#pragma once
#include "good/includer.h"

inline QString through()
{
    return title() + shown();
}
