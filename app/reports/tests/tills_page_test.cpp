// The till sessions report on the recording transport: who sees it, the remembered tab, the
// sessions table (variance by value, open and force-closed tills), the refused and failed reads,
// the sales ranking's top twenty, the export of the answer on screen, and the table's dates and
// painted figures on their own.

#include "reports/tills_chart.h"
#include "reports/tills_page.h"
#include "reports/tills_views.h"

#include "reports/data/financial.h"
#include "reports/data/foundations.h"
#include "reports/data/tills.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/saved_note.h"
#include "kit/table.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/till.h"
#include "state/routes/route_tabs.h"
#include "state/scope/state.h"
#include "state/testing/gateways.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "kit/foundation/l10n.h"
#include "platform/charts/view.h"

#include "api/exception.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace velto::reports {
namespace {

using TillsTabs = state::tabs::ReportsTills;

using pages::testing::queryValue;
using pages::testing::settle;

// Builds one session of the answer as JSON text, with i giving the id and the teller's name. The
// variance is pasted in without quotes, so a caller can pass "-20", "null" or an already quoted
// text and get exactly that JSON value.
std::string tillJson(int i, const std::string &status, const std::string &variance,
                     long long sales = 1000)
{
    // Only "open" leaves closed_at null. A force_closed till gets a closing time like a closed
    // one, so the two differ in the status alone.
    const bool open = status == "open";
    return R"({"till_id":"t)" + std::to_string(i) + R"(","branch_id":"b1","branch_name":"Zamalek",
        "branch_code":"","teller_id":"u1","teller_name":"Teller <b>)"
           + std::to_string(i)
           + R"(</b>","business_date":"2026-05-03","opened_at":"2026-05-03T07:00:00Z",)"
           + (open ? std::string(R"("closed_at":null,)")
                   : std::string(R"("closed_at":"2026-05-03T15:00:00Z",)"))
           + R"("status":")" + status + R"(","opening_cash":100000,"net_cash_payment":5000,
        "pay_ins":0,"pay_outs":0,"cash_drops":0,"cash_adjustments":0,
        "closing_cash_declared":null,"closing_cash_system":null,"cash_discrepancy":)"
           + variance + R"(,"orders_count":3,"net_sales":)" + std::to_string(sales) + "}";
}

// Joins finished rows into a JSON array, with a comma before each row but the first. No rows give
// "[]", the same text the export test uses for an empty answer.
std::string tillsJson(const std::vector<std::string> &rows)
{
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i)
        out += (i ? "," : "") + rows[i];
    return out + "]";
}

// The kit's state views carry no meta-object of their own, so findChild would take any widget.
template<typename W> W *tillFound(QWidget *root)
{
    // Walks every descendant and tests its real C++ type, which dynamic_cast can do without a
    // meta-object. The root itself is not tested, and null means no descendant matched, so callers
    // can poll with it while a state view comes and goes.
    for (QWidget *each : root->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<W *>(each))
            return found;
    return nullptr;
}

// Fills the export gateway with answers that are ready at once. The exports run here end in .csv,
// so the single byte given for a workbook is never checked.
class TillWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return QByteArray("x"); }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// Holds one page in a window over the fixture's recorded transport. The order of use matters:
// construct, replace any answer through answer() or routes, then open(), because open() builds the
// page and settles, and by then the first read has gone out.
struct TillsHarness : pages::testing::AreaFixture
{
    // A member of the derived class, so it is destroyed before the base fixture. The page, a child
    // of this window, therefore goes while the container it was built on still exists.
    QMainWindow window;
    // Shared with the file gateway override in open(), so a test can look at what the page saved.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // Owned by the window as its child. reopen() deletes and replaces it, so a pointer to the page
    // or to anything inside it must not be kept across that call.
    TillsReportPage *page = nullptr;

