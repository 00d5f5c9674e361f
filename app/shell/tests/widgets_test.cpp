#include "shell/app.h"
#include "shell/bars.h"
#include "shell/brand.h"
#include "shell/controls.h"
#include "shell/delivery_channels.h"
#include "shell/frame.h"
#include "shell/page_fade.h"
#include "shell/palette.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/sidebar.h"
#include "shell/sign_in.h"
#include "test_support.h"

#include "shell/area_providers.h"
#include "shell/kit_localization.h"
#include "state/offline/store_alert.h"
#include "state/routes/table.h"
#include "state/scope/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/time_port.h"

#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/entrance.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/more_row.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router_view.h"

#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace velto::shell;
namespace state = velto::state;
namespace platform = velto::platform;
namespace kit = velto::kit;
namespace api = velto::api;
namespace shell = velto::shell;

namespace {

// Types into a field as a user would, replacing what it holds.
void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

QKeyEvent keyDown(int key, Qt::KeyboardModifiers modifiers, const QString &text = {},
                  bool repeat = false, quint32 nativeKey = 0)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, 0, nativeKey, 0, text, repeat);
}

TEST(ShortcutTest, KeyTests)
{
    struct Row
    {
        const char *name;
        QKeyEvent event;
        bool refresh;
        bool sidebar;
        bool palette;
    };
    const Row rows[] = {
        {"Ctrl+R", keyDown(Qt::Key_R, Qt::ControlModifier), true, false, false},
        {"Meta+R does nothing", keyDown(Qt::Key_R, Qt::MetaModifier), false, false, false},
        {"Ctrl+B", keyDown(Qt::Key_B, Qt::ControlModifier), false, true, false},
        {"Meta+B", keyDown(Qt::Key_B, Qt::MetaModifier), false, true, false},
        {"Ctrl+Shift+K", keyDown(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier), false, false,
         true},
        {"Meta+K", keyDown(Qt::Key_K, Qt::MetaModifier), false, false, true},
        {"a held K repeats", keyDown(Qt::Key_K, Qt::ControlModifier, {}, true), false, false,
         false},
        {"key up", QKeyEvent(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier), false, false,
         false},
        {"K alone", keyDown(Qt::Key_K, Qt::NoModifier), false, false, false},
        // Under an Arabic layout the keys give Arabic letters.
        {"Ctrl+ق", keyDown(0x0642, Qt::ControlModifier, QStringLiteral("ق")), true, false, false},
        {"Ctrl+لا", keyDown(0, Qt::ControlModifier, QStringLiteral("لا")), false, true, false},
        {"Ctrl+ن", keyDown(0x0646, Qt::ControlModifier, QStringLiteral("ن")), false, false, true},
        {"native key symbol", keyDown(0x0635, Qt::ControlModifier, {}, false, 'k'), false, false,
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isRefreshShortcut(row.event), row.refresh);
        EXPECT_EQ(isSidebarShortcut(row.event), row.sidebar);
        EXPECT_EQ(isPaletteShortcut(row.event), row.palette);
    }
}

TEST(FooterRuleTest, Hysteresis)
{
    EXPECT_TRUE(footerShownAfter(true, 0, 48));
    EXPECT_TRUE(footerShownAfter(true, 49, 48));
    EXPECT_FALSE(footerShownAfter(true, 49.5, 48));
    EXPECT_FALSE(footerShownAfter(false, 1, 48));
    EXPECT_TRUE(footerShownAfter(false, 0.5, 48));
}

TEST(SignInRulesTest, AnAddressOrALoginName)
{
    // The form also takes a login name (the platform persona signs in as "platform"); a text
    // with an "@" is still held to the address pattern.
    const std::pair<const char *, bool> logins[] = {
        {"platform", true},   {"a@b.co", true},      {"a@b", false},
        {"plat form", false}, {"platform\n", false}, {"@", false},
    };
    for (const auto &[text, valid] : logins) {
        SCOPED_TRACE(text);
        EXPECT_EQ(isValidSignInLogin(QString::fromUtf8(text)), valid);
    }
}

TEST(SignInRulesTest, BrandPanelBreakpoints)
{
    EXPECT_FALSE(signInLayout(1023).wide);
    const auto at1024 = signInLayout(1024);
    EXPECT_TRUE(at1024.wide);
    EXPECT_DOUBLE_EQ(at1024.brandWidth, 512);
    EXPECT_EQ(at1024.brandMargin, 48);
    EXPECT_DOUBLE_EQ(at1024.headline, 36);
    const auto at1280 = signInLayout(1280);
    EXPECT_DOUBLE_EQ(at1280.brandWidth, 704);
    EXPECT_EQ(at1280.brandMargin, 64);
    EXPECT_DOUBLE_EQ(at1280.headline, 48);
    EXPECT_DOUBLE_EQ(orbitSide(600, 500, 800), 400);
    EXPECT_DOUBLE_EQ(orbitSide(600, 300, 1200), 300);
    EXPECT_DOUBLE_EQ(orbitSide(900, 900, 1200), 448);
}

TEST(InitialsTest, FirstLetterOfFirstWord)
{
    EXPECT_EQ(initials(QStringLiteral("  sara  ahmed")), QStringLiteral("S"));
    EXPECT_EQ(initials(QStringLiteral("   ")), QString());
    EXPECT_EQ(initials(QString()), QString());
    EXPECT_EQ(initials(QStringLiteral("عمر")), QStringLiteral("ع"));
}

class ShellWidgetTest : public ::testing::Test
{
protected:
    velto::shell::testing::ShellFixture fixture;
    platform::ProviderContainer *containerSlot = nullptr;
    std::unique_ptr<QWidget> window;

    void SetUp() override { velto::design::DashMotion::setReduced(true); }
    void TearDown() override
    {
        window.reset();
        if (isDashCommandPaletteOpen())
            closeDashCommandPalette();
        velto::shell::testing::settle();
        velto::design::DashMotion::setReduced(false);
    }

    QWidget *host(int width, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window = std::make_unique<QWidget>();
        platform::widgets::setProviderContainer(window.get(), fixture.container.get());
        window->setLayoutDirection(direction);
        window->resize(width, 800);
        return window.get();
    }
};

TEST_F(ShellWidgetTest, SidebarFoldsLongGroups)
{
    // Sell has five leaves: four show and a toggle says one more.
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    auto *sidebar
        = new DashSidebar(*fixture.container, QStringLiteral("/orders"), false, false, {}, w);
    w->show();
    velto::shell::testing::settle();
    EXPECT_NE(sidebar->rowFor(QStringLiteral("/tills")), nullptr);
    EXPECT_EQ(sidebar->rowFor(QStringLiteral("/customers")), nullptr);
    auto *toggle = sidebar->toggleFor(QStringLiteral("nav.sell"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->label(), QStringLiteral("1 more"));
    EXPECT_FALSE(toggle->flipped());
    // A group of four (Overview has one) has no toggle.
    EXPECT_EQ(sidebar->toggleFor(QStringLiteral("nav.overview")), nullptr);
    toggle->activate();
    velto::shell::testing::settle();
    EXPECT_NE(sidebar->rowFor(QStringLiteral("/customers")), nullptr);
    EXPECT_EQ(sidebar->toggleFor(QStringLiteral("nav.sell"))->label(), QStringLiteral("Show less"));
    EXPECT_TRUE(sidebar->rowFor(QStringLiteral("/orders"))->active());
    EXPECT_EQ(sidebar->width(), 256);
}

TEST_F(ShellWidgetTest, SidebarMovesItsMarkOnARouteChangeAndUnfoldsAGroupOnlyForItsTail)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    auto *sidebar
        = new DashSidebar(*fixture.container, QStringLiteral("/orders"), false, false, {}, w);
    w->show();
    velto::shell::testing::settle();
    const auto activeLeaves = [sidebar] {
        QStringList paths;
        for (const NavRow *row : sidebar->rows())
            if (row->active() && row->objectName().startsWith(QStringLiteral("nav-row:")))
                paths << row->objectName().mid(8);
        return paths;
    };
    const QPointer<NavRow> tills = sidebar->rowFor(QStringLiteral("/tills"));
    ASSERT_NE(tills, nullptr);
    const QPointer<NavRow> orders = sidebar->rowFor(QStringLiteral("/orders"));
    ASSERT_EQ(activeLeaves(), QStringList{QStringLiteral("/orders")});

    // A path under a shown entry, another shown entry, a closed parent's child: the same rows,
    // the mark moved.
    struct Step
    {
        QString path;
        QStringList leaves;
        bool menuParent;
    };
    for (const Step &step : {Step{QStringLiteral("/tills/t1"), {QStringLiteral("/tills")}, false},
                             Step{QStringLiteral("/menu/items"), {}, true},
                             Step{QStringLiteral("/reports/operations"),
                                  {QStringLiteral("/reports/operations")},
                                  false},
                             Step{QStringLiteral("/orders"), {QStringLiteral("/orders")}, false}}) {
        SCOPED_TRACE(step.path.toStdString());
        sidebar->setPath(step.path);
        velto::shell::testing::settle();
        EXPECT_EQ(sidebar->rowFor(QStringLiteral("/tills")), tills.data());
        EXPECT_EQ(sidebar->rowFor(QStringLiteral("/orders")), orders.data());
        EXPECT_EQ(activeLeaves(), step.leaves);
        ASSERT_NE(sidebar->parentRow(QStringLiteral("nav.menu")), nullptr);
        EXPECT_EQ(sidebar->parentRow(QStringLiteral("nav.menu"))->active(), step.menuParent);
    }

    // A path in the folded tail unfolds its group; leaving it folds the group again.
    sidebar->setPath(QStringLiteral("/customers/c1"));
    velto::shell::testing::settle();
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/customers")), nullptr);
    EXPECT_EQ(activeLeaves(), QStringList{QStringLiteral("/customers")});
    EXPECT_EQ(sidebar->toggleFor(QStringLiteral("nav.sell"))->label(), QStringLiteral("Show less"));
    sidebar->setPath(QStringLiteral("/orders"));
    velto::shell::testing::settle();
    EXPECT_EQ(sidebar->rowFor(QStringLiteral("/customers")), nullptr);
    EXPECT_EQ(sidebar->toggleFor(QStringLiteral("nav.sell"))->label(), QStringLiteral("1 more"));
    EXPECT_EQ(activeLeaves(), QStringList{QStringLiteral("/orders")});
}

TEST_F(ShellWidgetTest, PageInAFoldedTailShowsTheWholeGroupAndRailParentExpands)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    auto *sidebar
        = new DashSidebar(*fixture.container, QStringLiteral("/customers/c1"), false, false, {}, w);
    w->show();
    velto::shell::testing::settle();
    EXPECT_NE(sidebar->rowFor(QStringLiteral("/customers")), nullptr);
    EXPECT_TRUE(sidebar->rowFor(QStringLiteral("/customers"))->active());

    sidebar->setCollapsed(true);
    velto::shell::testing::settle();
    EXPECT_TRUE(sidebar->railMode());
    EXPECT_EQ(sidebar->width(), 56);
    auto *menu = sidebar->parentRow(QStringLiteral("nav.menu"));
    ASSERT_NE(menu, nullptr);
    menu->activate();
    velto::shell::testing::settle();
    EXPECT_FALSE(sidebar->isCollapsed());
    EXPECT_EQ(fixture.preferences->values.count(QStringLiteral("velto.sidebar.collapsed")), 0u);
    EXPECT_NE(sidebar->rowFor(QStringLiteral("/menu/items")), nullptr);
}

