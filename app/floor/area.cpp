#include "floor/area.h"

#include "floor/page.h"

#include "shell/area.h"
#include "shell/router.h"

#include "platform/widgets/providers.h"

namespace velto::floor {

shell::DashArea floorArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("floor");
    area.routes = {shell::dashRoute(
        QStringLiteral("/floor"), [](const shell::DashRouteContext &context) -> QWidget * {
            return new FloorPage(platform::widgets::containerOf(context.parent), context.parent);
        })};
    return area;
}

} // namespace velto::floor
