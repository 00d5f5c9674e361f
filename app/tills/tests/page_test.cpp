/*
 * Runs the tills page, its report panel and its export columns against scripted service answers,
 * and checks the requests sent as well as what is shown. A page test builds a PageHarness, changes
 * its answers, capabilities, scope or address where needed, and then calls open(), which starts
 * the container, puts the page in a window and waits for it to settle. From there the test acts on
 * the page or the fake navigator, settles again, and reads widgets or requests. Page tests run in
 * English and, laid out right to left, in Arabic; the export and query tests at the end use no
 * window and run once.
 */
#include "test_support.h"

#include "api/exception.h"
#include "kit/display.h"
#include "kit/more_row.h"
#include "kit/stats.h"
#include "pages/list_export.h"
#include "pages/testing/held.h"
#include "tills/badges.h"
#include "tills/page.h"
#include "tills/report.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/filters.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/table.h"
#include "pages/list_filter_bar.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

using testing::queryValue;

// A run of JSON members that starts with a comma, because it is spliced in after other members of
// a till object.
const std::string kFlagged
    = R"(,"opened_while_another_open":true,"other_till_id":"t0","verification":"lan")";

// Holds one page with everything it needs. Members are destroyed in reverse order and before the
// base, so the window, and the page inside it, go while the navigator and the fixture's container
// still exist. Keep the window declared after the navigator.
struct PageHarness : testing::TillsFixture
{
    // Shared with the page, so a test can both steer the address and read where the page went. A
    // test that needs filters in the address assigns `current` before open().
    std::shared_ptr<testing::FakeNavigator> navigator
        = std::make_shared<testing::FakeNavigator>(QStringLiteral("/tills"));
    QMainWindow window;
    // Null until open() runs. The window owns the page from setCentralWidget() on, so it must not
    // be deleted here.
    TillsPage *page = nullptr;
    QString language;

    // Only registers answers; no page exists yet. That leaves a test free to register the same key
    // again, or to set capabilities and scope, before open().
    explicit PageHarness(const QString &lang)
        : language(lang)
    {
        // Two rows come with a total of 57, so a count taken from the service can be told from a
        // count of the rows on the page.
        answer(
            QStringLiteral("GET /tills/branches/b1"),
            testing::pageOf(
                {testing::tillJson("t1", "open", R"(,"device_id":"d1","device_code":"T1")"),
                 testing::tillJson(
                     "t2", "closed",
                     R"(,"cash_discrepancy":-2500,"closing_cash_declared":95500,"reconciliation_status":"disagreed","disagreement_count":2)"
                         + kFlagged)},
                57));
        // The list asked for when no branch is chosen. Its till is t3, which is in no other
        // answer, so a row's id tells which list it came from.
        answer(QStringLiteral("GET /tills/branches/") + state::kAllBranchesId,
               testing::pageOf({testing::tillJson("t3", "closed")}));
        answer(QStringLiteral("GET /tills/branches/b1/open"),
               testing::listOf({testing::tillJson("t1")}));
        answer(QStringLiteral("GET /tills/branches/b1/open-bills-notice"),
               testing::noticeJson(2, 1));
        // A pre-fill that carries a till makes t1 the current till. Tests that need no current
        // till answer this key with preFillJson() without an argument.
        answer(QStringLiteral("GET /tills/branches/b1/current"),
               testing::preFillJson(testing::tillJson("t1")));
    }
    // Call it once per harness, after the test's own setup. What is changed in the answers
    // afterwards shows up only in later reads.
    void open()
    {
        // Must come first: the lines below hand the container to the window and to the page.
        start(language);
        // Set on the window because Qt passes a layout direction down to child widgets, so the
        // page needs no direction of its own.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        // Wide enough for the history's grid, which gives way to cards below 760.
        window.resize(1280, 900);
        page = new TillsPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        // Lets the page's first reads be answered, so a test can check rows and widgets as soon as
        // open() returns.
        testing::settle();
    }
    // The requests for one branch's history in the order sent, so back() is the latest. Tests
    // change a filter, settle, and look at that one.
    std::vector<api::ApiRequest> lists(const QString &branch = QStringLiteral("b1")) const
    {
        return sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/") + branch);
    }
    // The text key a menu label was made from, among the keys a till's menu uses.
    QString keyOf(const QString &label) const
    {
        // Labels are compared in the harness's language, which lets tests expect the same keys in
        // English and Arabic.
        const state::Translator t = container->read(state::tProvider);
        for (const char *key : {"tills.viewReport", "tills.cashMovement", "tills.closeTill",
                                "tills.forceClose", "common.delete"}) {
            if (t(QString::fromLatin1(key)) == label)
                return QString::fromLatin1(key);
        }
        // A label outside the list comes back as it is, so a menu item nobody expected appears in
        // the failure message by its text.
        return label;
    }
    // Asks the page for the row's menu without opening one. An id that is not among the rows gives
    // an empty list, which fails against any expected menu.
    QStringList menuOf(const QString &id) const
    {
        QStringList keys;
        for (const auto &till : page->rows()) {
            if (till.id == id) {
                for (const auto &item : page->rowMenu(till))
                    keys.append(keyOf(item.label));
            }
        }
        return keys;
    }
    // Finds the first visible widget of type W below the window. A hidden one does not count, so
    // nullptr also serves as proof that a panel was closed, even if its widget still exists.
    template<typename W> W *overlay(const QString &name = {}) const
    {
        for (auto *widget : window.findChildren<QWidget *>(name)) {
            if (auto *typed = dynamic_cast<W *>(widget); typed && typed->isVisible())
                return typed;
        }
        return nullptr;
    }
};