    explicit TillsHarness(std::optional<QList<QString>> caps
                          = QList<QString>{QStringLiteral("till.read.branch")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        // The default answer, in an order the tests rely on by index: 0 is short by 20, 1 is open
        // without a count, 2 is force-closed and short by 500, 3 is over by 300 and 4 is exact.
        answer(QStringLiteral("GET /reports/branches/b1/tills"),
               tillsJson({tillJson(0, "closed", "-20"), tillJson(1, "open", "null"),
                          tillJson(2, "force_closed", "-500"), tillJson(3, "closed", "300"),
                          tillJson(4, "closed", "0")}));
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language,
              {state::fileGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::FileGateway>(files)),
               state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(std::make_shared<TillWorkbooks>())),
               state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                   std::make_shared<state::testing::LocalTillPort>()))});
        // Attached to the window before reopen() builds the page under it, so the container is
        // already in place when the page's widgets are made.
        platform::widgets::setProviderContainer(&window, container.get());
        // As the shell's frame does for the language.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(1280, 900);
        reopen();
    }
    void reopen()
    {
        // Deleting null is harmless, so the first open takes the same path as a later one. The
        // container is kept while the page and its navigator are new, so anything a reopened page
        // remembers must have been stored outside both.
        delete page;
        page = new TillsReportPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/tills")),
            &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Gives null when the tab on screen is not the sessions view. The view is looked up on each
    // call, so the answer follows a tab change or a reopened page.
    [[nodiscard]] kit::DashDataTable *table() const
    {
        auto *view = dynamic_cast<TillSessionsView *>(page->tabView());
        return view ? view->table() : nullptr;
    }
};

TEST(TillsReportPage, OnlyBranchTillReadersSeeItAndTheTabIsRemembered)
{
    {
        // The plain till.read capability is not enough. The page shows its restricted state and,
        // as the check on sent requests proves, does not ask the service for the sessions at all.
        TillsHarness h(QList<QString>{QStringLiteral("till.read")});
        h.open();
        EXPECT_NE(h.find<QWidget>(QStringLiteral("tills-restricted")), nullptr);
        EXPECT_TRUE(
            h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/tills")).empty());
    }
    TillsHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), TillsTabs::sessions);
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/tills"));
    ASSERT_FALSE(sent.empty());
    // The read must carry both ends of the period. Only their presence is checked, since their
    // values follow the scope.
    EXPECT_FALSE(queryValue(sent.front(), QStringLiteral("from")).isEmpty());
    EXPECT_FALSE(queryValue(sent.front(), QStringLiteral("to")).isEmpty());
    auto *count = h.find<QWidget>(QStringLiteral("tills-count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->findChild<QLabel *>()->text(), QStringLiteral("5 sessions"));
    h.page->selectTab(TillsTabs::timing);
    // Settled before the page is replaced, so that the choice of tab has been stored by the time
    // the new page looks for it.
    settle();
    h.reopen();
    EXPECT_EQ(h.page->shownTab(), TillsTabs::timing);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("tills-hour-chart")), nullptr);
}

TEST(TillsReportPage, VarianceSortsByValueAndClosingShowsOpenAndForcedTills)
{
    TillsHarness h;
    h.open();
    kit::DashDataTable *table = h.table();
    ASSERT_NE(table, nullptr);
    // Ascending: the largest shortage first, the till without a count last.
    table->pressHeader(QStringLiteral("variance"));
    settle();
    // processed() lists row numbers of the answer in the order shown. By value that is -500, -20,
    // 0, 300 and then the open till, so 2, 0, 4, 3, 1; sorting by the cell's words would put
    // "Over" ahead of "Short".
    EXPECT_EQ(table->processed(), (std::vector<int>{2, 0, 4, 3, 1}));
    table->pressHeader(QStringLiteral("variance"));
    settle();
    // Descending is not the ascending list reversed: 300, 0, -20, -500 turn round, but the till
    // without a count stays last. A plain reversal would begin with row 1.
    EXPECT_EQ(table->processed(), (std::vector<int>{3, 4, 0, 2, 1}));

    // Finds a column by its key and not its position, and gives null when it is not among the
    // visible ones, which is why a column is asserted before its first use where it could be
    // absent.
    const auto column = [&](const char *key) -> const kit::DashColumn * {
        for (const kit::DashColumn *each : table->visibleColumns())
            if (each->key == QLatin1String(key))
                return each;
        return nullptr;
    };
    ASSERT_NE(column("variance"), nullptr);
    // value() takes the row's number in the answer, not its place on screen, so row 2 is still the
    // force-closed till after the two sorts above. The word gives the direction of the variance.
    EXPECT_TRUE(column("variance")->value(2).startsWith(QStringLiteral("Short ")));
    EXPECT_TRUE(column("variance")->value(3).startsWith(QStringLiteral("Over ")));
    EXPECT_EQ(column("variance")->value(1), QStringLiteral("—"));
    ASSERT_NE(column("closedAt"), nullptr);
    EXPECT_EQ(column("closedAt")->value(1), QStringLiteral("Still open"));
    EXPECT_TRUE(column("closedAt")->value(2).endsWith(QStringLiteral("Force-closed")));
    EXPECT_FALSE(column("closedAt")->value(0).contains(QStringLiteral("Force-closed")));
    // The branch code in the answer is an empty text, and the cell shows a dash for it instead of
    // staying blank.
    EXPECT_EQ(column("branchRef")->value(0), QStringLiteral("—"));
    // A teller's name is the service's text, shown as it is.
    EXPECT_EQ(column("user")->value(0), QStringLiteral("Teller <b>0</b>"));
    // Pins the number of columns visible at this window width, so adding, removing or hiding one
    // has to be reflected here.
    EXPECT_EQ(table->visibleColumns().size(), 17u);
}

