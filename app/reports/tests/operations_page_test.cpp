// The operations report on the recording transport: who sees it, the remembered tab, each tab's
// reads and figures, the tables tab's sections and failures, and the exports read afresh.

#include "reports/data/ops_tables.h"
#include "reports/operations_page.h"
#include "reports/ops_sheets.h"
#include "reports/ops_tables_view.h"
#include "reports/ops_views.h"
#include "reports/tests/beside_sidebar.h"

#include "pages/exclude_items.h"
#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/chart_hbars.h"
#include "kit/chart_vbars.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "platform/charts/view.h"
#include "shell/customer_sheet_opener.h"
#include "shell/table_history_opener.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/exports/gather.h"
#include "state/ports/till.h"
#include "state/routes/route_tabs.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/till_port.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using OpsTabs = state::tabs::ReportsOperations;

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// Revenue climbs with the index, 1000 + i * 100, so the answer lists tellers from poorest to
// richest: with 15 of them teller 0 has 1000 and teller 14 has 2400. A chart that kept the
// answer's order would therefore start with the wrong teller. A count of 0 gives an empty array.
std::string tellersJson(int count)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before an element and is skipped for the first, so no comma trails before
        // the closing bracket, which a strict JSON parser would refuse.
        if (i)
            out += ",";
        out += R"({"teller_id":"t)" + std::to_string(i) + R"(","teller_name":"Teller )"
               + std::to_string(i) + R"(","orders":3,"revenue":)" + std::to_string(1000 + i * 100)
               + R"(,"avg_order_value":300,"voided":0,"shifts":1})";
    }
    return out + "]";
}

// One answer holds the results of four widgets, each with its own status, so a test can fail one
// and leave the rest good. The rows are chosen for their edges: T1 stands in both Hall and
// Terrace, so a table is told apart by section and name together; the hours skip 13:00; and
// Terrace's T1 out-earns Hall's, 250000 against 200000, though Hall comes first in byTable.
const char *kMetrics = R"({"scope":{"all_branches":false,"branches":[],"label":""},
  "timezone":"Africa/Cairo","results":{
  "summary":{"status":"ok","columns":[],"grain":"scalar","period":{},"row_count":1,
   "truncated":false,"viz":"table","rows":[{"turns":40,"turns_per_day":5.714,"covers":90,
   "table_revenue":500000,"revenue_per_cover":5555,"avg_dwell_minutes":65,"active_tables":6,
   "revenue_per_table":83333}]},
  "byTable":{"status":"ok","columns":[],"grain":"table","period":{},"row_count":3,
   "truncated":false,"viz":"table","rows":[
    {"section":"Hall","table":"T1","turns":20,"covers":40,"table_revenue":200000},
    {"section":"Terrace","table":"T1","turns":12,"covers":30,"table_revenue":250000},
    {"section":"Terrace","table":"T9","turns":8,"covers":20,"table_revenue":50000}]},
  "byHour":{"status":"ok","columns":[],"grain":"table","period":{},"row_count":2,
   "truncated":false,"viz":"table","rows":[{"hour":"12:00","turns":4},{"hour":"14:00","turns":9}]},
  "topRevenue":{"status":"ok","columns":[],"grain":"table","period":{},"row_count":2,
   "truncated":false,"viz":"table","rows":[
    {"section":"Terrace","table":"T1","table_revenue":250000},
    {"section":"Hall","table":"T1","table_revenue":200000}]}}})";