// The parameter is the language code handed to the harness.
class TillsPageTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TillsPageTest, ListsTheBranchsTillsWithFiltersFromTheAddress)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // "pending" is not a till status, and "yes" does not turn a toggle on.
    harness.navigator->current = platform::Location::parse(
        QStringLiteral("/tills?status=pending&teller=&flagged=yes&today=true"));
    harness.open();
    // Stops the test here when nothing was asked, since back() on an empty vector is undefined.
    ASSERT_FALSE(harness.lists().empty());
    // A copy, because lists() returns a temporary vector that is gone after this statement.
    const api::ApiRequest first = harness.lists().back();
    EXPECT_FALSE(first.query.contains(QStringLiteral("status")));
    EXPECT_FALSE(first.query.contains(QStringLiteral("teller_id")));
    EXPECT_FALSE(first.query.contains(QStringLiteral("flagged")));
    // Today in Cairo (UTC+3 in May) began at 21:00 UTC the day before.
    EXPECT_TRUE(queryValue(first, QStringLiteral("from"))
                    .startsWith(QStringLiteral("2026-05-11T21:00:00")));
    EXPECT_EQ(harness.page->rows().size(), 2);
    // 57 with two rows loaded: the count comes from the answer's total, not from rows().
    EXPECT_EQ(harness.page->history()->countText(), QStringLiteral("57")); // the service's total
    EXPECT_TRUE(harness.page->kpis()->isVisible());
    EXPECT_TRUE(harness.page->openNow()->isVisible());
    EXPECT_EQ(harness.page->openNow()->bodyKey(), QStringLiteral("open-now-list"));
    EXPECT_NE(harness.page->findChild<QWidget *>(QStringLiteral("open-bills-notice")), nullptr);

    // Filters change the address, which changes the request.
    harness.page->filters()->control<kit::DashFilterToggle>(QStringLiteral("flagged"))->activate();
    // The change goes from the toggle to the address and from there to a new request, so both
    // checks below need the page settled first.
    testing::settle();
    EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("flagged")),
              std::optional<QString>(QStringLiteral("true")));
    EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("flagged")),
              QStringLiteral("true"));
    // A value sets its key and nullopt removes it, while keys not named stay. Here "pending"
    // becomes "closed", "today" goes, and "flagged" remains, which is why the next activate()
    // turns that toggle off.
    harness.page->setSearch({{QStringLiteral("status"), QStringLiteral("closed")},
                             {QStringLiteral("today"), std::nullopt}});
    testing::settle();
    EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("status")),
              QStringLiteral("closed"));
    EXPECT_FALSE(harness.lists().back().query.contains(QStringLiteral("from")));
    harness.page->filters()->control<kit::DashFilterToggle>(QStringLiteral("flagged"))->activate();
    testing::settle();
    EXPECT_FALSE(harness.navigator->current.queryValue(QStringLiteral("flagged")));
    // Once the user has left the page, a late change does nothing.
    harness.navigator->current = platform::Location::parse(QStringLiteral("/orders"));
    // A late change that still navigated would add a visit and pull the user back from /orders.
    const auto visits = harness.navigator->visited.size();
    harness.page->setSearch({{QStringLiteral("status"), QStringLiteral("open")}});
    EXPECT_EQ(harness.navigator->visited.size(), visits);
}

TEST_P(TillsPageTest, ACurrentTillHidesOpenTillAndOnlyItsRowOffersCashAndClose)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // t1 is open and is the current till, so with these two capabilities its menu has all three
    // actions beside the report. t2 is closed, and the same capabilities leave it the report
    // alone.
    harness.capabilities = {QStringLiteral("till.force_close"), QStringLiteral("till.operate")};
    harness.open();
    EXPECT_TRUE(harness.page->currentTill());
    EXPECT_FALSE(harness.page->openTillButton()->isVisible());
    EXPECT_EQ(harness.menuOf(QStringLiteral("t1")),
              (QStringList{"tills.viewReport", "tills.cashMovement", "tills.closeTill",
                           "tills.forceClose"}));
    EXPECT_EQ(harness.menuOf(QStringLiteral("t2")), (QStringList{"tills.viewReport"}));
}