TEST_F(ShellWidgetTest, SidebarScrollsOnARouteChangeOnlyToBringAnEntryOutOfViewIntoIt)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        // Beside a page, in the window's layout, as the frame holds it.
        auto *w = host(1280, direction);
        w->resize(1280, 320);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        auto *sidebar
            = new DashSidebar(*fixture.container, QStringLiteral("/orders"), false, false, {}, w);
        row->addWidget(sidebar);
        row->addWidget(new QWidget(w), 1);
        w->show();
        velto::shell::testing::settle();
        const auto bar = [sidebar] { return sidebar->scrollArea()->verticalScrollBar(); };
        const auto placeOf = [sidebar](const NavRow *row) {
            const QWidget *viewport = sidebar->scrollArea()->viewport();
            return QRect(row->mapTo(viewport, QPoint(0, 0)), row->size());
        };
        const auto inView = [&](const NavRow *row) {
            return sidebar->scrollArea()->viewport()->rect().contains(placeOf(row));
        };
        const auto outOfView = [&](const NavRow *row) {
            return !sidebar->scrollArea()->viewport()->rect().intersects(placeOf(row));
        };
        // A leaf entry, not the active one, wholly in view or wholly out of it.
        const auto leafPath = [&](bool shown) {
            for (const NavRow *row : sidebar->rows()) {
                const QString name = row->objectName();
                if (name.startsWith(QStringLiteral("nav-row:")) && !row->active()
                    && (shown ? inView(row) : outOfView(row)))
                    return name.mid(8);
            }
            return QString();
        };
        ASSERT_GT(bar()->maximum(), 100);
        bar()->setValue(bar()->maximum() / 2);
        const int kept = bar()->value();

        // An entry already in view: the list stays where it was, also when the route changes
        // again before the list is laid out (a tab switch after a page's own redirect).
        const QString shownPath = leafPath(true);
        ASSERT_FALSE(shownPath.isEmpty());
        sidebar->setPath(shownPath + QStringLiteral("?tab=a"));
        sidebar->setPath(shownPath);
        velto::shell::testing::settle();
        ASSERT_NE(sidebar->rowFor(shownPath), nullptr);
        EXPECT_TRUE(sidebar->rowFor(shownPath)->active());
        EXPECT_EQ(bar()->value(), kept) << shownPath.toStdString();

        // An entry out of view is brought into it, and is where it shows once laid out.
        const QString hiddenPath = leafPath(false);
        ASSERT_FALSE(hiddenPath.isEmpty());
        sidebar->setPath(hiddenPath);
        velto::shell::testing::settle();
        ASSERT_NE(sidebar->rowFor(hiddenPath), nullptr);
        EXPECT_TRUE(inView(sidebar->rowFor(hiddenPath))) << hiddenPath.toStdString();
        EXPECT_NE(bar()->value(), kept);
    }
}

TEST_F(ShellWidgetTest, CollapsedPreferenceIsStoredAsTrueOrRemoved)
{
    fixture.preferences->values[QStringLiteral("velto.sidebar.collapsed")] = QStringLiteral("yes");
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto &notifier = fixture.container->notifier(sidebarCollapsedProvider);
    EXPECT_FALSE(fixture.container->read(sidebarCollapsedProvider));
    velto::state::testing::runTask(notifier.toggle());
    EXPECT_EQ(fixture.preferences->values.at(QStringLiteral("velto.sidebar.collapsed")),
              QStringLiteral("true"));
    velto::state::testing::runTask(notifier.toggle());
    EXPECT_EQ(fixture.preferences->values.count(QStringLiteral("velto.sidebar.collapsed")), 0u);
}

class FrameTest : public ShellWidgetTest, public ::testing::WithParamInterface<Qt::LayoutDirection>
{
};

TEST_P(FrameTest, BreakpointsShortcutsAndMirroring)
{
    const bool rtl = GetParam() == Qt::RightToLeft;
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
                  rtl ? "ar" : "en");
    platform::widgets::RouteState state;
    state.location = platform::Location::parse(QStringLiteral("/orders"));
    auto *w = host(760, GetParam());
    auto *shell = new DashShell(*fixture.container, state, w);
    shell->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    EXPECT_FALSE(shell->isPhoneLayout());
    ASSERT_NE(shell->sidebar(), nullptr);
    ASSERT_NE(shell->header(), nullptr);
    // The sidebar stands at the start edge, the edge handle at 256 from it.
    const QPoint sidebarAt = shell->sidebar()->mapTo(w, QPoint(0, 0));
    EXPECT_EQ(sidebarAt.x(), rtl ? 760 - 256 : 0);
    EXPECT_EQ(shell->edgeHandle()->geometry().x(), rtl ? 760 - 256 - 8 : 256);

    QKeyEvent ctrlB = keyDown(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(shell->handleKey(&ctrlB));
    velto::shell::testing::settle();
    EXPECT_TRUE(fixture.container->read(sidebarCollapsedProvider));
    EXPECT_EQ(shell->sidebar()->width(), 56);
    EXPECT_EQ(shell->edgeHandle()->geometry().x(), rtl ? 760 - 56 - 8 : 56);
    QKeyEvent metaB = keyDown(Qt::Key_B, Qt::MetaModifier);
    EXPECT_TRUE(shell->handleKey(&metaB));
    velto::shell::testing::settle();
    EXPECT_FALSE(fixture.container->read(sidebarCollapsedProvider));

    QKeyEvent metaR = keyDown(Qt::Key_R, Qt::MetaModifier);
    EXPECT_FALSE(shell->handleKey(&metaR));

    // Ctrl+K twice opens and then closes the palette.
    QKeyEvent ctrlK = keyDown(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(shell->handleKey(&ctrlK));
    velto::shell::testing::settle();
    EXPECT_TRUE(isDashCommandPaletteOpen());
    EXPECT_TRUE(shell->handleKey(&ctrlK));
    velto::shell::testing::settle();
    EXPECT_FALSE(isDashCommandPaletteOpen());

    w->resize(759, 800);
    shell->resize(759, 800);
    velto::shell::testing::settle();
    EXPECT_TRUE(shell->isPhoneLayout());
    EXPECT_EQ(shell->sidebar(), nullptr);
    ASSERT_NE(shell->phoneBar(), nullptr);
    ASSERT_NE(shell->bottomBar(), nullptr);
    EXPECT_EQ(shell->bottomBar()->mapTo(w, QPoint(0, 0)).y(), 800 - 56);
    EXPECT_EQ(shell->footer(), nullptr);
    EXPECT_TRUE(shell->handleKey(&ctrlB));
    EXPECT_TRUE(shell->drawerOpen());
    EXPECT_TRUE(shell->handleKey(&metaB));
    EXPECT_FALSE(shell->drawerOpen());
    // Opened again, the drawer's list spans the window's height at the start edge.
    for (int opening = 0; opening < 2; ++opening) {
        shell->openDrawer();
        velto::shell::testing::settle();
        auto *drawer = shell->findChild<QWidget *>(QStringLiteral("shell-drawer"));
        ASSERT_NE(drawer, nullptr);
        auto *list = drawer->findChild<QWidget *>(QStringLiteral("drawer-sidebar"),
                                                  Qt::FindDirectChildrenOnly);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->geometry(), QRect(rtl ? 759 - 288 : 0, 0, 288, 800)) << opening;
        shell->closeDrawer();
    }
    // The Orders shortcut is highlighted on /orders, and "More" is not.
    auto *bar = static_cast<DashBottomBar *>(shell->bottomBar());
    const auto items = bar->items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0]->active());
    EXPECT_TRUE(items[1]->active());
    EXPECT_FALSE(items[3]->active());
    bar->setPath(QStringLiteral("/settings/qr"));
    EXPECT_TRUE(bar->items()[3]->active());
}

// On a phone each bottom shortcut opens a page of the app, never the not-found page.
TEST_F(ShellWidgetTest, PhoneBottomBarItemsOpenRegisteredPages)
{
    DashArea area;
    area.id = QStringLiteral("all");
    for (const auto &spec : state::dashRouteSpecs()) {
        DashRoute route;
        route.path = spec.route.path;
        route.builder = [](const DashRouteContext &) { return new QWidget; };
        area.routes.push_back(route);
    }
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.extra.push_back(dashAreasProvider.overrideWithValue(
        std::make_shared<const std::vector<DashArea>>(std::vector<DashArea>{area})));
    fixture.extra.push_back(
        dashInitialLocationProvider.overrideWithValue(QStringLiteral("/tills")));
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    const auto router = fixture.container->read(dashRouterProvider);
    auto *w = host(700);
    auto *view = new platform::widgets::RouterView(router.get(), w);
    view->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    const auto bar = [&view] {
        auto *shell = dynamic_cast<DashShell *>(view->currentTop());
        return shell ? dynamic_cast<DashBottomBar *>(shell->bottomBar()) : nullptr;
    };
    ASSERT_NE(bar(), nullptr);
    std::vector<QString> names;
    for (auto *item : bar()->items())
        if (item->objectName() != QLatin1String("bottom-more"))
            names.push_back(item->objectName());
    ASSERT_EQ(names.size(), 3u);
    for (const auto &name : names) {
        SCOPED_TRACE(name.toStdString());
        router->go(QStringLiteral("/tills"));
        velto::shell::testing::settle();
        ASSERT_NE(bar(), nullptr);
        auto *item = bar()->findChild<BottomItem *>(name);
        ASSERT_NE(item, nullptr);
        item->activate();
        velto::shell::testing::settle();
        EXPECT_FALSE(router->current().state.error.has_value());
        EXPECT_NE(router->current().route, nullptr);
        EXPECT_NE(router->location().path(), QStringLiteral("/tills"));
        ASSERT_NE(bar(), nullptr);
        auto *shown = bar()->findChild<BottomItem *>(name);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->active());
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, FrameTest,
                         ::testing::Values(Qt::LeftToRight, Qt::RightToLeft));

