#include "test_support.h"

#include "home/card_widgets.h"
#include "home/cards.h"
#include "home/figures.h"
#include "home/page.h"
#include "home/widgets.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/entrance.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/turn_clock.h"
#include "shell/delivery_channels.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace velto::home {
namespace {

using test::comparison;
using test::comparisonRow;

// The card's error states that show (replaced bodies wait hidden for their deletion). Found by
// name: the kit's state widgets carry no meta-object of their own to cast by.
QList<kit::DashErrorState *> shownErrors(const QWidget *root)
{
    QList<kit::DashErrorState *> out;
    for (QWidget *child : root->findChildren<QWidget *>(QStringLiteral("home-error")))
        if (child->isVisible())
            out.append(static_cast<kit::DashErrorState *>(child));
    return out;
}

TEST(HomeEqualRowTest, WeightsShareTheWidthAndRightToLeftMirrors)
{
    const auto ltr = homeEqualRowGeometry({2, 1}, {120, 300}, 1000, 16, Qt::LeftToRight);
    ASSERT_EQ(ltr.size(), 2u);
    EXPECT_EQ(ltr[0], QRect(0, 0, 656, 300));
    EXPECT_EQ(ltr[1], QRect(672, 0, 328, 300));
    const auto rtl = homeEqualRowGeometry({2, 1}, {120, 300}, 1000, 16, Qt::RightToLeft);
    EXPECT_EQ(rtl[0], QRect(344, 0, 656, 300)); // the wide card at the right edge
    EXPECT_EQ(rtl[1], QRect(0, 0, 328, 300));
}

TEST(HomeEqualRowTest, TheShorterChildIsStretchedToTheTallerOne)
{
    auto *tall = new QWidget;
    tall->setMinimumHeight(400);
    auto *shortOne = new QWidget;
    shortOne->setMinimumHeight(50);
    HomeEqualRow row({tall, shortOne}, {2, 1}, 16);
    row.resize(900, row.heightForWidth(900));
    row.show();
    EXPECT_EQ(row.heightForWidth(900), 400);
    EXPECT_EQ(tall->height(), 400);
    EXPECT_EQ(shortOne->height(), 400);
}

TEST(HomeRevealTest, SectionsStartOneStepApart)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(homeRevealValue(milliseconds(0), 0, milliseconds(60)), 0.0);
    EXPECT_EQ(homeRevealValue(milliseconds(160), 0, milliseconds(60)), 1.0);
    EXPECT_EQ(homeRevealValue(milliseconds(60), 1, milliseconds(60)), 0.0);
    const double midway = homeRevealValue(milliseconds(100), 1, milliseconds(60));
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 1.0);
    EXPECT_EQ(homeRevealValue(milliseconds(220), 1, milliseconds(60)), 1.0);
}

// A solid widget counting its paints, for the reveal tests.
class RevealPaint : public QWidget
{
public:
    RevealPaint(QColor colour, QWidget *parent = nullptr)
        : QWidget(parent)
        , colour(colour)
    {}
    int paints = 0;
    QColor colour;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A page with a section revealing in its top corner and a block beside it that counts its paints.
struct RevealingPage
{
    RevealingPage()
    {
        design::DashMotion::setReduced(false);
        window.resize(200, 200);
        page->setGeometry(0, 0, 200, 200);
        block->setGeometry(0, 120, 200, 80);
        reveal->setGeometry(0, 0, 100, 60);
    }
    ~RevealingPage() { design::DashMotion::followPlatform(); }
    // Shows the window with the reveal's entrance held at its start.
    [[nodiscard]] bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || reveal->entrance() == nullptr)
            return false;
        reveal->entrance()->animation()->pause();
        reveal->entrance()->animation()->setCurrentTime(0);
        frame();
        return true;
    }
    void frame() { QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest); }
    [[nodiscard]] QImage shown() { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
    QWidget *page = new QWidget(&window);
    RevealPaint *block = new RevealPaint(Qt::blue, page);
    RevealPaint *card = new RevealPaint(Qt::green);
    HomeReveal *reveal = new HomeReveal(card, 0, std::chrono::milliseconds(60), page);
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
           && std::abs(a.blue() - b.blue()) <= 8;
}