TEST_P(TillsPageTest, WithoutAnOpenTillTheBranchOffersOpeningOneAndDeleteFollowsThePermission)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // t1 is still open in the list; only the answer about the current till changes, and
    // currentTill() and the button follow that one.
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"), testing::preFillJson());
    harness.capabilities = {QStringLiteral("till.delete"), QStringLiteral("till.open")};
    harness.open();
    EXPECT_FALSE(harness.page->currentTill());
    EXPECT_TRUE(harness.page->openTillButton()->isVisible());
    EXPECT_EQ(harness.menuOf(QStringLiteral("t1")),
              (QStringList{"tills.viewReport", "common.delete"}));
    EXPECT_EQ(harness.menuOf(QStringLiteral("t2")),
              (QStringList{"tills.viewReport", "common.delete"}));
}

// A reader of tills was offered opening one, and on the till open in her name cash movements
// and the close, each then refused by the service.
TEST_P(TillsPageTest, AReaderIsOfferedNeitherOpeningNorWorkingATill)
{
    {
        // The inner block destroys this harness, window included, before the second one is built
        // for the case without a current till.
        PageHarness harness(QString::fromLatin1(GetParam()));
        harness.capabilities = {QStringLiteral("till.read")};
        harness.open();
        // Without a current till the short menu would say nothing about the missing permission, so
        // this has to hold first.
        ASSERT_TRUE(harness.page->currentTill());
        EXPECT_EQ(harness.menuOf(QStringLiteral("t1")), (QStringList{"tills.viewReport"}));
    }
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"), testing::preFillJson());
    harness.capabilities = {QStringLiteral("till.read")};
    harness.open();
    // Same idea the other way round: a current till would hide the button by itself, so its
    // absence must be certain before the button is checked.
    ASSERT_FALSE(harness.page->currentTill());
    EXPECT_FALSE(harness.page->openTillButton()->isVisible());
}

// The read-only teller's page asked the open bills, which are the tickets' and not hers to read,
// and showed "Could not load" with a Retry that never succeeded: that read is not asked.
TEST_P(TillsPageTest, BillsThatAreNotThePersonsToReadAreNotAsked)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.capabilities = {QStringLiteral("till.read")};
    // Refuses the read if it is sent after all. The page would then have an error to show, so
    // kpisError() below backs up the check on the requests.
    harness.routes[QStringLiteral("GET /tills/branches/b1/open-bills-notice")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden"));
    };
    harness.open();
    EXPECT_TRUE(
        harness.sent(QStringLiteral("GET"), QStringLiteral("/tills/branches/b1/open-bills-notice"))
            .empty());
    EXPECT_FALSE(harness.page->kpisError());
    const auto *strip = harness.page->kpis()->findChild<kit::DashLedgerStrip *>();
    ASSERT_TRUE(strip);
    const state::Translator t = harness.container->read(state::tProvider);
    QStringList labels;
    // Two cards remain of the four the strip has when the bills are read as well. Comparing the
    // whole list also catches a card that stays behind without a figure.
    for (const kit::DashStatCard *card : strip->cards())
        labels.append(card->spec().label);
    EXPECT_EQ(labels, (QStringList{t(QStringLiteral("tills.openNow")),
                                   t(QStringLiteral("tills.flaggedKpi"))}));
}

// After a till was closed "Open till" came back ahead of Export and pushed it aside, so a click
// meant for Export opened the open-till dialog: Export stands where it stood.
TEST_P(TillsPageTest, ExportStaysPutWhenOpenTillComesBack)
{
    // Slot 0 is the run with an open till, slot 1 the run without. The optional tells a position
    // that was never taken from a button at (0, 0).
    std::optional<QPoint> at[2];
    for (const bool tillOpen : {true, false}) {
        PageHarness harness(QString::fromLatin1(GetParam()));
        harness.capabilities = {QStringLiteral("till.read"), QStringLiteral("till.open")};
        if (!tillOpen)
            harness.answer(QStringLiteral("GET /tills/branches/b1/current"),
                           testing::preFillJson());
        harness.open();
        // The comparison means something only if the neighbouring button really is hidden in one
        // run and shown in the other.
        ASSERT_EQ(harness.page->openTillButton()->isVisible(), !tillOpen);
        auto *button = harness.page->exportButton();
        // Measured from the window's corner, because positions inside the button's own parent
        // could agree while that parent had moved.
        at[tillOpen ? 0 : 1] = button->mapTo(&harness.window, QPoint(0, 0));
    }
    ASSERT_TRUE(at[0] && at[1]);
    EXPECT_EQ(*at[0], *at[1]);
}

TEST_P(TillsPageTest, AllBranchesShowTheHistoryAloneForTheNilBranch)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // No branch in the scope stands for all branches. It is cleared before open(), so the page
    // starts that way and the b1 list is never asked.
    harness.scope.branchId.reset();
    harness.open();
    EXPECT_EQ(harness.lists(state::kAllBranchesId).size(), 1u);
    EXPECT_TRUE(harness.lists().empty());
    EXPECT_FALSE(harness.page->kpis()->isVisible());
    EXPECT_FALSE(harness.page->openNow()->isVisible());
    EXPECT_FALSE(harness.page->openTillButton()->isVisible());
    QStringList columns;
    for (const auto *column : harness.page->history()->table()->visibleColumns())
        columns.append(column->key);
    EXPECT_TRUE(columns.contains(QStringLiteral("branch")));
    // Row 0 is t3, the only till here. Its second column has nothing to show and prints the
    // missing mark instead of a blank.
    EXPECT_EQ(harness.page->history()->table()->visibleColumns()[1]->value(0), state::kMissingText);
    EXPECT_EQ(harness.menuOf(QStringLiteral("t3")),
              (QStringList{"tills.viewReport", "common.delete"}));
}

