// The floor reads the reports answers stand in with: a branch's tables and sections from the seed
// where no floor answers them (laid out, sorted and scoped as the service does), one table's
// sittings with the figures of the settled ones, and the floor's own answers wherever the floor
// is there, whichever registered first.

#include "mock/reports/floor_tables.h"

#include "mock/home/handlers.h"
#include "mock/reports/register.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/floor_mock.h"
#include "mock/selling/seed.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace floor_tables_tests {

namespace json = boost::json;
using testing::jsonOf;

using OpsFloorFallback = ReportsService;

// Wraps each value in a one-element list, since a query key is set to a list of values. A `{}` in
// its place stands for a request with no parameters.
api::ApiQuery opsQuery(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    api::ApiQuery query;
    for (const auto &[key, value] : pairs)
        query.set(QString::fromLatin1(key), {value});
    return query;
}

// Gives a null QString for a value that is not a string, so a wrong type shows up as a failed
// comparison. A missing key is different: the caller's `at` throws before this runs.
QString opsText(const json::value &value)
{
    return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString();
}

// The result points into the array passed in, so callers keep that array in a local for as long as
// they use the pointer. The first match wins, and nullptr means no match, which the tests check
// with ASSERT_TRUE before dereferencing.
const json::object *opsLabelled(const json::array &tables, const char *label)
{
    for (const json::value &table : tables)
        if (opsText(table.at("label")) == QLatin1String(label))
            return &table.as_object();
    return nullptr;
}

// Takes the branch's text key, such as "zamalek", not the id from SeedIds that goes into
// `branch_id`. The table's id is derived from that key and the label, so no list request is needed
// first.
QString opsHistoryPath(const char *branchKey, const char *label)
{
    return QStringLiteral("/floor/tables/")
           + MockSeed::floorTableId(QString::fromLatin1(branchKey), QString::fromLatin1(label))
           + QStringLiteral("/history");
}