QColor blend(const QColor &over, const QColor &under, double opacity)
{
    const auto mix
        = [opacity](int o, int u) { return int(std::lround(o * opacity + u * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

// A section's reveal had an opacity effect of its own: the page entering around it was rendered
// whole for every frame while the section came in. The page is rendered once and the section
// drawn over that picture as it moves (the section as it stands, since answers arrive meanwhile).
TEST(HomeRevealTest, APageEnteringAroundARevealingSectionIsRenderedOnce)
{
    RevealingPage at;
    ASSERT_TRUE(at.show());
    kit::DashEntrance *page = kit::DashEntrance::play(at.page);
    ASSERT_NE(page, nullptr);
    page->animation()->pause();
    const int blockBefore = at.block->paints;
    for (const int frame : {20, 60, 100, 140}) {
        at.reveal->entrance()->animation()->setCurrentTime(frame);
        page->animation()->setCurrentTime(frame);
        at.frame();
    }
    EXPECT_EQ(at.block->paints, blockBefore + 1) << "the page was rendered for each frame";
    EXPECT_GT(at.reveal->value(), 0.9);
    EXPECT_NE(at.page->graphicsEffect(), nullptr) << "the page is still entering";
}

// Midway the section shows at the reveal's opacity, risen part of its 6 pixels and cut at its own
// lower edge; an answer changing it then is taken in while the reveal goes on.
TEST(HomeRevealTest, MidwayASectionIsFadedAndRisingAndTakesAChangeIn)
{
    RevealingPage at;
    ASSERT_TRUE(at.show());
    const QColor under = at.shown().pixelColor(150, 30);
    at.reveal->entrance()->animation()->setCurrentTime(40);
    at.frame();
    const double value
        = homeRevealValue(std::chrono::milliseconds(40), 0, std::chrono::milliseconds(60));
    ASSERT_GT(value, 0.2);
    ASSERT_LT(value, 0.95);
    EXPECT_DOUBLE_EQ(at.reveal->value(), value);
    const int drop = int(std::lround((1.0 - value) * 6));
    ASSERT_GE(drop, 1);
    QImage shown = at.shown();
    EXPECT_TRUE(near(shown.pixelColor(50, 30), blend(Qt::green, under, value)))
        << shown.pixelColor(50, 30).name().toStdString();
    EXPECT_TRUE(near(shown.pixelColor(50, drop - 1), under)) << "the section has not risen";
    EXPECT_TRUE(near(shown.pixelColor(50, drop), blend(Qt::green, under, value)));
    EXPECT_TRUE(near(shown.pixelColor(50, 60 + 1), under)) << "drawn below its own edge";

    at.card->colour = Qt::red;
    at.card->update();
    at.frame();
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(at.reveal->entrance(), nullptr) << "the change ended the reveal";
    shown = at.shown();
    EXPECT_TRUE(near(shown.pixelColor(50, 30), blend(Qt::red, under, value)))
        << shown.pixelColor(50, 30).name().toStdString();
    at.reveal->entrance()->animation()->setCurrentTime(160);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    at.frame();
    EXPECT_EQ(at.reveal->entrance(), nullptr);
    EXPECT_EQ(at.card->graphicsEffect(), nullptr);
    EXPECT_TRUE(near(at.shown().pixelColor(50, 30), Qt::red));
}

TEST(HomeRouteRulesTest, ModulesDecideWhetherTheHomeShows)
{
    EXPECT_FALSE(homeShown(false, false, {}));
    EXPECT_FALSE(homeShown(true, true, {QStringLiteral("pos")}));
    EXPECT_TRUE(homeShown(true, false, {QStringLiteral("pos"), QStringLiteral("sulvane")}));
    EXPECT_FALSE(homeShown(true, false, {QStringLiteral("sulvane")}));
    EXPECT_TRUE(homeShown(true, false, {}));
}

struct PageHarness : test::HomeFixture
{
    QMainWindow window;
    HomePage *page = nullptr;

    explicit PageHarness(const QString &language = QStringLiteral("en"), bool reduced = true)
    {
        design::DashMotion::setReduced(reduced);
        answer(QStringLiteral("/reports/orgs/o1/comparison"),
               comparison({comparisonRow("b1", "Zamalek", 90000, 30,
                                         R"({"cash":60000,"card":30000})", R"(,"total_tips":500)"),
                           comparisonRow("b2", "Maadi", 30000, 10, R"({"card":30000})")}));
        answer(
            QStringLiteral("/reports/branches/") + state::kAllBranchesId
                + QStringLiteral("/sales/timeseries"),
            R"([{"addons":0,"discount":0,"line_items":3,"orders":2,"period":"2026-05-01T00:00:00","revenue":5000,
                    "revenue_by_method":{},"tax":0,"voided":0},
                   {"addons":0,"discount":0,"line_items":3,"orders":2,"period":"2026-05-02T00:00:00","revenue":7000,
                    "revenue_by_method":{},"tax":0,"voided":0}])");
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
    }
    ~PageHarness() { design::DashMotion::followPlatform(); }

    void open(int width, const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new HomePage(*container, &window);
        window.setCentralWidget(page);
        window.show();
        settleHeld();
    }
    // Settles, then waits for the cards below the fold to take their turn.
    void settleHeld()
    {
        test::settle();
        platform::testing::settleUntil([this] { return !page->holding(); });
        test::settle();
    }
    // As the router does: the page is made and filled apart, then put in the window.
    void openMadeApart(int width, const QString &language)
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new HomePage(*container);
        test::settle();
        window.setCentralWidget(page);
        window.show();
        settleHeld();
    }
};

// The home route alone in a 1280 window, once it settled.
HomeRoute *showHomeRoute(test::HomeFixture &fixture, QMainWindow &window)
{
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *route = new HomeRoute(*fixture.container, &window);
    window.setCentralWidget(route);
    window.resize(1280, 900);
    window.show();
    test::settle();
    return route;
}

// When the organisation's modules do not load, the page says what failed and offers retry, which
// asks again; it never stands empty.
TEST(HomeRouteTest, AFailedModulesReadShowsWhatFailedWithRetry)
{
    test::HomeFixture fixture;
    fixture.fail(QStringLiteral("/orgs/o1/modules"), 500);
    fixture.start();
    QMainWindow window;
    HomeRoute *route = showHomeRoute(fixture, window);
    EXPECT_FALSE(route->page());
    auto *error = dynamic_cast<kit::DashErrorState *>(route->modulesError());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    const int asked = fixture.count(QStringLiteral("/orgs/o1/modules"));
    fixture.answer(QStringLiteral("/orgs/o1/modules"), R"({"modules":["pos"],"org_id":"o1"})");
    error->retryButton()->activate();
    test::settle();
    EXPECT_GT(fixture.count(QStringLiteral("/orgs/o1/modules")), asked);
    EXPECT_FALSE(route->modulesError());
    EXPECT_TRUE(route->page());
}

// A modules read the service refused as busy (429 with Retry-After) said only "could not be
// loaded": the card adds what happened, so the user knows the app asks again by itself.
TEST(HomeRouteTest, AFailedModulesReadSaysWhatTheServiceSaid)
{
    test::HomeFixture fixture;
    const auto at = std::chrono::system_clock::now() + std::chrono::seconds(30);
    const api::ApiException busy = api::ApiException(429, std::nullopt, QStringLiteral("slow"))
                                       .withRetry(std::chrono::seconds(30), at);
    fixture.routes[QStringLiteral("GET /orgs/o1/modules")]
        = [busy](const api::ApiRequest &) -> api::ApiResponse { throw busy; };
    fixture.start();
    QMainWindow window;
    HomeRoute *route = showHomeRoute(fixture, window);
    auto *error = dynamic_cast<kit::DashErrorState *>(route->modulesError());
    ASSERT_TRUE(error);
    const state::Translator t = fixture.container->read(state::tProvider);
    const QString busyWords = *state::clientFailureText(busy, t);
    bool said = false;
    for (const QLabel *label : error->findChildren<QLabel *>())
        said = said
               || (label->text().contains(t(QStringLiteral("dashboard.modulesFailed")))
                   && label->text().contains(busyWords));
    EXPECT_TRUE(said) << busyWords.toStdString();
}

// Platform support signed in with no organisation picked got a dashboard of zeros: the page asks
// for an organisation instead.
TEST(HomeRouteTest, WithoutAnOrganisationThePageAsksForOne)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        test::HomeFixture fixture;
        fixture.scope.orgId.reset();
        fixture.start(QString::fromLatin1(language));
        QMainWindow window;
        HomeRoute *route = showHomeRoute(fixture, window);
        EXPECT_FALSE(route->page());
        ASSERT_TRUE(route->pickOrg());
        EXPECT_TRUE(route->pickOrg()->isVisible());
    }
}

// Signing in answers, builds the frame and then asks for home in one run: the page's build, about
// half a frame on its own, waits for the loop to rest instead of running on in that run; outside
// the app's turn clock it is built at once.
TEST(HomeRouteTest, ThePageWaitsForARestWhenTheRunIsAlreadyBusy)
{
    test::HomeFixture fixture;
    fixture.answer(QStringLiteral("/orgs/o1/modules"), R"({"modules":["pos"],"org_id":"o1"})");
    fixture.start();
    QMainWindow window;
    ASSERT_TRUE(showHomeRoute(fixture, window)->page());

    std::chrono::nanoseconds now{0};
    platform::widgets::TurnClock::start([&now] { return now; });
    const auto stopClock = qScopeGuard([] { platform::widgets::TurnClock::stop(); });
    QPointer<HomeRoute> route;
    bool builtInTheBusyRun = true;
    QTimer::singleShot(0, &window, [&] {
        now += std::chrono::milliseconds(6);
        route = new HomeRoute(*fixture.container, &window);
        builtInTheBusyRun = route->page() != nullptr;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return route != nullptr; }));
    EXPECT_FALSE(builtInTheBusyRun);
    EXPECT_TRUE(QTest::qWaitFor([&] { return route->page() != nullptr; }));
}

// The margin watch's answer with one item on each list.
std::string marginWatch(const std::string &row)
{
    return R"({"bottom":[)" + row
           + R"(],"branch_id":"o1","open_signals":0,"rows_cost_unknown":0,)"
             R"("target_pct":60,"top":[)"
           + row
           + R"(],"totals":{"below_target_gap":0,"cost_known":4000,"margin_known":5000,)"
             R"("prev_margin_known":0,"prev_revenue":0,"revenue":9000,"revenue_cost_unknown":0}})";
}

const QString kMarginWatchPath = QStringLiteral("/insights/branches/") + state::kAllBranchesId
                                 + QStringLiteral("/margin-watch");
const std::string kLatteRow
    = R"({"flags":[],"item_name":"Iced Latte","margin":5000,"margin_pct":55.0,"menu_item_id":"m1",)"
      R"("on_menu":true,"prev_quantity":0,"quantity_sold":3,"revenue":9000,"size_label":"one_size"})";

TEST(HomePageTest, TrendAndPaymentsShareARowFrom1024)
{
    for (const int width : {1024, 1023}) {
        SCOPED_TRACE(width);
        PageHarness harness;
        harness.open(width);
        const QWidget *trend = harness.page->trendCard();
        const QWidget *payments = harness.page->paymentCard();
        const QPoint t = trend->mapTo(&harness.window, QPoint(0, 0));
        const QPoint p = payments->mapTo(&harness.window, QPoint(0, 0));
        EXPECT_EQ(harness.page->wide(), width >= 1024);
        if (width >= 1024) {
            EXPECT_EQ(t.y(), p.y());
            EXPECT_LT(t.x(), p.x());
            EXPECT_EQ(trend->height(), payments->height());
            EXPECT_NEAR(double(trend->width()) / payments->width(), 2.0, 0.05);
        } else {
            EXPECT_LT(t.y(), p.y());
        }
    }
}

TEST(HomePageTest, RightToLeftPutsTheTrendAtTheRight)
{
    PageHarness harness(QStringLiteral("ar"));
    harness.open(1280, QStringLiteral("ar"));
    const QPoint t = harness.page->trendCard()->mapTo(&harness.window, QPoint(0, 0));
    const QPoint p = harness.page->paymentCard()->mapTo(&harness.window, QPoint(0, 0));
    EXPECT_GT(t.x(), p.x());
    EXPECT_EQ(harness.page->greeting(), QStringLiteral("مرحبًا بعودتك يا Mona"));
}

TEST(HomePageTest, ReducedMotionShowsEverySectionAtOnce)
{
    PageHarness harness;
    harness.open(1280);
    for (QWidget *card : {static_cast<QWidget *>(harness.page->trendCard()),
                          static_cast<QWidget *>(harness.page->paymentCard())}) {
        const auto *reveal = dynamic_cast<const HomeReveal *>(card->parentWidget());
        ASSERT_TRUE(reveal);
        EXPECT_EQ(reveal->value(), 1.0);
        EXPECT_EQ(card->y(), 0);
    }
}