namespace {

// Counts its draws and draws its widget plain.
class CountedEffect : public QGraphicsEffect
{
public:
    int draws = 0;

protected:
    void draw(QPainter *painter) override
    {
        ++draws;
        drawSource(painter);
    }
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// While the frame's fade still hides it, its parts get their first paint a few at a time, so the
// fade's first visible frame does not make every font size, text and face at once; a part with an
// effect of its own (an entrance) is left to it, whose first draw belongs to the entrance.
TEST_F(ShellWidgetTest, AFrameHiddenByItsFadeIsPaintedAheadLeavingEffectsToTheirOwnDraw)
{
    velto::design::DashMotion::setReduced(false);
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    platform::widgets::RouteState state;
    state.location = platform::Location::parse(QStringLiteral("/orders"));
    auto *w = host(1280);
    auto *shell = new DashShell(*fixture.container, state, w);
    shell->resize(w->size());
    PageFade *fade = PageFade::play(shell);
    ASSERT_NE(fade, nullptr);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *plain = new QLabel(QStringLiteral("Plain"), page);
    auto *entering = new QWidget(page);
    auto *effect = new CountedEffect;
    entering->setGraphicsEffect(effect);
    auto *inside = new QLabel(QStringLiteral("Inside"), entering);
    new QVBoxLayout(entering);
    entering->layout()->addWidget(inside);
    column->addWidget(plain);
    column->addWidget(entering);
    shell->showPage(page, state);
    const auto *plainPaints = new PaintCounter(plain);
    const auto *insidePaints = new PaintCounter(inside);
    const auto *sidebarPaints = new PaintCounter(shell->sidebar());

    w->show();
    // The fade held at its start: the veil hides the whole frame, which the window leaves
    // unpainted under it.
    fade->animation()->pause();
    fade->animation()->setCurrentTime(0);
    for (int turn = 0; turn < 5; ++turn)
        velto::shell::testing::settle();
    EXPECT_EQ(fade->opacity(), 0);
    EXPECT_GT(plainPaints->paints, 0);
    EXPECT_GT(insidePaints->paints, 0);
    EXPECT_GT(sidebarPaints->paints, 0);
    EXPECT_EQ(effect->draws, 0);

    fade->animation()->setCurrentTime(220);
    velto::shell::testing::settle();
    EXPECT_GT(effect->draws, 0);
}

// The router makes the frame before it is in any window: built then for a loose widget's width,
// the frame made the phone bars and, placed in a wide window, threw them away for the wide ones.
TEST_F(ShellWidgetTest, FrameMadeOutsideAWindowBuildsTheBarsOfItsWindowOnce)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    struct Row
    {
        const char *name;
        int width;
        bool phone;
    };
    for (const Row &row : {Row{"wide", 1280, false}, Row{"phone", 700, true}}) {
        SCOPED_TRACE(row.name);
        platform::widgets::RouteState state;
        state.location = platform::Location::parse(QStringLiteral("/orders"));
        auto *shell = new DashShell(*fixture.container, state);
        // The phone bar has no meta-object of its own: found by name.
        const auto bars = [shell](const char *name) {
            return shell->findChildren<QWidget *>(QString::fromLatin1(name)).size();
        };
        EXPECT_EQ(bars("DashSidebar"), 0);
        EXPECT_EQ(bars("DashPhoneBar"), 0);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("given-page"));
        shell->showPage(page, state);

        auto *w = host(row.width);
        shell->setParent(w);
        shell->resize(w->size());
        w->show();
        // Before any deferred deletion: bars of the other kind were never made.
        EXPECT_EQ(shell->isPhoneLayout(), row.phone);
        EXPECT_EQ(bars("DashPhoneBar"), row.phone ? 1 : 0);
        EXPECT_EQ(bars("DashSidebar"), row.phone ? 0 : 1);
        velto::shell::testing::settle();
        // The page given before the bars stands in their page slot.
        ASSERT_EQ(shell->page(), page);
        ASSERT_NE(page->parentWidget(), nullptr);
        EXPECT_EQ(page->parentWidget()->objectName(), QStringLiteral("page-slot"));
        EXPECT_TRUE(page->isVisible());
        EXPECT_GT(page->width(), 0);
    }
}

// The page left behind waits in a holder the frame made; the frame switching between its wide and
// phone bars threw that holder away with them, and the next page change put the page it left
// into the holder gone.
TEST_F(ShellWidgetTest, APageLeftAfterTheBarsSwitchedHasAPlaceToWait)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    platform::widgets::RouteState state;
    state.location = platform::Location::parse(QStringLiteral("/orders"));
    auto *w = host(1280);
    auto *shell = new DashShell(*fixture.container, state, w);
    shell->resize(w->size());
    w->show();
    shell->showPage(new QWidget, state);
    shell->showPage(new QWidget, state);
    velto::shell::testing::settle();
    w->resize(700, 800);
    shell->resize(w->size());
    velto::shell::testing::settle();
    ASSERT_TRUE(shell->isPhoneLayout());
    QPointer<QWidget> left(shell->page());
    auto *next = new QWidget;
    shell->showPage(next, state);
    EXPECT_EQ(shell->page(), next);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->isVisible());
}

// The share of a rectangle's pixels drawn exactly in `color`.
double shareOf(const QImage &image, const QRect &area, const QColor &color)
{
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    return double(hits) / (area.width() * area.height());
}

class ChromeTest : public ShellWidgetTest, public ::testing::WithParamInterface<Qt::LayoutDirection>
{
};

TEST_P(ChromeTest, SidebarListAndHeaderRowShowTheDarkChrome)
{
    const bool rtl = GetParam() == Qt::RightToLeft;
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
                  rtl ? "ar" : "en");
    platform::widgets::RouteState route;
    route.location = platform::Location::parse(QStringLiteral("/orders"));
    auto *w = host(1280, GetParam());
    auto *shell = new DashShell(*fixture.container, route, w);
    shell->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    const QColor chrome = velto::design::VeltoColors::dark().sidebar;

    // Below the brand the rows stand on the sidebar's surface: only rows, labels and the thin
    // scrollbar differ from it, never a filled list behind them.
    QWidget *sidebar = shell->sidebar();
    const QImage side = sidebar->grab().toImage();
    const double sideShare
        = shareOf(side, QRect(0, 56, sidebar->width(), side.height() - 56), chrome);
    EXPECT_GT(sideShare, 0.6) << "sidebar list share " << sideShare;

    // The header is one dark surface across its width, the scrolling end row included.
    QWidget *header = shell->header();
    const QImage top = header->grab().toImage();
    // Above the controls (they start 6 below the bar's top) nothing but the bar shows.
    const double headerShare = shareOf(top, QRect(0, 0, top.width(), 4), chrome);
    EXPECT_GT(headerShare, 0.98) << "header top share " << headerShare;

    // The list's scrollbar is a thin one made for the dark surface.
    auto *bar = sidebar->findChild<QScrollBar *>(QStringLiteral("sidebar-scrollbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->sizeHint().width(), 8);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, ChromeTest,
                         ::testing::Values(Qt::LeftToRight, Qt::RightToLeft));

// A narrow header scrolls its end row from the end rather than cutting the pickers' captions:
// the period picker keeps the width its caption needs and the account menu stays in view.
TEST_P(ChromeTest, NarrowHeaderScrollsFromItsEndKeepingThePickersWhole)
{
    const bool rtl = GetParam() == Qt::RightToLeft;
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
                  rtl ? "ar" : "en");
    auto *w = host(420, GetParam());
    auto *header = new DashHeader(*fixture.container, w);
    header->resize(w->width(), 56);
    w->show();
    velto::shell::testing::settle();
    auto *scroll = header->findChild<QScrollArea *>(QStringLiteral("header-scroll"));
    // Neither class declares its own meta-object, so they are found by type, not by findChild.
    DashPeriodPicker *period = nullptr;
    for (auto *child : header->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<DashPeriodPicker *>(child))
            period = found;
    auto *account = header->findChild<QWidget *>(QStringLiteral("user-menu"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(period, nullptr);
    ASSERT_NE(account, nullptr);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(period->width(), period->sizeHint().width());
    QWidget *viewport = scroll->viewport();
    const QRect shown(account->mapTo(header, QPoint(0, 0)), account->size());
    const QRect room(viewport->mapTo(header, QPoint(0, 0)), viewport->size());
    EXPECT_TRUE(room.contains(shown)) << shown.x() << " in " << room.x() << "+" << room.width();
}

TEST_F(ShellWidgetTest, SidebarBrandShowsTheMarkOnce)
{
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(400);
    velto::design::VeltoTheme::setThemeOverride(w, true);
    auto *mark = new ShellWordmark(*fixture.container, 28, true, true, w);
    w->show();
    velto::shell::testing::settle();
    EXPECT_EQ(mark->composition(), QStringLiteral("animated+wordmark"));
    // Each mark carries one accent dot: accent ink beyond the first mark's box is a second mark.
    const QColor accent = velto::design::VeltoColors::of(mark).accent;
    const QImage image = mark->grab().toImage();
    int firstBox = 0;
    int beyond = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool isAccent = std::abs(c.red() - accent.red()) < 24
                                  && std::abs(c.green() - accent.green()) < 24
                                  && std::abs(c.blue() - accent.blue()) < 24;
            if (isAccent)
                ++(x < 28 ? firstBox : beyond);
        }
    EXPECT_GT(firstBox, 0);
    EXPECT_EQ(beyond, 0);
}

TEST_F(ShellWidgetTest, SignInPageLaysOutByWindowAndChecksOnSubmit)
{
    fixture.start(std::nullopt);
    platform::widgets::RouteState state;
    state.location = platform::Location::parse(QStringLiteral("/login?redirect=%2F%2Fevil"));
    auto *w = host(1023);
    auto *page = new DashSignInPage(*fixture.container, state, w);
    page->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    EXPECT_FALSE(page->brandPanel()->isVisible());
    w->resize(1024, 800);
    page->resize(1024, 800);
    velto::shell::testing::settle();
    EXPECT_TRUE(page->brandPanel()->isVisible());
    EXPECT_EQ(page->brandPanel()->width(), 512);
    w->resize(1280, 800);
    page->resize(1280, 800);
    velto::shell::testing::settle();
    EXPECT_EQ(page->brandPanel()->width(), 704);
    EXPECT_EQ(page->brandPanel()->layout()->contentsMargins().left(), 64);

    // The page opens ready for the e-mail address.
    EXPECT_EQ(page->window()->focusWidget(), page->emailField()->lineEdit());
    const QRect passwordBefore = page->passwordField()->geometry();
    const QRect submitBefore
        = page->findChild<QWidget *>(QStringLiteral("signin-submit"))->geometry();
    page->submit();
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(page->emailError()->text(), QStringLiteral("This field is required"));
    EXPECT_FALSE(page->emailError()->isHidden());
    velto::shell::testing::settle();
    // The messages show right under their fields and move nothing on the form.
    EXPECT_EQ(page->passwordField()->geometry(), passwordBefore);
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("signin-submit"))->geometry(),
              submitBefore);
    EXPECT_LE(page->emailError()->y() - page->emailField()->geometry().bottom(), 8);
    EXPECT_LE(page->passwordError()->y() - page->passwordField()->geometry().bottom(), 8);
    type(page->emailField()->lineEdit(), QStringLiteral("owner@cafe"));
    page->submit();
    EXPECT_EQ(page->emailError()->text(), QStringLiteral("Enter a valid email"));
    type(page->emailField()->lineEdit(), QStringLiteral("owner@cafe.eg"));
    type(page->passwordField()->lineEdit(), QStringLiteral("secret"));
    // A refused sign-in: the busy state ends, the texts stay.
    fixture.gateway->nextSignIn.reset();
    page->submit();
    EXPECT_TRUE(page->busy());
    page->submit(); // a second submit while busy does nothing
    velto::shell::testing::settle();
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(page->emailField()->lineEdit()->text(), QStringLiteral("owner@cafe.eg"));
    // A refusal reads as the app's own words, not the service's message.
    auto *toasts = kit::DashToastLayer::of(page, false);
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->entries().empty());
    EXPECT_EQ(toasts->entries().back()->title, QStringLiteral("Invalid credentials"));
    // And it stays said under the button, where a passing toast cannot be missed.
    ASSERT_NE(page->failureText(), nullptr);
    EXPECT_FALSE(page->failureText()->isHidden());
    EXPECT_EQ(page->failureText()->text(), QStringLiteral("Invalid credentials"));

    // Signed in: the unsafe "redirect" is dropped for "/", and the page stays busy as it is left.
    fixture.gateway->nextSignIn
        = velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1"));
    page->submit();
    EXPECT_TRUE(page->failureText()->isHidden());
    velto::shell::testing::settle();
    EXPECT_TRUE(page->busy());
    EXPECT_EQ(fixture.container->read(dashRouterProvider)->location().path(), QStringLiteral("/"));
}