// Stands in for the workbook builder so that no real spreadsheet is made. Whatever it is given, it
// builds the same four bytes and reads back no sheets, so a test that looks for row text in a
// saved file can pass only if the file did not come from here.
class OpsWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(json::object) override { co_return QByteArray("xlsx"); }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// Holds the window, the page and the recorded traffic for one test. Set answers, scope and saved
// state first, then call open(), which builds the providers and the page and lets the first reads
// finish. Members are destroyed before the base, so the window and the widgets in it go while the
// base's container still stands.
struct OperationsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Shared with the file gateway's override, so the test can look at what an export saved after
    // the page has written it.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // Null until open() has run. A test may delete the page and put another here, as the
    // remembered-tab test does.
    OperationsPage *page = nullptr;

    // The default grants the one capability that the page asks for; an empty list gives the
    // restricted view. The answers set in the body are defaults: a test that answers the same
    // route again before open() gets its own answer instead.
    explicit OperationsHarness(std::optional<QList<QString>> caps
                               = QList<QString>{QStringLiteral("orders.read")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("POST /metrics/query"), kMetrics);
        answer(QStringLiteral("GET /reports/branches/b1/tellers"), tellersJson(15));
        // Zero orders here is what the test of the hidden coverage note relies on. A test that
        // needs the note or any waiter rows gives its own answer.
        answer(QStringLiteral("GET /reports/branches/b1/waiters"),
               R"({"attributed_orders":0,"total_orders":0,"waiters":[]})");
    }
    // `sidebar` pixels of the window stand beside the page, as the app's sidebar does.
    void open(const QString &language = QStringLiteral("en"), int width = 1280, int sidebar = 0)
    {
        // The container must exist before the page, since the page takes it at construction.
        // Files, workbooks and the till are replaced here, so an export stays in memory and no
        // real device or disk is touched.
        start(language,
              {state::fileGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::FileGateway>(files)),
               state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(std::make_shared<OpsWorkbooks>())),
               state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                   std::make_shared<state::testing::LocalTillPort>()))});
        // Attached before the page is built, so code that is handed just the window, as the
        // customer callbacks are further down, works with the same container as the page.
        platform::widgets::setProviderContainer(&window, container.get());
        page = testing::showBesideSidebar<OperationsPage>(window, *container, width, sidebar,
                                                          QStringLiteral("/reports/operations"));
        // Lets the first tab's reads be answered before the test looks at anything.
        settle();
    }
    // Searches the whole tree under the window by type and object name, and gives null when
    // nothing matches. Hidden widgets are found too, so finding one does not prove that it shows;
    // tests that care also ask isVisible().
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
};

TEST(OperationsPage, OnlyOrderReadersSeeItAndTheTabIsRemembered)
{
    {
        // The inner scope destroys this harness before the next is made, so the restricted page
        // and its state cannot reach the second half of the test.
        OperationsHarness h(QList<QString>{});
        h.open();
        EXPECT_NE(h.find<QWidget>(QStringLiteral("ops-restricted")), nullptr);
    }
    OperationsHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), OpsTabs::tables);
    // The tables tab offers no export, while the tellers tab selected next does, so the button has
    // to follow the tab.
    EXPECT_EQ(h.page->exportButton(), nullptr);
    h.page->selectTab(OpsTabs::tellers);
    settle();
    ASSERT_NE(h.page->exportButton(), nullptr);
    // The page goes but the container stays. The new page gets a navigator at the plain route,
    // with no tab in its path, so the tellers tab can come back only from state kept outside the
    // page.
    delete h.page;
    h.page = new OperationsPage(
        *h.container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/operations")),
        &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_EQ(h.page->shownTab(), OpsTabs::tellers);
}

TEST(OperationsPage, TellersDrawTheTenRichestAndListEveryOne)
{
    OperationsHarness h;
    h.open();
    h.page->selectTab(OpsTabs::tellers);
    settle();
    auto *view = dynamic_cast<OpsListView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->table(), nullptr);
    // The cast also checks the chart's kind: any other chart on this tab gives null and stops the
    // test at the next line.
    auto *chart = dynamic_cast<kit::OpsHBarChart *>(view->chart());
    ASSERT_NE(chart, nullptr);
    // Teller 14 has the highest revenue, 2400, yet comes last in the answer, so finding it in row
    // 0 proves that the chart sorts. Nine characters are just enough to tell "Teller 14" from
    // "Teller 1", and leave out whatever the label adds after the name.
    EXPECT_EQ(chart->rowLabel(0).left(9), QStringLiteral("Teller 14"));
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/tellers"));
    // One request so far: the chart and the table share a single read.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent.front(), QStringLiteral("limit")), QStringLiteral("50"));

    // The export asks again for up to 1000, marked as an export.
    h.page->runExport(false);
    // The export reads again and then saves, so both steps must finish before the requests and the
    // saved file are counted.
    settle();
    const auto again
        = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/tellers"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(queryValue(again.back(), QStringLiteral("limit")), QStringLiteral("1000"));
    EXPECT_EQ(again.back().headers.value(state::kExportHeaderName), state::kExportHeaderValue);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Each name holds "Teller " once, so 15 hits mean that the whole answer was written and not
    // just the ten richest. The stub workbook's bytes hold no such text, so this also shows that
    // the argument false does not lead to the workbook.
    EXPECT_EQ(QString::fromUtf8(h.files->saved.front().bytes).count(QStringLiteral("Teller ")), 15);
}

