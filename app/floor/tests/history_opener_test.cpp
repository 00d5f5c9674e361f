// The floor's table history as other areas open it: the branch's one table of a section and
// label, over the period asked for, or the caller's gone text.

#include "floor/area.h"
#include "floor/inspector.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "mock/reports/register.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "platform/testing/run_task.h"
#include "selling/customer_link.h"
#include "selling/people.h"
#include "shell/area.h"
#include "shell/customer_sheet_opener.h"
#include "shell/table_history_opener.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

using pages::testing::settle;

// Builds one table as the server would send it. A null section gives a table that belongs to no
// section; id and label are the other things that differ between tables, so lookups in these tests
// depend on nothing else.
std::string table(const char *id, const char *label, const char *section)
{
    boost::json::object out{{"id", id},
                            {"label", label},
                            {"seats", 4},
                            {"shape", "rect"},
                            {"status", "free"},
                            {"is_active", true},
                            {"pos_x", 0},
                            {"pos_y", 0},
                            {"width", 80},
                            {"height", 80},
                            {"rotation", 0},
                            {"branch_id", "b1"},
                            {"org_id", "o1"},
                            {"created_at", "2026-01-01T00:00:00Z"},
                            {"updated_at", "2026-01-01T00:00:00Z"}};
    // The key is written in either case, with JSON null for no section, so the reader meets a
    // present but empty section_id.
    out["section_id"] = section ? boost::json::value(section) : boost::json::value(nullptr);
    return boost::json::serialize(out);
}

// The id and name are joined into the text without escaping, so they must not contain quotes or
// backslashes. All sections get the same ordering and canvas, which these tests do not look at.
std::string section(const char *id, const char *name)
{
    return std::string(R"({"id":")") + id + R"(","name":")" + name
           + R"(","ordering":0,"branch_id":"b1","org_id":"o1","canvas_w":1000,"canvas_h":700,
                "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";
}

// A valid history with no sittings, shared by several tables. Its table_id is "x" whatever table
// was asked for, so the tests tell tables apart by the path of the request and not by the answer.
const char *kHistory = R"({"table_id":"x","label":"T1","from":"2026-05-01T00:00:00Z",
  "to":"2026-05-07T00:00:00Z","sittings":[],"settled_count":0,"covers":0,"total_minor":0,
  "average_bill_minor":0,"average_minutes":0,"turns_per_day_x100":0})";

// The target names a table as another area knows it, by section name and label and never by id;
// finding the id is the opener's work. The period is the fixture's current range, and "gone" is a
// text the tests can recognise when no single table matches.
shell::TableHistoryTarget targetOf(const pages::testing::AreaFixture &fixture,
                                   const char *sectionName, const char *label)
{
    shell::TableHistoryTarget target;
    target.branchId = QStringLiteral("b1");
    target.section = QString::fromUtf8(sectionName);
    target.label = QString::fromUtf8(label);
    target.from = fixture.scope.range.from();
    target.to = fixture.scope.range.to();
    target.goneText = QStringLiteral("gone");
    return target;
}