TEST_F(ShellWidgetTest, SignInFieldsShowTheirLabelsInEitherLanguage)
{
    fixture.start(std::nullopt);
    auto *w = host(1280);
    auto *page = new DashSignInPage(*fixture.container, {}, w);
    page->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    struct Row
    {
        const char *language;
        QString email;
        QString password;
    };
    for (const Row &row :
         {Row{"en", QStringLiteral("Email address"), QStringLiteral("Password")},
          Row{"ar", QStringLiteral("البريد الإلكتروني"), QStringLiteral("كلمة المرور")}}) {
        SCOPED_TRACE(row.language);
        velto::state::testing::runTask(
            fixture.container->notifier(state::localeProvider).set(row.language));
        velto::shell::testing::settle();
        for (const auto &[field, text] : {std::pair{page->emailField(), row.email},
                                          std::pair{page->passwordField(), row.password}}) {
            QLabel *label = field->labelLine();
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(field->editor()->accessibleName(), text);
            EXPECT_LT(label->geometry().bottom(), field->shell()->y());
        }
    }
    EXPECT_EQ(page->layoutDirection(), Qt::RightToLeft);
}

// The page's wrapped texts keep their measured heights for a few widths: a kept height follows a
// new text, font or width as a label measuring afresh does, also once more widths were asked than
// it keeps.
TEST_F(ShellWidgetTest, SignInWrappedTextsMeasureAsAFreshLabel)
{
    fixture.start(std::nullopt);
    auto *w = host(1280);
    auto *page = new DashSignInPage(*fixture.container, {}, w);
    page->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    std::vector<QLabel *> wrapped;
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->wordWrap() && !label->text().isEmpty())
            wrapped.push_back(label);
    ASSERT_GE(wrapped.size(), 3u);
    const auto expectLikeFresh = [](QLabel *label) {
        QLabel fresh(label->text());
        fresh.setFont(label->font());
        fresh.setWordWrap(true);
        for (const int width : {448, 60, 200, 60, 448, 120, 30, 90, 200, 448, 60})
            EXPECT_EQ(label->heightForWidth(width), fresh.heightForWidth(width))
                << label->text().toStdString() << " at " << width;
    };
    for (QLabel *label : wrapped) {
        expectLikeFresh(label);
        label->setText(label->text() + QStringLiteral(" and a good deal more to wrap"));
        expectLikeFresh(label);
        QFont larger = label->font();
        larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 40);
        label->setFont(larger);
        expectLikeFresh(label);
    }
}

// The English wordmark drew the name at the left of the artwork's wider box, so on the sign-in
// form, whose column centres the box, the name stood some 28 px left of the form's middle.
TEST_F(ShellWidgetTest, SignInWordmarkStandsInTheMiddleOfTheForm)
{
    fixture.start(std::nullopt);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        velto::state::testing::runTask(
            fixture.container->notifier(state::localeProvider).set(QString::fromLatin1(language)));
        auto *w = host(600);
        auto *page = new DashSignInPage(*fixture.container, {}, w);
        page->resize(w->size());
        w->show();
        velto::shell::testing::settle();
        auto *column = page->findChild<QWidget *>(QStringLiteral("signin-column"));
        ASSERT_NE(column, nullptr);
        ShellWordmark *mark = nullptr;
        for (QObject *child : column->children())
            if (auto *found = dynamic_cast<ShellWordmark *>(child))
                mark = found;
        ASSERT_NE(mark, nullptr);
        const QImage image = w->grab().toImage();
        const QColor canvas = velto::design::VeltoColors::of(page).canvas;
        const QRect at(mark->mapTo(w, QPoint()), mark->size());
        int left = image.width();
        int right = -1;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int difference = std::abs(c.red() - canvas.red())
                                       + std::abs(c.green() - canvas.green())
                                       + std::abs(c.blue() - canvas.blue());
                if (difference > 96) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, left);
        const double inkMiddle = (left + right) / 2.0;
        const double formMiddle = column->mapTo(w, QPoint()).x() + column->width() / 2.0;
        EXPECT_NEAR(inkMiddle, formMiddle, 2.0);
    }
}

