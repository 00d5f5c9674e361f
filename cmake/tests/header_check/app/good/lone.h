/*
 * Gives one word in two forms, a C string and a QString.
 */
#pragma once
#include <QString>

inline const char *name()
{
    return "lone";
}
inline QString shown()
{
    return QStringLiteral("lone");
}
