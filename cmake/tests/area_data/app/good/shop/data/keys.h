/*
 * Supplies a fixed key as a QString, needing Qt Core alone.
 */
#pragma once

#include <QString>

namespace shop {
inline QString key()
{
    return QStringLiteral("k");
}
} // namespace shop