TEST(HomePageTest, FiguresOfTheOrganisation)
{
    PageHarness harness;
    harness.open(1280);
    // One comparison request serves the strip, the payment mix and the branch card.
    EXPECT_EQ(harness.count(QStringLiteral("/reports/orgs/o1/comparison")), 1);
    const auto *strip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->cards().size(), 5u); // tips are not 0
    EXPECT_EQ(strip->cards()[0]->spec().value, 120000.0);
    EXPECT_EQ(strip->cards()[1]->spec().value, 40.0);
    EXPECT_EQ(strip->cards()[2]->spec().value, 3000.0);
    EXPECT_FALSE(strip->cards()[0]->spec().loading);
    EXPECT_EQ(harness.page->openTillsCard(), nullptr); // all branches: no open tills card
    const auto bars
        = harness.page->findChildren<kit::DashProgressBar *>(QStringLiteral("home-branch-bar"));
    ASSERT_EQ(bars.size(), 2);
    EXPECT_DOUBLE_EQ(bars[0]->fraction(), 1.0);
    const auto legend = harness.page->findChildren<QWidget *>(QStringLiteral("home-legend-line"));
    EXPECT_EQ(legend.size(), 2);
    EXPECT_TRUE(harness.page->findChild<QWidget *>(QStringLiteral("home-trend-chart")));
}

// The strip's figures, fitted at sizes whose fonts load as they are first fitted, wait for the
// page's first frame: built with its answers in, the page shows none until its window paints it.
TEST(HomePageTest, TheStripFillsOnlyOnceThePageHasHadItsFirstFrame)
{
    PageHarness harness;
    harness.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.window.resize(1280, 900);
    harness.page = new HomePage(*harness.container, &harness.window);
    harness.window.setCentralWidget(harness.page);
    test::settle();
    EXPECT_GE(harness.count(QStringLiteral("/reports/orgs/o1/comparison")), 1);
    EXPECT_EQ(harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>(), nullptr);

    harness.window.show();
    test::settle();
    const auto *strip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    ASSERT_FALSE(strip->cards().empty());
    EXPECT_EQ(strip->cards()[0]->spec().value, 120000.0);
}

// The cards built in the same turn as the strip, whose answers come with theirs, and made that
// turn's frame late: the strip shows its figures at once, the others their placeholders, and
// they build one after another in turns of their own, the cards below the fold last; the
// delivery figures go into the channels shown while they loaded.
TEST(HomePageTest, CardsBuildAfterTheStripInTurnsOfTheirOwn)
{
    // Steps wide enough that a loaded machine neither ends the holds before the strip is checked
    // nor runs two releases in one turn.
    HomeHold::setStep(std::chrono::milliseconds(200));
    const auto restoreStep = qScopeGuard([] { HomeHold::setStep(HomeHold::kStep); });
    PageHarness harness;
    harness.answer(kMarginWatchPath, marginWatch(kLatteRow));
    harness.answer(QStringLiteral("/reports/branches/") + state::kAllBranchesId
                       + QStringLiteral("/delivery-sales"),
                   R"({"avg_order_value":3000,"cancelled_orders":0,"channels":[],)"
                   R"("total_delivery_fees":0,"total_orders":3,"total_revenue":9000})");
    harness.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.window.resize(1280, 900);
    harness.page = new HomePage(*harness.container, &harness.window);
    harness.window.setCentralWidget(harness.page);
    harness.window.show();
    test::settle();
    HomePage *page = harness.page;
    const auto shown = [page](const QString &name) {
        int count = 0;
        for (const QWidget *w : page->findChildren<QWidget *>(name))
            count += w->isVisible() ? 1 : 0;
        return count;
    };
    const auto *strip = page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    ASSERT_FALSE(strip->cards().empty());
    EXPECT_FALSE(strip->cards()[0]->spec().loading);
    ASSERT_TRUE(page->holding());
    // The channels have no meta-object of their own: found by name, then by their type.
    const auto findChannels = [&] {
        return dynamic_cast<shell::DashDeliveryChannels *>(
            page->findChild<QWidget *>(QStringLiteral("home-delivery-channels")));
    };
    QPointer<shell::DashDeliveryChannels> channels = findChannels();
    ASSERT_TRUE(channels);
    const auto deliveryFilled = [&] {
        return channels && !channels->strip()->cards().empty()
               && !channels->strip()->cards()[0]->spec().loading;
    };
    EXPECT_FALSE(deliveryFilled());

    // Each card as it shows its content, and the pass it first did in.
    const std::vector<std::pair<QString, std::function<bool()>>> cards = {
        {QStringLiteral("trend"), [&] { return shown(QStringLiteral("home-trend-chart")) == 1; }},
        {QStringLiteral("payments"),
         [&] { return shown(QStringLiteral("home-legend-line")) == 2; }},
        {QStringLiteral("branches"), [&] { return shown(QStringLiteral("home-branch-row")) == 2; }},
        {QStringLiteral("margin"), [&] { return shown(QStringLiteral("home-watch-list")) == 2; }},
        {QStringLiteral("delivery"), deliveryFilled},
    };
    QStringList order;
    std::set<int> passes;
    int pass = 0;
    platform::testing::settleUntil([&] {
        ++pass;
        for (const auto &[name, built] : cards)
            if (!order.contains(name) && built()) {
                order << name;
                passes.insert(pass);
            }
        return order.size() == qsizetype(cards.size());
    });
    EXPECT_EQ(order, (QStringList{QStringLiteral("trend"), QStringLiteral("payments"),
                                  QStringLiteral("branches"), QStringLiteral("margin"),
                                  QStringLiteral("delivery")}));
    EXPECT_EQ(passes.size(), cards.size()); // never two in one turn
    EXPECT_FALSE(page->holding());
    // Filled in place.
    EXPECT_EQ(channels, findChannels());

    // Built once, a card takes a new answer in the turn it comes.
    harness.container->invalidate(homeMarginWatchProvider(*HomeKeys::scopeRange(harness.scope)));
    test::settle();
    EXPECT_FALSE(page->holding());
    EXPECT_EQ(shown(QStringLiteral("home-watch-list")), 2);
}

// The strip's figures count up from zero when the page first shows them; a refresh brings new
// figures into the same strip, which show at once instead of counting up all over again.
TEST(HomePageTest, AStripFigureCountsUpOnceAcrossARefresh)
{
    PageHarness harness(QStringLiteral("en"), false);
    harness.open(1280);
    const auto revenue = [&] {
        const auto *strip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
        return strip && !strip->cards().empty() && strip->cards()[0]->figure()
                   ? strip->cards()[0]->figure()->number()
                   : nullptr;
    };
    ASSERT_TRUE(revenue());
    EXPECT_EQ(revenue()->animation()->state(), QAbstractAnimation::Running);
    harness.answer(QStringLiteral("/reports/orgs/o1/comparison"),
                   comparison({comparisonRow("b1", "Zamalek", 150000, 50)}));
    harness.container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/reports")});
    test::settle();
    ASSERT_TRUE(revenue());
    EXPECT_NE(revenue()->animation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(revenue()->shownValue(), 150000);
}

TEST(HomePageTest, APlainGreetingWithoutAName)
{
    PageHarness harness;
    harness.userName.clear();
    harness.open(1280);
    EXPECT_EQ(harness.page->greeting(), QStringLiteral("Welcome back"));
}

TEST(HomePageTest, AFailedComparisonOffersARetryThatAsksAgain)
{
    PageHarness harness;
    harness.fail(QStringLiteral("/reports/orgs/o1/comparison"), 400);
    harness.open(1280);
    const auto errors = shownErrors(harness.page->paymentCard());
    ASSERT_EQ(errors.size(), 1);
    // The strip's figures are unknown, never zeros beside the failure.
    const auto *failedStrip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(failedStrip);
    ASSERT_EQ(failedStrip->cards().size(), 4u);
    for (const kit::DashStatCard *card : failedStrip->cards()) {
        EXPECT_FALSE(card->spec().value) << card->spec().label.toStdString();
        ASSERT_TRUE(card->valueTextLabel());
        EXPECT_EQ(card->valueTextLabel()->text(), QStringLiteral("—"));
    }
    const int before = harness.count(QStringLiteral("/reports/orgs/o1/comparison"));
    harness.answer(QStringLiteral("/reports/orgs/o1/comparison"),
                   comparison({comparisonRow("b1", "Zamalek", 100, 1)}));
    errors[0]->retryButton()->activate();
    test::settle();
    EXPECT_EQ(harness.count(QStringLiteral("/reports/orgs/o1/comparison")), before + 1);
    EXPECT_TRUE(shownErrors(harness.page->paymentCard()).isEmpty());
    const auto *strip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->cards()[0]->spec().value, 100.0);
}