// A teller's six-figure revenue was cut to "EGP 318,968..." in a column held at its least width
// beside a wide name column.
TEST(OperationsPage, ATellersFiguresStandWhole)
{
    OperationsHarness h;
    // Revenue is in hundredths: 31896800 is 318,968.00, a figure long enough to overflow a column
    // kept at its least width.
    h.answer(QStringLiteral("GET /reports/branches/b1/tellers"),
             R"([{"teller_id":"t1","teller_name":"Hassan Tarek","orders":1390,
                  "revenue":31896800,"avg_order_value":22947,"voided":17,"shifts":29}])");
    h.open();
    // 1024 is what a 1280 window leaves beside a 256 sidebar. The resize comes before the tab is
    // chosen, so the table is first laid out at this width.
    h.window.resize(1024, 900);
    h.page->selectTab(OpsTabs::tellers);
    settle();
    auto *view = dynamic_cast<OpsListView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    kit::DashTableGrid *grid = view->table()->grid();
    // The measure holds only if this is the font that the cells are drawn in. If the cells' type
    // changes, change it here too, or the check compares the wrong widths.
    const QFontMetricsF metrics(design::DashType::mono().font());
    const auto &columns = grid->shownColumns();
    // With no columns the loop below would run zero times and the test would pass without
    // measuring anything.
    ASSERT_FALSE(columns.empty());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Just the figures must stand whole here; the name column is not held to it.
        if (!columns[i]->numeric)
            continue;
        SCOPED_TRACE(columns[i]->key.toStdString());
        const double text = metrics.horizontalAdvance(columns[i]->value(0));
        // The cell's text stands inside 12 of padding at either side.
        EXPECT_GE(grid->widths().widths[i] - 24, text);
    }
}

// "Items per order" was cut to "ITEMS PER O…" at 1280 in a column held at its least width.
TEST(OperationsPage, WaiterHeadingsStandWhole)
{
    OperationsHarness h;
    // One order in total is enough to bring out the coverage note that the end of this test looks
    // for. The harness's default answer has none.
    h.answer(QStringLiteral("GET /reports/branches/b1/waiters"),
             R"({"attributed_orders":1,"total_orders":1,"waiters":[{"waiter_id":"w1",
                 "waiter_name":"Amr Fathy","orders":1,"revenue":48500,"avg_order_value":48500,
                 "line_items":4,"avg_items_per_order":4,"voided":0}]})");
    h.open();
    // The page's width in a 1280 window beside the sidebar.
    h.window.resize(1024, 900);
    h.page->selectTab(OpsTabs::waiters);
    settle();
    auto *view = dynamic_cast<OpsListView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    kit::DashTableGrid *grid = view->table()->grid();
    const QFontMetricsF metrics(design::DashType::tableHeader().font());
    const auto &columns = grid->shownColumns();
    // Checked before the widths, because headings would also fit if some columns had been dropped
    // to make room, and the loop would then prove nothing.
    ASSERT_EQ(columns.size(), 7u);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i]->key.toStdString());
        // Headings are drawn in capitals, which are wider than the label as written, so the
        // capitals are measured. The column must hold them plus the lg padding on both sides.
        const double text = metrics.horizontalAdvance(columns[i]->label.toUpper());
        EXPECT_GE(grid->widths().widths[i] - 2 * design::VeltoSpace::lg, text);
    }
    // With orders, the coverage note shows under the table, inside the table's card.
    auto *note = h.find<QLabel>(QStringLiteral("ops-waiters-coverage"));
    auto *card = h.find<QWidget>(QStringLiteral("ops-waiters-card"));
    ASSERT_TRUE(note && card);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(card->isAncestorOf(note));
}

// Across branches the table rows carry no section: its empty column pushed the table past the
// page at 1280 and cut "Turns a day" to "TURNS A D…".
TEST(OperationsPage, TablesAcrossBranchesShowTheBranchAndEveryHeadingWhole)
{
    OperationsHarness h;
    // A scope without a branch means the report runs across branches. It has to be cleared before
    // open(), since the page's first read is made from it.
    h.scope.branchId.reset();
    h.open();
    h.window.resize(1024, 900);
    settle();
    auto *view = dynamic_cast<OpsTablesView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    // The rows can reach the table after the page has settled, so the test waits for them, for at
    // most five seconds, before it reads the columns.
    platform::testing::settleUntil([view] { return !view->table()->processed().empty(); },
                                   std::chrono::seconds(5));
    kit::DashTableGrid *grid = view->table()->grid();
    const auto &columns = grid->shownColumns();
    QStringList keys;
    for (const auto *column : columns)
        keys << column->key;
    // The canned answer is the same one that a single branch gets, sections included, so the
    // missing section column follows from the scope. On failure the message lists the keys that
    // did show.
    EXPECT_FALSE(keys.contains(QStringLiteral("section"))) << keys.join(u',').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("branch"))) << keys.join(u',').toStdString();
    const QFontMetricsF metrics(design::DashType::tableHeader().font());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i]->key.toStdString());
        const double text = metrics.horizontalAdvance(columns[i]->label.toUpper());
        EXPECT_GE(grid->widths().widths[i] - 2 * design::VeltoSpace::lg, text);
    }
}