TEST_P(TillsPageTest, TheReportInTheAddressOpensOnePanelThatFollowsIt)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // An empty object will do as the report, since the checks are about which till the panel
    // follows and not about its figures.
    harness.answer(QStringLiteral("GET /tills/t1/report"), R"({})");
    harness.navigator->current
        = platform::Location::parse(QStringLiteral("/tills?status=open&report=t1"));
    harness.open();
    auto *route = harness.page->reportRoute();
    ASSERT_NE(route, nullptr);
    auto *panel = harness.overlay<TillReportPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->view()->tillId(), QStringLiteral("t1"));
    // Choosing another till moves the same panel to it.
    harness.page->openReport(QStringLiteral("t2"));
    testing::settle();
    // The same route and the same panel as before: a second till must not stack a second panel
    // over the first.
    EXPECT_EQ(harness.page->reportRoute(), route);
    EXPECT_EQ(harness.overlay<TillReportPanel>(), panel);
    EXPECT_EQ(panel->view()->tillId(), QStringLiteral("t2"));
    // Closing the panel removes "report" and keeps the other keys.
    route->pop();
    testing::settle();
    EXPECT_EQ(harness.navigator->current.toString(), QStringLiteral("/tills?status=open"));
    EXPECT_EQ(harness.overlay<TillReportPanel>(), nullptr);

    // A query that loses "report" closes the panel without asking to remove it again.
    harness.page->openReport(QStringLiteral("t1"));
    testing::settle();
    ASSERT_NE(harness.overlay<TillReportPanel>(), nullptr);
    harness.navigator->go(QStringLiteral("/tills?status=open"));
    // Counted after go() but before settling, so the test's own visit is included and anything
    // added later would come from the page as it closes the panel.
    const auto visits = harness.navigator->visited.size();
    testing::settle();
    EXPECT_EQ(harness.overlay<TillReportPanel>(), nullptr);
    EXPECT_EQ(harness.navigator->visited.size(), visits);
}

TEST_P(TillsPageTest, ExportIsOfferedOnlyWithRows)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/branches/b1"), testing::pageOf({}));
    harness.open();
    EXPECT_FALSE(harness.page->exporter()->available());
    // The exporter and the button are checked apart: the button stays in place without rows, but
    // it must not react.
    EXPECT_FALSE(harness.page->exportButton()->button()->isActive());
    EXPECT_EQ(harness.page->findChild<QWidget *>(QStringLiteral("tills-empty")) != nullptr, true);
}

// Below 760 wide the history is a list of cards: the teller and times as the card's title, the
// row's actions menu beside it, the other columns as labelled fields; at 760 the grid comes back.
TEST_P(TillsPageTest, PhoneSizedWindowsShowTheHistoryAsCards)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto *table = harness.page->findChild<kit::DashDataTable *>(QStringLiteral("tills-table"));
    ASSERT_NE(table, nullptr);
    // 759 and 760 sit on either side of the limit. Starting from 1280, each step crosses it, so
    // the table has to switch to cards, back to the grid, and the same again.
    const struct
    {
        int width;
        bool cards;
    } widths[] = {{759, true}, {760, false}, {640, true}, {1280, false}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.width);
        harness.window.resize(w.width, 900);
        testing::settle();
        EXPECT_EQ(table->phoneList() != nullptr, w.cards);
        if (!w.cards)
            continue;
        // Fetched again after each resize, as the grid widths in between have no phone list.
        const auto cards = table->phoneCards();
        ASSERT_EQ(cards.size(), 2u);
        for (const char *id : {"t1", "t2"}) {
            const int index = std::string(id) == "t1" ? 0 : 1;
            QStringList names;
            for (auto *label :
                 cards[std::size_t(index)]->findChildren<QLabel *>(QStringLiteral("teller-name")))
                names << label->text();
            // Compared as a list, so a name missing from the card fails and so does one shown
            // twice.
            EXPECT_EQ(names, QStringList{QStringLiteral("Teller ") + QString::fromLatin1(id)});
            EXPECT_NE(cards[std::size_t(index)]->findChild<QWidget *>(
                          QStringLiteral("till-actions-") + QString::fromLatin1(id)),
                      nullptr);
            EXPECT_NE(cards[std::size_t(index)]->findChild<QWidget *>(
                          QStringLiteral("dashPhoneField:discrepancy")),
                      nullptr);
            // Cards fit the window: nothing makes the page scroll sideways.
            EXPECT_LE(cards[std::size_t(index)]->width(), w.width);
        }
        EXPECT_NE(cards[1]->findChild<QWidget *>(QStringLiteral("till-badges-t2")), nullptr);
    }
}