// The comparison read failed when read again: the strip kept its figures unmarked while the
// payment mix and the branches, fed by the same read, said it could not load. All three now keep
// the earlier answer's figures and say they are from it, with its time and Retry, in both
// languages; the next answer takes the mark away.
TEST(HomePageTest, FiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PageHarness harness(language);
        harness.open(1280, language);
        const auto strip
            = [&] { return harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>(); };
        const auto note
            = [&] { return harness.page->kpiStrip()->findChild<kit::DashSavedNote *>(); };
        ASSERT_TRUE(strip());
        EXPECT_EQ(note(), nullptr);

        harness.fail(QStringLiteral("/reports/orgs/o1/comparison"), 500);
        harness.container->read(state::realtimeBusProvider)
            ->invalidate({QStringLiteral("/reports")});
        harness.settleHeld();
        EXPECT_TRUE(shownErrors(harness.page->paymentCard()).isEmpty());
        EXPECT_TRUE(shownErrors(harness.page->branchCard()).isEmpty());
        ASSERT_TRUE(strip());
        EXPECT_EQ(strip()->cards()[0]->spec().value, 120000.0);
        EXPECT_EQ(harness.page->findChildren<QWidget *>(QStringLiteral("home-branch-bar")).size(),
                  2);
        for (QWidget *card : {static_cast<QWidget *>(harness.page->paymentCard()),
                              static_cast<QWidget *>(harness.page->branchCard())})
            EXPECT_NE(card->findChild<kit::DashSavedNote *>(), nullptr);
        ASSERT_NE(note(), nullptr);
        const state::Translator t = harness.container->read(state::tProvider);
        // The cards that could not load beside the marked ones say so in the page's language
        // (their title was the kit's English one on the Arabic page).
        const QList<kit::DashErrorState *> failedCards = shownErrors(harness.page);
        ASSERT_FALSE(failedCards.isEmpty());
        for (const kit::DashErrorState *failed : failedCards) {
            QStringList texts;
            for (const QLabel *label : failed->findChildren<QLabel *>())
                texts << label->text();
            EXPECT_TRUE(texts.contains(t(QStringLiteral("common.loadFailed"))))
                << texts.join(u'|').toStdString();
        }
        const QString words = t(QStringLiteral("shell.heldCard"));
        const QString before = words.left(words.indexOf(QStringLiteral("{{")));
        EXPECT_FALSE(before.trimmed().isEmpty());
        EXPECT_TRUE(pages::testing::withoutMarks(note()->text()).startsWith(before))
            << note()->text().toStdString();
        EXPECT_NE(note()->text(), words); // the time is filled in
        ASSERT_NE(note()->retryButton(), nullptr);

        // Retry asks again; answered, the figures are the service's own once more.
        const int asked = harness.count(QStringLiteral("/reports/orgs/o1/comparison"));
        harness.answer(QStringLiteral("/reports/orgs/o1/comparison"),
                       comparison({comparisonRow("b1", "Zamalek", 150000, 50)}));
        note()->retryButton()->activate();
        harness.settleHeld();
        EXPECT_GT(harness.count(QStringLiteral("/reports/orgs/o1/comparison")), asked);
        EXPECT_EQ(note(), nullptr);
        EXPECT_EQ(strip()->cards()[0]->spec().value, 150000.0);
    }
}

TEST(HomePageTest, BranchScopeShowsItsOpenTills)
{
    PageHarness harness;
    harness.scope.branchId = QStringLiteral("b1");
    harness.answer(
        QStringLiteral("/reports/branches/b1/sales"),
        R"({"branch_id":"b1","branch_name":"Zamalek","by_category":[],"revenue_by_method":{"cash":100},
                       "subtotal":0,"top_items":[],"total_discount":0,"total_orders":1,"total_revenue":100,
                       "total_tax":0,"voided_orders":0})");
    harness.answer(
        QStringLiteral("/tills/branches/b1/open"),
        R"([{"id":"t1","branch_id":"b1","teller_id":"u1","teller_name":"Mona","status":"open",
                        "verification":"lan","opened_at":"2026-05-07T08:00:00Z","opening_cash":0,
                        "opening_cash_was_edited":false,"opened_while_another_open":true,"disagreement_count":0,
                        "device_code":""}])");
    harness.open(1280);
    ASSERT_TRUE(harness.page->openTillsCard());
    EXPECT_TRUE(harness.page->openTillsCard()->findChild<QWidget *>(
        QStringLiteral("home-till-verification")));
    EXPECT_TRUE(
        harness.page->openTillsCard()->findChild<QWidget *>(QStringLiteral("home-till-flagged")));
    const auto *strip = harness.page->kpiStrip()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->cards().size(), 4u);
    EXPECT_EQ(strip->cards()[0]->spec().value, 100.0);
}

// A till's device code stands a gap apart from the teller's name in either direction; in Arabic
// it had touched the name ("T3Mostafa").
TEST(HomePageTest, AnOpenTillsDeviceCodeStandsApartFromTheName)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PageHarness harness(language);
        harness.scope.branchId = QStringLiteral("b1");
        harness.answer(
            QStringLiteral("/tills/branches/b1/open"),
            R"([{"id":"t1","branch_id":"b1","teller_id":"u1","teller_name":"Mostafa Ibrahim",
                 "status":"open","verification":"verified","opened_at":"2026-05-07T08:00:00Z",
                 "opening_cash":0,"opening_cash_was_edited":false,"opened_while_another_open":false,
                 "disagreement_count":0,"device_code":"T3"}])");
        harness.open(1280, language);
        ASSERT_TRUE(harness.page->openTillsCard());
        const QWidget *code = harness.page->openTillsCard()->findChild<QWidget *>(
            QStringLiteral("home-till-device"));
        ASSERT_TRUE(code);
        const QWidget *name = nullptr;
        for (const QWidget *sibling :
             code->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != code)
                name = sibling;
        ASSERT_TRUE(name);
        const int gap = language == QStringLiteral("ar") ? name->x() - code->geometry().right()
                                                         : code->x() - name->geometry().right();
        EXPECT_GE(gap, 5);
    }
}

// The rules between open tills are the theme's divider, not the text's ink.
TEST(HomePageTest, OpenTillsAreRuledInTheDividerColour)
{
    PageHarness harness;
    harness.scope.branchId = QStringLiteral("b1");
    const std::string till = R"({"branch_id":"b1","teller_id":"u1","teller_name":"Mona",
        "status":"open","verification":"verified","opened_at":"2026-05-07T08:00:00Z",
        "opening_cash":0,"opening_cash_was_edited":false,"opened_while_another_open":false,
        "disagreement_count":0,"device_code":"T1")";
    harness.answer(QStringLiteral("/tills/branches/b1/open"),
                   "[" + till + R"(,"id":"t1"},)" + till + R"(,"id":"t2"}])");
    harness.open(1280);
    ASSERT_TRUE(harness.page->openTillsCard());
    const auto rules = harness.page->openTillsCard()->findChildren<QWidget *>(
        QStringLiteral("home-till-divider"));
    ASSERT_EQ(rules.size(), 1);
    const QImage drawn = rules.front()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 0).rgb(),
              design::VeltoColors::of(rules.front()).divider.rgb());
}

// A live theme switch draws the open tills' "View all" link in the new theme's ink, there and
// back; it had kept the light theme's ink, dark on the dark card.
TEST(HomePageTest, AThemeSwitchCarriesTheOpenTillsLink)
{
    PageHarness harness;
    harness.scope.branchId = QStringLiteral("b1");
    harness.answer(QStringLiteral("/tills/branches/b1/open"), "[]");
    design::VeltoTheme::setCurrent(false);
    harness.open(1280);
    const auto linkInk = [&harness] {
        const QWidget *card = harness.page->openTillsCard();
        const auto *link = card ? dynamic_cast<const HomeLink *>(
                               card->findChild<QWidget *>(QStringLiteral("home-open-tills-all")))
                                : nullptr;
        return link ? link->label()->palette().color(QPalette::WindowText) : QColor();
    };
    // As the app switches: the theme, then the application's palette.
    const auto switchTo = [](bool dark) {
        design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(design::VeltoTheme::current().palette());
        test::settle();
    };
    EXPECT_EQ(linkInk(), design::VeltoColors::light().ink);
    switchTo(true);
    EXPECT_EQ(linkInk(), design::VeltoColors::dark().ink);
    switchTo(false);
    EXPECT_EQ(linkInk(), design::VeltoColors::light().ink);
}

