// The floor mock through the real reservations, open tickets, transfers and floor clients over
// the demo service: sections and tables with their refusals, the layout save and its stale
// check, the open-ticket filters, fulfilling and cancelling transfers, and a table's history.
#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/open_tickets.h"
#include "api/client/reservations.h"
#include "mock/seed.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::mock::selling::floor_tests {
namespace {

namespace json = boost::json;
using namespace velto::mock::selling::testing;
using velto::mock::testing::get;
using velto::mock::testing::jsonOf;
using velto::mock::testing::respondNow;

// This is the branch key, not its id. The SellIds functions take the key, while requests to the
// clients take the id that branchId makes from it.
const QString kHelio = QStringLiteral("heliopolis");
QString branchId(const char *key)
{
    return MockSeed::branchIdOf(QString::fromLatin1(key));
}
// The id follows from the branch key and the label alone, so a test can name a table without
// listing the floor first.
QString tableId(const char *branch, const char *label)
{
    return SellIds::table(QString::fromLatin1(branch), QString::fromLatin1(label));
}
// Wraps a millisecond count, such as the mock clock's default now, in the time type that the
// clients take.
api::ApiDateTime instant(qint64 ms)
{
    return api::ApiDateTime(std::chrono::milliseconds(ms));
}

// Keeps the order of the answer, so positions in the result show how the service sorted the
// tables.
QStringList labelsOf(const QList<api::FloorTable> &tables)
{
    QStringList out;
    for (const api::FloorTable &t : tables)
        out << t.label;
    return out;
}

// The result refers into the list passed in, so a caller that keeps it must keep the list too.
// Passing a temporary list works only while the value is used within the same full expression. A
// missing label throws, since there is no table to refer to.
const api::FloorTable &byLabel(const QList<api::FloorTable> &tables, const QString &label)
{
    for (const api::FloorTable &t : tables) {
        if (t.label == label)
            return t;
    }
    throw std::runtime_error("no table " + label.toStdString());
}

// The steps share one service and build on each other: the new section holds P1, is deleted, and
// P1 is then looked up again. Moving a step changes what the later ones find.
TEST(SellingFloorMockTest, SectionsAndTables)
{
    SellingService service;
    // The variable has the same name as the namespace. Uses such as api::FloorSection still work,
    // because a name before :: is looked up among namespaces and types only.
    const api::ReservationsApi &api = service.api.reservations();
    const QString helio = branchId("heliopolis");

    // A new section of ordering 0 sorts among the seed's by its name, case aside.
    api::CreateSectionRequest section;
    section.branchId = helio;
    // The padding must be gone from the stored name, as the next check shows.
    section.name = QStringLiteral("  annex ");
    const api::FloorSection annex = answerOf(api.createSection(section));
    EXPECT_EQ(annex.name, QStringLiteral("annex"));
    // The request gave no canvas size, so these are the service's defaults.
    EXPECT_EQ(annex.canvasW, 1000);
    EXPECT_EQ(annex.canvasH, 700);
    QStringList names;
    for (const api::FloorSection &s : answerOf(api.listSections(helio)))
        names << s.name;
    // In plain code units "Main hall" would come first, as M is 77 and a is 97; the folded
    // comparison puts annex ahead of it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("annex"), QStringLiteral("Main hall"),
                                  QStringLiteral("Terrace")}));
    api::UpdateSectionRequest blank;
    // A name of spaces only counts as empty once trimmed, so the update is refused instead of
    // leaving a section with no visible name.
    blank.name = QStringLiteral(" ");
    EXPECT_EQ(failureOf(api.updateSection(annex.id, blank)).message(),
              QStringLiteral("Bad request: Section name cannot be empty"));

    // The least table takes every default.
    api::CreateFloorTableRequest least;
    // Only the branch, the label and the section are set. The request is copied again below for
    // the empty-label refusal.
    least.branchId = helio;
    least.label = QStringLiteral("P1");
    least.sectionId = annex.id;
    const api::FloorTable p1 = answerOf(api.createFloorTable(least));
    EXPECT_EQ(p1.seats, 2);
    EXPECT_EQ(p1.shape, QStringLiteral("rect"));
    EXPECT_EQ(p1.status, QStringLiteral("free"));
    EXPECT_TRUE(p1.isActive);
    EXPECT_EQ(p1.width, 80);
    EXPECT_EQ(p1.posX, 0);

    // Deleting the section keeps its table, out of any section.
    (void)answerOf([&]() -> QCoro::Task<bool> {
        // The delete is awaited inside a small coroutine that returns true, which gives answerOf a
        // value to wait for. The closure lasts only to the end of the enclosing statement, so the
        // coroutine must finish within answerOf for its captures to stay valid.
        co_await api.deleteSection(annex.id);
        co_return true;
    }());
    // This list is a copy of the floor at this point. The checks on T1 and T9 further down read
    // it, so the later delete of T9 does not affect them.
    const QList<api::FloorTable> tables = answerOf(api.listFloorTables(helio));
    EXPECT_FALSE(byLabel(tables, QStringLiteral("P1")).sectionId);

    // Labels sort by lower-cased code units: T10 before T2.
    const QStringList newCairo = labelsOf(answerOf(api.listFloorTables(branchId("new-cairo"))));
    EXPECT_LT(newCairo.indexOf(QStringLiteral("T10")), newCairo.indexOf(QStringLiteral("T2")));

    // The seated booking of T1 is its next booking; a table with none has none.
    const api::FloorTable &t1 = byLabel(tables, QStringLiteral("T1"));
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(t1.nextBooking);
    EXPECT_EQ(t1.nextBooking->bookingId, SellIds::booking(kHelio, u"2026-10-08", 2));
    EXPECT_FALSE(byLabel(tables, QStringLiteral("T9")).nextBooking);

    struct Refusal
    {
        const char *name;
        // Holding the call as a function delays each request until the loop reaches its row. The
        // lambdas capture the locals by reference, so they must run while this test's scope is
        // alive.
        std::function<api::ApiException()> call;
        int status;
        const char *message;
    };
    const std::vector<Refusal> refusals{
        {"shape before label",
         [&] {
             api::UpdateFloorTableRequest patch;
             patch.shape = QStringLiteral("square");
             // Both fields of the patch are bad on purpose: the message that comes back tells
             // which check ran first.
             patch.label = QString();
             return failureOf(api.updateFloorTable(tableId("heliopolis", "T3"), patch));
         },
         400, "Bad request: shape must be 'rect' or 'circle'"},
        {"empty label",
         [&] {
             // The copy still names the section deleted above, yet the answer expected is the one
             // about the label.
             api::CreateFloorTableRequest request = least;
             request.label = QStringLiteral("  ");
             return failureOf(api.createFloorTable(request));
         },
         400, "Bad request: Table label is required"},
        {"unknown table",
         [&] { return failureOf(api.updateFloorTable(QStringLiteral("nope"), {})); }, 404,
         "Not found: Table not found"},
        {"table with a live ticket",
         [&] { return failureOf(api.deleteFloorTable(tableId("heliopolis", "T1"))); }, 409,
         "Conflict: Cannot delete a table with a live open ticket — settle or move it first."},
    };
    for (const Refusal &refusal : refusals) {
        const api::ApiException e = refusal.call();
        EXPECT_EQ(e.status(), refusal.status) << refusal.name;
        EXPECT_EQ(e.message(), QString::fromUtf8(refusal.message)) << refusal.name;
    }
    (void)answerOf([&]() -> QCoro::Task<bool> {
        // T9 has no next booking, and this delete goes through, in contrast to T1, whose live
        // ticket blocked it just before.
        co_await api.deleteFloorTable(tableId("heliopolis", "T9"));
        co_return true;
    }());
    EXPECT_EQ(labelsOf(answerOf(api.listFloorTables(helio))).indexOf(QStringLiteral("T9")), -1);

    // A persona of another branch is refused.
    service.server->setPersona(Persona::Manager);
    // The persona is set on the server that every call in this test goes through, so this check
    // stands last; the earlier ones need access to this branch.
    EXPECT_EQ(failureOf(api.listFloorTables(helio)).status(), 403);
}