// The form's entrance made its veil under a column already on screen and never showed it: the
// form stood at full opacity from the first frame. It is made with the page and its fade starts a
// frame in, so the page's first frame already shows it coming through the veil.
TEST_F(ShellWidgetTest, SignInFormEntersUnderAVeilThatThinsOut)
{
    fixture.start(std::nullopt);
    velto::design::DashMotion::setReduced(false);
    auto *w = host(1280);
    auto *page = new DashSignInPage(*fixture.container, {}, w);
    page->resize(w->size());
    auto *column = page->findChild<QWidget *>(QStringLiteral("signin-column"));
    ASSERT_NE(column, nullptr);
    ASSERT_NE(page->emailField(), nullptr);
    EXPECT_EQ(page->emailField()->labelLine()->text(), QStringLiteral("Email address"));
    w->show();
    PageFade *fade = PageFade::of(column);
    ASSERT_NE(fade, nullptr);
    fade->animation()->pause();
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(fade->isVisible());
    EXPECT_EQ(fade->geometry(), column->rect());
    const QColor canvas = velto::design::VeltoColors::of(page).canvas;
    QWidget *heading = page->findChild<QWidget *>(QStringLiteral("signin-heading"));
    const auto headingInk = [&] {
        const QImage image = w->grab().toImage();
        const QRect at(heading->mapTo(w, QPoint()), heading->size());
        int ink = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x)
                ink += image.pixelColor(x, y) != canvas ? 1 : 0;
        return ink;
    };
    // The first frame: part way through the veil, nothing skipped beyond the one frame.
    EXPECT_GE(fade->animation()->currentTime(), 16);
    EXPECT_LT(fade->animation()->currentTime(), 80);
    EXPECT_GT(fade->opacity(), 0);
    EXPECT_LT(fade->opacity(), 1);
    EXPECT_FALSE(fade->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_GT(headingInk(), 0);
    // At its very start the veil is whole and nothing under it is painted.
    fade->animation()->setCurrentTime(0);
    EXPECT_TRUE(fade->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(headingInk(), 0);
    fade->animation()->setCurrentTime(80);
    EXPECT_FALSE(fade->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_GT(headingInk(), 0);
    fade->animation()->setCurrentTime(160);
    velto::shell::testing::settle();
    EXPECT_EQ(PageFade::of(column), nullptr);
}

TEST(OrbitFrameTest, AboutOnePixelOfOuterRingTravelAFrame)
{
    // The outer ring (48 % of the side) turns once in 160 s.
    struct Row
    {
        double side;
        int interval;
    };
    for (const Row &row : {Row{448, 118}, Row{400, 133}, Row{300, 177}, Row{100, 250}, Row{0, 250},
                           Row{-5, 250}, Row{10000, 16}}) {
        SCOPED_TRACE(row.side);
        EXPECT_EQ(orbitFrameInterval(row.side), row.interval);
    }
}

TEST_F(ShellWidgetTest, OrbitStandsStillUnderReducedMotionAndResumes)
{
    fixture.start(std::nullopt);
    auto *w = host(1280);
    auto *orbit = new BrandOrbit(*fixture.container, w);
    orbit->resize(448, 448);
    w->show();
    velto::shell::testing::settle();
    // Reduced from the start: the bodies stay at their start angles.
    EXPECT_FALSE(orbit->turning());
    QTest::qWait(50);
    EXPECT_EQ(orbit->turnValue(), 0);

    velto::design::DashMotion::setReduced(false);
    orbit->syncMotion();
    ASSERT_TRUE(orbit->turning());
    EXPECT_EQ(orbit->frameInterval(), orbitFrameInterval(orbit->side()));
    QTest::qWait(300);
    const double moved = orbit->turnValue();
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 0.01); // 300 ms of a 160 s turn, with slack for a slow machine

    // Switched on later: the next frame stops the turn where it is.
    velto::design::DashMotion::setReduced(true);
    QTest::qWait(orbit->frameInterval() * 3);
    EXPECT_FALSE(orbit->turning());
    const double stopped = orbit->turnValue();
    QTest::qWait(200);
    EXPECT_EQ(orbit->turnValue(), stopped);

    // Switched off again it resumes from there; hidden it stops.
    velto::design::DashMotion::setReduced(false);
    orbit->syncMotion();
    EXPECT_TRUE(orbit->turning());
    QTest::qWait(100);
    EXPECT_GT(orbit->turnValue(), stopped);
    w->hide();
    EXPECT_FALSE(orbit->turning());
    w->show();
    velto::shell::testing::settle();
    EXPECT_TRUE(orbit->turning());
}

// The orbit's module chips join once its first frame is on screen (fitting their texts would hold
// the sign-in page's first paint), and follow a language switch.
TEST_F(ShellWidgetTest, OrbitChipsJoinAfterTheFirstFrameAndFollowTheLanguage)
{
    fixture.start(std::nullopt);
    auto *w = host(1280);
    auto *orbit = new BrandOrbit(*fixture.container, w);
    orbit->resize(448, 448);
    const auto chipTexts = [orbit] {
        QStringList texts;
        for (auto *label : orbit->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    EXPECT_TRUE(chipTexts().isEmpty());
    w->show();
    velto::platform::testing::settleUntil([&] { return chipTexts().size() == 6; });
    EXPECT_TRUE(chipTexts().contains(QStringLiteral("Till")));
    velto::state::testing::runTask(fixture.container->notifier(state::localeProvider).set("ar"));
    velto::platform::testing::settleUntil([&] {
        const QStringList texts = chipTexts();
        return texts.size() == 6 && texts.contains(QStringLiteral("الخزينة"));
    });
}

TEST_F(ShellWidgetTest, OrbitRepaintsOnlyWhatMoves)
{
    // Paint regions the orbit receives once it turns.
    struct Recorder : QObject
    {
        std::vector<QRegion> regions;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent *>(event)->region());
            return false;
        }
    };
    fixture.start(std::nullopt);
    auto *w = host(1280);
    auto *orbit = new BrandOrbit(*fixture.container, w);
    orbit->resize(448, 448);
    w->show();
    velto::shell::testing::settle();
    Recorder recorder;
    orbit->installEventFilter(&recorder);
    velto::design::DashMotion::setReduced(false);
    orbit->syncMotion();
    // Long enough for the dot and the outer bodies to move a few pixels.
    QTest::qWait(orbit->frameInterval() * 6);
    orbit->removeEventFilter(&recorder);
    ASSERT_FALSE(recorder.regions.empty());
    const int whole = orbit->width() * orbit->height();
    for (const QRegion &region : recorder.regions) {
        int area = 0;
        for (const QRect &rect : region)
            area += rect.width() * rect.height();
        EXPECT_LT(area, whole / 4) << "a frame repainted " << area << " of " << whole;
    }
    // No more paints than frames: nothing repaints at the display's rate.
    EXPECT_LE(recorder.regions.size(), 8u);
}

// The account menu in the header stays inside the window with each of its rows inside the menu,
// whatever the window's width and direction and however long the account's name and e-mail: a row
// wider than the menu had pushed the menu's rows past its end edge and the window's. The long
// lines are cut short only where they are drawn: their accessible names and hints read them
// whole (the shell had cut the texts themselves, names included).
TEST_F(ShellWidgetTest, UserMenuStaysInsideTheWindow)
{
    struct Case
    {
        int width;
        Qt::LayoutDirection direction;
    };
    for (const Case &shown : {Case{1280, Qt::LeftToRight}, Case{1280, Qt::RightToLeft},
                              Case{700, Qt::LeftToRight}, Case{700, Qt::RightToLeft}}) {
        const bool rtl = shown.direction == Qt::RightToLeft;
        SCOPED_TRACE(std::to_string(shown.width) + (rtl ? " rtl" : " ltr"));
        auto session = velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1"));
        session.user.name = QStringLiteral("Layla Mansour Abdelrahman El-Sayed Fahmy");
        session.user.email
            = QStringLiteral("layla.mansour.abdelrahman@oakrun-coffee-roasters.test");
        fixture.start(session, rtl ? "ar" : "en");
        platform::widgets::RouteState state;
        state.location = platform::Location::parse(QStringLiteral("/"));
        auto *w = host(shown.width, shown.direction);
        auto *shell = new DashShell(*fixture.container, state, w);
        shell->resize(w->size());
        w->show();
        velto::shell::testing::settle();
        auto *trigger = w->findChild<kit::DashPressable *>(QStringLiteral("user-menu"));
        ASSERT_NE(trigger, nullptr);
        trigger->activate();
        velto::shell::testing::settle();
        kit::DashOverlayEntry *entry = kit::DashOverlayLayer::of(w)->top();
        ASSERT_NE(entry, nullptr);
        QWidget *surface = entry->surface();
        ASSERT_NE(surface, nullptr);
        const QRect menu(surface->mapTo(w, QPoint(0, 0)), surface->size());
        EXPECT_TRUE(w->rect().contains(menu)) << menu.x() << "," << menu.width();
        int rows = 0;
        const QStringList whole{session.user.name, *session.user.email};
        QStringList cut;
        for (auto *row : surface->findChildren<kit::DashPressable *>()) {
            const QRect at(row->mapTo(surface, QPoint(0, 0)), row->size());
            EXPECT_TRUE(surface->rect().contains(at))
                << row->accessibleName().toStdString() << " at " << at.x() << "," << at.width();
            // Only a row cut short carries its text as a hint.
            if (!row->hint().isEmpty()) {
                EXPECT_EQ(row->hint(), row->accessibleName());
                cut << row->hint();
            }
            ++rows;
        }
        EXPECT_GE(rows, 6); // the account, language, three themes and sign-out
        EXPECT_EQ(cut, whole);
        trigger->activate();
        window.reset();
        velto::shell::testing::settle();
    }
}

TEST_F(ShellWidgetTest, LanguageToggleShowsTheOtherLanguage)
{
    fixture.start(std::nullopt);
    auto *w = host(800);
    auto *toggle = new LanguageToggle(*fixture.container, std::nullopt, w);
    EXPECT_EQ(toggle->shownText(), QStringLiteral("ع"));
    toggle->activate();
    velto::shell::testing::settle();
    EXPECT_EQ(fixture.container->read(state::localeProvider), QStringLiteral("ar"));
    EXPECT_EQ(toggle->shownText(), QStringLiteral("EN"));
}

// A language switch builds the shown page again: with unsaved edits, the page's leave guard asks
// first, and a "stay" keeps the language and the page as they are.
TEST_F(ShellWidgetTest, LanguageToggleAsksThePagesLeaveGuardFirst)
{
    auto areas = std::make_shared<std::vector<DashArea>>();
    DashArea area;
    area.id = QStringLiteral("orders");
    DashRoute orders;
    orders.path = QStringLiteral("/orders");
    orders.builder = [](const DashRouteContext &) { return new QWidget; };
    area.routes.push_back(orders);
    areas->push_back(area);
    fixture.extra
        = {dashAreasProvider.overrideWithValue(std::shared_ptr<const std::vector<DashArea>>(areas)),
           dashInitialLocationProvider.overrideWithValue(QStringLiteral("/orders"))};
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto router = fixture.container->read(dashRouterProvider);
    velto::shell::testing::settle();
    ASSERT_NE(router->shown(), nullptr);
    auto stays = std::make_shared<bool>(true);
    auto asked = std::make_shared<int>(0);
    auto check
        = std::make_shared<const DashLeaveGuards::Check>([stays, asked]() -> QCoro::Task<bool> {
              ++*asked;
              co_return !*stays;
          });
    fixture.container->read(dashLeaveGuardsProvider)->put(router->shown()->state.pageKey, check);
    auto *w = host(800);
    auto *toggle = new LanguageToggle(*fixture.container, std::nullopt, w);
    toggle->activate();
    velto::shell::testing::settle();
    EXPECT_EQ(*asked, 1);
    EXPECT_EQ(fixture.container->read(state::localeProvider), QStringLiteral("en"));
    *stays = false;
    toggle->activate();
    velto::shell::testing::settle();
    EXPECT_EQ(*asked, 2);
    EXPECT_EQ(fixture.container->read(state::localeProvider), QStringLiteral("ar"));
}

// A file that failed its check queued nothing more without a word on screen: the frame's banner
// says where the waiting changes went, in the app's language, also for an alert raised before
// the banner was built.
TEST_F(ShellWidgetTest, StoreAlertBannerSaysWhereTheQueuedChangesWent)
{
    const QString saved
        = QStringLiteral("/home/u/.local/share/velto/velto_dashboard.db.outbox-1.json");
    const QString isolated = QChar(0x2066) + saved + QChar(0x2069);
    struct Row
    {
        const char *name;
        const char *language;
        QString exportPath;
        bool raisedBefore;
        QString expected; // a part of the text
    };
    const Row rows[] = {
        {"English, with the saved copy", "en", saved, false,
         QStringLiteral("were saved to ") + isolated},
        {"Arabic, raised before the banner", "ar", saved, true, QStringLiteral("في ") + isolated},
        // No copy could be written: the banner does not name one.
        {"English, nothing saved", "en", QString(), false, QStringLiteral("could not be saved")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fixture.start(std::nullopt, QString::fromLatin1(row.language));
        auto *w = host(900);
        const auto feed = fixture.container->read(state::storeAlertFeedProvider);
        if (row.raisedBefore)
            feed->raise(state::StoreAlert{row.exportPath});
        auto *banner = new DashStoreAlertBanner(*fixture.container, w);
        w->show();
        velto::shell::testing::settle();
        if (!row.raisedBefore) {
            EXPECT_TRUE(banner->isHidden());
            EXPECT_TRUE(banner->text().isEmpty());
            feed->raise(state::StoreAlert{row.exportPath});
            velto::shell::testing::settle();
        }
        EXPECT_FALSE(banner->isHidden());
        EXPECT_TRUE(banner->text().contains(row.expected)) << banner->text().toStdString();
        EXPECT_FALSE(banner->text().contains(QStringLiteral("{{"))) << banner->text().toStdString();
        EXPECT_EQ(banner->accessibleName(), banner->text());
        window.reset();
    }
}

// Pages take their texts when built: a language switch builds the framed page again, and the
// header's search button follows too.
TEST_F(ShellWidgetTest, ALanguageSwitchRebuildsTheFramedPageInTheNewLanguage)
{
    platform::ProviderContainer **slot = &containerSlot;
    platform::widgets::RouterConfig config;
    config.initialLocation = QStringLiteral("/tills");
    config.routes.push_back(platform::widgets::RouteNode::shell(
        [slot](const platform::widgets::RouteState &state) -> platform::widgets::ShellFrame * {
            return new DashShell(**slot, state);
        },
        {platform::widgets::RouteNode::route(
            QStringLiteral("/tills"), [slot](const platform::widgets::RouteState &) {
                auto *title
                    = new QLabel((*slot)->read(state::tProvider)(QStringLiteral("nav.tills")));
                title->setObjectName(QStringLiteral("page-title"));
                return title;
            })}));
    auto router = std::make_shared<platform::widgets::Router>(std::move(config));
    fixture.extra.push_back(dashRouterProvider.overrideWithValue(router));
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    containerSlot = fixture.container.get();
    auto *w = host(1280);
    auto *view = new platform::widgets::RouterView(router.get(), w);
    view->resize(w->size());
    w->show();
    velto::shell::testing::settle();
    const auto shown = [&] {
        QLabel *title = nullptr;
        for (auto *label : w->findChildren<QLabel *>(QStringLiteral("page-title")))
            if (label->isVisible())
                title = label;
        return title ? title->text() : QString();
    };
    const auto search = [&] {
        auto *button = w->findChild<PaletteButton *>(QStringLiteral("palette-button"));
        return button ? button->label() : QString();
    };
    ASSERT_EQ(shown(), QStringLiteral("Tills"));
    EXPECT_EQ(search(), QStringLiteral("Search"));
    velto::state::testing::runTask(fixture.container->notifier(state::localeProvider).set("ar"));
    velto::shell::testing::settle();
    EXPECT_EQ(shown(), QStringLiteral("الخزائن"));
    EXPECT_EQ(search(), QStringLiteral("بحث"));
    delete view;
}

TEST_F(ShellWidgetTest, OrgPickerOnlyForPlatformStaffAndBranchPickerOptions)
{
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    auto *org = new DashOrgPicker(*fixture.container, false, w);
    w->show();
    velto::shell::testing::settle();
    EXPECT_EQ(org->select(), nullptr);
    EXPECT_TRUE(org->isHidden());
}

TEST_F(ShellWidgetTest, PaletteListsFiltersAndMovesWithoutWrapping)
{
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    w->show();
    ASSERT_NE(showDashCommandPalette(w), nullptr);
    EXPECT_EQ(showDashCommandPalette(w), nullptr); // a second one is not shown
    velto::shell::testing::settle();
    auto *palette = currentDashCommandPalette();
    ASSERT_NE(palette, nullptr);
    // Every sidebar leaf, then the settings pages the sidebar does not list, the zone rings too,
    // the access pages reached through Users & Permissions, and the onboarding page.
    std::set<QString> paths{QStringLiteral("/settings/delivery-zones"),
                            QStringLiteral("/access/roles"), QStringLiteral("/access/review"),
                            QStringLiteral("/onboarding")};
    for (const auto &leaf : state::navLeaves())
        paths.insert(leaf.path);
    for (const auto &group : state::settingsNavGroups()) {
        for (const auto &leaf : group.leaves)
            paths.insert(leaf.path);
    }
    EXPECT_EQ(palette->items().size(), paths.size());
    EXPECT_EQ(palette->activeIndex(), 0);
    palette->move(-1);
    EXPECT_EQ(palette->activeIndex(), 0);
    palette->move(1);
    EXPECT_EQ(palette->activeIndex(), 1);
    palette->setQuery(QStringLiteral("tills"));
    EXPECT_EQ(palette->activeIndex(), 0);
    palette->move(1);
    palette->move(1);
    palette->move(1);
    EXPECT_EQ(palette->activeIndex(), int(palette->items().size()) - 1);
    palette->setQuery(QStringLiteral("zzzz"));
    EXPECT_TRUE(palette->items().empty());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(palette->handleKey(&enter));
    EXPECT_TRUE(isDashCommandPaletteOpen());
    closeDashCommandPalette();
    velto::shell::testing::settle();
    EXPECT_FALSE(isDashCommandPaletteOpen());
}

TEST_F(ShellWidgetTest, AppShowsTheSignInPageWhenSignedOut)
{
    fixture.start(std::nullopt);
    DashApp app(*fixture.container);
    app.resize(1280, 800);
    app.show();
    velto::shell::testing::settle();
    ASSERT_NE(app.routerView()->currentPage(), nullptr);
    EXPECT_EQ(app.routerView()->currentPage()->objectName(), QStringLiteral("DashSignInPage"));
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Velto POS"));
}

// The sign-in page's first frame could draw the form panel over the whole window, with a scroll
// bar and without the brand panel: a page made in a narrow window and widened before it showed
// took its brand panel back only once the posted layout request ran, which the window's first
// paint could come before.
TEST_F(ShellWidgetTest, SignInPageIsLaidOutForTheWindowAsItShows)
{
    fixture.start(std::nullopt);
    auto *w = host(640);
    auto *page = new DashSignInPage(*fixture.container, {}, w);
    auto *fill = new QVBoxLayout(w);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    w->resize(1280, 800);
    w->show();
    // Nothing posted has run yet: what a paint now would draw.
    auto *form = page->findChild<QWidget *>(QStringLiteral("signin-form"));
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(scroll, nullptr);
    const int brandWidth = int(std::lround(signInLayout(1280).brandWidth));
    EXPECT_TRUE(page->brandPanel()->isVisible());
    EXPECT_EQ(page->brandPanel()->width(), brandWidth);
    EXPECT_EQ(form->geometry(), QRect(brandWidth, 0, 1280 - brandWidth, 800));
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

// Qt's own texts (the file dialog's, a text field's menu) stayed English in an Arabic window.
TEST_F(ShellWidgetTest, QtsOwnTextsFollowTheAppsLanguage)
{
    const QString open = QCoreApplication::translate("QFileDialog", "Open");
    ASSERT_EQ(open, QStringLiteral("Open"));
    fixture.start(std::nullopt, QStringLiteral("ar"));
    {
        DashApp app(*fixture.container);
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "Open"), open);
        // Qt would make the application right to left for an Arabic translator: the kit's
        // painting, mirrored by each widget's own direction, would be mirrored back.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);

        velto::state::testing::runTask(
            fixture.container->notifier(velto::state::localeProvider).set(QStringLiteral("en")));
        velto::shell::testing::settle();
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), open);

        velto::state::testing::runTask(
            fixture.container->notifier(velto::state::localeProvider).set(QStringLiteral("ar")));
        velto::shell::testing::settle();
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "Open"), open);
    }
    // The window gone, later windows are as they were before it.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), open);
}