// Every answer updates the page, and each update made the scope line under the greeting again,
// laying the header out anew; it is made again only when it reads otherwise or the theme has
// changed its colours.
TEST(HomePageTest, TheScopeLineIsMadeAgainOnlyWhenItReadsOtherwise)
{
    PageHarness harness;
    harness.capabilities = {QStringLiteral("orders.read"), QStringLiteral("org.settings.edit")};
    harness.answer(QStringLiteral("/orgs/o1/onboarding"),
                   R"({"can_complete":false,"completed":false,"org_id":"o1",
                       "recipe_coverage":0,"steps":[{"count":0,"done":false,"key":"branch",
                       "required":true}]})");
    design::VeltoTheme::setCurrent(false);
    harness.open(1280);
    const auto shownLine = [&harness]() -> QWidget * {
        for (QWidget *line :
             harness.page->findChildren<QWidget *>(QStringLiteral("home-scope-line")))
            if (line->isVisible())
                return line;
        return nullptr;
    };
    const auto muted = [](const QWidget *line) {
        const auto labels = line->findChildren<QLabel *>();
        return labels.isEmpty() ? QColor() : labels.last()->palette().color(QPalette::WindowText);
    };
    const QPointer<QWidget> first = shownLine();
    ASSERT_TRUE(first);
    const QStringList texts = static_cast<const HomeScopeLine *>(first.data())->texts();
    ASSERT_TRUE(harness.page->keepBuildingCard()->isVisible());
    // The nudge's dismissal updates the page; the line reads the same.
    harness.container->notifier(homeNudgeDismissedProvider).dismiss();
    test::settle();
    ASSERT_FALSE(harness.page->keepBuildingCard()->isVisible());
    EXPECT_EQ(shownLine(), first.data());
    EXPECT_EQ(muted(first), design::VeltoColors::light().textMuted);

    // In the dark theme, the next update makes it in the theme's colours.
    design::VeltoTheme::setCurrent(true);
    QApplication::setPalette(design::VeltoTheme::current().palette());
    harness.container->invalidate(homeComparisonProvider(*HomeKeys::orgRange(harness.scope)));
    test::settle();
    const QWidget *second = shownLine();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.data());
    EXPECT_EQ(muted(second), design::VeltoColors::dark().textMuted);
    EXPECT_EQ(static_cast<const HomeScopeLine *>(second)->texts(), texts);
    design::VeltoTheme::setCurrent(false);
    QApplication::setPalette(design::VeltoTheme::current().palette());
}

// A failed trend shows its whole message below the card's title and the state's own, in both
// languages, with the trend beside the payment mix and stacked.
TEST(HomePageTest, AFailedTrendShowsItsMessageWhole)
{
    for (const int width : {1280, 700}) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            SCOPED_TRACE(std::to_string(width) + " " + language.toStdString());
            PageHarness harness(language);
            harness.fail(QStringLiteral("/reports/branches/") + state::kAllBranchesId
                         + QStringLiteral("/sales/timeseries"));
            harness.open(width, language);
            QWidget *card = harness.page->trendCard();
            const auto errors = shownErrors(card);
            ASSERT_EQ(errors.size(), 1);
            int bottom = 0;
            for (const QLabel *label : card->findChildren<QLabel *>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                const QRect box(label->mapTo(card, QPoint(0, 0)), label->size());
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
                EXPECT_GE(box.top(), bottom) << label->text().toStdString();
                bottom = box.bottom() + 1;
            }
        }
    }
}

// A 429 whose Retry-After said 30 s showed "could not be loaded", an answer that did not read
// the same: the card says the service is busy and when the app asks again, or that this version
// cannot read what the service sent.
TEST(HomePageTest, ABusyServiceOrAnUnreadableAnswerIsSaidInTheCard)
{
    const auto at = std::chrono::system_clock::now() + std::chrono::seconds(30);
    const api::ApiException failures[] = {
        api::ApiException(429, std::nullopt, QStringLiteral("slow down"))
            .withRetry(std::chrono::seconds(30), at),
        api::ApiException(200, QString::fromLatin1(api::kApiCodeDecode),
                          QStringLiteral("Unexpected server data at Point.period")),
    };
    for (const api::ApiException &failure : failures) {
        SCOPED_TRACE(failure.what());
        PageHarness harness;
        harness.routes[QStringLiteral("GET /reports/branches/") + state::kAllBranchesId
                       + QStringLiteral("/sales/timeseries")]
            = [failure](const api::ApiRequest &) -> api::ApiResponse { throw failure; };
        harness.open(1280);
        const auto errors = shownErrors(harness.page->trendCard());
        ASSERT_EQ(errors.size(), 1);
        const QString words
            = *state::clientFailureText(failure, harness.container->read(state::tProvider));
        bool said = false;
        for (const QLabel *label : errors.front()->findChildren<QLabel *>())
            said = said || label->text() == words;
        EXPECT_TRUE(said) << words.toStdString();
    }
}

// A series point whose period does not read is left out of the trend; a series of none shows
// the card's error. The page and the app go on.
TEST(HomePageTest, HostilePeriodsAreSkippedOrShowTheTrendsError)
{
    const auto point = [](const std::string &period, int revenue) {
        return R"({"addons":0,"discount":0,"line_items":1,"orders":1,"period":)" + period
               + R"(,"revenue":)" + std::to_string(revenue)
               + R"(,"revenue_by_method":{},"tax":0,"voided":0})";
    };
    const char *hostile[] = {
        R"("2026-12-30T00:00:00Z")",
        R"("not-a-date")",
        R"("")",
        R"("2026-13-01")",
        R"("2026-02-30")",
        R"("2026-12-30T25:00:00")",
        R"("2026-12-30T10:00:00+02:00")",
        R"("2026-12-30 10")",
        R"("٢٠٢٦-١٢-٣٠")",
    };
    for (const char *period : hostile) {
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(std::string(period) + (alone ? " alone" : " beside a good point"));
            PageHarness harness;
            const std::string good = point(R"("2026-05-02")", 7000);
            harness.answer(QStringLiteral("/reports/branches/") + state::kAllBranchesId
                               + QStringLiteral("/sales/timeseries"),
                           "[" + point(period, 5000) + (alone ? "" : "," + good) + "]");
            harness.open(1280);
            QWidget *card = harness.page->trendCard();
            const auto *chart
                = card->findChild<kit::DashLineChart *>(QStringLiteral("home-trend-chart"));
            if (alone) {
                EXPECT_EQ(shownErrors(card).size(), 1);
                EXPECT_FALSE(chart && chart->isVisible());
            } else {
                EXPECT_TRUE(shownErrors(card).isEmpty());
                ASSERT_TRUE(chart);
                EXPECT_EQ(chart->labels(), QStringList{QStringLiteral("2 May")});
            }
        }
    }
    // A period that is no text at all refuses the answer: the card's error.
    PageHarness harness;
    harness.answer(QStringLiteral("/reports/branches/") + state::kAllBranchesId
                       + QStringLiteral("/sales/timeseries"),
                   "[" + point("5", 5000) + "]");
    harness.open(1280);
    EXPECT_EQ(shownErrors(harness.page->trendCard()).size(), 1);
}

// An hourly period is the zone's wall clock: its label is the hour the service wrote.
TEST(HomePageTest, HourlyPeriodsShowTheWallClockHour)
{
    PageHarness harness;
    harness.scope.preset = state::ScopePreset::Today;
    harness.answer(
        QStringLiteral("/reports/branches/") + state::kAllBranchesId
            + QStringLiteral("/sales/timeseries"),
        R"([{"addons":0,"discount":0,"line_items":3,"orders":2,"period":"2026-05-01T14:00:00","revenue":5000,
             "revenue_by_method":{},"tax":0,"voided":0}])");
    harness.open(1280);
    const auto *chart = harness.page->trendCard()->findChild<kit::DashLineChart *>(
        QStringLiteral("home-trend-chart"));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->labels(), QStringList{QStringLiteral("1 May, 02:00 PM")});
}

