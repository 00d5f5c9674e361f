/*
 * Opens the team area's routes and checks the placeholder pages behind them. The first test
 * matches the area's routes with the dashboard's route table, then builds the remaining
 * placeholder routes once per language and reads their labels by object name. The second builds
 * one such page under the application's body font and compares the sizes of its two labels. A
 * placeholder page is handed only its parent, so the provider container is set on the root widget
 * before a page is built.
 */
#include "pages/placeholder_page.h"
#include "team/area.h"

#include "design/tokens/typography.h"
#include "shell/area.h"
#include "shell/strings.h"
#include "state/i18n/providers.h"
#include "state/routes/table.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;

// Every team entry of the navigation opens a page of the area, in both languages, never the
// not-found page.
TEST(TeamArea, EveryTeamRouteOpensItsPageInBothLanguages)
{
    const shell::DashArea area = team::teamArea();
    const auto strings = shell::buildDashStrings({area}, shell::readBundledAsset);
    std::vector<QString> tablePaths;
    for (const state::DashRouteSpec &spec : state::dashRouteSpecs()) {
        // Only this group's specs are kept, so the count below compares like with like.
        if (spec.group == u"team")
            tablePaths.push_back(spec.route.path);
    }
    // The lookup in the loop finds a table path without a route; the equal count also finds a
    // route the table lacks.
    ASSERT_EQ(area.routes.size(), tablePaths.size());
    const QStringList builtPages{
        QStringLiteral("/staff/employees"),  QStringLiteral("/staff/shifts"),
        QStringLiteral("/staff/schedule"),   QStringLiteral("/staff/rules"),
        QStringLiteral("/staff/payroll"),    QStringLiteral("/staff/reports"),
        QStringLiteral("/staff/approvals"),  QStringLiteral("/staff/requests"),
        QStringLiteral("/staff/attendance"), QStringLiteral("/staff/team")};
    struct Row
    {
        const char *language;
        const char *note;
    };
    const Row rows[] = {
        {"en", "This page is on its way"},
        {"ar", "هذه الصفحة قادمة قريبًا"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        // Declared before the root widget, so the root and its children are destroyed while the
        // container still exists.
        platform::ProviderContainer container({state::tProvider.overrideWithValue(
            state::Translator(strings, QString::fromLatin1(row.language)))});
        QWidget root;
        platform::widgets::setProviderContainer(&root, &container);
        for (const QString &path : tablePaths) {
            SCOPED_TRACE(path.toStdString());
            const auto route
                = std::find_if(area.routes.begin(), area.routes.end(),
                               [&](const shell::DashRoute &r) { return r.path == path; });
            // Stops the test before the end iterator would be dereferenced.
            ASSERT_NE(route, area.routes.end());
            shell::DashRouteContext context;
            context.parent = &root;
            context.location = path;
            // The built pages have tests of their own.
            if (builtPages.contains(path))
                continue;
            if (path == u"/staff/setup")
                continue;
            // The cast gives null for a page of another type, so a route that gains a real page
            // must join builtPages.
            auto *page = dynamic_cast<pages::PlaceholderPage *>(route->builder(context));
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->titleText().isEmpty());
            {
                const auto *note = page->findChild<QLabel *>(QStringLiteral("placeholderNote"));
                ASSERT_NE(note, nullptr);
                EXPECT_EQ(note->text(), QString::fromUtf8(row.note));
            }
        }
    }
}

// Under the application's font, which is set in pixels, the title's size came out as a point size
// of -1.5: Qt warned and the title stood no larger than the note under it.
TEST(TeamArea, APlaceholderTitleStandsAboveItsNote)
{
    const QFont before = QApplication::font();
    // A QFont sized in pixels answers -1 as its point size, so scaling that gives a negative size.
    QApplication::setFont(design::DashType::body().font());
    const auto strings = shell::buildDashStrings({team::teamArea()}, shell::readBundledAsset);
    platform::ProviderContainer container(
        {state::tProvider.overrideWithValue(state::Translator(strings, QStringLiteral("en")))});
    QWidget root;
    platform::widgets::setProviderContainer(&root, &container);
    auto *page
        = new pages::PlaceholderPage(QStringLiteral("staff.approvals"), QStringLiteral("Approvals"),
                                     QStringLiteral("staff.placeholderBody"), &root);
    const auto *title = page->findChild<QLabel *>(QStringLiteral("placeholderTitle"));
    const auto *note = page->findChild<QLabel *>(QStringLiteral("placeholderNote"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(note, nullptr);
    // QFontInfo reports the resolved size in pixels whichever unit each font was set in.
    EXPECT_GT(QFontInfo(title->font()).pixelSize(), QFontInfo(note->font()).pixelSize());
    QApplication::setFont(before);
}