// First a save with two stale tables out of three, which must write nothing, then a good save made
// from the same listing. The second relies on the first: T3's old timestamp is still current only
// because the refused save left it alone.
TEST(SellingFloorMockTest, LayoutSaveRefusesStalePositionsWhole)
{
    SellingService service;
    const api::ReservationsApi &api = service.api.reservations();
    const QString helio = branchId("heliopolis");
    // The three references below point into this list, which also holds the values from before any
    // save.
    const QList<api::FloorTable> before = answerOf(api.listFloorTables(helio));
    const api::FloorTable &t3 = byLabel(before, QStringLiteral("T3"));
    const api::FloorTable &t4 = byLabel(before, QStringLiteral("T4"));
    const api::FloorTable &t2 = byLabel(before, QStringLiteral("T2"));

    // Copies a table's whole placement except x, so a save built from it changes nothing else
    // unless the test alters the result. An empty expected time asks for no stale check on that
    // table.
    auto position
        = [](const api::FloorTable &t, double x, std::optional<api::ApiDateTime> expected) {
              api::TablePosition p;
              p.id = t.id;
              p.posX = x;
              p.posY = t.posY;
              p.width = t.width;
              p.height = t.height;
              p.rotation = t.rotation;
              p.sectionId = t.sectionId;
              p.expectedUpdatedAt = expected;
              return p;
          };
    api::SaveLayoutRequest stale;
    stale.branchId = helio;
    // T4's time is a second too old and T2's a microsecond too new, and both count as stale: the
    // times must match exactly, so a test for "older than" would let T2 through. T3's matches. The
    // message names T2 before T4 although the request sends T4 first.
    stale.tables = {position(t4, 500, t4.updatedAt - std::chrono::seconds(1)),
                    position(t3, 400, t3.updatedAt),
                    position(t2, 300, t2.updatedAt + std::chrono::microseconds(1))};
    EXPECT_EQ(
        failureOf(api.saveLayout(stale)).message(),
        QStringLiteral("Conflict: The layout changed while you were editing: T2, T4. Nothing was "
                       "saved. Reload "
                       "the floor to pick up the current positions, then reapply your changes."));
    // T3 was up to date and still did not move, so one stale table holds back the whole batch.
    EXPECT_EQ(byLabel(answerOf(api.listFloorTables(helio)), QStringLiteral("T3")).posX, t3.posX);

    // Fresh, or unchecked, positions are written; one without a section leaves its section.
    api::SaveLayoutRequest fresh;
    fresh.branchId = helio;
    api::TablePosition loose = position(t4, 500, std::nullopt);
    loose.sectionId.reset();
    // The last entry belongs to another branch. It does not make the save fail, but the final
    // check of this test shows that its x of 9 was not written.
    fresh.tables
        = {position(t3, 400, t3.updatedAt), loose,
           position(byLabel(answerOf(api.listFloorTables(branchId("maadi"))), QStringLiteral("T1")),
                    9, std::nullopt)};
    const QList<api::FloorTable> saved = answerOf(api.saveLayout(fresh));
    EXPECT_EQ(byLabel(saved, QStringLiteral("T3")).posX, 400);
    EXPECT_EQ(byLabel(saved, QStringLiteral("T4")).posX, 500);
    EXPECT_FALSE(byLabel(saved, QStringLiteral("T4")).sectionId);
    // Saving a layout moves tables only; whether a table is free or seated stays as it was.
    EXPECT_EQ(byLabel(saved, QStringLiteral("T3")).status, t3.status);
    EXPECT_NE(byLabel(answerOf(api.listFloorTables(branchId("maadi"))), QStringLiteral("T1")).posX,
              9);
}