// A refused or failed read is no fact about the tills: the card says it failed and offers retry,
// never "no till is open" nor a count of 0.
TEST(HomePageTest, AFailedTillsRequestShowsItsErrorWithRetry)
{
    for (const int status : {400, 403, 500}) {
        SCOPED_TRACE(status);
        PageHarness harness;
        harness.scope.branchId = QStringLiteral("b1");
        harness.fail(QStringLiteral("/tills/branches/b1/open"), status);
        harness.open(1280);
        QWidget *card = harness.page->openTillsCard();
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("home-no-open-till")));
        EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("home-open-tills-count")));
        const auto errors = shownErrors(card);
        ASSERT_EQ(errors.size(), 1);
        const int asked = harness.count(QStringLiteral("/tills/branches/b1/open"));
        harness.answer(QStringLiteral("/tills/branches/b1/open"), "[]");
        errors.front()->retryButton()->activate();
        harness.settleHeld();
        EXPECT_GT(harness.count(QStringLiteral("/tills/branches/b1/open")), asked);
        EXPECT_TRUE(shownErrors(harness.page->openTillsCard()).isEmpty());
        const auto *none = harness.page->openTillsCard()->findChild<QLabel *>(
            QStringLiteral("home-no-open-till"));
        ASSERT_TRUE(none);
        EXPECT_EQ(none->text(), QStringLiteral("No till is open right now."));
    }
}

// An editor's home, its organisation one of two set-up steps through.
void openForAnEditorHalfwayThroughSetUp(PageHarness &harness)
{
    harness.capabilities = {QStringLiteral("orders.read"), QStringLiteral("org.settings.edit")};
    harness.answer(QStringLiteral("/orgs/o1/onboarding"),
                   R"({"can_complete":false,"completed":false,"org_id":"o1","recipe_coverage":0,
                       "steps":[{"count":1,"done":true,"key":"branch","required":true},
                                {"count":0,"done":false,"key":"menu_items","required":true}]})");
    harness.open(1280);
}

TEST(HomePageTest, NudgeShowsForEditorsUntilDismissed)
{
    PageHarness harness;
    openForAnEditorHalfwayThroughSetUp(harness);
    auto *nudge = harness.page->keepBuildingCard();
    ASSERT_TRUE(nudge->isVisible());
    const auto *title = nudge->findChild<QLabel *>(QStringLiteral("home-nudge-title"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().contains(QStringLiteral("1 of 2")));
    auto *dismiss = qobject_cast<kit::DashPressable *>(nudge->dismissButton());
    ASSERT_TRUE(dismiss);
    dismiss->activate();
    test::settle();
    EXPECT_FALSE(nudge->isVisible());
}

// Each answer the page takes sets the nudge's progress again: the same progress keeps the content
// it made (made anew, it was polished and laid out again for every answer).
TEST(HomePageTest, TheNudgeKeepsItsContentWhenAnAnswerLeavesItsProgress)
{
    PageHarness harness;
    openForAnEditorHalfwayThroughSetUp(harness);
    auto *nudge = harness.page->keepBuildingCard();
    ASSERT_TRUE(nudge->isVisible());
    const QPointer<QLabel> title = nudge->findChild<QLabel *>(QStringLiteral("home-nudge-title"));
    ASSERT_TRUE(title);
    // The same status again, as a refresh of it answers.
    harness.container->invalidate(state::onboardingStatusProvider(QStringLiteral("o1")));
    test::settle();
    ASSERT_TRUE(nudge->isVisible());
    EXPECT_TRUE(title);
    EXPECT_EQ(nudge->findChild<QLabel *>(QStringLiteral("home-nudge-title")), title.data());
    EXPECT_TRUE(title && title->text().contains(QStringLiteral("1 of 2")));
}

// The nudge draws its tinted face once and keeps it; a wider card or another theme draws it
// again, so the face never shows the last size's edge or the last theme's tint.
TEST(HomePageTest, TheNudgesFaceFollowsItsWidthAndTheTheme)
{
    PageHarness harness;
    harness.capabilities = {QStringLiteral("orders.read"), QStringLiteral("org.settings.edit")};
    harness.answer(QStringLiteral("/orgs/o1/onboarding"),
                   R"({"can_complete":false,"completed":false,"org_id":"o1","recipe_coverage":0,
                       "steps":[{"count":0,"done":false,"key":"branch","required":true}]})");
    design::VeltoTheme::setCurrent(false);
    harness.open(1100);
    QWidget *nudge = harness.page->keepBuildingCard();
    ASSERT_TRUE(nudge->isVisible());
    // Beside the content at the start, and past the dismiss button at the end.
    const auto faceAt = [nudge](bool end) {
        const QImage image = nudge->grab().toImage();
        return image.pixelColor(end ? image.width() - 4 : 4, image.height() / 2);
    };
    const auto tint = [](const design::VeltoColors &colors) {
        return homeMix(colors.surface, colors.accent, 0.05).rgb();
    };
    EXPECT_EQ(faceAt(false).rgb(), tint(design::VeltoColors::light()));
    const int narrow = nudge->width();
    harness.window.resize(1400, 900);
    test::settle();
    ASSERT_GT(nudge->width(), narrow);
    EXPECT_EQ(faceAt(true).rgb(), tint(design::VeltoColors::light()));

    design::VeltoTheme::setCurrent(true);
    QApplication::setPalette(design::VeltoTheme::current().palette());
    test::settle();
    EXPECT_EQ(faceAt(false).rgb(), tint(design::VeltoColors::dark()));
    EXPECT_EQ(faceAt(true).rgb(), tint(design::VeltoColors::dark()));
    design::VeltoTheme::setCurrent(false);
    QApplication::setPalette(design::VeltoTheme::current().palette());
}

// The nudge's dismiss button stands at the card's end when the card's content is made again at
// its width (new progress, here a refresh of the onboarding answer): it had been placed by the
// width of the content before the layout gave it the card's, and stood in the middle of the card.
TEST(HomePageTest, TheNudgesDismissStandsAtTheEndWhenItsContentIsMadeAgain)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PageHarness harness(language);
        harness.capabilities = {QStringLiteral("orders.read"), QStringLiteral("org.settings.edit")};
        const auto onboarding = [&harness](const char *done) {
            harness.answer(QStringLiteral("/orgs/o1/onboarding"),
                           std::string(R"({"can_complete":false,"completed":false,"org_id":"o1",
                               "recipe_coverage":0,"steps":[{"count":1,"done":)")
                               + done + R"(,"key":"branch","required":true},
                               {"count":0,"done":false,"key":"menu_items","required":true}]})");
        };
        onboarding("false");
        harness.open(1280, language);
        auto *nudge = harness.page->keepBuildingCard();
        ASSERT_TRUE(nudge->isVisible());
        const auto titleText = [nudge] {
            const auto *title = nudge->findChild<QLabel *>(QStringLiteral("home-nudge-title"));
            return title ? title->text() : QString();
        };
        const QString before = titleText();
        onboarding("true");
        harness.container->invalidate(state::onboardingStatusProvider(QStringLiteral("o1")));
        test::settle();
        ASSERT_NE(titleText(), before);
        const QWidget *dismiss = nudge->dismissButton();
        ASSERT_TRUE(dismiss);
        const QRect at(dismiss->mapTo(nudge, QPoint(0, 0)), dismiss->size());
        if (language == QStringLiteral("ar"))
            EXPECT_EQ(at.left(), 8);
        else
            EXPECT_EQ(nudge->width() - 1 - at.right(), 8);
    }
}

