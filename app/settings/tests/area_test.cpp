// The settings routes as the app shows them: a language switch builds the route again (the app's
// frame does), and the brand page has lost the social links typed and not saved, and its place on
// the page, with it.
#include "settings/area.h"
#include "settings/brand_page.h"
#include "settings/links_page.h"
#include "settings/settings_shell.h"

#include "pages/testing/area_fixture.h"

#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/page.h"
#include "pages/form_view.h"
#include "pages/placeholder_page.h"
#include "platform/testing/run_task.h"
#include "shell/area.h"
#include "shell/router.h"
#include "shell/section_pages.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::settings {
namespace area_tests {

using pages::testing::settle;

// There is no "tiktok" among the links, so that field starts empty and what the test types is the
// whole of its text.
const std::string kAreaOrg = R"({"id":"o1","name":"Oakrun Coffee","slug":"oakrun",
  "currency_code":"EGP","is_active":true,"modules":["pos"],"timezone":"Africa/Cairo",
  "custom_branding":false,"require_table_for_orders":false,"service_charge_rate":0,
  "service_charge_taxable":false,"tax_inclusive":true,"tax_rate":14,
  "social_links":{"instagram":"https://instagram.com/oakrun"}})";

// Holds one window and one container for a whole test, while show() may run several times and puts
// a newly built host in the window each time. The area is a member because show() keeps a pointer
// into its routes while it builds.
struct RouteHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    shell::DashArea area = settingsArea();

    explicit RouteHarness(std::vector<platform::Override> extra = {})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        // The router is overridden with a null pointer, so pages are opened by show() alone. The
        // list was taken by value, and a test's own overrides stand before this one.
        extra.push_back(shell::dashRouterProvider.overrideWithValue(
            std::shared_ptr<platform::widgets::Router>()));
        // The language flag, the capabilities and the organisation's answer are in place before
        // start(), so nothing built from the container sees the fixture's defaults.
        liveLanguage = true;
        capabilities = QList<QString>{QStringLiteral("org.settings.read"),
                                      QStringLiteral("org.settings.edit")};
        answer(QStringLiteral("GET /orgs/o1"), kAreaOrg);
        start(QStringLiteral("en"), std::move(extra));
        platform::testing::runTask(container->notifier(state::localeProvider).set("en"));
        platform::widgets::setProviderContainer(&window, container.get());
        // The height is kept low on purpose: the brand page must overflow it by more than 200 for
        // the scroll position test to have somewhere to scroll to.
        window.resize(1280, 420);
        window.show();
    }
    // Builds the route's page as the app's frame does (on opening it and again on a language
    // switch), then shows it in place of the one before.
    SettingsShell *show(const QString &path)
    {
        // The path must match one of the area's routes exactly, because the builder is called
        // through the pointer found here.
        const shell::DashRoute *route = nullptr;
        for (const auto &candidate : area.routes)
            if (candidate.path == path)
                route = &candidate;
        EXPECT_TRUE(route);
        // The host has no parent while the builder runs, so it cannot find the container through
        // the window and is given it directly.
        auto *host = new QWidget;
        platform::widgets::setProviderContainer(host, container.get());
        shell::DashRouteContext context;
        context.parent = host;
        context.location = path;
        // The former host is still in the window at this point. Old and new frames therefore exist
        // side by side during the build, which is what lets a page move from one to the other.
        QWidget *built = route->builder(context);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(built);
        // Qt hides the former central widget and deletes it later from the event loop. The
        // settle() that follows gives that deletion time to happen, and with it goes whatever page
        // was not carried over.
        window.setCentralWidget(host);
        settle();
        return dynamic_cast<SettingsShell *>(built);
    }
    // Changes the locale and nothing more. The route is not built again until the test calls
    // show(), so the two calls together stand for one language switch in the app.
    void setLanguage(const char *language)
    {
        platform::testing::runTask(container->notifier(state::localeProvider).set(language));
        settle();
    }
};

// Gives the bar of the first scaffold that has a scroll area, or null when there is none, so
// callers check the result before using it.
QScrollBar *pageScroll(QWidget *page)
{
    for (auto *scaffold : page->findChildren<kit::DashPageScaffold *>())
        if (scaffold->scrollArea())
            return scaffold->scrollArea()->verticalScrollBar();
    return nullptr;
}

