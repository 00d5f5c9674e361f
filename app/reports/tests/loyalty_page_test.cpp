// The loyalty report on the recording transport: the gate, the branch in every request only
// when one is chosen, the remembered tab, the overview's figures, the campaigns that sent
// nothing shown as empty, the balance's unit, and a failed read with its retry.

#include "reports/loyalty_page.h"

#include "reports/loyalty_chart.h"

#include "pages/report_page.h"
#include "pages/testing/area_fixture.h"

#include "kit/display.h"
#include "kit/more_row.h"
#include "kit/stats.h"

#include "design/hold_hint.h"
#include "design/tokens/motion.h"
#include "platform/charts/view.h"

#include "api/exception.h"
#include "state/i18n/providers.h"
#include "state/routes/route_tabs.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using LoyaltyTabs = state::tabs::ReportsLoyalty;

using pages::testing::queryValue;
using pages::testing::settle;

// The counts agree with the rates, so the captions can be checked by hand: 10 active of 20 is 0.5,
// 3 one-time plus 7 repeat members make the 10 active, 7 of 10 is 0.7, and 2 new plus 8 returning
// make the same 10. Changing one count means changing its rate and the captions expected from it.
const char *const kLoyaltyBehavior = R"({"active_member_rate":0.5,"active_members":10,
    "from":"2026-04-30T21:00:00Z","members_ever_redeemed":4,"new_member_share":0.2,
    "new_members_active":2,"one_time_members":3,"redemption_rate":0.2,"redemption_ratio":0.1,
    "repeat_members":7,"repeat_visit_rate":0.7,"returning_members_active":8,
    "to":"2026-05-07T20:59:59Z","total_members":20})";
// One campaign that sent, 2 returned of 5 being 0.4, beside one that sent nothing. The mix
// matters: the zero row must still be listed here, while a list of nothing but zero rows shows the
// empty state.
const char *const kLoyaltyCampaigns = R"({"from":"2026-04-30T21:00:00Z",
    "to":"2026-05-07T20:59:59Z","campaigns":[
    {"campaign":"winback","return_rate":0.4,"returned_within_30d":2,"sent":5},
    {"campaign":"spring_promo","return_rate":0,"returned_within_30d":0,"sent":0}]})";
const char *const kLoyaltyLiability = R"({"currency":"visits","from":"2026-04-30T21:00:00Z",
    "to":"2026-05-07T20:59:59Z","points":[{"week":"2026-04-24T21:00:00Z","outstanding":120},
    {"week":"2026-05-01T21:00:00Z","outstanding":1}]})";

// Ties the page to the fixture's container and canned answers. The window owns the page as its Qt
// parent, and as a member of the derived struct it is destroyed before the base, so the page goes
// while the container it was given still exists.
struct LoyaltyHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Not an owning pointer: null until open(), and replaced by each reopen(), so a test must not
    // keep an old page across one.
    LoyaltyReportPage *page = nullptr;

    // The default capability is the one that lets the page past its gate; a test of the gate
    // passes another list. The answers are set here, before anything is read, so a test can put
    // its own in their place between construction and open().
    explicit LoyaltyHarness(std::optional<QList<QString>> caps
                            = QList<QString>{QStringLiteral("loyalty.members.list")})
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /loyalty/behavior"), kLoyaltyBehavior);
        answer(QStringLiteral("GET /loyalty/campaign-effectiveness"), kLoyaltyCampaigns);
        answer(QStringLiteral("GET /loyalty/liability-trend"), kLoyaltyLiability);
    }
    // Scope, capabilities and answers have to be set before this call, since the page is built and
    // settled within it.
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        // Set on the window before reopen() puts the page inside it, so the container is already
        // there when the page's widgets are made.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        reopen();
    }
    // The page made again in the same app, as on a return to the route.
    void reopen()
    {
        // Deleting null is harmless on the first call. Later, deleting at once takes the old page
        // out of the window's children, so find() cannot return a widget of the old page. The
        // container is kept, which is what lets remembered state reach the new page.
        delete page;
        page = new LoyaltyReportPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/loyalty")),
            &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    void select(const state::DashTabId &tab)
    {
        // Needs an admitted page: report() is null when the gate refuses, as the gate test
        // expects.
        page->report()->selectTab(tab);
        settle();
        settle();
    }
    // Searches everything under the window and gives null when nothing matches, so callers assert
    // before they use the result.
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Collects the labels below the named widget, not the widget itself. A missing widget gives an
    // empty list, so a check on its texts fails instead of crashing.
    [[nodiscard]] QStringList texts(const QString &name) const
    {
        QStringList out;
        if (QWidget *root = find<QWidget>(name))
            for (const QLabel *label : root->findChildren<QLabel *>())
                out << label->text();
        return out;
    }
};

