// A header whose note is not plain ASCII — “quoted”, with a dash — still reads its tier.
#pragma once
#include <QString>

inline QString noted()
{
    return QStringLiteral("noted");
}
