// Typed numbers go through the grammar; a clock text of the service is allowed with why.
#include "state/format/number_kinds.h"

int seats(const QString &typed)
{
    return int(state::readWhole(typed).value.value_or(0));
}

int hourOf(const QString &clock)
{
    const QStringList parts = clock.split(u':');
    return parts.value(0).toInt();
}