// A page filled before it joins its window drew the nudge's call to action with the arrow of the
// direction it was filled in, and kept the room for the dismiss button on that side: in an Arabic
// window the arrow pointed backward, to the right, and the dismiss cross stood on the button.
TEST(HomePageTest, ArrowsPointTheReadingWayOnAPageFilledBeforeItJoinsItsWindow)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        PageHarness harness(language);
        harness.capabilities = {QStringLiteral("orders.read"), QStringLiteral("org.settings.edit")};
        harness.answer(QStringLiteral("/orgs/o1/onboarding"),
                       R"({"can_complete":false,"completed":false,"org_id":"o1",
                           "recipe_coverage":0,"steps":[{"count":0,"done":false,"key":"branch",
                           "required":true}]})");
        harness.answer(kMarginWatchPath, marginWatch(kLatteRow));
        harness.openMadeApart(1280, language);
        const QString forward = language == QStringLiteral("ar") ? QStringLiteral("arrow-left")
                                                                 : QStringLiteral("arrow-right");
        const auto *cta = harness.page->keepBuildingCard()->findChild<kit::DashButton *>(
            QStringLiteral("home-nudge-cta"));
        ASSERT_TRUE(cta);
        ASSERT_TRUE(cta->isVisible());
        EXPECT_EQ(cta->trailingIconName(), forward);
        // The margin watch's "View all" link.
        const auto *link
            = harness.page->findChild<kit::DashIcon *>(QStringLiteral("home-link-arrow"));
        ASSERT_TRUE(link);
        ASSERT_TRUE(link->isVisible());
        EXPECT_EQ(link->name(), forward);
        // The room kept for the dismiss button is at the end too: its 16-pixel cross, in the
        // middle of its box, stands clear of the call to action.
        const QWidget *card = harness.page->keepBuildingCard();
        const QWidget *dismiss = harness.page->keepBuildingCard()->dismissButton();
        ASSERT_TRUE(dismiss);
        const int cross = dismiss->mapTo(card, dismiss->rect().center()).x();
        const QRect button(cta->mapTo(card, QPoint(0, 0)), cta->size());
        if (language == QStringLiteral("ar"))
            EXPECT_GT(button.left(), cross + 8);
        else
            EXPECT_LT(button.right(), cross - 8);
    }
}

// The margin watch read its window's width once, when it was filled: a card filled before its
// page joined the window kept the layout of whatever held it then, and resizing the window across
// 640 pixels never moved its lists.
TEST(HomePageTest, MarginWatchListsFollowTheWindowWidth)
{
    PageHarness harness;
    harness.answer(kMarginWatchPath, marginWatch(kLatteRow));
    // Filled apart, as the router does, while whatever holds it is narrow.
    harness.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.window.resize(1280, 900);
    harness.page = new HomePage(*harness.container);
    harness.page->resize(400, 900);
    test::settle();
    harness.window.setCentralWidget(harness.page);
    harness.window.show();
    harness.settleHeld();
    QList<QPointer<QWidget>> lists;
    for (QWidget *list : harness.page->findChildren<QWidget *>(QStringLiteral("home-watch-list")))
        if (list->isVisible())
            lists.append(list);
    ASSERT_EQ(lists.size(), 2);
    const auto place = [&](int i) { return lists[i]->mapTo(&harness.window, QPoint(0, 0)); };
    const auto sideBySide = [&] {
        EXPECT_EQ(place(0).y(), place(1).y());
        EXPECT_LT(place(0).x(), place(1).x());
        EXPECT_NEAR(lists[0]->width(), lists[1]->width(), 1);
    };
    sideBySide();
    for (const int width : {639, 640}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 900);
        test::settle();
        // The same rows move: nothing was rebuilt.
        ASSERT_TRUE(lists[0] && lists[1]);
        if (width < 640) {
            EXPECT_EQ(place(0).x(), place(1).x());
            EXPECT_GE(place(1).y(), place(0).y() + lists[0]->height() + 16);
            EXPECT_EQ(lists[0]->width(), lists[1]->width());
        } else {
            sideBySide();
        }
    }
}

TEST(HomePageTest, WithoutTheCapabilityTheChecklistIsNeverAsked)
{
    PageHarness harness;
    harness.open(1280);
    EXPECT_FALSE(harness.page->keepBuildingCard()->isVisible());
    EXPECT_EQ(harness.count(QStringLiteral("/orgs/o1/onboarding")), 0);
}

TEST(HomePageTest, NoOrganisationRequestsNothing)
{
    PageHarness harness;
    harness.scope.orgId.reset();
    harness.open(1280);
    EXPECT_TRUE(harness.transport->requests.empty());
    EXPECT_TRUE(harness.page->trendCard()->findChild<QWidget *>(QStringLiteral("home-empty")));
    EXPECT_TRUE(harness.page->paymentCard()->findChild<QWidget *>(QStringLiteral("home-empty")));
}

// Columns holding ink (pixels away from the top-left background) in a grabbed widget.
std::vector<bool> inkColumns(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QColor ground = image.pixelColor(0, 0);
    std::vector<bool> columns(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue())
                > 60)
                columns[std::size_t(x)] = true;
        }
    return columns;
}

// Where the widest run of blank columns between the first and last ink starts.
int widestGap(const std::vector<bool> &columns)
{
    const auto first = std::find(columns.begin(), columns.end(), true);
    const auto last = std::find(columns.rbegin(), columns.rend(), true).base();
    int best = -1;
    int bestLength = 0;
    for (auto it = first; it < last;) {
        if (*it) {
            ++it;
            continue;
        }
        const auto end = std::find(it, last, true);
        if (end - it > bestLength) {
            bestLength = int(end - it);
            best = int(it - columns.begin());
        }
        it = end;
    }
    return best;
}

TEST(HomeAmountsTest, TheFigureAndTheLegendDrawAnArabicAmountInOneOrder)
{
    // The formatter's Arabic amount: the isolated figure, then the currency.
    const QString amount = QStringLiteral("\u2066806,267.50\u2069 \u062C.\u0645");
    const auto style = design::DashType::mono().withSize(design::DashType::body().size);
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto *figure = new kit::DashAnimatedNumber(&host);
    figure->setTextStyle(style);
    figure->setFormatter([amount](double) { return amount; });
    figure->setValue(1);
    auto *label = new QLabel(amount, &host);
    label->setFont(style.font());
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    for (QWidget *w : {static_cast<QWidget *>(figure), static_cast<QWidget *>(label)})
        w->setGeometry(0, 0, 240, 32);
    host.resize(240, 32);
    host.show();
    test::settle();
    ASSERT_EQ(figure->text(), amount);
    const auto drawn = inkColumns(figure);
    ASSERT_NE(std::count(drawn.begin(), drawn.end(), true), 0);
    // Right to left the figure stands at the start (right) and the currency after it (left).
    // Right to left the figure stands at the start (right) and the currency after it (left): the
    // space between them lies where the label, whose direction Qt takes from the text, puts it.
    const int gap = widestGap(drawn);
    EXPECT_NEAR(gap, widestGap(inkColumns(label)), 1);
    // The currency is the shorter part: the space sits in the left half of the ink.
    const int first = int(std::find(drawn.begin(), drawn.end(), true) - drawn.begin());
    const int last = int(drawn.rend() - std::find(drawn.rbegin(), drawn.rend(), true));
    EXPECT_LT(gap - first, (last - first) / 2);
}

// A branch or item named in Latin starts where its row reads from: in Arabic its label had
// aligned by its own script and left the name at the far end, beside the order count.
TEST(HomePageTest, LatinNamesStartAtTheReadingEdge)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const QString lang = QString::fromLatin1(language);
        PageHarness harness(lang);
        harness.answer(kMarginWatchPath, marginWatch(kLatteRow));
        harness.open(1280, lang);
        const bool rtl = lang == QStringLiteral("ar");
        int checked = 0;
        for (const char *name : {"home-branch-name", "home-watch-name"}) {
            for (QWidget *label :
                 harness.page->findChildren<QWidget *>(QString::fromLatin1(name))) {
                if (!label->isVisible())
                    continue;
                SCOPED_TRACE(name);
                ++checked;
                const auto drawn = inkColumns(label);
                const auto first = std::find(drawn.begin(), drawn.end(), true);
                ASSERT_NE(first, drawn.end());
                const int left = int(first - drawn.begin());
                const int right = int(drawn.rend() - std::find(drawn.rbegin(), drawn.rend(), true));
                // The ink touches the start edge, and the rest of the label lies empty after it.
                if (rtl)
                    EXPECT_GT(right, label->width() - 4) << left << ".." << right;
                else
                    EXPECT_LT(left, 4) << left << ".." << right;
            }
        }
        EXPECT_EQ(checked, 4); // two branches, an item on each list
    }
}

// Titles and bodies keep their place when the equal-height row stretches a card.
TEST(HomeChartFrameTest, AStretchedCardKeepsItsTitleAndBodyAtTheTop)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QWidget host;
        host.setLayoutDirection(direction);
        auto *frame
            = new HomeChartFrame(QStringLiteral("x"), QStringLiteral("Revenue trend"), &host);
        auto *body = new QWidget;
        body->setFixedHeight(120);
        frame->setBody(body);
        const int natural = frame->sizeHint().height();
        frame->setGeometry(0, 0, 600, natural);
        host.resize(600, natural + 300);
        host.show();
        test::settle(4);
        QLabel *title = nullptr;
        for (auto *label : frame->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Revenue trend"))
                title = label;
        ASSERT_NE(title, nullptr);
        const int titleTop = title->mapTo(frame, QPoint(0, 0)).y();
        const int bodyTop = body->mapTo(frame, QPoint(0, 0)).y();
        frame->setGeometry(0, 0, 600, natural + 300);
        test::settle(4);
        EXPECT_EQ(title->mapTo(frame, QPoint(0, 0)).y(), titleTop);
        EXPECT_EQ(body->mapTo(frame, QPoint(0, 0)).y(), bodyTop);
        EXPECT_EQ(body->height(), 120);
        EXPECT_LT(titleTop, 40);
    }
}