TEST_F(ShellWidgetTest, ThemePreference)
{
    fixture.preferences->values[QStringLiteral("velto.theme")] = QStringLiteral("Dark");
    fixture.start(std::nullopt);
    EXPECT_EQ(fixture.container->read(themePrefProvider), ThemePref::System);
    velto::state::testing::runTask(
        fixture.container->notifier(themePrefProvider).set(ThemePref::Dark));
    EXPECT_EQ(fixture.preferences->values.at(QStringLiteral("velto.theme")),
              QStringLiteral("dark"));
}

// Remembers what a kit button says when it is first painted.
class FirstPaintLabel : public QObject
{
public:
    explicit FirstPaintLabel(kit::DashButton *button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
    }
    QString label;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::Paint && label.isNull())
            label = m_button->label();
        return false;
    }

private:
    kit::DashButton *m_button;
};

// The shell builds a page before it places it in its window: the page's kit widgets read the
// language as they are made, so in an Arabic window (on an English system) they said English.
TEST_F(ShellWidgetTest, APageIsBuiltInTheWindowsLanguageAndDirection)
{
    struct Seen
    {
        QString labelWhenMade;
        Qt::LayoutDirection directionWhenMade = Qt::LeftToRight;
        FirstPaintLabel *madeUnder = nullptr;
        FirstPaintLabel *placedLater = nullptr;
    };
    auto seen = std::make_shared<Seen>();
    DashArea area;
    area.id = QStringLiteral("sell");
    DashRoute route;
    route.path = QStringLiteral("/orders");
    route.builder = [seen](const DashRouteContext &context) {
        auto *page = new QWidget(context.parent);
        auto *column = new QVBoxLayout(page);
        auto *under = new kit::DashExportButton([] {}, {}, page);
        seen->labelWhenMade = under->button()->label();
        seen->directionWhenMade = under->layoutDirection();
        seen->madeUnder = new FirstPaintLabel(under->button());
        // Made without a parent, then placed in the page.
        auto *placed = new kit::DashExportButton([] {});
        seen->placedLater = new FirstPaintLabel(placed->button());
        column->addWidget(under);
        column->addWidget(placed);
        return page;
    };
    area.routes.push_back(route);
    fixture.extra.push_back(dashAreasProvider.overrideWithValue(
        std::make_shared<const std::vector<DashArea>>(std::vector<DashArea>{area})));
    fixture.extra.push_back(dashInitialLocationProvider.overrideWithValue(QString("/orders")));
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
                  QStringLiteral("ar"));
    DashApp app(*fixture.container);
    app.resize(1280, 800);
    app.show();
    velto::shell::testing::settle();
    const QString arabic = fixture.container->read(dashKitStringsProvider)->exportLabel();
    ASSERT_NE(arabic, kit::DashKitStrings::forLanguage(QStringLiteral("en")).exportLabel());
    EXPECT_EQ(seen->labelWhenMade, arabic);
    EXPECT_EQ(seen->directionWhenMade, Qt::RightToLeft);
    ASSERT_NE(seen->madeUnder, nullptr);
    EXPECT_EQ(seen->madeUnder->label, arabic);
    ASSERT_NE(seen->placedLater, nullptr);
    EXPECT_EQ(seen->placedLater->label, arabic);
}

TEST_F(ShellWidgetTest, PagesFadeInAfterTheFirstScreen)
{
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    DashArea area;
    area.id = QStringLiteral("sell");
    for (const char *path : {"/orders", "/tills"}) {
        DashRoute route;
        route.path = QString::fromLatin1(path);
        route.builder = [](const DashRouteContext &) { return new QWidget; };
        area.routes.push_back(route);
    }
    auto router = buildDashRouter(*fixture.container, {area}, QStringLiteral("/orders"));
    velto::design::DashMotion::setReduced(false);
    auto *w = host(1280);
    auto *view = new platform::widgets::RouterView(router.get(), w);
    view->resize(w->size());
    w->show();
    // The first screen shows with the window.
    EXPECT_EQ(PageFade::of(view->currentTop()), nullptr);
    EXPECT_EQ(PageFade::of(view->currentPage()), nullptr);
    velto::shell::testing::settle();

    // Another page in the same frame fades in over 220 ms; the frame stays as it is.
    router->go(QStringLiteral("/tills"));
    velto::shell::testing::settle(2);
    PageFade *fade = PageFade::of(view->currentPage());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(PageFade::of(view->currentTop()), nullptr);
    EXPECT_EQ(fade->animation()->duration(), 220);
    EXPECT_EQ(fade->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->geometry(), view->currentPage()->rect());
    fade->animation()->pause();
    fade->animation()->setCurrentTime(110);
    EXPECT_NEAR(fade->opacity(), 0.5, 0.01);
    fade->animation()->setCurrentTime(220);
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);

    // The not-found page comes in its own frame, which fades as a whole.
    router->go(QStringLiteral("/nowhere"));
    velto::shell::testing::settle(2);
    auto *errorFrame = dynamic_cast<DashShell *>(view->currentTop());
    ASSERT_NE(errorFrame, nullptr);
    EXPECT_NE(PageFade::of(errorFrame), nullptr);

    // Back into the area frame, which is new again: it fades with its page, not the page twice.
    router->go(QStringLiteral("/tills"));
    velto::shell::testing::settle(2);
    ASSERT_NE(view->currentTop(), view->currentPage());
    EXPECT_NE(PageFade::of(view->currentTop()), nullptr);
    EXPECT_EQ(PageFade::of(view->currentPage()), nullptr);

    // Reduced motion: pages simply appear.
    PageFade::of(view->currentTop())->animation()->setCurrentTime(220);
    velto::design::DashMotion::setReduced(true);
    router->go(QStringLiteral("/orders"));
    velto::shell::testing::settle(2);
    EXPECT_EQ(PageFade::of(view->currentTop()), nullptr);
    EXPECT_EQ(PageFade::of(view->currentPage()), nullptr);
}

namespace {

// Paints one colour over the whole of it and counts its paints.
class FadeCountedPage : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QColor colour = Qt::blue;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// Makes the window a 200-pixel square filled with the theme's canvas, as the app's window is,
// and says that colour.
QColor fillWithCanvas(QWidget &window)
{
    window.resize(200, 200);
    const QColor canvas = velto::design::VeltoColors::of(&window).canvas;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, canvas);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    return canvas;
}

// The colour over the canvas at that opacity.
QColor overCanvas(const QColor &canvas, const QColor &colour, double opacity)
{
    return QColor::fromRgbF(float(canvas.redF() * (1 - opacity) + colour.redF() * opacity),
                            float(canvas.greenF() * (1 - opacity) + colour.greenF() * opacity),
                            float(canvas.blueF() * (1 - opacity) + colour.blueF() * opacity));
}

// Within 3 of 255 on each channel: the painter's rounding of a blend.
bool nearBlend(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3;
}

// A window of the canvas colour with a route host filling it and a page filling the host, shown
// and drawn once, the host then hidden for a fade to start on as the shell starts one.
struct HostedPage
{
    QWidget window;
    QColor canvas = fillWithCanvas(window);
    QWidget *host = new QWidget(&window);
    FadeCountedPage *page = new FadeCountedPage(host);

    [[nodiscard]] bool drawnWithHostHidden()
    {
        host->setGeometry(window.rect());
        page->setGeometry(host->rect());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        host->hide();
        return true;
    }
};

} // namespace