// The tables tab's charts stand as vertical bars: hours on whole steps and a narrow count axis,
// table revenue on a money axis; both had been drawn otherwise (a line, horizontal bars).
TEST(OperationsPage, TheTablesChartsAreVerticalBarsOnTheirAxes)
{
    OperationsHarness h;
    h.open();
    h.window.resize(1280, 900);
    settle();
    const struct
    {
        const char *key;
        // The width kept for the left axis: 32 for small counts, 64 for amounts of money. The loop
        // below also uses 32 to tell the hours chart from the revenue chart.
        double reserve;
    } cases[] = {{"ops-busiest-hours", 32}, {"ops-revenue-by-table", 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Declared outside the wait because the lambda fills it by reference and the checks need
        // it afterwards. It starts at null in each round, so one case cannot pass on the chart of
        // the other.
        kit::OpsBarChart *chart = nullptr;
        platform::testing::settleUntil(
            [&] {
                chart = h.window.findChild<kit::OpsBarChart *>(QString::fromLatin1(c.key));
                return chart != nullptr;
            },
            std::chrono::seconds(5));
        ASSERT_NE(chart, nullptr);
        const auto &data = chart->view()->data();
        EXPECT_DOUBLE_EQ(data.leftTitles.reserved, c.reserve);
        EXPECT_FALSE(data.groups.empty());
        // Turns are counted in whole numbers, so their grid may not step by a fraction. An
        // interval of 2.5 rounds to another value and fails, while 2 rounds to itself. Money has
        // no such rule, so that chart is left out.
        if (c.reserve == 32) {
            EXPECT_DOUBLE_EQ(data.grid.horizontalInterval,
                             std::round(data.grid.horizontalInterval));
        }
    }
}

// The average dwell read "1h 05m" on the Arabic page.
TEST(OperationsPage, TheDwellSpeaksThePagesLanguage)
{
    // Both figures are the summary's 65 minutes: one hour and five minutes, the minutes padded to
    // two digits. The Arabic one stands between a right-to-left isolate and its closing mark, so
    // the text around it cannot reorder its parts. Those two characters are invisible but part of
    // the comparison.
    const struct
    {
        const char *language;
        const char *figure;
    } rows[] = {{"en", "1h 05m"}, {"ar", "\u20671 س 05 د\u2069"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        OperationsHarness h;
        h.open(QString::fromLatin1(row.language));
        auto *view = dynamic_cast<OpsTablesView *>(h.page->tabView());
        ASSERT_NE(view, nullptr);
        QStringList shown;
        // Some cards may have no text label for their value; they are skipped instead of read
        // through a null pointer. The figure may stand on any card, so the strip's order can
        // change without breaking this test.
        for (const kit::DashStatCard *card : view->strip()->cards())
            if (card->valueTextLabel())
                shown << card->valueTextLabel()->text();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(row.figure)))
            << shown.join(u'|').toStdString();
    }
}

TEST(OperationsPage, TheOverviewOffersTheExcludedItemsOnItsItemsFigure)
{
    OperationsHarness h;
    // The harness has no default for the sales route, so tests that open the overview give their
    // own. The list of top items is empty, so the control has to show without any best sellers.
    h.answer(QStringLiteral("GET /reports/branches/b1/sales"),
             R"({"branch_id":"b1","branch_name":"B1","by_category":[],"revenue_by_method":{},
                 "subtotal":0,"top_items":[],"total_discount":0,"total_orders":4,
                 "total_revenue":1000,"total_tax":100,"voided_orders":0})");
    h.open();
    h.page->selectTab(OpsTabs::overview);
    settle();
    auto *exclude = h.find<QWidget>(QStringLiteral("ops-exclude"));
    ASSERT_NE(exclude, nullptr);
    EXPECT_TRUE(exclude->isVisible());
}