TEST(SellingFloorMockTest, OpenTicketsByStatus)
{
    SellingService service;
    const QString helio = branchId("heliopolis");
    // The row goes straight into the mock's storage, which puts a settled ticket beside the two
    // that the plain listing returns.
    service.db()
        .table(QStringLiteral("open_tickets"))
        .rows()
        .push_back(std::make_shared<json::object>(
            json::object{{"id", "settled-one"},
                         {"branch_id", jsonString(helio)},
                         {"status", "settled"},
                         {"opened_at", "2026-10-08T05:00:00.000Z"}}));
    EXPECT_EQ(answerOf(service.api.openTickets().listOpenTickets(helio)).size(), 2);
    struct Case
    {
        const char *status;
        std::size_t count;
    };
    // The count for "all" is the two listed tickets plus the settled one added above, and
    // "settled" finds that one alone.
    for (const Case c : {Case{"", 2}, Case{"all", 3}, Case{"settled", 1}, Case{"ready", 1}}) {
        api::ApiQuery query;
        query.add(QStringLiteral("branch_id"), helio);
        query.add(QStringLiteral("status"), QString::fromLatin1(c.status));
        // The request goes to the server directly, so the test sets the status text itself instead
        // of going through the client's call.
        const MockResponse answer
            = respondNow(*service.server, get(QStringLiteral("/open-tickets"), query));
        // Asserts so that the body is parsed as an array only after a successful answer.
        ASSERT_EQ(answer.status, 200) << c.status;
        EXPECT_EQ(jsonOf(answer.body).as_array().size(), c.count) << c.status;
    }
}