TEST(TillsReportPage, ARefusedRangeOffersNoRetryAndAFailureDoes)
{
    // A 400 gets the page's own advice and no retry, since the same period would be asked for
    // again. A 500 shows the message that came with the exception and does offer one.
    const struct
    {
        const char *name;
        int status;
        bool retry;
        const char *text;
    } cases[] = {
        {"a refused range", 400, false, "Choose a shorter period."},
        {"a failure", 500, true, "down"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TillsHarness h;
        const int status = c.status;
        // Takes the place of the harness's default answer and must be set before open(), which
        // sends the first read.
        h.routes[QStringLiteral("GET /reports/branches/b1/tills")]
            = [status](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(status, std::nullopt, QStringLiteral("down"));
        };
        h.open();
        // The error is looked for on the sales tab, so the test covers a view that has no sessions
        // table to show it in.
        h.page->selectTab(TillsTabs::sales);
        kit::DashErrorState *error = nullptr;
        // Waits for at most twenty rounds and leaves the error null if none appears, so a missing
        // state fails the assertion below instead of hanging the test.
        for (int i = 0; i < 20 && !(error = tillFound<kit::DashErrorState>(h.page->tabView())); ++i)
            settle();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->retryButton() != nullptr, c.retry);
        bool shown = false;
        for (const QLabel *label : error->findChildren<QLabel *>())
            shown = shown || label->text().contains(QString::fromLatin1(c.text));
        EXPECT_TRUE(shown);
    }
}

