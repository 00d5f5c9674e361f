/*
 * Describes the tills area to the shell as an id and one route.
 */
#include "tills/area.h"

#include "tills/route.h"

#include "shell/area.h"

namespace velto::tills {

shell::DashArea tillsArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("tills");
    area.routes = {tillsRoute()};
    return area;
}

} // namespace velto::tills