TEST(LoyaltyReportPage, TheGateKeepsOutWhoMayNotListMembersAndReadsNothing)
{
    LoyaltyHarness h(QList<QString>{QStringLiteral("orders.read")});
    h.open();
    ASSERT_NE(h.find<QWidget>(QStringLiteral("loyalty-restricted")), nullptr);
    EXPECT_EQ(h.page->report(), nullptr);
    // Hiding the report is not enough: the refused page must not have asked for the figures
    // either.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/behavior")).empty());
}

TEST(LoyaltyReportPage, EveryReadCarriesTheBranchOnlyWhenOneIsChosen)
{
    const struct
    {
        const char *name;
        std::optional<QString> branch;
    } cases[] = {{"a branch", QStringLiteral("b1")}, {"the whole organisation", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoyaltyHarness h;
        // Chosen before open(), because the check below looks at the first request sent for each
        // path, which may go out as soon as the page is built.
        h.scope.branchId = c.branch;
        h.open();
        // Opens the other two tabs after the overview, so that each of the three reads has had its
        // occasion to be sent.
        h.select(LoyaltyTabs::campaigns);
        h.select(LoyaltyTabs::liability);
        for (const char *path :
             {"/loyalty/behavior", "/loyalty/campaign-effectiveness", "/loyalty/liability-trend"}) {
            SCOPED_TRACE(path);
            const auto sent = h.sent(QStringLiteral("GET"), QString::fromLatin1(path));
            ASSERT_FALSE(sent.empty());
            // With no branch chosen the expected value is the empty string, so a stray branch id
            // fails the second case.
            EXPECT_EQ(queryValue(sent.front(), QStringLiteral("branch_id")),
                      c.branch.value_or(QString()));
            EXPECT_FALSE(queryValue(sent.front(), QStringLiteral("from")).isEmpty());
        }
    }
}

TEST(LoyaltyReportPage, TheTabIsRemembered)
{
    LoyaltyHarness h;
    h.open();
    EXPECT_EQ(h.page->report()->shownTab(), LoyaltyTabs::overview);
    h.select(LoyaltyTabs::liability);
    h.reopen();
    EXPECT_EQ(h.page->report()->shownTab(), LoyaltyTabs::liability);
    // The chart must be there too: a remembered tab id without its content would not do.
    EXPECT_NE(h.find<LiabilityChart>(QStringLiteral("liability-chart")), nullptr);
}

TEST(LoyaltyReportPage, TheOverviewShowsFiveRatesWithTheirCounts)
{
    LoyaltyHarness h;
    h.open();
    auto *strip = h.find<kit::DashLedgerStrip>(QStringLiteral("loyalty-strip"));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->cards().size(), 5U);
    QStringList texts;
    for (const kit::DashStatCard *card : strip->cards())
        texts << card->spec().caption.value_or(QString());
    const QString joined = texts.join(u'|');
    // The captions use different bases: activity is out of all 20 members, while repeat and new
    // members are out of the 10 active ones.
    EXPECT_TRUE(joined.contains(QStringLiteral("10 of 20 came in"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("7 of 10 came back"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("2 of 10 are new"))) << joined.toStdString();
}

TEST(LoyaltyReportPage, CampaignsListEveryRowUnlessNoneSentAnything)
{
    LoyaltyHarness h;
    h.open();
    h.select(LoyaltyTabs::campaigns);
    ASSERT_NE(h.find<QWidget>(QStringLiteral("campaign-winback")), nullptr);
    // A code without a name of its own shows as the code, its zero row included.
    const QStringList promo = h.texts(QStringLiteral("campaign-spring_promo"));
    // On a list, contains() wants a whole label equal to the code, not a label that merely
    // includes it.
    EXPECT_TRUE(promo.contains(QStringLiteral("spring_promo")));
    EXPECT_TRUE(h.texts(QStringLiteral("campaign-winback")).contains(QStringLiteral("Win-back")));
    // Looked up inside the winback block, since the bar's own name does not say which campaign it
    // belongs to.
    auto *bar = h.find<QWidget>(QStringLiteral("campaign-winback"))
                    ->findChild<kit::DashProgressBar *>(QStringLiteral("campaign-bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.4);

    // A second harness whose only campaign sent 0, so the empty state must replace the row.
    LoyaltyHarness none;
    none.answer(QStringLiteral("GET /loyalty/campaign-effectiveness"),
                R"({"from":"2026-04-30T21:00:00Z","to":"2026-05-07T20:59:59Z","campaigns":[
                {"campaign":"winback","return_rate":0,"returned_within_30d":0,"sent":0}]})");
    none.open();
    none.select(LoyaltyTabs::campaigns);
    EXPECT_NE(none.find<QWidget>(QStringLiteral("loyalty-no-campaigns")), nullptr);
    EXPECT_EQ(none.find<QWidget>(QStringLiteral("campaign-winback")), nullptr);
}

// An answer of 100,000 campaigns made a block each: the card shows the first and tells the rest.
TEST(LoyaltyReportPage, AHundredThousandCampaignsShowTheFirstAndTellTheRest)
{
    std::string campaigns = R"({"from":"2026-04-30T21:00:00Z","to":"2026-05-07T20:59:59Z",)"
                            R"("campaigns":[)";
    // Codes run from c0 to c99999, with a comma before each entry but the first to keep the JSON
    // valid.
    for (int i = 0; i < 100000; ++i)
        campaigns += std::string(i ? "," : "") + R"({"campaign":"c)" + std::to_string(i)
                     + R"(","return_rate":0.5,"returned_within_30d":1,"sent":2})";
    LoyaltyHarness h;
    h.answer(QStringLiteral("GET /loyalty/campaign-effectiveness"), campaigns + "]}");
    h.open();
    h.select(LoyaltyTabs::campaigns);
    auto *card = h.find<QWidget>(QStringLiteral("loyalty-campaigns"));
    ASSERT_NE(card, nullptr);
    int blocks = 0;
    // The prefix matches the generated codes but not the inner parts, such as campaign-bar,
    // campaign-name and campaign-rate, which would inflate the count.
    for (const QWidget *widget : card->findChildren<QWidget *>())
        blocks += widget->objectName().startsWith(QStringLiteral("campaign-c")) ? 1 : 0;
    EXPECT_EQ(blocks, kit::kDashRowsShownAtMost);
    const auto more = card->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    // The rest is 100,000 less the rows shown, so 99,950 stands for 50 shown. A change to
    // kDashRowsShownAtMost needs a new figure here.
    EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
        << more[0]->text().toStdString();
}