// Warming a row's history asks nothing until the branch's tables are at hand (prepare reads
// them), then asks for the one table's history over the period; a label of two tables, nothing.
TEST(FloorTableHistory, AWarmReadsTheOneTablesHistoryOnceTheTablesAreRead)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.answer(QStringLiteral("GET /floor/sections"), "[" + section("s1", "Main hall") + "]");
    fixture.answer(QStringLiteral("GET /floor/tables"), "[" + table("t1", "T1", "s1") + ","
                                                            + table("t2", "T2", "s1") + ","
                                                            + table("t3", "T2", "s1") + "]");
    fixture.answer(QStringLiteral("GET /floor/tables/t1/history"), kHistory);
    // The area's overrides are what put the opener into the container. Without them in start(),
    // the read of tableHistoryOpenerProvider below would not give the floor's opener.
    const shell::DashArea area = floorArea();
    fixture.start(QStringLiteral("en"), area.overrides);
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    const auto opener = fixture.container->read(shell::tableHistoryOpenerProvider);
    ASSERT_TRUE(opener && opener->prepare && opener->warm);
    // Counts the history requests of one table by its id. It counts afresh on each call, so the
    // same lambda serves before and after prepare().
    const auto histories = [&fixture](const char *id) {
        return fixture
            .sent(QStringLiteral("GET"),
                  QStringLiteral("/floor/tables/") + QString::fromLatin1(id) + "/history")
            .size();
    };
    // The first warm comes before prepare() on purpose. It must neither ask for a history nor
    // start reading the tables on its own, which the two checks below cover.
    opener->warm(*fixture.container, targetOf(fixture, "Main hall", "T1"));
    settle();
    EXPECT_EQ(histories("t1"), 0u);
    EXPECT_TRUE(fixture.sent(QStringLiteral("GET"), QStringLiteral("/floor/tables")).empty());
    opener->prepare(*fixture.container, QStringLiteral("b1"));
    settle();
    EXPECT_EQ(fixture.sent(QStringLiteral("GET"), QStringLiteral("/floor/tables")).size(), 1u);
    // The same call as before now has the tables to look in: "Main hall" and "T1" lead to t1, and
    // one history request goes out.
    opener->warm(*fixture.container, targetOf(fixture, "Main hall", "T1"));
    settle();
    ASSERT_EQ(histories("t1"), 1u);
    const auto sent
        = fixture.sent(QStringLiteral("GET"), QStringLiteral("/floor/tables/t1/history"));
    EXPECT_EQ(pages::testing::queryValue(sent[0], QStringLiteral("from")).isEmpty(), false);
    // t2 and t3 both carry the label T2 in the main hall. The sum of their requests is checked, so
    // guessing either of them would fail.
    opener->warm(*fixture.container, targetOf(fixture, "Main hall", "T2"));
    settle();
    EXPECT_EQ(histories("t2") + histories("t3"), 0u);
}