// The best sellers: at most ten, ranked in the answer's order, a hairline between two rows and
// none under the last.
TEST(OperationsPage, TheBestSellersListTenRankedWithARuleBetweenRows)
{
    OperationsHarness h;
    // Twelve items are two more than the list may show. The placeholder %2 stands in both the name
    // and the id, and one arg() fills both, so item 3 gets the id m3. The first item gets an empty
    // string where the others get a comma.
    QString items;
    for (int i = 1; i <= 12; ++i)
        items += QStringLiteral(R"(%1{"item_name":"Item %2","item_name_translations":{},
                                   "menu_item_id":"m%2","quantity_sold":%3,"revenue":%4})")
                     .arg(i == 1 ? "" : ",")
                     .arg(i)
                     .arg(100 - i)
                     .arg(10000 - i);
    h.answer(QStringLiteral("GET /reports/branches/b1/sales"),
             QStringLiteral(R"({"branch_id":"b1","branch_name":"B1","by_category":[],
                 "revenue_by_method":{},"subtotal":0,"top_items":[%1],"total_discount":0,
                 "total_orders":4,"total_revenue":1000,"total_tax":100,"voided_orders":0})")
                 .arg(items)
                 .toStdString());
    h.open();
    h.page->selectTab(OpsTabs::overview);
    settle();
    auto *list = h.find<QWidget>(QStringLiteral("ops-top-items"));
    ASSERT_NE(list, nullptr);
    // Ten rows have nine gaps. Ten rules would mean one under the last row, and eleven that the
    // list ran on to all twelve items.
    EXPECT_EQ(list->findChildren<QWidget *>(QStringLiteral("ops-top-rule")).size(), 9);
    QStringList names;
    for (const QLabel *label : list->findChildren<QLabel *>())
        if (label->text().startsWith(u"Item "))
            names << label->text();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names.front(), QStringLiteral("Item 1"));
    EXPECT_EQ(names.back(), QStringLiteral("Item 10"));
}

// Resting on a row of the excluded-items list reads the report as its press would leave it; on
// the clear button, the report without exclusions.
TEST(OperationsPage, TheExcludedItemsListReadsTheReportItsPressWouldMake)
{
    OperationsHarness h;
    h.answer(QStringLiteral("GET /reports/branches/b1/sales"),
             R"({"branch_id":"b1","branch_name":"B1","by_category":[],"revenue_by_method":{},
                 "subtotal":0,"top_items":[],"total_discount":0,"total_orders":4,
                 "total_revenue":1000,"total_tax":100,"voided_orders":0})");
    const auto item = [](const char *id, const char *name) {
        return std::string(R"({"id":")") + id + R"(","name":")" + name
               + R"(","base_price":4500,"created_at":"2026-01-01T00:00:00Z",)"
               + R"("description_translations":{},"is_active":true,"name_translations":{},)"
               + R"("org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
    };
    h.answer(QStringLiteral("GET /menu-items"),
             "[" + item("m1", "Latte") + "," + item("m2", "Tea") + "]");
    h.open();
    // Set after open(), because the container does not exist earlier, but before the overview is
    // chosen, so its first sales read already leaves out m1. Otherwise a read without exclusions
    // would be on record and the checks below could not tell where it came from.
    h.container->notifier(state::excludedItemsProvider(QStringLiteral("o1")))
        .set({QStringLiteral("m1")});
    h.page->selectTab(OpsTabs::overview);
    settle();
    auto *control = dynamic_cast<pages::ExcludeItemsControl *>(
        h.find<QWidget>(QStringLiteral("ops-exclude")));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->popover()->maxHeight(), 480);
    // The list has to be open before its rows can be found by name.
    control->trigger()->activate();
    settle();
    // Collects the exclude_items value of each sales read so far, in the order sent. A read
    // without the parameter adds an empty string, which is how the checks below recognise the
    // report without exclusions.
    const auto excludes = [&h] {
        QStringList out;
        for (const api::ApiRequest &request :
             h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/sales")))
            out << queryValue(request, QStringLiteral("exclude_items"));
        return out;
    };
    auto *tea = h.find<kit::DashPressable>(QStringLiteral("exclude-items-m2"));
    ASSERT_NE(tea, nullptr);
    // Fires the intent without a press, so the stored exclusions stay at m1. Tea's press would add
    // to them, hence the read for "m1,m2".
    tea->fireIntent();
    settle();
    EXPECT_TRUE(excludes().contains(QStringLiteral("m1,m2")))
        << excludes().join(u' ').toStdString();
    // No read without exclusions has been made yet, so the one expected after Latte's intent can
    // only be Latte's.
    EXPECT_FALSE(excludes().contains(QString()));
    auto *latte = h.find<kit::DashPressable>(QStringLiteral("exclude-items-m1"));
    ASSERT_NE(latte, nullptr);
    latte->fireIntent();
    settle();
    // Latte's press would leave nothing excluded: the report without the parameter.
    EXPECT_TRUE(excludes().contains(QString())) << excludes().join(u' ').toStdString();
    // Clearing would lead to the same report as Latte's press, so the count taken here must not
    // grow.
    const qsizetype before = excludes().size();
    auto *clear = h.find<kit::DashButton>(QStringLiteral("exclude-items-clear"));
    ASSERT_NE(clear, nullptr);
    clear->fireIntent();
    settle();
    // Already read: the warm-up asks nothing again within the cache's freshness.
    EXPECT_EQ(excludes().size(), before);
}