// An answer that does not read (not JSON, the wrong shapes, nesting past the depth limit) shows
// the table's error state, never a partly read table; a retry that reads then shows every row and
// no error.
TEST(TillsReportPage, AnAnswerThatDoesNotReadShowsTheTablesErrorUntilARetryReads)
{
    // The brackets balance, so this text is well formed and only its depth of 5000 can make the
    // read fail.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const struct
    {
        const char *name;
        // The number case edits a finished row: in {"till_id":"t0" the opening quote of the value
        // is at offset 11, and the four characters from there are "t0" with its quotes. Replacing
        // them leaves {"till_id":7. A change to the start of tillJson must keep this offset right.
        // In the amount case the first row is good and the second is not, so one bad row must fail
        // the whole answer.
        std::string body;
    } cases[] = {
        {"not JSON", "[{\"till_id\":"},
        {"an object for the list", R"({"till_id":"t0"})"},
        {"a number for a text", "[" + tillJson(0, "closed", "-20").replace(11, 4, "7") + "]"},
        {"a text for an amount",
         tillsJson({tillJson(0, "closed", "-20"), tillJson(1, "closed", "\"lots\"")})},
        {"nesting past the limit", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TillsHarness h;
        // Shared with the handler, which copies out the current text on each request. Assigning to
        // *body later changes the next answer without installing the route again.
        auto body = std::make_shared<std::string>(c.body);
        h.routes[QStringLiteral("GET /reports/branches/b1/tills")]
            = [body](const api::ApiRequest &) -> api::ApiResponse {
            return {.status = 200,
                    .headers = {},
                    .body = QByteArray(body->data(), qsizetype(body->size()))};
        };
        h.open();
        kit::DashErrorState *error = nullptr;
        for (int i = 0; i < 20 && !(error = tillFound<kit::DashErrorState>(h.page->tabView())); ++i)
            settle();
        ASSERT_NE(error, nullptr);
        ASSERT_NE(error->retryButton(), nullptr);
        // The table still exists behind the error, but its grid is hidden, so no rows from a
        // partly read answer can be seen.
        EXPECT_FALSE(h.table()->grid()->isVisible());

        *body = tillsJson({tillJson(0, "closed", "-20"), tillJson(1, "open", "null")});
        // The retry may take the error view down with it, so the old pointer is not used after
        // this line and the loop searches afresh.
        error->retryButton()->activate();
        for (int i = 0; i < 20 && tillFound<kit::DashErrorState>(h.page->tabView()); ++i)
            settle();
        EXPECT_EQ(tillFound<kit::DashErrorState>(h.page->tabView()), nullptr);
        // Exactly the two rows of the new answer, in its own order, with nothing left over from
        // the failed read.
        EXPECT_EQ(h.table()->processed(), (std::vector<int>{0, 1}));
        EXPECT_TRUE(h.table()->grid()->isVisible());
    }
}

// The same sessions read again (a stale mark, a retry) came as new rows behind an emptied table,
// so the page the user was on went back to the first; other sessions still start from it.
TEST(TillsReportPage, TheSameSessionsReadAgainKeepThePageOtherSessionsStartItOver)
{
    // Makes count sessions numbered from first. Different starting numbers give sessions with
    // different ids, which is how the test tells the same sessions from other ones.
    const auto sessions = [](int first, int count) {
        std::vector<std::string> rows;
        for (int i = first; i < first + count; ++i)
            rows.push_back(tillJson(i, "closed", std::to_string(i)));
        return tillsJson(rows);
    };
    TillsHarness h;
    auto body = std::make_shared<std::string>(sessions(0, 120));
    h.routes[QStringLiteral("GET /reports/branches/b1/tills")]
        = [body](const api::ApiRequest &) -> api::ApiResponse {
        return {.status = 200,
                .headers = {},
                .body = QByteArray(body->data(), qsizetype(body->size()))};
    };
    h.open();
    kit::DashDataTable *table = h.table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->processed().size(), 120u);
    // Pages count from 0 and hold 50 rows here, so 120 sessions make pages of 50, 50 and 20. Page
    // 1 starts at row 50, as the next assertion confirms.
    table->setPage(1);
    settle();
    ASSERT_EQ(table->shown().front(), 50);
    const auto readAgain = [&] {
        // The key is worked out from the current scope in the way the page's read is, so
        // invalidating it makes that very read run again and not one for another period.
        const FinRangeKey key = finSalesRange(h.container->read(state::currentScopeProvider));
        const auto before = h.container->read(tillSessionsProvider(key)).value();
        h.container->invalidate(tillSessionsProvider(key));
        // Ends as soon as the provider holds a value unlike the earlier one, or after twenty
        // rounds if the two compare equal. The settle after the loop lets the widgets take up the
        // new value.
        for (int i = 0; i < 20 && h.container->read(tillSessionsProvider(key)).value() == before;
             ++i)
            settle();
        settle();
    };

    readAgain();
    EXPECT_EQ(table->page(), 1);
    ASSERT_FALSE(table->shown().empty());
    EXPECT_EQ(table->shown().front(), 50);

    // Fewer than the page showed: the new columns never read a row past them.
    *body = sessions(500, 30);
    readAgain();
    EXPECT_EQ(table->page(), 0);
    ASSERT_FALSE(table->shown().empty());
    EXPECT_EQ(table->shown().size(), 30u);
    // The fourth column is the teller. Its name for row 0 comes from session 500, which shows that
    // the columns read the new rows and not the list they replaced.
    const kit::DashColumn *user = table->visibleColumns().at(3);
    EXPECT_EQ(user->key, QStringLiteral("user"));
    EXPECT_EQ(user->value(0), QStringLiteral("Teller <b>500</b>"));
}