TEST(SettingsAreaTest, ALanguageSwitchKeepsTheBrandPageItsTypedLinksAndItsPlace)
{
    RouteHarness h;
    SettingsShell *frame = h.show(QStringLiteral("/settings/brand"));
    ASSERT_TRUE(frame);
    // A QPointer turns null when the page is deleted, so a page lost in the switch shows up as a
    // failed check and not as a dangling pointer.
    QPointer<BrandPage> page = dynamic_cast<BrandPage *>(frame->page());
    // The form comes once the page's first frame is out and the loop has waited.
    (void)QTest::qWaitFor([&page] { return page && page->form(); }, 2000);
    ASSERT_TRUE(page && page->form());
    QLineEdit *line
        = page->form()->form()->textField(QStringLiteral("tiktok"))->input()->lineEdit();
    QTest::keyClicks(line, QStringLiteral("https://tiktok.com/@oakrun"));
    settle();
    QScrollBar *bar = pageScroll(page);
    ASSERT_TRUE(bar);
    // setValue() clamps to the maximum. With a shorter page the bar would never reach 200 and the
    // comparison after the switch would say nothing about keeping the place.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);

    // Two switches in a row: the second proves that a page already carried into a new frame once
    // can be carried again, and that its direction turns back.
    for (const char *language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        h.setLanguage(language);
        frame = h.show(QStringLiteral("/settings/brand"));
        settle();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->page(), page.data());
        // If both pointers were null the comparison above would hold, so the page's survival is
        // checked here as well.
        ASSERT_TRUE(page && page->form());
        EXPECT_EQ(page->layoutDirection(),
                  QString::fromLatin1(language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_TRUE(page->form()->draft().dirty());
        EXPECT_EQ(
            page->form()->form()->textField(QStringLiteral("tiktok"))->input()->lineEdit()->text(),
            QStringLiteral("https://tiktok.com/@oakrun"));
        ASSERT_TRUE(pageScroll(page));
        EXPECT_EQ(pageScroll(page)->value(), 200);
    }
}

TEST(SettingsAreaTest, ALanguageSwitchKeepsTheLinksPageAndItsTypedTagline)
{
    // The untouched case matters too: the page is kept although nothing was typed, and the switch
    // itself must not make its draft dirty.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        RouteHarness h;
        h.answer(QStringLiteral("GET /orgs/o1/links-page"),
                 R"({"branches":[],"custom_branding":false,"items":[],"modules":[],
                     "show_branches":true,"show_cover":true,"social_links":{}})");
        h.answer(QStringLiteral("GET /public/orgs/links"),
                 R"({"branches":[],"brand":{"accent_color":"#0F766E","background_color":"#FFFFFF",
                     "custom_branding":false,"foreground_color":"#0F172A","logo_is_mark":false,
                     "name":"Oakrun","org_id":"o1"},"items":[],"socials":[]})");
        SettingsShell *frame = h.show(QStringLiteral("/settings/links"));
        ASSERT_TRUE(frame);
        QPointer<LinksPage> page = dynamic_cast<LinksPage *>(frame->page());
        ASSERT_TRUE(page && page->editor());
        // The line edit is looked up on each call and not stored, because the fields may be built
        // again for the new language while the page stays.
        const auto tagline = [&page] {
            return page->editor()
                ->form()
                ->textField(QStringLiteral("tagline_en"))
                ->input()
                ->lineEdit();
        };
        if (typed)
            QTest::keyClicks(tagline(), QStringLiteral("Roasted daily"));
        settle();
        h.setLanguage("ar");
        frame = h.show(QStringLiteral("/settings/links"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->page(), page.data());
        ASSERT_TRUE(page && page->editor());
        EXPECT_EQ(page->editor()->draft().dirty(), typed);
        EXPECT_EQ(tagline()->text(), typed ? QStringLiteral("Roasted daily") : QString());
        // What was not typed still shows what the service holds.
        for (const char *key : {"show_branches", "show_cover"}) {
            kit::DashSwitch *toggle
                = page->editor()->form()->switchField(QString::fromLatin1(key))->toggle();
            EXPECT_TRUE(toggle->value()) << key;
            // The value alone could be right while the thumb is drawn at the wrong end or halfway;
            // 1.0 is its place when the switch is on.
            EXPECT_DOUBLE_EQ(toggle->position(), 1.0) << key;
        }
    }
}

TEST(SettingsAreaTest, OpeningTheRouteAgainInTheSameLanguageMakesAFreshPage)
{
    // Another organisation or a new visit starts a fresh form: only a language switch keeps it.
    RouteHarness h;
    SettingsShell *first = h.show(QStringLiteral("/settings/brand"));
    ASSERT_TRUE(first);
    QPointer<QWidget> before = first->page();
    ASSERT_TRUE(before);
    SettingsShell *second = h.show(QStringLiteral("/settings/brand"));
    ASSERT_TRUE(second && second->page());
    // The emptied QPointer shows that the old page was destroyed, not merely taken out of the
    // frame.
    EXPECT_FALSE(before);
}

TEST(SettingsAreaTest, ASettingsPageOfAnotherAreaStandsInTheFrameOnlyWhileThatAreaGivesIt)
{
    // The settings area includes none of the owners: each fills its seam, or the page waits.
    const std::pair<const char *, const shell::SectionPageSeam *> seams[]
        = {{"/settings/bookings", &shell::bookingSettingsPageProvider},
           {"/settings/loyalty", &shell::loyaltySettingsPageProvider},
           {"/settings/combos", &shell::comboSettingsPageProvider}};
    for (const auto &[path, seam] : seams) {
        SCOPED_TRACE(path);
        {
            // This harness gives no override, so the placeholder is expected. Its own scope ends
            // it before the second harness starts.
            RouteHarness h;
            SettingsShell *frame = h.show(QString::fromLatin1(path));
            ASSERT_TRUE(frame);
            EXPECT_TRUE(dynamic_cast<pages::PlaceholderPage *>(frame->page()));
        }
        // Declared before the harness that uses it: the factory below captures it by reference,
        // and the harness is destroyed first.
        QString madeFor;
        shell::SectionPage given{
            [&madeFor](
                const shell::DashRouteContext &context, QWidget *parent,
                const std::shared_ptr<platform::widgets::PageNavigator> &navigator) -> QWidget * {
                madeFor = context.location;
                EXPECT_TRUE(navigator);
                auto *page = new QLabel(QStringLiteral("given"), parent);
                page->setObjectName(QStringLiteral("given-page"));
                return page;
            }};
        RouteHarness h({seam->overrideWithValue(given)});
        SettingsShell *frame = h.show(QString::fromLatin1(path));
        ASSERT_TRUE(frame && frame->page());
        EXPECT_EQ(frame->page()->objectName(), QStringLiteral("given-page"));
        // The factory parents its page to the widget it is handed, so this shows that the frame
        // passes its own page host.
        EXPECT_EQ(frame->page()->parentWidget(), frame->pageHost());
        EXPECT_EQ(madeFor, QString::fromLatin1(path));
    }
}

} // namespace area_tests
} // namespace velto::settings