// Six figures in one row beside the sidebar at 1280 shortened the table revenue ("677,545" for
// 677,544.50 in Arabic) and the overview's revenue. Every figure and label of either tab's strip
// shows whole, in either language, there and on a narrow window.
TEST(OperationsPage, TheStripsShowEveryFigureAndLabelWhole)
{
    std::string metrics = kMetrics;
    // Each replacement hits the first match, which is the summary's figure. If kMetrics changes
    // and a pattern is no longer found, replace() throws and the test fails, so it cannot pass on
    // the short default figures. The new table revenue, 67754450, is 677,544.50.
    for (const auto &[from, to] : {std::pair<std::string, std::string>{
                                       "\"table_revenue\":500000", "\"table_revenue\":67754450"},
                                   {"\"revenue_per_table\":83333", "\"revenue_per_table\":1737293"},
                                   {"\"revenue_per_cover\":5555", "\"revenue_per_cover\":10016"}})
        metrics.replace(metrics.find(from), from.size(), to);
    const struct
    {
        const char *language;
        int width;
        int sidebar;
    } cases[] = {{"en", 1280, 256}, {"ar", 1280, 256}, {"en", 700, 0}, {"ar", 700, 0}};
    const state::DashTabId figureTabs[] = {OpsTabs::tables, OpsTabs::overview};
    for (const state::DashTabId &tab : figureTabs) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(tab.name().data()) + " " + c.language + " "
                         + std::to_string(c.width));
            // A new harness for each pair of tab and case, so neither the remembered tab nor
            // earlier widths carry over.
            OperationsHarness h;
            h.answer(QStringLiteral("POST /metrics/query"), metrics);
            h.answer(QStringLiteral("GET /reports/branches/b1/sales"),
                     R"({"branch_id":"b1","branch_name":"B1","by_category":[],
                         "revenue_by_method":{},"subtotal":0,"top_items":[],"total_discount":0,
                         "total_orders":8921,"total_revenue":189102300,"total_tax":23201364,
                         "voided_orders":117})");
            h.open(QString::fromLatin1(c.language), c.width, c.sidebar);
            h.page->selectTab(tab);
            for (int i = 0; i < 3; ++i)
                settle();
            // The two views are asked through their own types. If the tab shows neither, the strip
            // stays null and the test stops there.
            kit::DashLedgerStrip *strip = nullptr;
            if (auto *tables = dynamic_cast<OpsTablesView *>(h.page->tabView()))
                strip = tables->strip();
            else if (auto *overview = dynamic_cast<OpsOverviewView *>(h.page->tabView()))
                strip = overview->strip();
            ASSERT_NE(strip, nullptr);
            // Six on both tabs. The count also keeps the loop below from passing on an empty
            // strip.
            ASSERT_EQ(strip->cards().size(), 6u);
            for (const kit::DashStatCard *card : strip->cards()) {
                SCOPED_TRACE(card->objectName().toStdString());
                // Text can lose something in two ways, and both are checked. A label may be cut at
                // its edge, while a figure may be rewritten in a shorter form that fits and so is
                // not cut, as 677,545 was for 677,544.50.
                for (const design::VeltoClippedText *label :
                     card->findChildren<design::VeltoClippedText *>())
                    EXPECT_FALSE(label->isCut()) << label->text().toStdString();
                if (card->figure()) {
                    EXPECT_FALSE(card->figure()->shortened())
                        << card->figure()->fullText().toStdString();
                }
            }
        }
    }
}

TEST(OperationsPage, NoWaiterCoverageWithoutOrders)
{
    OperationsHarness h;
    h.open();
    h.page->selectTab(OpsTabs::waiters);
    settle();
    auto *note = h.find<QLabel>(QStringLiteral("ops-waiters-coverage"));
    // The note is built even when there are no orders and is merely hidden, so the test needs it
    // to exist and then checks that it does not show.
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
}

