/*
 * Supplies the text that spoke() starts with, and brings QString to its includers.
 */
#pragma once
#include <QString>

inline QString hub()
{
    return QStringLiteral("hub");
}