// In the grid a row has one line of badges: the status pill always shows whole, centred in the row
// like the other rows' pills, and a badge that does not fit the line is out of sight whole, never a
// cut fragment of a second line. A card shows every badge.
TEST_P(TillsPageTest, HistoryRowsShowWholeBadgesOnOneLine)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto *table = harness.page->findChild<kit::DashDataTable *>(QStringLiteral("tills-table"));
    ASSERT_NE(table, nullptr);
    for (const int width : {1280, 1024}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 900);
        testing::settle();
        std::vector<int> centres;
        for (const char *id : {"t1", "t2"}) {
            SCOPED_TRACE(id);
            QWidget *cell = table->findChild<QWidget *>(QStringLiteral("till-badges-")
                                                        + QString::fromLatin1(id));
            ASSERT_NE(cell, nullptr);
            // In the cell's own coordinates. A direct child's geometry() uses the same ones, which
            // is why the loop below takes direct children only.
            const QRect inside = cell->rect();
            QWidget *status = nullptr;
            for (QWidget *badge : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const QRect at = badge->geometry();
                // Wholly inside or wholly outside passes. In a cell 100 wide, a badge from 10 to
                // 60 is fine and so is one starting at 120, but one from 80 to 130 would be cut
                // and fails.
                EXPECT_TRUE(inside.contains(at) || !inside.intersects(at))
                    << badge->objectName().toStdString();
                // The first badge is taken for want of a better one, and the badge named
                // till-status replaces it whenever it turns up.
                if (badge->objectName() == QStringLiteral("till-status") || !status)
                    status = badge;
            }
            ASSERT_NE(status, nullptr);
            EXPECT_TRUE(inside.contains(status->geometry()));
            // The remainder is the pill's height within its own row. If rows were 50 apart,
            // centres at 25 and 75 would both give 25, so rows can be compared wherever they
            // stand.
            centres.push_back((cell->y() + status->geometry().center().y())
                              % kit::DashTableGrid::kRowPitch);
        }
        EXPECT_EQ(centres[0], centres[1]);
    }
    harness.window.resize(700, 900);
    testing::settle();
    ASSERT_EQ(table->phoneCards().size(), 2u);
    QWidget *card = table->phoneCards()[1]->findChild<QWidget *>(QStringLiteral("till-badges-t2"));
    ASSERT_NE(card, nullptr);
    const auto badges = card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The count guards against a card that drops a badge; the loop then checks that none lies
    // outside the card's badge area.
    EXPECT_EQ(badges.size(), 4);
    for (QWidget *badge : badges)
        EXPECT_TRUE(card->rect().contains(badge->geometry())) << badge->objectName().toStdString();
}

// With every branch's column in a 1280 window (the page is 1024 wide beside the sidebar), the
// range under the teller of a till closed the same evening or past midnight shows whole, in both
// languages.
TEST_P(TillsPageTest, RangesOfTillsClosedWithinADayShowWhole)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.scope.branchId.reset();
    const std::string branch
        = R"(,"branch_name":"Heliopolis","device_code":"T2","device_label":"Counter 2")";
    // Cairo is three hours ahead of UTC here: t4 closes at 23:58 on 12 May, the same evening, and
    // t5 at 01:10 on 13 May, past midnight.
    harness.answer(
        QStringLiteral("GET /tills/branches/") + state::kAllBranchesId,
        testing::pageOf(
            {testing::tillJson("t4", "closed", R"(,"closed_at":"2026-05-12T20:58:00Z")" + branch),
             testing::tillJson("t5", "closed",
                               R"(,"closed_at":"2026-05-12T22:10:00Z","verification":"unverified")"
                                   + branch)}));
    harness.open();
    harness.window.resize(1024, 900);
    testing::settle();
    auto *table = harness.page->findChild<kit::DashDataTable *>(QStringLiteral("tills-table"));
    ASSERT_NE(table, nullptr);
    const auto ranges
        = table->findChildren<design::VeltoClippedText *>(QStringLiteral("teller-range"));
    int shown = 0;
    for (const design::VeltoClippedText *range : ranges) {
        // findChildren() also returns hidden labels, and the width of those says nothing about
        // what the user sees.
        if (!range->isVisible())
            continue;
        ++shown;
        // The width the text asks for must fit the width it was given, otherwise its end is
        // clipped.
        EXPECT_LE(range->sizeHint().width(), range->width()) << range->text().toStdString();
    }
    // Both tills must have been measured; with no visible label the loop would pass without
    // checking anything.
    EXPECT_EQ(shown, 2);
}