TEST(OperationsPage, TheTablesTabFiltersBySectionAndFailsWhole)
{
    OperationsHarness h;
    h.open();
    auto *view = dynamic_cast<OpsTablesView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shownRows().size(), 3);
    // The answer has just 12:00 and 14:00, with 4 and 9 turns. The view fills the gap, so 13:00
    // stands between them with zero and the chart's hours run on without a jump.
    ASSERT_EQ(view->hours().size(), 3u);
    EXPECT_EQ(view->hours()[1].second, 0.0);
    ASSERT_EQ(view->topRevenue().size(), 2);
    // Terrace's T1 leads with 250000 against 200000 for Hall's. The name alone would not tell them
    // apart, as both are T1.
    EXPECT_EQ(view->topRevenue().front().section, QStringLiteral("Terrace"));
    ASSERT_NE(view->sectionFilter(), nullptr);
    // The tab's header carries the period line and holds the section filter.
    auto *header = view->findChild<QWidget *>(QStringLiteral("ops-tables-header"));
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->findChild<QWidget *>(QStringLiteral("dashPageSubtitle")), nullptr);
    EXPECT_TRUE(header->isAncestorOf(view->sectionFilter()));
    // The table below the figures takes its first rows a turn later, and then all of them.
    platform::testing::settleUntil([view] { return !view->table()->processed().empty(); },
                                   std::chrono::seconds(5));
    EXPECT_EQ(view->table()->processed().size(), 3u);
    EXPECT_EQ(view->table()->rowLabelOf(view->table()->processed().front()),
              view->shownRows().front().table);
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/metrics/query"));
    // Figures, tables, hours and top revenue come from a single request with several widgets, so
    // each widget's spec has to name the branch for itself.
    ASSERT_EQ(sent.size(), 1u);
    const json::object body = json::parse(bodyOf(sent.front())).as_object();
    for (const json::value &widget : body.at("widgets").as_array())
        EXPECT_EQ(widget.at("spec").at("branch").as_string(), "b1");

    view->setSection(QStringLiteral("Terrace"));
    settle();
    // Terrace has T1 and T9; Hall's T1 drops out although it shares a name with one that stays.
    EXPECT_EQ(view->shownRows().size(), 2);
    // Rows the table already held change with the section at once.
    EXPECT_EQ(view->table()->processed().size(), 2u);
    EXPECT_EQ(view->topRevenue().size(), 2);

    // Fails the summary alone. The text swapped in closes a failed summary and opens a new key
    // "s", which takes over the rest of the good object, so the JSON stays valid and the other
    // three results still read "ok". One failed part is then enough to fail the whole tab.
    h.routes[QStringLiteral("POST /metrics/query")] = [](const api::ApiRequest &) {
        std::string failed = kMetrics;
        const std::string ok = R"("summary":{"status":"ok")";
        failed.replace(failed.find(ok), ok.size(),
                       R"("summary":{"status":"error","error":"x"},"s":{"status":"ok")");
        return state::testing::jsonAnswer(failed);
    };
    // The new answer is not asked for while the old one is held. The key has to match the page's
    // own, same scope and same language, or another entry would be dropped and the page would keep
    // its figures.
    h.container->invalidate(opsTablesProvider(opsTablesKey(h.scope, QStringLiteral("en"))));
    settle();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("ops-tables-failed")), nullptr);
}

// With no customers area installed, a guest in a table's sittings opens the report's own sheet:
// the floor's history is handed it for its links, and its warm-up reads the guest ahead.
TEST(OperationsPage, ATablesGuestOpensTheReportsOwnSheetWithoutTheCustomersArea)
{
    struct Harness : OperationsHarness
    {
        // Empty until the table history is opened. The lambda below copies the shared pointer, not
        // the target, so what it stores is seen by the test.
        std::shared_ptr<std::optional<shell::TableHistoryTarget>> asked
            = std::make_shared<std::optional<shell::TableHistoryTarget>>();
        [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
        {
            shell::TableHistoryOpener opener;
            opener.panel = [asked = asked](QWidget *, const shell::TableHistoryTarget &target) {
                *asked = target;
                return static_cast<QWidget *>(new QLabel);
            };
            return {shell::tableHistoryOpenerProvider.overrideWithValue(
                std::optional<shell::TableHistoryOpener>(opener))};
        }
    } h;
    h.answer(QStringLiteral("GET /customers/c1"),
             R"({"customer":{"id":"c1","name":"Mona Adel","orders_count":3,"total_spent":9000,
                 "created_at":"2025-01-10T09:00:00Z","updated_at":"2026-05-01T09:00:00Z"},
                 "merged_from":[],"recent_orders":[]})");
    h.open();
    // If a customers area had supplied an opener, the report would have no need of its own sheet
    // and the checks below would not test it.
    ASSERT_FALSE(h.container->read(shell::customerSheetOpenerProvider));
    auto *view = dynamic_cast<OpsTablesView *>(h.page->tabView());
    ASSERT_NE(view, nullptr);
    platform::testing::settleUntil([view] { return !view->table()->processed().empty(); },
                                   std::chrono::seconds(5));
    // Row 0 exists only once the table has taken its rows, hence the wait above.
    ASSERT_TRUE(view->openTable(0));
    settle();
    ASSERT_TRUE(h.asked->has_value());
    const shell::TableHistoryTarget target = **h.asked;
    // Both callbacks come from the report and are called here as the floor's history would call
    // them.
    ASSERT_TRUE(target.openCustomer && target.warmCustomer);
    target.warmCustomer(&h.window, QStringLiteral("c1"));
    settle();
    // One read from the warm-up alone, before any sheet is open. The same count after the sheet
    // opens shows that it asked for nothing more.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/customers/c1")).size(), 1u);
    target.openCustomer(&h.window, QStringLiteral("c1"));
    settle();
    auto *sheet = h.find<QWidget>(QStringLiteral("ops-customer-sheet"));
    ASSERT_NE(sheet, nullptr);
    // The width is set on the sheet's parent, not on the sheet itself, so the parent is measured.
    EXPECT_EQ(sheet->parentWidget()->width(), kOpsSheetWidth);
    // The warm read served the sheet.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/customers/c1")).size(), 1u);
}