// A page fading in under its own entrance was also veiled: the veil over it made the page repaint
// under it on every frame, and wholly so once the entrance's shorter time was up. The entrance
// carries the fade from its one picture, to the same look, until the fade ends.
TEST_F(ShellWidgetTest, APageEnteringUnderItsFadeIsPaintedOnceForBoth)
{
    velto::design::DashMotion::setReduced(false);
    // The route host, and the page in it that enters with the kit's entrance.
    HostedPage scene;
    ASSERT_TRUE(scene.drawnWithHostHidden());
    QWidget &window = scene.window;
    const QColor canvas = scene.canvas;
    QWidget *host = scene.host;
    FadeCountedPage *page = scene.page;
    kit::DashEntrance *entrance = kit::DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    PageFade *fade = PageFade::play(host);
    ASSERT_NE(fade, nullptr);
    host->show();
    ASSERT_EQ(fade->carrier(), entrance);
    EXPECT_FALSE(fade->isVisible());
    entrance->animation()->pause();
    fade->animation()->pause();
    const int before = page->paints;
    // What the window shows, from its backing store: a grab would render the page again.
    const auto shown = [&window] {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(100, 100);
    };
    // The page over the canvas at the entrance's opacity times the fade's, as the veil drew it.
    const auto expected = [&](double opacity) { return overCanvas(canvas, Qt::blue, opacity); };
    // Frames through the entrance and past its end, up to the fade's.
    for (const int at : {40, 110, 160, 200}) {
        SCOPED_TRACE(at);
        fade->animation()->setCurrentTime(at);
        entrance->animation()->setCurrentTime(std::min(at, 160));
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        EXPECT_TRUE(nearBlend(shown(), expected(fade->opacity() * entrance->currentOpacity())))
            << shown().name().toStdString() << " "
            << expected(fade->opacity() * entrance->currentOpacity()).name().toStdString();
        EXPECT_NE(page->graphicsEffect(), nullptr);
    }
    EXPECT_EQ(page->paints, before + 1);

    // The fade's end lets the entrance go: the page at rest, live.
    const QPointer<kit::DashEntrance> kept(entrance);
    fade->animation()->setCurrentTime(220);
    velto::shell::testing::settle();
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

// The page adds objects of all kinds as its answers come in (timers, watchers); each raised the
// veil, which redrew all of it. A widget the page adds goes under the veil, and nothing else moves
// it; the fade still runs to its end.
TEST_F(ShellWidgetTest, WhatThePageAddsUnderItsVeilStaysUnderWithoutRedrawingTheVeil)
{
    velto::design::DashMotion::setReduced(false);
    HostedPage scene;
    ASSERT_TRUE(scene.drawnWithHostHidden());
    QWidget &window = scene.window;
    const QColor canvas = scene.canvas;
    QWidget *host = scene.host;
    PageFade *fade = PageFade::play(host);
    ASSERT_NE(fade, nullptr);
    host->show();
    fade->animation()->pause();
    fade->animation()->setCurrentTime(0);
    velto::shell::testing::settle();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const auto shown = [&window](QPoint at) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
    };
    ASSERT_EQ(shown({100, 100}), canvas);

    const auto *veilPaints = new PaintCounter(fade);
    new QObject(host);
    new QTimer(host);
    velto::shell::testing::settle();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    EXPECT_EQ(veilPaints->paints, 0);

    auto *added = new FadeCountedPage(host);
    added->colour = Qt::red;
    added->setGeometry(20, 20, 40, 40);
    added->show();
    velto::shell::testing::settle();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    EXPECT_EQ(shown({40, 40}), canvas);
    QWidget *top = nullptr;
    for (QObject *child : host->children())
        if (child->isWidgetType())
            top = static_cast<QWidget *>(child);
    EXPECT_EQ(top, fade);

    fade->animation()->setCurrentTime(220);
    velto::shell::testing::settle();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    EXPECT_EQ(PageFade::of(host), nullptr);
    EXPECT_EQ(shown({40, 40}), QColor(Qt::red));
    EXPECT_EQ(shown({100, 100}), QColor(Qt::blue));
}

// A page that changed under its entrance went live at once and gave the fade back to the veil,
// which painted the page a second time in the same turn. The change is taken into the entrance's
// picture, which goes on fading; a page smaller than its host leaves the fade to the veil.
TEST_F(ShellWidgetTest, AChangeUnderACarriedEntranceIsTakenIntoItsPicture)
{
    velto::design::DashMotion::setReduced(false);
    QWidget window;
    window.resize(200, 200);
    auto *host = new QWidget(&window);
    host->setGeometry(0, 0, 200, 100);
    auto *page = new FadeCountedPage(host);
    page->setGeometry(host->rect());
    // A page smaller than its host is not carried: the veil covers what the page does not.
    auto *smallHost = new QWidget(&window);
    smallHost->setGeometry(0, 100, 200, 100);
    auto *small = new FadeCountedPage(smallHost);
    small->setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(kit::DashEntrance::play(small), nullptr);
    PageFade *uncarried = PageFade::play(smallHost);
    ASSERT_NE(uncarried, nullptr);
    EXPECT_EQ(uncarried->carrier(), nullptr);
    EXPECT_TRUE(uncarried->isVisible());

    kit::DashEntrance *entrance = kit::DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    PageFade *fade = PageFade::play(host);
    ASSERT_NE(fade, nullptr);
    ASSERT_EQ(fade->carrier(), entrance);
    fade->animation()->pause();
    entrance->animation()->pause();
    fade->animation()->setCurrentTime(110);
    entrance->animation()->setCurrentTime(160);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const int before = page->paints;

    page->colour = Qt::red;
    page->update();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    velto::shell::testing::settle();
    EXPECT_EQ(page->paints, before + 1);
    EXPECT_EQ(fade->carrier(), entrance);
    EXPECT_FALSE(fade->isVisible());
    // Half through the fade: the new colour half over the window's own.
    const QColor shown = window.screen()->grabWindow(window.winId()).toImage().pixelColor(100, 50);
    const QColor under = window.palette().color(QPalette::Window);
    EXPECT_NEAR(shown.red(), (255 + under.red()) / 2, 4) << shown.name().toStdString();
    EXPECT_NEAR(shown.blue(), under.blue() / 2, 4) << shown.name().toStdString();
    // Frames after it draw the new picture without painting the page again.
    fade->animation()->setCurrentTime(180);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    EXPECT_EQ(page->paints, before + 1);
}

// The frame that fades in after sign-in veiled the whole window, its page included, and so
// repainted all of it for every frame. Its page's entrance carries the fade over the page's place;
// the veil covers the bars around it only.
TEST_F(ShellWidgetTest, AFrameFadingInVeilsItsBarsAndLeavesItsPageToThePagesEntrance)
{
    velto::design::DashMotion::setReduced(false);
    QWidget window;
    const QColor canvas = fillWithCanvas(window);
    auto *frame = new QWidget(&window);
    frame->setGeometry(window.rect());
    auto *bar = new FadeCountedPage(frame);
    bar->colour = Qt::green;
    bar->setGeometry(0, 0, 50, 200);
    auto *place = new QWidget(frame);
    place->setGeometry(50, 0, 150, 200);
    PageFade::markPagePlace(place);
    auto *page = new FadeCountedPage(place);
    page->setGeometry(place->rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    frame->hide();
    kit::DashEntrance *entrance = kit::DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    PageFade *fade = PageFade::play(frame);
    ASSERT_NE(fade, nullptr);
    frame->show();
    ASSERT_EQ(fade->carrier(), entrance);
    EXPECT_TRUE(fade->isVisible());
    EXPECT_EQ(fade->mask(), QRegion(0, 0, 50, 200));
    entrance->animation()->pause();
    fade->animation()->pause();
    const int before = page->paints;
    const auto shownAt = [&window](QPoint at) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
    };
    for (const int at : {40, 110, 200}) {
        SCOPED_TRACE(at);
        fade->animation()->setCurrentTime(at);
        entrance->animation()->setCurrentTime(std::min(at, 160));
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const double a = fade->opacity();
        EXPECT_TRUE(nearBlend(shownAt({20, 100}), overCanvas(canvas, Qt::green, a)))
            << shownAt({20, 100}).name().toStdString();
        EXPECT_TRUE(nearBlend(shownAt({120, 100}),
                              overCanvas(canvas, Qt::blue, a * entrance->currentOpacity())))
            << shownAt({120, 100}).name().toStdString();
    }
    EXPECT_EQ(page->paints, before + 1);
    fade->animation()->setCurrentTime(220);
    velto::shell::testing::settle();
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    EXPECT_EQ(shownAt({120, 100}), QColor(Qt::blue));
    EXPECT_EQ(shownAt({20, 100}), QColor(Qt::green));
}

// The period picker in the window's direction: in Arabic its month bar reads right to left, so
// the previous arrow stands at the right and points right.
TEST_F(ShellWidgetTest, PeriodPickerMonthArrowsFollowTheWindow)
{
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        const QString language = rtl ? QStringLiteral("ar") : QStringLiteral("en");
        auto *w = host(1280, direction);
        kit::DashKitLocalizations::install(
            w, kit::DashKitLocalizations(
                   kit::DashKitStrings::forLanguage(language), kit::dashFormatIn(language),
                   dashKitRules(std::make_shared<velto::state::testing::TzTimePort>(),
                                std::make_shared<velto::state::testing::LocalSulvanePort>(),
                                std::make_shared<velto::state::testing::LocalCatalogPort>()),
                   {}));
        auto *period = new DashPeriodPicker(*fixture.container, false, w);
        w->show();
        velto::shell::testing::settle();
        period->picker()->open();
        velto::shell::testing::settle();
        QWidget *surface = period->picker()->popover()->surface();
        ASSERT_NE(surface, nullptr);
        auto *bar = surface->findChild<kit::DashMonthBar *>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->layoutDirection(), direction);
        EXPECT_EQ(bar->previousButton()->iconName(),
                  rtl ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"));
        EXPECT_EQ(bar->nextButton()->iconName(),
                  rtl ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"));
        const int previousX = bar->previousButton()->mapTo(bar, QPoint()).x();
        const int nextX = bar->nextButton()->mapTo(bar, QPoint()).x();
        EXPECT_EQ(previousX > nextX, rtl);
    }
}

TEST_F(ShellWidgetTest, PeriodPickerFeedsTheKitPickerAndChangesTheScope)
{
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto *w = host(1280);
    // The kit's picker finds the rules in the scope it is under, as in the app:
    // the native rules start the week on Saturday.
    kit::DashKitLocalizations::install(
        w, kit::DashKitLocalizations(
               kit::DashKitStrings::forLanguage(QStringLiteral("en")),
               kit::dashFormatIn(QStringLiteral("en")),
               dashKitRules(std::make_shared<velto::state::testing::TzTimePort>(),
                            std::make_shared<velto::state::testing::LocalSulvanePort>(),
                            std::make_shared<velto::state::testing::LocalCatalogPort>()),
               {}));
    auto *period = new DashPeriodPicker(*fixture.container, false, w);
    w->show();
    velto::shell::testing::settle();
    const auto &presets = period->model().presets;
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(period->model().selectedId, QStringLiteral("30d"));
    EXPECT_EQ(period->shownText(), presets[3].label);

    // Choosing a preset in the kit's panel sets it on the scope, and the trigger follows.
    period->picker()->open();
    velto::shell::testing::settle();
    kit::DashButton *sevenDays = nullptr;
    for (auto *button : w->window()->findChildren<kit::DashButton *>())
        if (button->label() == presets[2].label && button != period->picker()->trigger())
            sevenDays = button;
    ASSERT_NE(sevenDays, nullptr);
    sevenDays->activate();
    velto::shell::testing::settle();
    EXPECT_EQ(fixture.container->read(state::scopeProvider).preset, state::ScopePreset::Last7Days);
    EXPECT_EQ(period->shownText(), presets[2].label);

    period->choosePreset(QStringLiteral("not-a-preset"));
    velto::shell::testing::settle();
    EXPECT_EQ(fixture.container->read(state::scopeProvider).preset, state::ScopePreset::Last7Days);

    // Two days picked by hand make a custom period of those days.
    const QDate today(period->model().today.year, period->model().today.month,
                      period->model().today.day);
    period->picker()->open();
    velto::shell::testing::settle();
    period->picker()->pick(today.addDays(-3));
    period->picker()->pick(today.addDays(-9));
    period->picker()->apply();
    velto::shell::testing::settle();
    EXPECT_EQ(fixture.container->read(state::scopeProvider).preset, state::ScopePreset::Custom);
    const auto &model = period->model();
    EXPECT_EQ(QDate(model.first.year, model.first.month, model.first.day), today.addDays(-9));
    EXPECT_EQ(QDate(model.last.year, model.last.month, model.last.day), today.addDays(-3));
}

