/*
 * Returns a fixed text whose QString data is laid down at compile time.
 */
#pragma once

inline QString stray()
{
    return QStringLiteral("stray");
}
