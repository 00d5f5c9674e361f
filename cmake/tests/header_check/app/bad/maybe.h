/*
 * Gives the constant 1, and includes QString only where FIXTURE_NEVER_DEFINED is defined.
 */
#pragma once
#if defined(FIXTURE_NEVER_DEFINED)
#include <QString>
#endif

inline int maybe()
{
    return 1;
}