// The order matters. The refusals run first and must leave their requests waiting, because one of
// them is fulfilled and another cancelled afterwards, and the closing lists count the results.
TEST(SellingFloorMockTest, TransfersAreFulfilledOrCancelledOnce)
{
    SellingService service;
    const api::FloorTransfersApi &api = service.api.floorTransfers();
    const QString helio = branchId("heliopolis");
    const QString toTerrace = SellIds::transfer(kHelio, 1);
    const QString toT5 = SellIds::transfer(kHelio, 2);
    const QString done = SellIds::transfer(kHelio, 3);
    EXPECT_EQ(answerOf(api.listFloorTransfers(helio)).transfers.size(), 2);

    // Returns the pending call without waiting for it, so the same helper serves answerOf where a
    // fulfil should succeed and failureOf where it should be refused.
    auto fulfil = [&](const QString &id, const QString &table) {
        api::FulfillTransferRequest request;
        request.tableId = table;
        return api.fulfillTransfer(id, request);
    };
    struct Refusal
    {
        const char *name;
        QString transfer;
        QString table;
        int status;
        const char *message;
    };
    // A table that breaks the request's own terms, by section, branch or wished table, gives 400;
    // a table that is taken gives 409. The two zamalek rows show that a table counts as taken when
    // it is merely marked seated, even with no ticket on it.
    const std::vector<Refusal> refusals{
        {"outside the wished section", toTerrace, tableId("heliopolis", "T3"), 400,
         "Bad request: Table is not in the section the party asked for"},
        {"another branch's table", toTerrace, tableId("maadi", "T7"), 400,
         "Bad request: Table is not in this branch"},
        {"not the wished table", toT5, tableId("heliopolis", "T6"), 400,
         "Bad request: The party asked for a different table"},
        {"the party's own table", SellIds::transfer(u"zamalek", 1), tableId("zamalek", "T1"), 409,
         "Table is already occupied"},
        {"seated without a ticket", SellIds::transfer(u"zamalek", 1), tableId("zamalek", "T3"), 409,
         "Table is already occupied"},
    };
    for (const Refusal &r : refusals) {
        const api::ApiException e = failureOf(fulfil(r.transfer, r.table));
        EXPECT_EQ(e.status(), r.status) << r.name;
        EXPECT_EQ(e.message(), QString::fromUtf8(r.message)) << r.name;
    }

    // The wished table may be dirty; the party's old table is freed.
    service.server->context().clock().setNowMs(MockClock::kDefaultNowMs + 60'000);
    const api::TransferView moved = answerOf(fulfil(toT5, tableId("heliopolis", "T5")));
    EXPECT_EQ(moved.status, QStringLiteral("fulfilled"));
    // The rows are read from storage to show that one fulfil changes three of them together: the
    // new table is seated, the old one freed and the ticket moved.
    MockTable &tables = service.db().table(QStringLiteral("floor_tables"));
    EXPECT_EQ(textAt(*tables.find(tableId("heliopolis", "T5")), "status"),
              QStringLiteral("seated"));
    EXPECT_EQ(textAt(*tables.find(tableId("heliopolis", "T1")), "status"), QStringLiteral("free"));
    // The ticket is still found under the id made from T1. That id comes from the seeded label and
    // does not follow the party, so only table_id tells where it sits now.
    EXPECT_EQ(textAt(*service.db()
                          .table(QStringLiteral("open_tickets"))
                          .find(SellIds::ticket(kHelio, u"T1")),
                     "table_id"),
              tableId("heliopolis", "T5"));

    // A fulfilled request answers unchanged to another fulfil and refuses a cancel.
    EXPECT_EQ(answerOf(fulfil(done, tableId("heliopolis", "T8"))).fulfilledTableId,
              tableId("heliopolis", "T2"));
    // The request was fulfilled before the test began. The cancel and the late fulfil below are
    // told apart by their codes, which say how the request ended.
    const api::ApiException cancelDone = failureOf(api.cancelTransfer(done));
    EXPECT_EQ(cancelDone.code(), QStringLiteral("TRANSFER_FULFILLED"));
    // This cancel succeeds because the earlier refusals left the request waiting. T7 is then
    // turned down for the cancelled request, whatever the state of the table.
    EXPECT_EQ(answerOf(api.cancelTransfer(toTerrace)).status, QStringLiteral("cancelled"));
    EXPECT_EQ(failureOf(fulfil(toTerrace, tableId("heliopolis", "T7"))).code(),
              QStringLiteral("TRANSFER_CANCELLED"));

    // Without "since" only waiting requests; with it, whatever changed since.
    EXPECT_TRUE(answerOf(api.listFloorTransfers(helio)).transfers.isEmpty());
    api::ApiQuery since;
    since.add(QStringLiteral("branch_id"), helio);
    // This is the time before the clock was moved on by a minute, so both changes made above fall
    // after it.
    since.add(QStringLiteral("since"), isoMillis(MockClock::kDefaultNowMs));
    const MockResponse changed
        = respondNow(*service.server, get(QStringLiteral("/floor/transfers"), since));
    // The two are the request fulfilled into T5 and the cancelled one. The request that was
    // already fulfilled is not among them, so the repeated fulfil did not count as a change.
    EXPECT_EQ(jsonOf(changed.body).as_object().at("transfers").as_array().size(), 2u);
}

// A table's average stay is the mean of its whole stays rounded once to the minute, as the
// operations report rounds its dwell: summing whole minutes first had shown Zamalek's T3 at
// 1h 02m where the report showed 1h 03m.
TEST(SellingFloorMockTest, TableHistoryAverageStayIsRoundedOnce)
{
    SellingService service;
    const api::FloorApi &api = service.api.floor();
    for (const auto &[branch, label] :
         {std::pair{"zamalek", "T3"}, std::pair{"heliopolis", "T1"}, std::pair{"maadi", "T1"}}) {
        SCOPED_TRACE(std::string(branch) + " " + label);
        const api::TableHistory month = answerOf(api.tableHistory(tableId(branch, label)));
        qint64 settled = 0;
        std::chrono::milliseconds stays{0};
        // A sitting without a total is not settled and has no part in the average, so it is left
        // out of both the sum and the count.
        for (const api::TableSitting &s : month.sittings) {
            if (!s.totalAmount)
                continue;
            ++settled;
            // A settled sitting must have an end; the subtraction below dereferences it.
            ASSERT_TRUE(s.closedAt);
            stays
                += std::chrono::duration_cast<std::chrono::milliseconds>(*s.closedAt - s.seatedAt);
        }
        // Guards the division below, and keeps the test from passing on a table with no settled
        // sittings.
        ASSERT_GT(settled, 0);
        // For example, stays of 62m 50s and 62m 40s sum to 7,530,000 ms; halved and divided by
        // 60,000 that is 62.75, which rounds to 63. Cutting each stay to whole minutes first would
        // give 62.
        EXPECT_EQ(month.averageMinutes,
                  std::llround(double(stays.count()) / double(settled) / 60000.0));
    }
}

// Recomputes every figure from the sittings in the same answer, so the test keeps holding when the
// seeded history changes.
TEST(SellingFloorMockTest, TableHistoryFigures)
{
    SellingService service;
    const api::FloorApi &api = service.api.floor();
    const QString t1 = tableId("heliopolis", "T1");
    const api::TableHistory month = answerOf(api.tableHistory(t1));
    ASSERT_FALSE(month.sittings.isEmpty());
    EXPECT_EQ(month.sittings.front().status, QStringLiteral("open")); // the live ticket, newest
    EXPECT_FALSE(month.sittings.front().totalAmount);
    qint64 settled = 0, total = 0, covers = 0;
    for (const api::TableSitting &s : month.sittings) {
        if (s.totalAmount) {
            ++settled;
            total += s.totalAmount->value();
            // A settled sitting with no guest count adds no covers but still counts towards the
            // turns and the average bill.
            covers += s.guestCount.value_or(0);
        }
    }
    ASSERT_GT(settled, 0);
    EXPECT_EQ(month.settledCount, settled);
    EXPECT_EQ(month.totalMinor.value(), total);
    EXPECT_EQ(month.covers, covers);
    // Integer division drops the remainder: a total of 1001 over 2 bills gives 500.
    EXPECT_EQ(month.averageBillMinor.value(), total / settled);
    // Turns are kept in hundredths over a default window of 30 days, so 45 settled sittings give
    // 150, meaning 1.5 a day.
    EXPECT_EQ(month.turnsPerDayX100, static_cast<qint64>(std::llround(settled * 100.0 / 30)));

    // A window shorter than an hour counts as an hour.
    const api::TableSitting &one
        = *std::find_if(month.sittings.begin(), month.sittings.end(),
                        [](const api::TableSitting &s) { return s.totalAmount.has_value(); });
    // The window runs from a minute before the party sat down to 29 minutes after, half an hour in
    // all.
    const api::TableHistory brief = answerOf(api.tableHistory(
        t1, one.seatedAt - std::chrono::minutes(1), one.seatedAt + std::chrono::minutes(29)));
    // The window is built around one settled sitting, so at least that one must be found; the next
    // check uses whatever count comes back.
    EXPECT_GE(brief.settledCount, 1);
    // One sitting in an hour is 24 turns a day, or 2400 in hundredths. Using the real half hour
    // would give 4800.
    EXPECT_EQ(brief.turnsPerDayX100, brief.settledCount * 2400);

    // Equal ends make an empty window, and it is refused: the start must come strictly before the
    // end.
    EXPECT_EQ(failureOf(api.tableHistory(t1, instant(MockClock::kDefaultNowMs),
                                         instant(MockClock::kDefaultNowMs)))
                  .message(),
              QStringLiteral("Bad request: `from` must be before `to`"));
    EXPECT_EQ(failureOf(api.tableHistory(QStringLiteral("nope"))).status(), 404);
}

} // namespace
} // namespace velto::mock::selling::floor_tests