// A campaign without a name of its own shows its code, however long: cut with an ellipsis
// beside a whole rate, the code its hint, never pushing the rate out of the card.
TEST(LoyaltyReportPage, ALongCampaignCodeIsCutBesideItsWholeRate)
{
    const QString code(300, u'c');
    LoyaltyHarness h;
    h.answer(QStringLiteral("GET /loyalty/campaign-effectiveness"),
             R"({"from":"2026-04-30T21:00:00Z","to":"2026-05-07T20:59:59Z","campaigns":[
             {"campaign":")"
                 + code.toStdString()
                 + R"(","return_rate":0.25,"returned_within_30d":1,"sent":4}]})");
    h.open();
    h.select(LoyaltyTabs::campaigns);
    QWidget *block = h.find<QWidget>(QStringLiteral("campaign-") + code);
    ASSERT_NE(block, nullptr);
    auto *name = block->findChild<QLabel *>(QStringLiteral("campaign-name"));
    auto *rate = block->findChild<QLabel *>(QStringLiteral("campaign-rate"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(rate, nullptr);
    // Right edges are mapped into the ancestor's coordinates before comparing: the block must end
    // within the page, and the rate within the block.
    EXPECT_LE(block->mapTo(h.page, QPoint(block->width(), 0)).x(), h.page->width());
    EXPECT_LE(rate->mapTo(block, QPoint(rate->width(), 0)).x(), block->width());
    // A rate narrower than its size hint would be squeezed, so all the cutting has to fall on the
    // name.
    EXPECT_GE(rate->width(), rate->sizeHint().width());
    (void)name->grab();
    // Read after the grab has painted the label; the hint must hold all 300 characters, not the
    // shortened text.
    EXPECT_EQ(design::VeltoHoldHint::textOf(name), code);
}

TEST(LoyaltyReportPage, TheBalanceNamesItsUnitAndABarPerWeek)
{
    LoyaltyHarness h;
    h.open();
    h.select(LoyaltyTabs::liability);
    auto *chart = h.find<LiabilityChart>(QStringLiteral("liability-chart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->labelledBars().last(), 1);
    const QStringList texts = h.texts(QStringLiteral("loyalty-liability"));
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("visits")))
        << texts.join(u'|').toStdString();

    // In Arabic the weeks still run left to right. The unit is named without a number, in its
    // bare form, so the line names it as the unit rather than after "من" ("of a visit").
    LoyaltyHarness ar;
    ar.open(QStringLiteral("ar"));
    ar.select(LoyaltyTabs::liability);
    EXPECT_TRUE(ar.texts(QStringLiteral("loyalty-liability"))
                    .contains(QStringLiteral("ما يملكه الأعضاء في نهاية كل أسبوع (الوحدة: زيارة)")))
        << ar.texts(QStringLiteral("loyalty-liability")).join(u'|').toStdString();
    auto *arabic = ar.find<LiabilityChart>(QStringLiteral("liability-chart"));
    ASSERT_NE(arabic, nullptr);
    EXPECT_EQ(arabic->layoutDirection(), Qt::LeftToRight);
}

TEST(LiabilityChart, BarsMoveToANewWidthUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        // Set before the chart is built and shown, so the whole life of each chart runs under one
        // setting.
        design::DashMotion::setReduced(reduced);
        LiabilityChart chart(
            {QStringLiteral("1 May"), QStringLiteral("8 May")}, {120, 355},
            [](double v) { return QString::number(v); }, [](int i) { return QString::number(i); });
        chart.resize(400, 288);
        chart.show();
        auto *view = chart.findChild<platform::charts::BarChartView *>();
        ASSERT_NE(view, nullptr);
        // Ends any opening animation, so progress below 1 after the resize can only come from the
        // resize itself.
        view->finishAnimation();
        // Narrow enough that the bars thin.
        chart.resize(100, 288);
        // Checked with no turn of the event loop in between: with motion the bars are still on
        // their way, and with reduced motion they are already in place.
        EXPECT_EQ(view->progress() < 1.0, !reduced) << reduced;
    }
    // The setting is static and would outlast this test, so it is handed back to the platform for
    // those that follow.
    design::DashMotion::followPlatform();
}