// The tables tab reads the branch's floor tables ahead while it shows, and a row's intent reads
// ahead the history of that row's table; across all branches neither is asked.
TEST(OperationsPage, ATablesRowReadsItsHistoryAheadOnIntent)
{
    for (const bool branch : {true, false}) {
        SCOPED_TRACE(branch);
        struct Harness : OperationsHarness
        {
            // Shared pointers again: the opener's lambdas hold copies and the test reads the same
            // lists afterwards.
            std::shared_ptr<QStringList> prepared = std::make_shared<QStringList>();
            std::shared_ptr<std::vector<shell::TableHistoryTarget>> warmed
                = std::make_shared<std::vector<shell::TableHistoryTarget>>();
            [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
            {
                shell::TableHistoryOpener opener;
                opener.panel = [](QWidget *, const shell::TableHistoryTarget &) {
                    return static_cast<QWidget *>(new QLabel);
                };
                opener.prepare = [prepared = prepared](platform::ProviderContainer &,
                                                       const QString &id) { *prepared << id; };
                opener.warm = [warmed = warmed](platform::ProviderContainer &,
                                                const shell::TableHistoryTarget &target) {
                    warmed->push_back(target);
                };
                return {shell::tableHistoryOpenerProvider.overrideWithValue(
                    std::optional<shell::TableHistoryOpener>(opener))};
            }
        } h;
        // Cleared before open(), as reading ahead starts when the tab first shows.
        if (!branch)
            h.scope.branchId.reset();
        h.open();
        auto *view = dynamic_cast<OpsTablesView *>(h.page->tabView());
        ASSERT_NE(view, nullptr);
        platform::testing::settleUntil([view] { return !view->table()->processed().empty(); },
                                       std::chrono::seconds(5));
        // The second row, so that a target always taken from the first would be caught. T1 names a
        // table in both sections, so the section is checked below along with the label.
        view->warmTable(1);
        settle();
        // A table's history belongs to one branch, so without one nothing may be prepared or
        // warmed. The remaining checks need a branch and are skipped.
        if (!branch) {
            EXPECT_TRUE(h.prepared->isEmpty());
            EXPECT_TRUE(h.warmed->empty());
            continue;
        }
        EXPECT_EQ(*h.prepared, QStringList{QStringLiteral("b1")});
        ASSERT_EQ(h.warmed->size(), 1u);
        EXPECT_EQ(h.warmed->front().branchId, QStringLiteral("b1"));
        EXPECT_EQ(h.warmed->front().section, view->shownRows().at(1).section);
        EXPECT_EQ(h.warmed->front().label, view->shownRows().at(1).table);
        // The history starts where the report's own period starts.
        EXPECT_EQ(h.warmed->front().from, h.scope.range.from());
        // The table's name in the medium type, its revenue a strong figure.
        using Look = kit::DashCellPiece::Look;
        const auto columns = view->table()->visibleColumns();
        // Gives the look of the first piece in the column's first row. A missing column, or one
        // that draws no pieces, gives Body, which differs from both looks expected below, so it
        // fails there instead of passing unseen.
        const auto looks = [&columns](const char *key) {
            for (const kit::DashColumn *column : columns)
                if (column->key == QLatin1String(key) && column->pieces)
                    return column->pieces(0).pieces.at(0).look;
            return Look::Body;
        };
        EXPECT_EQ(looks("table"), Look::Medium);
        EXPECT_EQ(looks("table_revenue"), Look::MonoStrong);
    }
}

} // namespace
} // namespace velto::reports