// Checks the whole label list of one branch, then single positions in two branches. Labels are
// gathered in response order, so one comparison covers the set, the order and the absence of T10.
TEST_F(OpsFloorFallback, TheSeedTablesOfABranchLaidOutAndSortedByLabel)
{
    const MockResponse zamalek = ask(Persona::Owner, QStringLiteral("/floor/tables"),
                                     opsQuery({{"branch_id", SeedIds::zamalek()}}));
    ASSERT_EQ(zamalek.status, 200) << zamalek.body.toStdString();
    const json::array tables = jsonOf(zamalek.body).as_array();
    QStringList labels;
    for (const json::value &table : tables)
        labels << opsText(table.at("label"));
    // T10 was retired; the order is the labels' text, not their numbers.
    EXPECT_EQ(labels, (QStringList{"Bar 1", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"}));

    const json::object *bar = opsLabelled(tables, "Bar 1");
    ASSERT_TRUE(bar);
    // `as_double` throws on a number parsed as an integer, so the body has to write coordinates in
    // a floating form such as 620.0 or 6.2E2, not as a bare 620.
    EXPECT_EQ(bar->at("pos_x").as_double(), 620.0);
    EXPECT_EQ(bar->at("pos_y").as_double(), 420.0);
    // A table outside every section leaves the key out altogether rather than sending null.
    EXPECT_FALSE(bar->contains("section_id"));
    EXPECT_EQ(bar->at("width").as_double(), 80.0);
    EXPECT_EQ(bar->at("height").as_double(), 80.0);

    const MockResponse newCairo = ask(Persona::Owner, QStringLiteral("/floor/tables"),
                                      opsQuery({{"branch_id", SeedIds::newCairo()}}));
    const json::array cairo = jsonOf(newCairo.body).as_array();
    // The expected places follow a grid that starts at 40, 40, steps 180 across and 140 down, and
    // holds three tables a row within a section. The fifth table has index 4, so row 1 and column
    // 1: x = 40 + 180 = 220 and y = 40 + 140 = 180. The third has index 2: x = 40 + 2 * 180 = 400.
    // Bar 1's 620, 420 is off this grid.
    const struct
    {
        const char *label;
        double x, y, width, height;
        const char *section;
    } places[] = {
        {"T5", 220, 180, 120, 90, "ground"},  // the fifth of its section: second row
        {"T10", 40, 40, 120, 90, "outdoor"},  // first of its own section
        {"T12", 400, 40, 120, 90, "outdoor"}, // third in the row
        {"T8", 220, 40, 80, 80, "mezzanine"}, // a circle
    };
    for (const auto &place : places) {
        // Names the table in the output of any failure inside this pass of the loop.
        SCOPED_TRACE(place.label);
        const json::object *table = opsLabelled(cairo, place.label);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->at("pos_x").as_double(), place.x);
        EXPECT_EQ(table->at("pos_y").as_double(), place.y);
        EXPECT_EQ(table->at("width").as_double(), place.width);
        EXPECT_EQ(table->at("height").as_double(), place.height);
        // The expected id is built from the branch key and the section key, so it also proves that
        // the section belongs to this branch.
        EXPECT_EQ(opsText(table->at("section_id")),
                  selling::SellIds::section(u"new-cairo", QString::fromLatin1(place.section)));
        EXPECT_EQ(opsText(table->at("status")), QStringLiteral("available"));
        EXPECT_EQ(opsText(table->at("branch_id")), SeedIds::newCairo());
    }
    // Numeric order would put T10 after T5 and T8, so finding it at index 1 shows the labels are
    // compared as text.
    EXPECT_EQ(opsText(cairo.at(1).at("label")), QStringLiteral("T10"));
}

// Each row is one request that must be refused, by a missing parameter, the persona's rights, an
// unknown table or a bad period. The manager is refused at maadi both when the branch is named in
// the query and when it follows from the table's id.
TEST_F(OpsFloorFallback, TheReadsRefuseAsTheServiceDoes)
{
    const QString zamalekT2 = opsHistoryPath("zamalek", "T2");
    const struct
    {
        const char *name;
        Persona persona;
        QString path;
        api::ApiQuery query;
        int status;
        // Null where just the status is checked.
        const char *error;
    } rows[] = {
        {"no branch",
         Persona::Owner,
         QStringLiteral("/floor/tables"),
         {},
         400,
         "Bad request: Query deserialize error: missing field `branch_id`"},
        {"a branch the manager does not run", Persona::Manager, QStringLiteral("/floor/tables"),
         opsQuery({{"branch_id", SeedIds::maadi()}}), 403,
         "Forbidden: Not assigned to this branch"},
        {"no right to read the layout", Persona::Limited, QStringLiteral("/floor/tables"),
         opsQuery({{"branch_id", SeedIds::zamalek()}}), 403, nullptr},
        {"sections without a branch",
         Persona::Owner,
         QStringLiteral("/floor/sections"),
         {},
         400,
         "Bad request: Query deserialize error: missing field `branch_id`"},
        {"a retired table",
         Persona::Owner,
         opsHistoryPath("zamalek", "T10"),
         {},
         404,
         "Not found: table not found"},
        {"an unknown table",
         Persona::Owner,
         QStringLiteral("/floor/tables/nope/history"),
         {},
         404,
         "Not found: table not found"},
        {"a period that ends where it starts", Persona::Owner, zamalekT2,
         opsQuery({{"from", "2026-10-01T00:00:00Z"}, {"to", "2026-10-01T00:00:00Z"}}), 400,
         "Bad request: `from` must be before `to`"},
        {"a table of another branch",
         Persona::Manager,
         opsHistoryPath("maadi", "T2"),
         {},
         403,
         "Forbidden: Not assigned to this branch"},
        {"no right to read tickets", Persona::Limited, zamalekT2, {}, 403, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = ask(row.persona, row.path, row.query);
        EXPECT_EQ(response.status, row.status) << response.body.toStdString();
        // Without this guard a null message would be compared as an empty string and fail the rows
        // that check the status alone.
        if (row.error) {
            EXPECT_EQ(opsText(jsonOf(response.body).at("error")), QString::fromUtf8(row.error));
        }
    }
}

// Recomputes the summary figures from the listed sittings and compares them with the ones sent.
// Turns per day are sent in hundredths: 45 settled sittings over 30 days would be 45 / 30 * 100 =
// 150.
TEST_F(OpsFloorFallback, AHistoryListsItsSittingsNewestFirstWithTheSettledOnesFigures)
{
    const MockResponse response = ask(Persona::Owner, opsHistoryPath("zamalek", "T2"));
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::object history = jsonOf(response.body).as_object();
    const json::array &sittings = history.at("sittings").as_array();
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(sittings.size(), 3u);
    qint64 settled = 0, total = 0, covers = 0, voided = 0;
    QString previous;
    for (const json::value &value : sittings) {
        const json::object &sitting = value.as_object();
        const QString seated = opsText(sitting.at("seated_at"));
        // The first sitting has nothing before it. Equal times are allowed, and comparing as text
        // matches time order as long as the timestamps share one fixed-width UTC format.
        if (!previous.isEmpty()) {
            EXPECT_GE(previous, seated);
        }
        previous = seated;
        const QString status = opsText(sitting.at("status"));
        if (status == QLatin1String("settled")) {
            ++settled;
            total += sitting.at("total_amount").as_int64();
            covers += sitting.at("guest_count").as_int64();
        } else {
            // Ends the test on any third status, so an open sitting is not accepted in this
            // history.
            ASSERT_EQ(status, QStringLiteral("voided"));
            ++voided;
            // A voided sitting is closed and timed but carries no amount, and it adds nothing to
            // the settled count, total or covers.
            EXPECT_FALSE(sitting.contains("total_amount"));
            EXPECT_TRUE(sitting.contains("closed_at"));
            EXPECT_TRUE(sitting.contains("minutes"));
        }
    }
    EXPECT_EQ(history.at("settled_count").as_int64(), settled);
    EXPECT_EQ(history.at("total_minor").as_int64(), total);
    EXPECT_EQ(history.at("covers").as_int64(), covers);
    // Integer division drops the fraction, so a total of 1000 over 3 sittings gives 333. With none
    // settled the average is 0, which also avoids dividing by zero.
    EXPECT_EQ(history.at("average_bill_minor").as_int64(), settled ? total / settled : 0);
    // The default window is the thirty days before now.
    EXPECT_EQ(history.at("turns_per_day_x100").as_int64(),
              qint64(std::llround(double(settled) / 30.0 * 100.0)));
    // No `to` was sent, so the window ends at the mock clock's current time, written in UTC with
    // milliseconds.
    EXPECT_EQ(opsText(history.at("to")), QStringLiteral("2026-10-08T07:00:00.000Z"));
    EXPECT_EQ(opsText(history.at("label")), QStringLiteral("T2"));

    // Before any sitting: every figure zero, over a half-hour counted as an hour.
    const MockResponse empty
        = ask(Persona::Owner, opsHistoryPath("zamalek", "T2"),
              opsQuery({{"from", "2020-01-01T00:00:00Z"}, {"to", "2020-01-01T00:30:00Z"}}));
    const json::object none = jsonOf(empty.body).as_object();
    // The key must still be there with an empty array, as `at` throws when it is missing.
    EXPECT_TRUE(none.at("sittings").as_array().empty());
    for (const char *key : {"settled_count", "total_minor", "covers", "average_bill_minor",
                            "average_minutes", "turns_per_day_x100"})
        EXPECT_EQ(none.at(key).as_int64(), 0) << key;
}

TEST_F(OpsFloorFallback, AnOpenTableIsListedOnceSeatedBeforeNow)
{
    // 09:40 in Cairo: the heliopolis T1 party sat at 09:32; new-cairo T3's sits at 09:50.
    context->clock().setNowMs(MockClock::fromCairoMs(2026, 10, 8, 9, 40));
    const MockResponse heliopolis = ask(Persona::Owner, opsHistoryPath("heliopolis", "T1"));
    ASSERT_EQ(heliopolis.status, 200) << heliopolis.body.toStdString();
    // Newest first puts the open sitting at index 0.
    const json::object first = jsonOf(heliopolis.body).at("sittings").as_array().at(0).as_object();
    EXPECT_EQ(opsText(first.at("status")), QStringLiteral("open"));
    EXPECT_EQ(opsText(first.at("ticket_ref")), QStringLiteral("T-HL-261008-T1"));
    // Counted up to now while the table is open: 09:32 to 09:40 is 8 minutes.
    EXPECT_EQ(first.at("minutes").as_int64(), 8);
    EXPECT_EQ(first.at("guest_count").as_int64(), 3);
    EXPECT_TRUE(first.contains("customer_name"));
    // Closing time and amount are left out until the sitting ends.
    EXPECT_FALSE(first.contains("closed_at"));
    EXPECT_FALSE(first.contains("total_amount"));
    EXPECT_EQ(opsText(first.at("open_ticket_id")), selling::SellIds::ticket(u"heliopolis", u"T1"));

    // This party sits ten minutes after the clock's time, so its ticket must not appear yet.
    const MockResponse later = ask(Persona::Owner, opsHistoryPath("new-cairo", "T3"));
    // Held in a local because the loop refers into it; a temporary inside the loop header would be
    // destroyed before the first pass.
    const json::value laterHistory = jsonOf(later.body);
    for (const json::value &sitting : laterHistory.at("sittings").as_array())
        EXPECT_NE(opsText(sitting.at("status")), QStringLiteral("open"));
}

TEST_F(OpsFloorFallback, TablesStoredByAnotherAreaAreListedAsStored)
{
    MockTable &stored = context->db().table(QStringLiteral("floor_tables"));
    json::object row{{"id", "t-own"},     {"branch_id", SeedIds::zamalek().toStdString()},
                     {"label", "Window"}, {"status", "free"},
                     {"seats", 2},        {"shape", "circle"}};
    stored.insert(row);
    const MockResponse list = ask(Persona::Owner, QStringLiteral("/floor/tables"),
                                  opsQuery({{"branch_id", SeedIds::zamalek()}}));
    const json::array tables = jsonOf(list.body).as_array();
    // One stored row replaces the branch's whole seed list instead of joining it: zamalek has ten
    // tables from the seed, but here one is returned.
    ASSERT_EQ(tables.size(), 1u);
    // The seed tables say "available", so "free" shows that the stored status passes through
    // unchanged.
    EXPECT_EQ(opsText(tables.at(0).at("status")), QStringLiteral("free"));
    // A stored table answers its history even with no seed twin.
    const MockResponse history = ask(Persona::Owner, QStringLiteral("/floor/tables/t-own/history"));
    ASSERT_EQ(history.status, 200) << history.body.toStdString();
    EXPECT_EQ(opsText(jsonOf(history.body).at("label")), QStringLiteral("Window"));
    EXPECT_TRUE(jsonOf(history.body).at("sittings").as_array().empty());
}

// The demo service with the floor's own answers beside the reports', in either order.
struct OpsWithFloor : ::testing::TestWithParam<bool>
{
    // Declared before the server, which is built from it; members are initialised in declaration
    // order.
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};

    void SetUp() override
    {
        MockDb &db = context->db();
        home::seedHomeTables(db);
        selling::loadFloorSeed(db);
        // True registers the reports first, false the floor first. Both run over the same seeded
        // database, so registration order is the sole difference.
        if (GetParam()) {
            registerReportsMocks(server, db);
            selling::registerFloorMocks(server, db);
        } else {
            selling::registerFloorMocks(server, db);
            registerReportsMocks(server, db);
        }
    }
    MockResponse ask(const QString &path, api::ApiQuery query = {})
    {
        return mock::testing::respondNow(server, mock::testing::get(path, std::move(query)));
    }
};

TEST_P(OpsWithFloor, TheFloorsOwnAnswersAnswer)
{
    const MockResponse list
        = ask(QStringLiteral("/floor/tables"), opsQuery({{"branch_id", SeedIds::heliopolis()}}));
    ASSERT_EQ(list.status, 200);
    // Kept in a local because `t1` points into it.
    const json::value tables = jsonOf(list.body);
    const json::object *t1 = opsLabelled(tables.as_array(), "T1");
    ASSERT_TRUE(t1);
    // The floor's table is seated, with its party; the seed's stand-in is only available.
    EXPECT_EQ(opsText(t1->at("status")), QStringLiteral("seated"));
    EXPECT_TRUE(t1->contains("next_booking"));

    const MockResponse history = ask(opsHistoryPath("heliopolis", "T1"));
    ASSERT_EQ(history.status, 200);
    // Copied out of the parsed reply, which is gone at the end of the statement.
    const json::object open = jsonOf(history.body).at("sittings").as_array().at(0).as_object();
    // Relies on the first open ticket in the seed being the one at heliopolis T1.
    EXPECT_EQ(opsText(open.at("ticket_ref")),
              opsText(selling::SellSeed::openTickets().front().at("ticket_ref")));
}

TEST_P(OpsWithFloor, ATableWithoutAnOpenTicketHasTheSameHistoryEitherWay)
{
    // The stand-in's figures are the floor's own for the seeded sittings.
    MockServer alone{std::make_shared<MockContext>()};
    // With no floor registered on this second server, the reports give their own answer for the
    // comparison.
    registerReportsMocks(alone, alone.context().db());
    for (const char *label : {"T2", "T5"}) {
        SCOPED_TRACE(label);
        // Fixed ends keep the default window, which depends on each server's clock, out of the
        // comparison.
        const api::ApiQuery window
            = opsQuery({{"from", "2026-09-10T00:00:00Z"}, {"to", "2026-10-08T00:00:00Z"}});
        const MockResponse floor = ask(opsHistoryPath("zamalek", label), window);
        const MockResponse standIn = mock::testing::respondNow(
            alone, mock::testing::get(opsHistoryPath("zamalek", label), window));
        ASSERT_EQ(floor.status, 200);
        ASSERT_EQ(standIn.status, 200);
        // Compares parsed values, so key order and spacing do not matter, while any differing
        // figure or sitting does.
        EXPECT_EQ(jsonOf(standIn.body), jsonOf(floor.body));
    }
}

// Runs both tests once for each registration order, four runs in all.
INSTANTIATE_TEST_SUITE_P(EitherOrder, OpsWithFloor, ::testing::Bool());

} // namespace floor_tables_tests
} // namespace velto::mock::reports