// Each case opens the panel for one section and label and checks which table it settled on. The
// label T1 exists in both sections, so the section name has to take part in the match, and an
// empty section name finds T7, the table that has no section.
TEST(FloorTableHistory, TheOneTableOfTheSectionAndLabelOverThePeriod)
{
    struct Case
    {
        const char *section;
        const char *label;
        const char *table; // nullptr: gone
    } cases[] = {
        {"Main hall", "T1", "t1"},
        {"Terrace", "T1", "t5"},
        {"", "T7", "t7"},
        {"Main hall", "T9", nullptr},
        // Two T2 in the main hall cannot be told apart.
        {"Main hall", "T2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.label);
        // A new fixture for each case keeps answers and requests of one case out of the next, so
        // the count of one history request below holds for this case alone.
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.answer(QStringLiteral("GET /floor/sections"),
                       "[" + section("s1", "Main hall") + "," + section("s2", "Terrace") + "]");
        fixture.answer(QStringLiteral("GET /floor/tables"),
                       "[" + table("t1", "T1", "s1") + "," + table("t2", "T2", "s1") + ","
                           + table("t3", "T2", "s1") + "," + table("t5", "T1", "s2") + ","
                           + table("t7", "T7", nullptr) + "]");
        // Only the tables that a case can lead to have a history answer; t2 and t3 have none, as
        // they must never be asked for.
        for (const char *id : {"t1", "t5", "t7"})
            fixture.answer(QStringLiteral("GET /floor/tables/") + QString::fromLatin1(id)
                               + QStringLiteral("/history"),
                           kHistory);
        const shell::DashArea area = floorArea();
        fixture.start(QStringLiteral("en"), area.overrides);
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        const auto opener = fixture.container->read(shell::tableHistoryOpenerProvider);
        ASSERT_TRUE(opener && opener->panel);
        const shell::TableHistoryTarget target = targetOf(fixture, c.section, c.label);
        QWidget *panel = opener->panel(&window, target);
        // The panel joins the window, which carries the container, before anything settles, so its
        // reads run while it is on screen.
        window.setCentralWidget(panel);
        window.show();
        settle();
        auto *history = dynamic_cast<FloorTableHistory *>(panel);
        ASSERT_NE(history, nullptr);
        if (!c.table) {
            // With no match the id stays empty and the caller's text takes the panel's place. The
            // case ends here, as there is no history request to look at.
            EXPECT_TRUE(history->tableId().isEmpty());
            auto *gone
                = window.findChild<design::VeltoClippedText *>(QStringLiteral("floor-table-gone"));
            ASSERT_NE(gone, nullptr);
            EXPECT_EQ(gone->text(), QStringLiteral("gone"));
            continue;
        }
        EXPECT_EQ(history->tableId(), QString::fromLatin1(c.table));
        // The path holds the table's id, so one request here means the right table was asked for,
        // and asked once.
        const auto sent = fixture.sent(QStringLiteral("GET"), QStringLiteral("/floor/tables/")
                                                                  + QString::fromLatin1(c.table)
                                                                  + QStringLiteral("/history"));
        ASSERT_EQ(sent.size(), 1u);
        // The period asked for, not the floor's own last 30 days.
        EXPECT_TRUE(pages::testing::queryValue(sent[0], QStringLiteral("from"))
                        .startsWith(QStringLiteral("2026-0")));
        EXPECT_FALSE(pages::testing::queryValue(sent[0], QStringLiteral("to")).isEmpty());
        // An empty history says the period asked for, not the floor's last 30 days.
        auto *empty
            = window.findChild<design::VeltoClippedText *>(QStringLiteral("floor-history-empty"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(), QStringLiteral("No sittings in this period"));
    }
}

// A guest's name links to the customers area's sheet when the app has one; without it, to the
// caller's own sheet (the operations report's); without the right to view customers, to none.
TEST(FloorTableHistory, AGuestOpensTheCallersSheetWhereTheAppHasNoneOfItsOwn)
{
    struct Case
    {
        const char *name;
        bool customersArea;
        bool mayView;
        const char *opened; // whose sheet a press opens; nullptr: the name is no link
    } cases[] = {
        {"no customers area", false, true, "caller"},
        {"the customers area", true, true, "customers"},
        {"may not view customers", false, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        // Set before start(), so the container is built with the right already in place or
        // missing.
        fixture.capabilities
            = c.mayView ? QList<QString>{QStringLiteral("customers.view")} : QList<QString>{};
        fixture.answer(QStringLiteral("GET /floor/sections"),
                       "[" + section("s1", "Main hall") + "]");
        fixture.answer(QStringLiteral("GET /floor/tables"), "[" + table("t1", "T1", "s1") + "]");
        // Takes the empty history and puts one sitting with a customer into it, so that there is a
        // guest's name to press.
        boost::json::object history = boost::json::parse(kHistory).as_object();
        history["sittings"] = boost::json::parse(
            R"([{"customer_id":"c1","customer_name":"Mona","guest_count":2,"minutes":50,
                 "open_ticket_id":"k1","opened_at":"2026-05-02T10:00:00Z",
                 "seated_at":"2026-05-02T10:00:00Z","status":"settled","total_amount":15000}])");
        fixture.answer(QStringLiteral("GET /floor/tables/t1/history"),
                       boost::json::serialize(history));
        // Both callbacks write into this one list. It is declared ahead of the window, so it
        // outlives the widgets that hold them.
        std::vector<QString> opened;
        std::vector<platform::Override> extra = floorArea().overrides;
        if (c.customersArea) {
            shell::CustomerSheetOpener sheet;
            sheet.open = [&opened](QWidget *, const QString &id, bool, std::optional<QString>,
                                   std::function<void()>) { opened.push_back("customers " + id); };
            // The provider holds an optional opener. The override fills it as an app with a
            // customers area would; in the other cases it is left alone.
            extra.push_back(shell::customerSheetOpenerProvider.overrideWithValue(
                std::optional<shell::CustomerSheetOpener>(sheet)));
        }
        fixture.start(QStringLiteral("en"), extra);
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        shell::TableHistoryTarget target = targetOf(fixture, "Main hall", "T1");
        // The caller's sheet is given in all three cases. In the second one the customers area's
        // must win over it, and in the third it must stay unused because the right is missing.
        target.openCustomer
            = [&opened](QWidget *, const QString &id) { opened.push_back("caller " + id); };
        QWidget *panel
            = fixture.container->read(shell::tableHistoryOpenerProvider)->panel(&window, target);
        window.setCentralWidget(panel);
        window.show();
        settle();
        auto *link = dynamic_cast<selling::CustomerLink *>(
            window.findChild<QWidget *>(QStringLiteral("customer-link")));
        ASSERT_NE(link, nullptr);
        // The name itself shows in each case, since the widget was found above; what changes is
        // whether it can be pressed.
        EXPECT_EQ(link->isLink(), c.opened != nullptr);
        if (!c.opened)
            continue;
        link->button()->activate();
        settle();
        // Comparing the whole list also rules out a second entry, so one press opens one sheet and
        // never both.
        EXPECT_EQ(opened,
                  std::vector<QString>{QString::fromLatin1(c.opened) + QStringLiteral(" c1")});
    }
}

// A table's history read again in vain gave way to "could not load", losing the figures shown:
// they stay with a line over them saying they are kept from an earlier answer, with the time and
// Retry, in either language, after a 500 or a 403.
TEST(FloorTableHistory, FiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    const std::string history = R"({"table_id":"t1","label":"T1","from":"2026-05-01T00:00:00Z",
      "to":"2026-05-07T00:00:00Z","settled_count":1,"covers":2,"total_minor":12500,
      "average_bill_minor":12500,"average_minutes":45,"turns_per_day_x100":150,
      "sittings":[{"open_ticket_id":"k1","opened_at":"2026-05-02T10:00:00Z",
        "seated_at":"2026-05-02T10:00:00Z","minutes":45,"status":"settled","ticket_ref":"A-1",
        "total_amount":12500}]})";
    // A server error is tried in both languages, and a refused read, 403, in English, so the
    // marking cannot depend on the kind of failure alone.
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.answer(QStringLiteral("GET /floor/sections"),
                       "[" + section("s1", "Main hall") + "]");
        fixture.answer(QStringLiteral("GET /floor/tables"), "[" + table("t1", "T1", "s1") + "]");
        // Zero means the route answers; any other value is the status it fails with. The route
        // holds it by reference, so a change after start() takes effect on the next read.
        int failing = 0;
        fixture.routes[QStringLiteral("GET /floor/tables/t1/history")]
            = [&failing, &history](const api::ApiRequest &) -> api::ApiResponse {
            if (failing)
                throw api::ApiException(failing, std::nullopt, QStringLiteral("down"), {});
            return state::testing::jsonAnswer(history);
        };
        const shell::DashArea area = floorArea();
        fixture.start(QString::fromLatin1(language), area.overrides);
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        const auto opener = fixture.container->read(shell::tableHistoryOpenerProvider);
        ASSERT_TRUE(opener && opener->panel);
        const shell::TableHistoryTarget target = targetOf(fixture, "Main hall", "T1");
        window.setCentralWidget(opener->panel(&window, target));
        window.show();
        // The sitting appears only after several reads in a row, the tables first and then the
        // history, so the test settles in short rounds. It stops at the first row seen and gives
        // up after 40 rounds, where the assertion below fails.
        for (int i = 0;
             i < 40 && window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).isEmpty();
             ++i)
            settle(20);
        ASSERT_EQ(window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).size(), 1);
        // The shared check is driven through these callbacks: it makes the route fail, has the
        // history read again, and looks at what is shown and how many requests were sent. Here
        // they are bound to this table's history.
        pages::testing::HeldRead read;
        read.root = [&window]() -> QWidget * { return &window; };
        read.failWith = [&failing](int status) { failing = status; };
        // The key must be equal to the one the panel reads with, the same table, start and end.
        // Another period would invalidate a different entry, and the panel would not read again.
        read.readAgain = [&fixture, &target] {
            fixture.container->invalidate(floorTableHistoryProvider(
                FloorHistoryKey{QStringLiteral("t1"), target.from, target.to}));
        };
        // Says what must still be on screen: the one sitting and its figure, and not the failure
        // text that would replace them.
        read.expectShown = [&window, &fixture] {
            EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("floor-history-failed")), nullptr);
            EXPECT_EQ(window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).size(), 1);
            // The takings of the first answer.
            const QString takings
                = fixture.container->read(state::formatProvider).fmtMoney(api::Piastres(12500));
            // The figure is looked for among all stat boxes by its formatted value, 12500 from the
            // answer's total_minor, so the test does not depend on where the box stands.
            bool shown = false;
            for (QWidget *widget : window.findChildren<QWidget *>())
                if (const auto *figure = dynamic_cast<selling::StatBox *>(widget))
                    shown = shown || figure->value() == takings;
            EXPECT_TRUE(shown);
        };
        read.sent = [&fixture] {
            return fixture.sent(QStringLiteral("GET"), QStringLiteral("/floor/tables/t1/history"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, fixture.container->read(state::tProvider),
                                                  status);
    }
}