TEST(TillsReportPage, TheSalesTabListsTheTopTwentyUntilAskedForAll)
{
    // The two sides of the limit: 20 sessions fit and need no toggle, while 21 leave one out.
    for (const int sessions : {20, 21}) {
        SCOPED_TRACE(sessions);
        TillsHarness h;
        std::vector<std::string> rows;
        // Sales rise with the number, so the last session ranks first. With 21 sessions t20 leads
        // with 1020, and t0 with 1000 is the one left out until all are asked for.
        for (int i = 0; i < sessions; ++i)
            rows.push_back(tillJson(i, "closed", "0", 1000 + i));
        h.answer(QStringLiteral("GET /reports/branches/b1/tills"), tillsJson(rows));
        h.open();
        h.page->selectTab(TillsTabs::sales);
        settle();
        auto *view = dynamic_cast<TillSalesView *>(h.page->tabView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->linesShown(), 20);
        // A divider between lines, none before the first.
        EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("till-rank-rule")).size(), 19);
        // Highest sales first.
        EXPECT_NE(h.find<QWidget>(QStringLiteral("till-rank:t%1").arg(sessions - 1)), nullptr);
        if (sessions == 20) {
            EXPECT_EQ(view->toggle(), nullptr);
            continue;
        }
        ASSERT_NE(view->toggle(), nullptr);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("till-rank:t0")), nullptr);
        // The toggle is fetched again after this instead of being kept, since showing the full
        // list may rebuild it. It must still be there afterwards, so that the list can be
        // shortened again.
        view->toggle()->activate();
        settle();
        EXPECT_EQ(view->linesShown(), 21);
        ASSERT_NE(view->toggle(), nullptr);
        EXPECT_NE(h.find<QWidget>(QStringLiteral("till-rank:t0")), nullptr);
    }
}

// On the Arabic sales tab a Latin teller's line stood at the left, against its amount, instead
// of starting the line at the right.
TEST(TillsReportPage, ASessionsLineStartsWhereTheArabicPageReadsFrom)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        TillsHarness h;
        h.open(QString::fromLatin1(language));
        h.page->selectTab(TillsTabs::sales);
        settle();
        auto *who = h.find<QLabel>(QStringLiteral("till-rank-who"));
        ASSERT_NE(who, nullptr);
        // The teller stands out and starts the line; the branch and the day follow in the muted
        // colour.
        EXPECT_EQ(who->font(), design::DashType::bodyMedium().font());
        auto *where = h.find<QLabel>(QStringLiteral("till-rank-where"));
        ASSERT_NE(where, nullptr);
        // Each geometry is in its parent's coordinates, so the comparison relies on both labels
        // sharing a parent. In Arabic the teller must lie wholly to the right of the branch and
        // day, in English wholly to the left.
        if (QString::fromLatin1(language) == u"ar")
            EXPECT_GE(who->geometry().left(), where->geometry().right());
        else
            EXPECT_LE(who->geometry().right(), where->geometry().left());
        // The separator belongs to the second label, so the teller's label holds the name alone
        // and keeps its own font.
        EXPECT_TRUE(where->text().startsWith(QStringLiteral(" · ")));
        EXPECT_EQ(where->palette().color(QPalette::WindowText),
                  design::VeltoColors::of(where).textMuted);
    }
}

TEST(TillsReportPage, TheExportWritesEverySessionOfTheAnswerAndNothingWhenEmpty)
{
    {
        TillsHarness h;
        h.answer(QStringLiteral("GET /reports/branches/b1/tills"), "[]");
        h.open();
        ASSERT_NE(h.page->exportButton(), nullptr);
        h.page->runExport(false);
        // The export runs asynchronously, so the wait matters even where nothing should be saved:
        // without it, the check for no files would pass before a file could have been written.
        settle(200);
        EXPECT_TRUE(h.files->saved.empty());
        EXPECT_NE(tillFound<kit::DashEmptyState>(h.page->tabView()), nullptr);
    }
    TillsHarness h;
    h.open();
    ASSERT_NE(h.page->exportButton(), nullptr);
    // Sorted on screen; the file keeps the answer's order.
    h.table()->pressHeader(QStringLiteral("variance"));
    h.page->runExport(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading and five sessions. Empty parts were skipped in the split, so a newline at the
    // end does not count as a line.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Variance")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Status")));
    // Session 0 comes first in the file, although the sort on screen puts session 2, the largest
    // shortage, at the top.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Teller <b>0</b>")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Still open")));
    // One word to a shell: no space; the branch and the period after the name.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(
                        R"(^Velto-Till-Sessions-b1-\d{4}-\d{2}-\d{2}_to_\d{4}-\d{2}-\d{2}\.csv$)"))
                    .match(h.files->saved.front().suggestedName)
                    .hasMatch())
        << h.files->saved.front().suggestedName.toStdString();
}