// An Arabic branch name with a Latin code read one way on the scope button and another in the
// page title: the picker's labels stand isolated as every other place shows the name.
TEST_F(ShellWidgetTest, TheBranchPickerIsolatesANameOfTheOtherDirection)
{
    const QString mixed = QString::fromUtf8("فرع الزمالك Z-01");
    fixture.transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path == QStringLiteral("/branches"))
            return velto::state::testing::jsonAnswer(
                R"([{"id":"b1","kind":"branch","is_active":true,"timezone":"Africa/Cairo",)"
                R"("name":"فرع الزمالك Z-01","org_id":"o1","old_bill_hours":0,)"
                R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"}])");
        if (request.path.endsWith(QStringLiteral("/modules")))
            return velto::state::testing::jsonAnswer(R"({"modules": ["pos"], "org_id": "o1"})");
        if (request.path.contains(QStringLiteral("/authz")))
            throw api::ApiException(404, std::nullopt, QStringLiteral("none"));
        return velto::state::testing::jsonAnswer("[]");
    };
    fixture.start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    auto *w = host(1280);
    auto *picker = new DashBranchPicker(*fixture.container, false, w);
    w->show();
    velto::shell::testing::settle();
    ASSERT_NE(picker->select(), nullptr);
    const auto &options = picker->select()->options();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].label, kit::dashIsolateAgainst(mixed, Qt::LeftToRight));
    EXPECT_NE(options[1].label, mixed);
}

// 100,000 channels in one answer made a card widget each and froze the window for minutes: the
// block shows the first cards and tells the rest in one line.
TEST_F(ShellWidgetTest, DeliveryChannelsOfAHundredThousandRowsShowTheFirstAndTellTheRest)
{
    fixture.start(std::nullopt);
    const auto t = fixture.container->read(state::tProvider);
    const auto format = fixture.container->read(state::formatProvider);
    state::DeliverySalesReport report;
    report.totalRevenue = api::Piastres(100000);
    report.channels.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        state::DeliveryChannelSales sales;
        sales.channel = QStringLiteral("c%1").arg(i);
        sales.revenue = api::Piastres(1);
        report.channels.push_back(sales);
    }
    auto *w = host(1280);
    auto *block = new DashDeliveryChannels(state::deliveryChannelsView(report, false, format, t),
                                           format, w);
    w->show();
    velto::shell::testing::settle();
    EXPECT_EQ(qsizetype(block->cards().size()), state::kDeliveryCardsAtMost);
    auto *more = dynamic_cast<kit::DashMoreRow *>(block->moreRow());
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), state::moreRowsText(format, t, 100000 - state::kDeliveryCardsAtMost));
    EXPECT_TRUE(more->text().contains(QStringLiteral("99,988"))) << more->text().toStdString();
}

TEST_F(ShellWidgetTest, DeliveryChannelsLayOutTheKitStripCardsAndBars)
{
    fixture.start(std::nullopt);
    const auto t = fixture.container->read(state::tProvider);
    const auto format = fixture.container->read(state::formatProvider);
    state::DeliverySalesReport report;
    report.totalRevenue = api::Piastres(10000);
    for (const auto &[channel, revenue] :
         {std::pair{"in_mall", 10000}, std::pair{"outside", 0}, std::pair{"drone", 0}}) {
        state::DeliveryChannelSales sales;
        sales.channel = QString::fromLatin1(channel);
        sales.revenue = api::Piastres(revenue);
        report.channels.push_back(sales);
    }
    auto *w = host(1280);
    auto *block = new DashDeliveryChannels(state::deliveryChannelsView(report, false, format, t),
                                           format, w);
    block->resize(1200, 600);
    w->show();
    velto::shell::testing::settle();
    ASSERT_NE(block->strip(), nullptr);
    EXPECT_EQ(block->strip()->cards().size(), 4u);
    EXPECT_EQ(block->strip()->cards().front()->objectName(), QStringLiteral("rev"));
    ASSERT_EQ(block->cards().size(), 3u);
    EXPECT_EQ(block->cardsPerRow(), 2);
    // Three cards: two rows, the second card to the right of the first, the third under the first.
    EXPECT_EQ(block->cards()[1]->y(), block->cards()[0]->y());
    EXPECT_GT(block->cards()[1]->x(), block->cards()[0]->x());
    EXPECT_GT(block->cards()[2]->y(), block->cards()[0]->y());
    const auto bars = block->findChildren<kit::DashProgressBar *>(QStringLiteral("share-bar"));
    ASSERT_EQ(bars.size(), 3);
    // A channel without revenue still shows a sliver: 2 % of the strongest channel.
    EXPECT_NEAR(bars[1]->fraction(), 0.02, 1e-9);
    EXPECT_NEAR(bars[0]->fraction(), 1.0, 1e-9);

    block->resize(600, 600);
    velto::shell::testing::settle();
    EXPECT_EQ(block->cardsPerRow(), 1);
    EXPECT_GT(block->cards()[1]->y(), block->cards()[0]->y());

    // While loading: the strip's cards wait, and two placeholder cards stand for the channels.
    auto *loading = new DashDeliveryChannels(
        state::deliveryChannelsView(std::nullopt, true, format, t), format, w);
    EXPECT_EQ(loading->strip()->cards().size(), 4u);
    EXPECT_EQ(
        loading->findChildren<QWidget *>(QStringLiteral("delivery-channel-placeholder")).size(), 2);
    EXPECT_TRUE(loading->findChildren<kit::DashProgressBar *>().isEmpty());
}

// A channel card keeps its amount clear of its share bar, whatever the width and direction.
TEST_F(ShellWidgetTest, DeliveryChannelAmountsStayAboveTheirBars)
{
    const struct
    {
        int width;
        Qt::LayoutDirection direction;
    } cases[] = {{1280, Qt::LeftToRight},
                 {1280, Qt::RightToLeft},
                 {700, Qt::LeftToRight},
                 {700, Qt::RightToLeft}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.width).arg(int(c.direction)).toStdString());
        fixture.start(std::nullopt, c.direction == Qt::RightToLeft ? "ar" : "en");
        const auto t = fixture.container->read(state::tProvider);
        const auto format = fixture.container->read(state::formatProvider);
        state::DeliverySalesReport report;
        report.totalRevenue = api::Piastres(2227500);
        for (const auto &[channel, revenue] :
             {std::pair{"in_mall", 735000}, std::pair{"outside", 1492500}}) {
            state::DeliveryChannelSales sales;
            sales.channel = QString::fromLatin1(channel);
            sales.revenue = api::Piastres(revenue);
            sales.orders = 30;
            report.channels.push_back(sales);
        }
        auto *w = host(c.width, c.direction);
        auto *layout = new QVBoxLayout(w);
        layout->addWidget(new DashDeliveryChannels(
            state::deliveryChannelsView(report, false, format, t), format, w));
        layout->addStretch(1);
        w->show();
        velto::shell::testing::settle();
        const auto figures = w->findChildren<QWidget *>(QStringLiteral("channel-revenue"));
        ASSERT_EQ(figures.size(), 2);
        for (QWidget *figure : figures) {
            const auto *bar = figure->parentWidget()->findChild<kit::DashProgressBar *>(
                QStringLiteral("share-bar"));
            ASSERT_NE(bar, nullptr);
            // The figure's box holds the whole glyph height and ends above the bar.
            const QFontMetrics metrics(velto::design::DashType::statFigure(22).font());
            EXPECT_GE(figure->height(), metrics.ascent() + metrics.descent());
            EXPECT_LT(figure->geometry().bottom(), bar->geometry().top());
            // Drawn, the amount's ink ends above the bar's first row.
            const QImage card = figure->parentWidget()->grab().toImage();
            const QColor ground = card.pixelColor(card.width() / 2, 2);
            int lowestInk = -1;
            for (int y = figure->geometry().top(); y < bar->geometry().top(); ++y)
                for (int x = figure->geometry().left(); x <= figure->geometry().right(); ++x)
                    if (std::abs(card.pixelColor(x, y).lightness() - ground.lightness()) > 80)
                        lowestInk = y;
            EXPECT_GT(lowestInk, figure->geometry().top());
            EXPECT_LT(lowestInk, bar->geometry().top() - 1);
        }
    }
}

TEST(CopyrightYearTest, CairoYear)
{
    using namespace std::chrono;
    struct Case
    {
        const char *what;
        sys_time<minutes> at;
        const char *year;
        bool asksRules;
    };
    const Case cases[] = {
        // 22:30 UTC on New Year's Eve is already the new year in Cairo (UTC+2): only the rules
        // can tell.
        {"new year's eve", sys_days(year(2025) / 12 / 31) + hours(22) + minutes(30), "2026", true},
        {"new year's morning", sys_days(year(2026) / 1 / 1) + hours(1), "2026", true},
        // Well inside a year, every zone is in it: the year is known before the rules are in.
        {"midsummer", sys_days(year(2026) / 7 / 15) + hours(12), "2026", false},
        {"two days before", sys_days(year(2025) / 12 / 30), "2025", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        velto::state::testing::TzTime rules;
        EXPECT_EQ(copyrightYearText(rules, system_clock::time_point(c.at)),
                  QString::fromUtf8(c.year));
        EXPECT_EQ(rules.port->calls > 0, c.asksRules);
    }
}

// The footer sits under pages whose figures are all in Latin digits, in Arabic too: its year
// follows the same rule rather than switching to Arabic-Indic digits.
TEST(CopyrightYearTest, TheArabicFooterWritesItsYearAsThePageWritesFigures)
{
    shell::testing::ShellFixture fixture;
    fixture.start(std::nullopt, QStringLiteral("ar"));
    const QString line = copyrightLine(*fixture.container);
    const QString year = fixture.container->read(copyrightYearProvider);
    EXPECT_TRUE(line.contains(year)) << line.toStdString();
    EXPECT_GE(year.toInt(), 2025) << year.toStdString();
    for (const QChar c : line)
        EXPECT_FALSE(c.unicode() >= 0x0660 && c.unicode() <= 0x0669) << line.toStdString();
}

TEST(SiteHrefTest, LanguagePathAndCampaign)
{
    const ShellLinks links;
    EXPECT_EQ(veltoSiteHref(links, QStringLiteral("ar"), QStringLiteral("dashboard")).toString(),
              QStringLiteral("https://velto.app/ar/"
                             "?utm_source=dashboard&utm_medium=powered_by&utm_campaign=dashboard"));
    EXPECT_EQ(veltoSiteHref(links, QStringLiteral("en"), QStringLiteral("shop_page")).path(),
              QStringLiteral("/en/"));
}

} // namespace
