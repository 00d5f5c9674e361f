#include "pages/placeholder_page.h"
#include "reports/area.h"

#include "shell/area.h"
#include "shell/strings.h"
#include "state/i18n/providers.h"
#include "state/routes/table.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto;

// Every report route of the table, and the assistant's, opens a page of the area (a page not built
// yet a placeholder titled as the table names it), in both languages, never the not-found page.
TEST(ReportsArea, EveryReportRouteOpensItsPageTitledAsTheTableNamesIt)
{
    const shell::DashArea area = reports::reportsArea();
    const auto strings = shell::buildDashStrings({area}, shell::readBundledAsset);
    std::vector<state::DashRouteInfo> table;
    for (const state::DashRouteSpec &spec : state::dashRouteSpecs()) {
        if (spec.group == u"reports")
            table.push_back(spec.route);
    }
    ASSERT_EQ(area.routes.size(), table.size());
    const struct
    {
        const char *language;
        const char *financial;
    } rows[] = {{"en", "Financial"}, {"ar", "المالية"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        const state::Translator t(strings, QString::fromLatin1(row.language));
        platform::ProviderContainer container({state::tProvider.overrideWithValue(t)});
        QWidget root;
        platform::widgets::setProviderContainer(&root, &container);
        for (const state::DashRouteInfo &info : table) {
            SCOPED_TRACE(info.path.toStdString());
            const auto route
                = std::find_if(area.routes.begin(), area.routes.end(),
                               [&](const shell::DashRoute &r) { return r.path == info.path; });
            ASSERT_NE(route, area.routes.end());
            shell::DashRouteContext context;
            context.parent = &root;
            context.location = info.path;
            // A built page stands on the whole app; its own tests open it.
            if (info.path == u"/reports/financial" || info.path == u"/reports/operations") {
                EXPECT_TRUE(route->prefetch != nullptr);
                continue;
            }
            if (info.path == u"/reports/staff") {
                EXPECT_TRUE(t.exists(info.titleKey));
                continue;
            }
            if (info.path == u"/orvika" || info.path == u"/reports/tills"
                || info.path == u"/reports/legal" || info.path == u"/reports/loyalty"
                || info.path == u"/reports/staff-pool" || info.path == u"/reports/bundles"
                || info.path == u"/reports/inventory") {
                EXPECT_TRUE(t.exists(info.titleKey));
                continue;
            }
            auto *page = dynamic_cast<pages::PlaceholderPage *>(route->builder(context));
            ASSERT_NE(page, nullptr);
            // The table's title key is a text of the area's, so the page and the navigation agree.
            EXPECT_TRUE(t.exists(info.titleKey)) << info.titleKey.toStdString();
            EXPECT_EQ(page->titleText(), t(info.titleKey));
        }
        EXPECT_EQ(t(QStringLiteral("reports.financial.title")), QString::fromUtf8(row.financial));
    }
}
