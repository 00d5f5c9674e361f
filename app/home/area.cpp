/*
 * Describes the home area to the shell: one id and one route.
 */
#include "home/area.h"

#include "home/route.h"

#include "shell/area.h"

namespace velto::home {

shell::DashArea homeArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("home");
    area.routes = {homeRoute()};
    return area;
}

} // namespace velto::home