// On a demo service without the floor's own answers, the reports' stand-ins answer the tables,
// sections and history the operations report's tables view opens.
TEST(FloorTableHistory, ReadsTheReportsStandInsWhereTheFloorDoesNotAnswer)
{
    // Here the answers come from the mock server and not from fixed texts. Only the reports' mocks
    // are registered on it, so the floor's reads succeed only if those cover the tables, the
    // sections and the history.
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    mock::reports::registerReportsMocks(*server, server->context().db());
    std::vector<int> statuses;
    // Replaces the transport's handler, so each request goes to the mock server, and the status of
    // each answer is kept for the check at the end.
    fixture.transport->handler = [&](const api::ApiRequest &request) {
        api::ApiResponse answer = platform::testing::runTask(server->send(request));
        statuses.push_back(answer.status);
        return answer;
    };
    const shell::DashArea area = floorArea();
    fixture.start(QStringLiteral("en"), area.overrides);
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    const auto opener = fixture.container->read(shell::tableHistoryOpenerProvider);
    ASSERT_TRUE(opener && opener->panel);
    shell::TableHistoryTarget target = targetOf(fixture, "Main hall", "T2");
    // The branch and the period from targetOf() belong to the fixed answers. The mock data has its
    // own branch id, and the fixed dates make the test independent of the fixture's range.
    target.branchId = mock::SeedIds::zamalek();
    target.from = QStringLiteral("2026-09-08T00:00:00Z");
    target.to = QStringLiteral("2026-10-08T00:00:00Z");
    QWidget *panel = opener->panel(&window, target);
    window.setCentralWidget(panel);
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Waits for the first sitting, for 10 seconds at most, so a history that never comes ends in a
    // failed check and not in an endless loop.
    while (window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).isEmpty()
           && waited.elapsed() < 10000)
        settle(2);
    auto *history = dynamic_cast<FloorTableHistory *>(panel);
    ASSERT_NE(history, nullptr);
    // The id is worked out from the same seed function for this branch and label, which shows that
    // "Main hall" and "T2" led to the seeded table.
    EXPECT_EQ(history->tableId(), mock::MockSeed::floorTableId(u"zamalek", u"T2"));
    EXPECT_FALSE(window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).isEmpty());
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("floor-history-failed")), nullptr);
    // Without this the loop below would pass on an empty list, which would prove nothing. With it,
    // one request that the mocks do not answer with 200 is enough to fail the test.
    ASSERT_FALSE(statuses.empty());
    for (const int status : statuses)
        EXPECT_EQ(status, 200);
}

} // namespace
} // namespace velto::floor