// A report's figures kept from an earlier answer once read again in vain were shown unmarked,
// while home and the lists marked theirs: the report host marks every tab of the read, with its
// time and Retry, in either language; the next answer takes the mark away.
TEST(TillsReportPage, FiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        TillsHarness h;
        h.open(QString::fromLatin1(language));
        // The line is always in the page and merely hidden while there is nothing to say; the note
        // inside the window exists only while the figures are marked. Both are looked up on each
        // call because a read or a tab change can replace them.
        const auto line = [&h] { return h.find<QWidget>(QStringLiteral("read-mark-line")); };
        const auto marked = [&h]() { return h.window.findChild<kit::DashSavedNote *>(); };
        ASSERT_NE(h.table(), nullptr);
        ASSERT_EQ(h.table()->processed().size(), 5u);
        EXPECT_EQ(marked(), nullptr);
        ASSERT_NE(line(), nullptr);
        EXPECT_FALSE(line()->isVisibleTo(h.page));

        const QString route = QStringLiteral("GET /reports/branches/b1/tills");
        // Kept so that the working answer can be put back before the retry.
        const auto answered = h.routes[route];
        h.routes[route] = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        const state::Scope scope = h.container->read(state::currentScopeProvider);
        // Makes the read run again, this time into the failure. The provider has already answered
        // once, so it has earlier figures to keep.
        h.container->invalidate(tillSessionsProvider(finSalesRange(scope)));
        for (int i = 0; i < 40 && !marked(); ++i)
            settle();
        ASSERT_NE(marked(), nullptr);
        EXPECT_TRUE(line()->isVisibleTo(h.page));
        // The figures stay, under the mark.
        EXPECT_EQ(h.table()->processed().size(), 5u);
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(marked()->text(), t);
        // Another tab of the same read is marked too.
        h.page->selectTab(TillsTabs::timing);
        settle();
        ASSERT_NE(marked(), nullptr);
        velto::pages::testing::expectSaysHeld(marked()->text(), t);
        ASSERT_NE(marked()->retryButton(), nullptr);

        h.routes[route] = answered;
        // mid(4) drops "GET " and leaves the path. The count is taken before the retry so that the
        // last check can prove a new request went out, and that the mark was not just cleared.
        const std::size_t before = h.sent(QStringLiteral("GET"), route.mid(4)).size();
        marked()->retryButton()->activate();
        for (int i = 0; i < 40 && marked(); ++i)
            settle();
        EXPECT_EQ(marked(), nullptr);
        EXPECT_GT(h.sent(QStringLiteral("GET"), route.mid(4)).size(), before);
    }
}

