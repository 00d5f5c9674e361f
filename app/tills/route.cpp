/*
 * Registers the "/tills" path with a page factory and the page's own prefetch.
 */
#include "tills/route.h"

#include "pages/page_route.h"
#include "tills/page.h"

#include "shell/router.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/query_cache.h"

namespace velto::tills {

shell::DashRoute tillsRoute()
{
    return shell::dashRoute(
        QStringLiteral("/tills"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            // Container and navigator are looked up on each call, since the lambda captures
            // nothing; the new page gets the context's parent widget.
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            return new TillsPage(container, navigator, context.parent);
        },
        TillsPage::prefetch);
}

} // namespace velto::tills