// A body that grows (the trend's chart) takes the height a stretched card gains: the trend card
// beside a taller payment mix had an empty band under its chart.
TEST(HomeChartFrameTest, AGrowingBodyFillsAStretchedCard)
{
    QWidget host;
    auto *frame = new HomeChartFrame(QStringLiteral("x"), QStringLiteral("Revenue trend"), &host);
    auto *body = new QWidget;
    body->setMinimumHeight(120);
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    frame->setBody(body);
    const int natural = frame->sizeHint().height();
    host.resize(600, natural + 300);
    frame->setGeometry(0, 0, 600, natural);
    host.show();
    test::settle(4);
    const int before = body->height();
    frame->setGeometry(0, 0, 600, natural + 300);
    test::settle(4);
    EXPECT_EQ(body->height(), before + 300);
}

// A body that takes its height from its width once laid out, as the payment legend stacks its
// lines when narrow.
class StacksWhenNarrow : public QWidget
{
public:
    StacksWhenNarrow() { setMinimumHeight(40); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        setMinimumHeight(width() < 400 ? 300 : 40);
    }
};

// The page as home nests a card: a column, the equal row, a reveal, the card.
struct NestedCard
{
    QWidget window;
    HomeChartFrame *frame = new HomeChartFrame(QStringLiteral("x"), QStringLiteral("Payments"));
    QWidget *beside = new QWidget;

    NestedCard()
    {
        design::DashMotion::setReduced(true);
        auto *column = new QVBoxLayout(&window);
        auto *inner = new QWidget;
        auto *innerColumn = new QVBoxLayout(inner);
        beside->setMinimumHeight(60);
        innerColumn->addWidget(
            new HomeEqualRow({new HomeReveal(beside, 0, std::chrono::milliseconds(0)),
                              new HomeReveal(frame, 1, std::chrono::milliseconds(0))},
                             {2, 1}, 16));
        column->addWidget(inner);
        column->addStretch(1);
        frame->setSkeleton(40);
        window.resize(900, 800);
        window.show();
        test::settle(8);
    }
    ~NestedCard() { design::DashMotion::followPlatform(); }
};

// A body put into a shown card shows in that turn, with the page around it laid out to its
// height, so the next frame draws the page as it stays. Left to the queue, the body showed a turn
// later and each level of the page took the new height in a pass of its own, each pass drawing a
// frame of a page still being laid out.
TEST(HomeChartFrameTest, ABodyPutIntoAShownCardIsLaidOutBeforeTheNextFrame)
{
    NestedCard page;
    auto *body = new StacksWhenNarrow;
    page.frame->setBody(body);
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->height(), 300);
    EXPECT_GE(page.beside->height(), 300); // the row stands as tall as the card
    EXPECT_GE(page.beside->parentWidget()->parentWidget()->height(), 300);

    // Nothing is left for later frames to lay out: the page's widgets keep their places.
    const QRect row = page.beside->parentWidget()->parentWidget()->geometry();
    const QRect card = page.frame->geometry();
    test::settle(8);
    EXPECT_EQ(page.beside->parentWidget()->parentWidget()->geometry(), row);
    EXPECT_EQ(page.frame->geometry(), card);
}

// The payment legend's shares read alike, one decimal each, with the sign after the figure.
TEST(HomePageTest, LegendSharesCarryOneDecimalEach)
{
    PageHarness harness;
    harness.open(1280);
    const state::DashFormat format = harness.container->read(state::formatProvider);
    const std::pair<double, const char *> cases[]
        = {{0.14, "14.0%"}, {0.4264, "42.6%"}, {0.0, "0.0%"}, {1.0, "100.0%"}, {0.08, "8.0%"}};
    for (const auto &[ratio, text] : cases)
        EXPECT_EQ(homeLegendShare(format, ratio), QString::fromLatin1(text)) << ratio;
}

} // namespace
} // namespace velto::home

namespace velto::home {
namespace {

// 100,000 rows in one answer (tills, payment methods, margin rows, delivery channels) made a
// widget each and froze the window for minutes. Each card makes its first rows and tells the
// rest in one line.
TEST(HomeLargeAnswersTest, AHundredThousandRowsMakeTheFirstRowsAndTellTheRest)
{
    constexpr int kRows = 100000;
    PageHarness harness;
    harness.scope.branchId = QStringLiteral("b1");
    std::string tills = "[";
    std::string methods = "{";
    std::string watchRows;
    std::string channels = "[";
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string comma = i ? "," : "";
        tills += comma + R"({"id":"t)" + n
                 + R"(","branch_id":"b1","teller_id":"u1","teller_name":"Mona",)"
                   R"("status":"open","verification":"lan","opened_at":"2026-05-07T08:00:00Z",)"
                   R"("opening_cash":0,"opening_cash_was_edited":false,)"
                   R"("opened_while_another_open":false,"disagreement_count":0,"device_code":""})";
        methods += comma + "\"m" + n + "\":" + std::to_string(kRows - i);
        watchRows += comma + R"({"flags":[],"item_name":"Item )" + n
                     + R"(","margin":5000,"margin_pct":55.0,"menu_item_id":"m)" + n
                     + R"(","on_menu":true,"prev_quantity":0,"quantity_sold":3,"revenue":9000,)"
                       R"("size_label":"one_size"})";
        channels += comma + R"({"avg_order_value":0,"cancelled_orders":0,"channel":"c)" + n
                    + R"(","delivery_fees":0,"goods_revenue":1,"orders":1,"revenue":1})";
    }
    harness.answer(QStringLiteral("/tills/branches/b1/open"), tills + "]");
    harness.answer(
        QStringLiteral("/reports/branches/b1/sales"),
        R"({"branch_id":"b1","branch_name":"Zamalek","by_category":[],"revenue_by_method":)"
            + methods
            + R"(},"subtotal":0,"top_items":[],"total_discount":0,"total_orders":1,)"
              R"("total_revenue":100,"total_tax":0,"voided_orders":0})");
    harness.answer(QStringLiteral("/insights/branches/b1/margin-watch"), marginWatch(watchRows));
    harness.answer(QStringLiteral("/reports/branches/b1/delivery-sales"),
                   R"({"avg_order_value":0,"cancelled_orders":0,"channels":)" + channels
                       + R"(],"total_delivery_fees":0,"total_orders":1,"total_revenue":100000})");
    harness.open(1280);
    HomePage *page = harness.page;
    ASSERT_TRUE(page->openTillsCard());
    EXPECT_EQ(
        page->openTillsCard()->findChildren<QWidget *>(QStringLiteral("home-till-row")).size(),
        card_widgets::kHomeRowsAtMost);
    const auto moreRows = [](const QWidget *in) {
        QStringList texts;
        for (const auto *row : in->findChildren<kit::DashMoreRow *>())
            texts << row->text();
        return texts;
    };
    EXPECT_EQ(moreRows(page->openTillsCard()), QStringList{QStringLiteral("99,992 more")});
    auto *legend = page->findChild<QWidget *>(QStringLiteral("home-payment-legend"));
    ASSERT_TRUE(legend);
    EXPECT_LE(legend->layout()->count(), int(card_widgets::kHomeRowsAtMost));
    const auto watchNames = page->findChildren<QWidget *>(QStringLiteral("home-watch-name"));
    EXPECT_EQ(watchNames.size(), 2 * card_widgets::kHomeRowsAtMost);
    auto *channelsBlock = dynamic_cast<shell::DashDeliveryChannels *>(
        page->findChild<QWidget *>(QStringLiteral("home-delivery-channels")));
    ASSERT_TRUE(channelsBlock);
    EXPECT_EQ(qsizetype(channelsBlock->cards().size()), state::kDeliveryCardsAtMost);
    // The widgets the whole page holds stay near what ordinary answers make.
    EXPECT_LT(page->findChildren<QWidget *>().size(), 3000);
}

} // namespace
} // namespace velto::home