// The history's cells stand on the table's base, where a label draws with the Text role: the
// discrepancy's colour went to WindowText, so an off count showed in plain ink.
TEST_P(TillsPageTest, DiscrepanciesDrawInTheirTone)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto *table = harness.page->findChild<kit::DashDataTable *>(QStringLiteral("tills-table"));
    ASSERT_NE(table, nullptr);
    const design::VeltoColors &colors = design::VeltoTheme::of(table).colors();
    const struct
    {
        const char *id;
        QColor ink;
    } rows[] = {
        {"t2", design::DashToneColors::foreground(design::DashTone::Danger, colors)}, // -25.00
        {"t1", colors.textMuted}, // open, so "—"
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        auto *label = table->findChild<QLabel *>(QStringLiteral("discrepancy-")
                                                 + QString::fromLatin1(row.id));
        ASSERT_NE(label, nullptr);
        // The glyphs' strongest pixel, the one farthest from the cell's ground.
        const QImage image = label->grab().toImage();
        // The sum of the three channel differences: white against (200, 0, 0) gives 55 + 255 + 255
        // = 565.
        const auto distance = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                   + std::abs(qBlue(a) - qBlue(b));
        };
        // The corner pixel stands for the ground, which relies on no glyph reaching it.
        const QRgb ground = image.pixel(0, 0);
        QRgb strongest = ground;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (distance(image.pixel(x, y), ground) > distance(strongest, ground))
                    strongest = image.pixel(x, y);
            }
        }
        // Nearer to the expected tone than to plain text is enough. Smoothed glyphs blend with the
        // ground, so an exact match could fail on thin strokes.
        EXPECT_LT(distance(strongest, row.ink.rgb()), distance(strongest, colors.text.rgb()))
            << QColor(strongest).name().toStdString();
    }
}

// A refused or failed read of the open tills or the open bills is no count: the strip shows no
// figure for them and says what failed, with retry; never 0 open tills, 0 bills.
TEST_P(TillsPageTest, AFailedStripReadShowsItsErrorNeverZeros)
{
    for (const char *failing :
         {"/tills/branches/b1/open", "/tills/branches/b1/open-bills-notice"}) {
        SCOPED_TRACE(failing);
        PageHarness harness(QString::fromLatin1(GetParam()));
        const QString path = QString::fromLatin1(failing);
        harness.routes[QStringLiteral("GET ") + path]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden"));
        };
        harness.open();
        const auto *strip = harness.page->kpis()->findChild<kit::DashLedgerStrip *>();
        ASSERT_TRUE(strip);
        ASSERT_EQ(strip->cards().size(), 4u);
        // The bills' path ends in "open-bills-notice", so the slash and the end of the string tell
        // the two reads apart.
        const bool tillsFailed = path.endsWith(QStringLiteral("/open"));
        // Card 0 counts the open tills, cards 1 and 2 come from the bills. When /open fails, card
        // 0 has no value and the other two do; when the bills fail, it is the reverse.
        EXPECT_EQ(strip->cards()[0]->spec().value.has_value(), !tillsFailed);
        EXPECT_EQ(strip->cards()[1]->spec().value.has_value(), tillsFailed);
        EXPECT_EQ(strip->cards()[2]->spec().value.has_value(), tillsFailed);
        EXPECT_TRUE(strip->cards()[3]->spec().value.has_value()); // the list read well
        auto *error = dynamic_cast<kit::DashErrorState *>(harness.page->kpisError());
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible());

        // Counted before the retry, so the check below proves that the button sent a new request.
        const auto asked = harness.sent(QStringLiteral("GET"), path).size();
        harness.routes.erase(QStringLiteral("GET ") + path);
        // The new answer is an honest zero. After the retry the cards must have a value again,
        // which shows that 0 and "not known" are kept apart.
        harness.answer(QStringLiteral("GET ") + path,
                       tillsFailed ? testing::listOf({}) : testing::noticeJson(0, 0));
        error->retryButton()->activate();
        testing::settle();
        EXPECT_GT(harness.sent(QStringLiteral("GET"), path).size(), asked);
        EXPECT_FALSE(harness.page->kpisError());
        for (const kit::DashStatCard *card : strip->cards())
            EXPECT_EQ(card->spec().value.has_value(), true) << card->spec().label.toStdString();
    }
}

// "Open now 0" and "Till history 0" stood over failed reads: a section whose read failed shows
// no count.
TEST_P(TillsPageTest, AFailedSectionShowsNoCount)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // Both sections fail together, and each has to drop its own count: the open tills' badge and
    // the history's count text.
    for (const char *path : {"GET /tills/branches/b1/open", "GET /tills/branches/b1"})
        harness.routes[QString::fromLatin1(path)]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
    harness.open();
    testing::settle();
    EXPECT_EQ(harness.page->openNow()->bodyKey(), QStringLiteral("open-now-error"));
    EXPECT_TRUE(harness.page->openNow()->findChildren<kit::DashBadge *>().isEmpty());
    EXPECT_TRUE(harness.page->history()->countText().isEmpty());
}