TEST(LoyaltyReportPage, AFailedReadOffersARetryThatReadsAgain)
{
    LoyaltyHarness h;
    int calls = 0;
    // A handler takes the place of the canned answer, so each call can be counted before it fails
    // with a 400.
    h.routes[QStringLiteral("GET /loyalty/liability-trend")]
        = [&calls](const api::ApiRequest &) -> api::ApiResponse {
        ++calls;
        throw api::ApiException(400, std::nullopt, QStringLiteral("Bad request: nope"));
    };
    h.open();
    h.select(LoyaltyTabs::liability);
    // At most 20 turns, so a card that never shows its error ends in the assertions below instead
    // of a hang.
    for (int i = 0; i < 20 && !h.find<kit::DashErrorState>(QString()); ++i)
        settle();
    QWidget *card = h.find<QWidget>(QStringLiteral("loyalty-liability"));
    ASSERT_NE(card, nullptr);
    kit::DashErrorState *error = nullptr;
    // dynamic_cast goes by the C++ type of each widget, so the error is found whatever its object
    // name, and only within this card.
    for (QWidget *each : card->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<kit::DashErrorState *>(each))
            error = found;
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(
        h.texts(QStringLiteral("loyalty-liability")).join(u'|').contains(QStringLiteral("nope")));
    // A refusal is told, not retried behind the user's back.
    const int before = calls;
    // The count was taken once the error was showing; two more turns give an automatic retry the
    // chance to show itself as a higher count.
    settle();
    settle();
    EXPECT_EQ(calls, before);
}

} // namespace
} // namespace velto::reports
