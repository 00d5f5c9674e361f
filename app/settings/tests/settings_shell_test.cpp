// The settings frame in a window: the rail from 1024 wide and the picker below it, the entry the
// path opens, the entries the user's rights and the organisation's modules leave, and going to a
// page from either, in both directions.
#include "settings/settings_shell.h"

#include "pages/testing/area_fixture.h"

#include "kit/page.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/modules/state.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::settle;

struct ShellHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    SettingsShell *frame = nullptr;

    ShellHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>())
    {
        capabilities = QList<QString>{QStringLiteral("integrations.read")};
    }
    void open(const QString &path, int width, const QString &language = QStringLiteral("en"),
              bool modulesLoaded = true)
    {
        state::OrgModulesState modules;
        modules.modules = {QStringLiteral("pos")};
        modules.loaded = modulesLoaded;
        start(language, {state::orgModulesProvider.overrideWithValue(modules)});
        navigator->current = platform::Location::parse(path);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        frame = new SettingsShell(navigator, path, &window);
        auto *page = new QLabel(QStringLiteral("page"), frame->pageHost());
        frame->setPage(page);
        window.setCentralWidget(frame);
        window.show();
        settle();
    }
    [[nodiscard]] std::vector<SettingsRailEntry *> entries() const
    {
        if (!frame->rail())
            return {};
        const auto found = frame->rail()->findChildren<SettingsRailEntry *>();
        return {found.begin(), found.end()};
    }
    [[nodiscard]] std::vector<QString> activePaths() const
    {
        std::vector<QString> paths;
        for (auto *entry : entries())
            if (entry->active())
                paths.push_back(entry->property("path").toString());
        return paths;
    }
    [[nodiscard]] std::vector<QString> entryPaths() const
    {
        std::vector<QString> paths;
        for (auto *entry : entries())
            paths.push_back(entry->property("path").toString());
        return paths;
    }
};

TEST(SettingsShellTest, RailFromTheWideBreakpointPickerBelow)
{
    const struct
    {
        int width;
        bool rail;
        bool pickerFixed; // the picker keeps 320 wide
    } rows[] = {{1024, true, false}, {1023, false, true}, {640, false, true}, {639, false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        ShellHarness h;
        h.open(QStringLiteral("/settings/brand"), row.width);
        EXPECT_EQ(h.frame->rail() != nullptr, row.rail);
        EXPECT_EQ(h.frame->picker() == nullptr, row.rail);
        if (h.frame->picker()) {
            EXPECT_EQ(h.frame->picker()->value().toString(), QStringLiteral("/settings/brand"));
            if (row.pickerFixed)
                EXPECT_EQ(h.frame->picker()->width(), 320);
            else
                EXPECT_GT(h.frame->picker()->width(), 320);
        }
    }
    // Growing the window past the breakpoint swaps the picker for the rail.
    ShellHarness h;
    h.open(QStringLiteral("/settings"), 800);
    ASSERT_TRUE(h.frame->picker());
    h.window.resize(1280, 800);
    settle();
    EXPECT_TRUE(h.frame->rail());
    EXPECT_FALSE(h.frame->picker());
}

TEST(SettingsShellTest, MarksTheEntryOfThePathAndGoesWhereItIsTold)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ShellHarness h;
        h.open(QStringLiteral("/settings/brand/"), 1280, QString::fromLatin1(language));
        const auto entries = h.entries();
        ASSERT_FALSE(entries.empty());
        std::vector<QString> active;
        for (auto *entry : entries) {
            if (entry->active())
                active.push_back(entry->property("path").toString());
        }
        EXPECT_EQ(active, std::vector<QString>{"/settings/brand"});
        // The rail stands at the start edge: left in English, right in Arabic.
        const QRect rail = h.frame->rail()->geometry();
        const QRect page = h.frame->page()->parentWidget()->geometry();
        if (QString::fromLatin1(language) == QLatin1String("ar"))
            EXPECT_GT(rail.left(), page.left());
        else
            EXPECT_LT(rail.left(), page.left());
        for (auto *entry : entries) {
            if (entry->property("path") == QStringLiteral("/settings/qr"))
                entry->activate();
        }
        EXPECT_EQ(h.navigator->visited, std::vector<QString>{"/settings/qr"});
    }

    // Below the rail's width the picker names the page shown, the zone rings too.
    ShellHarness h;
    h.capabilities->push_back(QStringLiteral("delivery.settings.read"));
    h.capabilities->push_back(QStringLiteral("org.settings.read"));
    h.open(QStringLiteral("/settings/delivery-zones"), 700);
    ASSERT_TRUE(h.frame->picker());
    kit::DashSelect *picker = h.frame->picker();
    EXPECT_EQ(picker->value().toString(), QStringLiteral("/settings/delivery-zones"));
    EXPECT_FALSE(picker->trigger()->isPlaceholder());
    EXPECT_EQ(picker->trigger()->text(), QStringLiteral("Zone rings"));
    picker->trigger()->activate();
    settle();
    ASSERT_TRUE(picker->openList());
    // The third option, in group then leaf order, is the links page.
    picker->openList()->findChildren<kit::DashPressable *>()[2]->activate();
    settle();
    EXPECT_EQ(h.navigator->visited, std::vector<QString>{"/settings/links"});
}