// The till history kept its rows unmarked once read again in vain, while home marked the same
// kind of figures: a list shows the state layer's mark, with its time and Retry, through its
// scaffold; the next answer takes it away.
TEST_P(TillsPageTest, RowsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    testing::settle();
    kit::DashDataTable *table = harness.page->history()->table();
    ASSERT_FALSE(harness.page->rows().isEmpty());
    EXPECT_EQ(table->note(), nullptr);
    // Keeps the working handler so that it can be put back for the retry.
    const auto answered = harness.routes[QStringLiteral("GET /tills/branches/b1")];
    harness.routes[QStringLiteral("GET /tills/branches/b1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    // Announces a change to the tills, which makes the page read its list again without any action
    // by the user.
    harness.container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/tills")});
    platform::testing::settleUntil([&] { return table->note() != nullptr; });
    ASSERT_NE(table->note(), nullptr);
    // The failed read must not empty the list: the mark stands beside the earlier rows and does
    // not replace them.
    EXPECT_FALSE(harness.page->rows().isEmpty());
    auto *note = qobject_cast<kit::DashSavedNote *>(table->note());
    ASSERT_NE(note, nullptr);
    const state::Translator t = harness.container->read(state::tProvider);
    velto::pages::testing::expectSaysHeld(note->text(), t);
    ASSERT_NE(note->retryButton(), nullptr);

    // Put back before Retry is pressed, or the second read would fail too and the mark would stay.
    harness.routes[QStringLiteral("GET /tills/branches/b1")] = answered;
    note->retryButton()->activate();
    // From here on ask the table for its note; the pointer above belongs to the mark that is being
    // taken away.
    platform::testing::settleUntil([&] { return table->note() == nullptr; });
    EXPECT_EQ(table->note(), nullptr);
}

// 100,000 open tills made a row widget each: the section shows the first and tells the rest.
TEST_P(TillsPageTest, AHundredThousandOpenTillsShowTheFirstAndTellTheRest)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    std::vector<std::string> tills;
    tills.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        tills.push_back(testing::tillJson("t" + std::to_string(i)));
    harness.answer(QStringLiteral("GET /tills/branches/b1/open"), testing::listOf(tills));
    harness.open();
    EXPECT_EQ(harness.page->openNow()->bodyKey(), QStringLiteral("open-now-list"));
    const auto more = harness.page->openNow()->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    const state::Translator t = harness.container->read(state::tProvider);
    // The row tells how many tills are left out, not how many there are: with a limit of 200 it
    // would say 99,800.
    EXPECT_EQ(more[0]->text(), state::moreRowsText(harness.container->read(state::formatProvider),
                                                   t, 100000 - kit::kDashRowsShownAtMost));
    // Allows fewer than 40 widgets for each row shown. The bound depends on the limit and not on
    // the number of tills, so one widget per till would break it at once.
    EXPECT_LT(harness.page->openNow()->findChildren<QWidget *>().size(),
              kit::kDashRowsShownAtMost * 40);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, TillsPageTest, ::testing::Values("en", "ar"));

TEST(TillsExport, ColumnsLeaveMissingFiguresEmpty)
{
    testing::TillsFixture fixture;
    fixture.start(QStringLiteral("en"));
    const auto columns = tillsExportColumns(*fixture.container);
    // Nine columns for a single branch. The size is asserted before the checks below reach columns
    // by position, so a column added in front means renumbering them.
    ASSERT_EQ(columns.size(), 9);
    // Closing cash, discrepancy, device and disagreements are left unset, as for a till still
    // being worked.
    api::Till open;
    open.status = api::TillStatus("open");
    open.openingCash = api::Piastres(150000);
    open.tellerName = QStringLiteral("Mona");
    api::Till closed = open;
    closed.status = api::TillStatus("force_closed");
    closed.closingCashDeclared = api::Piastres(90000);
    closed.cashDiscrepancy = api::Piastres(-2500);
    closed.openedWhileAnotherOpen = true;
    closed.disagreementCount = 2;
    closed.deviceCode = QStringLiteral("T1");
    // Runs each column on one till in column order, so index 5 of the result belongs to
    // columns[5].
    const auto cells = [&](const api::Till &till) {
        QList<state::ExportValue> values;
        for (const auto &column : columns)
            values.append(column.value(till));
        return values;
    };
    const auto a = cells(open);
    EXPECT_EQ(a[2], state::ExportValue(QString()));
    EXPECT_EQ(a[3], state::ExportValue(QStringLiteral("Open")));
    // Money leaves as whole piastres, so 150000 stands for 1500.00.
    EXPECT_EQ(a[4], state::ExportValue(std::int64_t(150000)));
    // A missing figure is an empty value, not 0, which would read as a drawer counted and found
    // empty. Missing text, as in columns 2 and 7, is an empty string instead.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a[5]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a[6]));
    EXPECT_EQ(a[7], state::ExportValue(QString()));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a[8]));
    const auto b = cells(closed);
    EXPECT_EQ(b[2], state::ExportValue(QStringLiteral("T1")));
    EXPECT_EQ(b[5], state::ExportValue(std::int64_t(90000)));
    EXPECT_EQ(b[6], state::ExportValue(std::int64_t(-2500)));
    EXPECT_EQ(b[7], state::ExportValue(QStringLiteral(u"✓")));
    EXPECT_EQ(b[8], state::ExportValue(std::int64_t(2)));
    EXPECT_EQ(columns[8].type,
              std::optional<state::ExcelColumnType>(state::ExcelColumnType::Integer));
    EXPECT_EQ(columns[0].type,
              std::optional<state::ExcelColumnType>(state::ExcelColumnType::DateTime));
    for (int money : {4, 5, 6})
        EXPECT_EQ(columns[money].type,
                  std::optional<state::ExcelColumnType>(state::ExcelColumnType::Money));
    // No column asks for a total.
    for (const auto &column : columns)
        EXPECT_FALSE(column.sum);
}