TEST(TillsReportPage, InArabicTheCountIsArabicAndTheHourChartRunsLeftToRight)
{
    TillsHarness h;
    h.open(QStringLiteral("ar"));
    h.page->selectTab(TillsTabs::timing);
    settle();
    auto *count = h.find<QWidget>(QStringLiteral("tills-count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->findChild<QLabel *>()->text(), QStringLiteral("5 جلسات"));
    auto *chart
        = dynamic_cast<TillHourChart *>(h.find<QWidget>(QStringLiteral("tills-hour-chart")));
    ASSERT_NE(chart, nullptr);
    // The plot keeps its hours running left to right in an Arabic window, while the legend below
    // follows the page's direction.
    EXPECT_EQ(chart->view()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(chart->findChild<kit::DashChartLegend *>()->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(chart->accessibleName().isEmpty());
}

// The hour chart on its own: the value axis of a peak, the hour labels thinned on a narrow chart,
// the plot's height with the legend under it, and bars that take the new theme's colours.
TEST(TillHourChart, TheAxisFitsThePeakAndHourLabelsThinOnANarrowChart)
{
    const struct
    {
        // The step is a quarter of the peak rounded up, and the top is the first multiple of it
        // that reaches the peak: a peak of 10 gives 2.5, so steps of 3 and a top of 12. A peak of
        // 0 still gets a step and a top of 1, so the axis has some height.
        int peak, step, top;
    } axes[] = {{0, 1, 1}, {1, 1, 1}, {4, 1, 4}, {5, 2, 6}, {9, 3, 9}, {10, 3, 12}, {17, 5, 20}};
    for (const auto &c : axes) {
        EXPECT_EQ(tillHourAxis(c.peak).step, c.step) << c.peak;
        EXPECT_EQ(tillHourAxis(c.peak).top, c.top) << c.peak;
    }
    // A label 20 wide needs 28 a stride: slots of 10, 5 and 2 label every 3, 6 and 12 hours.
    EXPECT_EQ(tillHourLabelEvery(10, 20), 3);
    EXPECT_EQ(tillHourLabelEvery(5, 20), 6);
    EXPECT_EQ(tillHourLabelEvery(2, 20), 12);
    // Half a unit a slot would need a label every 56 hours, but the stride stops at 12, so a label
    // is left even on a very narrow chart.
    EXPECT_EQ(tillHourLabelEvery(0.5, 20), 12);

    // The theme is shared by the whole process, so the test sets light first and puts it back
    // after trying dark.
    design::VeltoTheme::setCurrent(false);
    std::array<int, 24> opened{}, closed{};
    opened[7] = 9;
    closed[15] = 4;
    QWidget host;
    auto *box = new QVBoxLayout(&host);
    auto *chart
        = new TillHourChart(opened, closed, QStringLiteral("summary"), QStringLiteral("Opened"),
                            QStringLiteral("Closed"), kit::dashFormatIn(QStringLiteral("en")));
    box->addWidget(chart);
    host.resize(1000, 400);
    host.show();
    settle();
    // Reads the chart's data at each call, so the same helper sees the labels change once the host
    // is resized.
    const auto titles
        = [chart](double hour) { return chart->view()->data().bottomTitles.text(hour); };
    EXPECT_EQ(chart->view()->height(), TillHourChart::kPlotHeight);
    EXPECT_GT(chart->height(), TillHourChart::kPlotHeight);
    // The peak is taken over both series: 9 openings at hour 7 against 4 closings at hour 15.
    // Steps of 3 then end exactly at 9.
    EXPECT_EQ(chart->view()->data().maxY, 9);
    EXPECT_FALSE(titles(3).isEmpty());
    EXPECT_TRUE(titles(4).isEmpty());
    // Only whole hours carry a label; a position between two bars gives an empty text.
    EXPECT_TRUE(titles(3.5).isEmpty());
    host.resize(150, 400);
    settle();
    // At 150 wide, 24 hours get at most 6.25 each, so the stride grows past 3. Hour 12 falls on a
    // stride of 6 and of 12 alike and keeps its label.
    EXPECT_TRUE(titles(3).isEmpty());
    EXPECT_FALSE(titles(12).isEmpty());

    // Copied as a value, since the change of theme replaces the colours in the chart's data. Hour
    // 15 is the one with closings.
    const QColor lightMuted = chart->view()->data().groups[15].rods[1].color;
    design::VeltoTheme::setCurrent(true);
    settle();
    const QColor darkMuted = chart->view()->data().groups[15].rods[1].color;
    design::VeltoTheme::setCurrent(false);
    EXPECT_NE(lightMuted, darkMuted);
    EXPECT_EQ(darkMuted, design::VeltoTheme::dark().colors().textMuted);
}

// The sessions table's cells on their own, over rows made here: the business date each row shows
// (the same date met again, another date, one the calendar lacks), and the edge the painted
// variance and closing time keep in either direction.
TEST(TillsReportCells, DatesAreEachRowsOwnAndPaintedFiguresKeepTheirEdge)
{
    state::testing::TzTime rules;
    // The string tables are empty, so the checks below rest on dates, the dash and painted pixels
    // and not on translated words.
    const state::Translator t{std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en")};
    const state::DashFormat format{QStringLiteral("en"), "Africa/Cairo", rules};
    QList<api::TillSessionRow> list(4);
    const char *dates[] = {"2026-05-03", "2026-05-04", "2026-05-03", "2026-02-30"};
    for (int i = 0; i < 4; ++i) {
        list[i].businessDate = QString::fromLatin1(dates[i]);
        list[i].status = QStringLiteral("closed");
        list[i].closedAt = api::ApiDateTime(std::chrono::seconds(1778000000 + i * 3600));
        list[i].cashDiscrepancy = api::Piastres(-500);
    }
    const auto rows = std::make_shared<const QList<api::TillSessionRow>>(list);
    const std::vector<kit::DashColumn> columns = tillColumns(t, format, rows);
    // Records a failure for an unknown key and returns the first column, so the caller still has a
    // valid reference and the test can go on.
    const auto column = [&](const char *key) -> const kit::DashColumn & {
        for (const kit::DashColumn &each : columns)
            if (each.key == QLatin1String(key))
                return each;
        ADD_FAILURE() << key;
        return columns.front();
    };
    const kit::DashColumn &date = column("businessDate");
    // Asked out of order and twice: each row its own date.
    for (const int row : {2, 1, 0, 3, 2}) {
        SCOPED_TRACE(row);
        // The order 2, 1, 0, 3, 2 meets the shared date of rows 0 and 2 with another date in
        // between, and again right after the impossible 30 February, so a date remembered from the
        // previous row would show up here.
        EXPECT_EQ(date.value(row), fmtBusinessDate(format, rows->at(row).businessDate));
    }
    EXPECT_NE(date.value(0), date.value(1));
    EXPECT_EQ(date.value(3), QStringLiteral("—"));

    // The variance keeps to the end edge and the closing time to the start edge, so each swaps
    // sides when the direction does.
    const struct
    {
        const char *key;
        bool rightToLeft;
        bool atRight;
    } cases[] = {
        {"variance", false, true},
        {"variance", true, false},
        {"closedAt", false, false},
        {"closedAt", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.rightToLeft ? " rtl" : " ltr"));
        QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        kit::DashCellContext context;
        // The direction is given twice, on the painter and in the context, and the two must agree,
        // as either can steer where the text goes.
        context.rightToLeft = c.rightToLeft;
        column(c.key).paint(painter, QRectF(0, 0, 400, 40), 0, context);
        painter.end();
        // Starts as an empty span. The scan narrows it to the columns with dark pixels, and the
        // threshold of 160 passes over the faint edges of smoothed text. If nothing was drawn,
        // right stays -1 and the assertion stops the test.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "nothing drawn";
        if (c.atRight) {
            // The figure must lie wholly in its own half of the 400 wide cell and come within
            // about 10 pixels of the edge, which text in the middle would not.
            EXPECT_GT(left, 200);
            EXPECT_GE(right, 390);
        } else {
            EXPECT_LE(left, 10);
            EXPECT_LT(right, 200);
        }
    }
}

// The painted cells keep each value's laid-out line: a cell painted after others, and again after
// a sort moved it, still shows its own row's amount and closing time, in each direction.
TEST(TillsReportCells, PaintedCellsShowTheirOwnRowAfterOthersWerePainted)
{
    state::testing::TzTime rules;
    const state::Translator t{std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en")};
    const state::DashFormat format{QStringLiteral("en"), "Africa/Cairo", rules};
    QList<api::TillSessionRow> list(4);
    // Rows 0 and 2 have equal amounts, row 1 another, and row 3 none, which gives a repeated
    // value, a different one and a missing one.
    const std::optional<qint64> variances[] = {-500, 300, -500, std::nullopt};
    for (int i = 0; i < 4; ++i) {
        list[i].status = QStringLiteral("closed");
        // Rows 0 and 2 share their figures: equal cells.
        list[i].closedAt = api::ApiDateTime(std::chrono::seconds(1778000000 + (i % 2) * 7200));
        list[i].cashDiscrepancy = api::optionalPiastres(variances[i]);
    }
    const auto rows = std::make_shared<const QList<api::TillSessionRow>>(list);
    const std::vector<kit::DashColumn> columns = tillColumns(t, format, rows);
    const design::VeltoColors &colors = design::VeltoColors::light();
    for (const char *key : {"variance", "closedAt"}) {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const kit::DashColumn &c) { return c.key == key; });
        ASSERT_NE(found, columns.end());
        for (const bool rtl : {false, true}) {
            SCOPED_TRACE(std::string(key) + (rtl ? " rtl" : " ltr"));
            // Paints one cell on a fresh white image, so two results can be compared pixel for
            // pixel and nothing remains from an earlier cell. Whatever the column itself keeps
            // between calls does carry over, and that is what is tested.
            const auto painted = [&](int row) {
                QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                kit::DashCellContext context;
                context.rightToLeft = rtl;
                context.colors = &colors;
                found->paint(painter, QRectF(0, 0, 400, 40), row, context);
                return image;
            };
            const QImage first = painted(0);
            const QImage other = painted(1);
            EXPECT_NE(first, other);
            // Row 2 has row 0's figures, so it must look the same even though row 1 was painted in
            // between. Painting 0 and 1 again then shows that neither took on the other's line.
            EXPECT_EQ(painted(2), first);
            EXPECT_EQ(painted(0), first);
            EXPECT_EQ(painted(1), other);
            // Compared as a string_view because key is a plain char pointer, and == on two of
            // those compares addresses. Only the variance is checked for row 3: its closing time
            // equals row 1's, since both numbers are odd, so that cell would rightly match.
            if (std::string_view(key) == "variance") {
                // The till without a count: its dash, not the last amount drawn.
                const QImage none = painted(3);
                EXPECT_NE(none, first);
                EXPECT_NE(none, other);
            }
        }
    }
}

} // namespace
} // namespace velto::reports