TEST(SettingsShellTest, EntriesFollowRightsAndModules)
{
    ShellHarness h;
    h.open(QStringLiteral("/settings"), 1280);
    EXPECT_EQ(h.entryPaths(), (std::vector<QString>{"/settings", "/settings/brand", "/settings/qr",
                                                    "/settings/integrations"}));
    // The headings of groups left without a page are gone with them.
    std::vector<QString> headings;
    for (auto *label : h.frame->rail()->findChildren<QLabel *>())
        headings.push_back(label->text());
    EXPECT_EQ(headings, (std::vector<QString>{"THIS APP", "WAYS TO SELL", "SYSTEM"}));

    // While the modules load, only the pages that name none are left.
    ShellHarness loading;
    loading.open(QStringLiteral("/settings"), 1280, QStringLiteral("en"), false);
    EXPECT_EQ(loading.entryPaths(), std::vector<QString>{"/settings"});
}

TEST(SettingsShellTest, TheFrameOffersNoRefreshOfItsOwn)
{
    // The app's header refreshes the page; the frame's own scaffold had shown a second button.
    ShellHarness h;
    kit::DashPageRefresh refresh([](const std::function<void()> &finished) { finished(); });
    kit::DashPageRefresh::install(&h.window, &refresh);
    h.open(QStringLiteral("/settings/brand"), 1280);
    auto *scaffold
        = h.frame->findChild<kit::DashPageScaffold *>(QStringLiteral("settings-scaffold"));
    ASSERT_TRUE(scaffold && scaffold->header());
    EXPECT_FALSE(scaffold->header()->refreshButton());
}

TEST(SettingsShellTest, ALongRailScrollsInsteadOfStretchingTheFrame)
{
    // The rail had stood at its full height, so a window shorter than it cut the page's bottom off.
    ShellHarness h;
    h.capabilities->push_back(QStringLiteral("org.settings.read"));
    h.open(QStringLiteral("/settings/brand"), 1280);
    ASSERT_TRUE(h.frame->rail());
    const int railHeight = h.frame->rail()->findChildren<SettingsRailEntry *>().size() * 44;
    EXPECT_LT(h.frame->minimumSizeHint().height(), railHeight);
    h.window.resize(1280, 240);
    settle();
    EXPECT_EQ(h.window.height(), 240);
    EXPECT_LE(h.frame->rail()->geometry().bottom(), h.frame->height());
}

// Each settings page's frame had made the whole rail again (some 2 ms an open): the next page's
// frame takes it over and only moves the mark, and a change of what it lists makes it again.
TEST(SettingsShellTest, TheNextPageTakesTheRailOverUntilWhatItListsChanges)
{
    ShellHarness h;
    h.open(QStringLiteral("/settings/brand"), 1280);
    const QPointer<QWidget> rail = h.frame->rail();
    ASSERT_TRUE(rail);
    // As the app's frame does: the next page's frame is made, then shown in place of the last.
    auto *next = new SettingsShell(h.navigator, QStringLiteral("/settings/qr"), &h.window);
    next->setPage(new QLabel(QStringLiteral("qr page"), next->pageHost()));
    h.window.setCentralWidget(next);
    h.frame = next;
    settle();
    EXPECT_EQ(h.frame->rail(), rail.data());
    EXPECT_EQ(h.activePaths(), std::vector<QString>{"/settings/qr"});
    // Its entries go through the new frame: the one that made them is gone.
    for (auto *entry : h.entries())
        if (entry->property("path") == QStringLiteral("/settings/brand"))
            entry->activate();
    EXPECT_EQ(h.navigator->visited, std::vector<QString>{"/settings/brand"});

    const auto giveRights = [&h](QList<QString> capabilities) {
        api::MyAuthz answer;
        answer.capabilities = std::move(capabilities);
        h.container->notifier(state::authzProvider).setState(state::Authz::from(answer));
        settle();
    };
    // The same rights told again list the same entries: the rail stays.
    giveRights({QStringLiteral("integrations.read")});
    EXPECT_EQ(h.frame->rail(), rail.data());
    giveRights({QStringLiteral("integrations.read"), QStringLiteral("delivery.settings.read")});
    ASSERT_TRUE(h.frame->rail());
    EXPECT_FALSE(rail);
    const auto paths = h.entryPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), QStringLiteral("/settings/delivery-zones")),
              paths.end());
    EXPECT_EQ(h.activePaths(), std::vector<QString>{"/settings/qr"});
}

} // namespace
} // namespace velto::settings