// The workbook's Flagged column was empty for all 89 tills while the page counted one flagged
// till (a reconciliation that disagreed), and its Device column held the code where the page
// names the device: the columns say what the page does.
TEST(TillsExport, FlaggedAndDeviceAsThePageHasThem)
{
    testing::TillsFixture fixture;
    fixture.start(QStringLiteral("en"));
    const auto columns = tillsExportColumns(*fixture.container);
    ASSERT_EQ(columns.size(), 9);
    // Flagged by its reconciliation alone: openedWhileAnotherOpen is left unset.
    api::Till disagreed;
    disagreed.status = api::TillStatus("closed");
    disagreed.reconciliationStatus = QStringLiteral("disagreed");
    disagreed.disagreementCount = 1;
    disagreed.deviceCode = QStringLiteral("T1");
    disagreed.deviceLabel = QStringLiteral("Counter 1");
    // The same till with the disagreement settled and the code removed, so the device column has
    // just the label to go by.
    api::Till named = disagreed;
    named.reconciliationStatus = QStringLiteral("checked");
    named.disagreementCount = 0;
    named.deviceCode.reset();
    EXPECT_TRUE(isFlaggedTill(disagreed));
    EXPECT_EQ(columns[7].value(disagreed), state::ExportValue(QStringLiteral(u"✓")));
    EXPECT_EQ(columns[7].value(named), state::ExportValue(QString()));
    // Code and label are joined by two spaces. With the label alone, as in the next check, no gap
    // is left in front.
    EXPECT_EQ(columns[2].value(disagreed), state::ExportValue(QStringLiteral("T1  Counter 1")));
    EXPECT_EQ(columns[2].value(named), state::ExportValue(QStringLiteral("Counter 1")));
    EXPECT_EQ(columns[8].value(disagreed), state::ExportValue(std::int64_t(1)));
}

// The all-branches workbook had no Branch column: 236 of its 298 rows read "T1 Counter 1", the
// same day and device twice for Heliopolis and Maadi. A file of several branches says each row's
// branch, as the table does; one branch's file needs none.
TEST(TillsExport, EveryBranchesFileSaysEachTillsBranch)
{
    // Shared by both rounds, as it does not depend on the fixture; only the scope decides whether
    // its branch is written.
    api::Till till;
    till.branchName = QStringLiteral("Maadi");
    till.tellerName = QStringLiteral("Mona");
    for (const bool everyBranch : {false, true}) {
        SCOPED_TRACE(everyBranch);
        testing::TillsFixture fixture;
        // The scope has to be cleared before start(), which the columns are built after.
        if (everyBranch)
            fixture.scope.branchId.reset();
        fixture.start(QStringLiteral("en"));
        const auto columns = tillsExportColumns(*fixture.container);
        ASSERT_EQ(columns.size(), everyBranch ? 10 : 9);
        // Looks for header and value in the same column, wherever it stands, so moving the Branch
        // column does not break the test.
        const bool named = std::any_of(columns.begin(), columns.end(), [&](const auto &column) {
            return column.header == QStringLiteral("Branch")
                   && column.value(till) == state::ExportValue(QStringLiteral("Maadi"));
        });
        EXPECT_EQ(named, everyBranch);
    }
}

TEST(TillsSearchQuery, ReadsOnlyKnownStatusesAndTrueOrOne)
{
    struct Row
    {
        const char *name;
        TillsQuery query;
        TillsSearch expected;
    };
    // Expected when both toggles are on; "1" and "true" have to give the same result.
    TillsSearch both;
    both.flagged = true;
    both.today = true;
    TillsSearch closed;
    closed.status = QStringLiteral("force_closed");
    closed.teller = QStringLiteral("u1");
    // Values that are not understood must give a default TillsSearch, as if the key were absent,
    // so a mistyped address shows the unfiltered list.
    const std::vector<Row> rows = {
        {"pending is no status", {{"status", "pending"}}, TillsSearch()},
        {"1 and true", {{"flagged", "1"}, {"today", "true"}}, both},
        {"yes is not true", {{"flagged", "yes"}}, TillsSearch()},
        {"empty teller is no teller", {{"teller", ""}, {"report", ""}}, TillsSearch()},
        {"known status and teller", {{"status", "force_closed"}, {"teller", "u1"}}, closed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The whole search is compared, so a key that spills into another field fails as well.
        EXPECT_EQ(TillsSearch::fromQuery(row.query), row.expected);
    }
}

} // namespace
} // namespace velto::tills
