// The tills mock: the cash and reconciliation rules on small tables, the seeded scenario, and the
// till routes through the real tills client (open, move cash, preview, close, force-close,
// delete).
#include "mock/db.h"
#include "mock/recipe_seed.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/selling/tills_report.h"
#include "mock/selling/tills_rules.h"
#include "mock/selling/tills_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;
using namespace testing;

// A till of 1000.00 with a cash sale, a card sale, a split sale, a voided sale and a pay-out.
struct SmallTill
{
    // Every row hangs on till "t1" at branch "b1", so the tests below can work out each figure by
    // hand. Amounts are in piastres: 100000 is the opening float of 1000.00. Changing an amount or
    // adding an order here moves the expected totals in several tests.
    SmallTill()
    {
        MockTable &tills = db.table(QStringLiteral("tills"));
        tills.insert(json::object{{"id", "t1"},
                                  {"branch_id", "b1"},
                                  {"opening_cash", 100000},
                                  {"status", "open"},
                                  {"opened_at", "2026-10-08T05:00:00.000Z"}},
                     false);
        MockTable &orders = db.table(QStringLiteral("orders"));
        // This order names neither a payment method nor legs, and its whole 5000 counts as cash.
        // The next one has no legs either but names "card", so its 7000 goes to the card total and
        // adds nothing to the drawer.
        orders.insert(
            json::object{
                {"id", "o1"}, {"till_id", "t1"}, {"status", "completed"}, {"total_amount", 5000}},
            false);
        orders.insert(json::object{{"id", "o2"},
                                   {"till_id", "t1"},
                                   {"status", "completed"},
                                   {"payment_method", "card"},
                                   {"total_amount", 7000}},
                      false);
        // The split sale carries no total_amount, so its money is known from its legs alone. The
        // drawer gets 1000 + 2000, since the talabat_cash leg is flagged is_cash, and card gets
        // 3000.
        orders.insert(
            json::object{
                {"id", "o3"},
                {"till_id", "t1"},
                {"status", "completed"},
                {"payment_legs",
                 json::array{
                     json::object{{"method", "cash"}, {"amount", 1000}},
                     json::object{{"method", "talabat_cash"}, {"amount", 2000}, {"is_cash", true}},
                     json::object{{"method", "card"}, {"amount", 3000}}}}},
            false);
        // The voided and the refunded order are each worth 9000, an amount no other row has, so a
        // total that wrongly took one in would be off by a sum that is easy to recognise.
        orders.insert(
            json::object{
                {"id", "o4"}, {"till_id", "t1"}, {"status", "voided"}, {"total_amount", 9000}},
            false);
        orders.insert(
            json::object{
                {"id", "o5"}, {"till_id", "t1"}, {"status", "refunded"}, {"total_amount", 9000}},
            false);
        // The sign of the amount carries the direction: a pay-out is stored as a negative number
        // and is simply added to the drawer.
        db.table(QStringLiteral("till_cash_movements"))
            .insert(json::object{{"till_id", "t1"},
                                 {"amount", -2500},
                                 {"created_at", "2026-10-08T06:00:00.000Z"},
                                 {"kind", "pay_out"}},
                    false);
    }
    // Looks the row up on each call and dereferences the result unchecked, which holds because the
    // constructor inserted "t1". The reference points into the fixture's table, so a test that
    // wants to alter the till without touching the table has to copy it first.
    const json::object &till()
    {
        return *db.table(QStringLiteral("tills")).find(QStringLiteral("t1"));
    }

    // The clock must stay declared before the database: members are initialised in declaration
    // order, and db is built from clock.
    MockClock clock;
    MockDb db{clock};
};

// Builds one answer as a teller would send it. The texts are passed on untrimmed, so padded
// methods and statuses reach the planner as written, and an omitted amount or note stays absent
// instead of becoming zero or empty.
api::ReconciliationInput input(const char *method, const char *status,
                               std::optional<qint64> amount = std::nullopt,
                               std::optional<QString> note = std::nullopt)
{
    api::ReconciliationInput in;
    in.method = QString::fromUtf8(method);
    in.status = QString::fromUtf8(status);
    in.declaredAmount = api::optionalPiastres(amount);
    in.note = std::move(note);
    return in;
}

TEST(SellingTillsRulesTest, DrawerCashAndClosingMethods)
{
    SmallTill fixture;
    // 100000 + 5000 (no legs: all cash) + 1000 + 2000 (cash-flagged) - 2500; voided and refunded
    // add nothing.
    EXPECT_EQ(tillSystemCash(fixture.db, fixture.till()), 105500);
    // Cash comes first and takes in the cash-flagged talabat_cash leg, which gets no line of its
    // own; card follows, giving two methods. The cash total is the drawer figure, float and
    // pay-out included, while the card total is sales alone.
    const json::array methods = tillCloseMethods(fixture.db, fixture.till(), 105500);
    ASSERT_EQ(methods.size(), 2U);
    const json::object &cash = methods[0].get_object();
    EXPECT_EQ(textAt(cash, "method"), QStringLiteral("cash"));
    EXPECT_EQ(intAt(cash, "order_count"), 3); // o1 on cash, o3 on cash and talabat_cash
    EXPECT_EQ(intAt(cash, "system_total"), 105500);
    EXPECT_EQ(textAt(methods[1].get_object(), "method"), QStringLiteral("card"));
    // The card sale and the card leg of the split sale: 7000 + 3000 = 10000 over two orders.
    EXPECT_EQ(intAt(methods[1].get_object(), "order_count"), 2);
    EXPECT_EQ(intAt(methods[1].get_object(), "system_total"), 10000);

    // A closed till keeps the figure of its close.
    json::object closed = fixture.till();
    // The value 1 is far from the 105500 a fresh count would give, so the result shows which of
    // the two was used. The copy still says "open", so it is the stored figure that decides here,
    // not the status.
    closed["closing_cash_system"] = 1;
    EXPECT_EQ(tillExpectedCash(fixture.db, closed), 1);

    // With no orders and no movements the expected cash is the opening float. The cash line is
    // still listed, with an order count of 0, so even an unused till has its drawer to count.
    MockDb empty{fixture.clock};
    json::object bare{{"id", "t0"}, {"opening_cash", 4200}};
    EXPECT_EQ(tillSystemCash(empty, bare), 4200);
    const json::array only = tillCloseMethods(empty, bare, 4200);
    ASSERT_EQ(only.size(), 1U);
    EXPECT_EQ(intAt(only[0].get_object(), "order_count"), 0);
}

TEST(SellingTillsRulesTest, PlanningReconciliationLines)
{
    SmallTill fixture;
    struct Row
    {
        const char *name;
        // Compared with the system figure of 105500, the last argument of the planning call below.
        // The cash status comes from this comparison and not from a teller's answer.
        qint64 declared;
        QList<api::ReconciliationInput> inputs;
        QStringList statuses; // method:status per line
        QString rollup;
    };
    // The rows also fix the order of the lines: cash, then the till's other methods, then methods
    // known from an input alone. In the last row wallet is sent before card yet is planned after
    // it. The first row shows that spaces around a method and a status are ignored.
    const Row rows[] = {
        {"all checked",
         105500,
         {input(" card ", " checked ")},
         {"cash:checked", "card:checked"},
         "clean"},
        // One piastre away is a disagreement.
        {"cash one piastre short",
         105499,
         {input("card", "checked")},
         {"cash:disagreed", "card:checked"},
         "disagreed"},
        {"card unanswered", 105500, {}, {"cash:checked", "card:unreviewed"}, "unreviewed"},
        // An input for cash is ignored; one for a method the till never took has a system total of
        // 0.
        {"extra methods",
         105500,
         {input("cash", "checked"),
          input("wallet", "disagreed", 500, QStringLiteral("found a slip")),
          input("card", "checked")},
         {"cash:checked", "card:checked", "wallet:disagreed"},
         "disagreed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The cash note is blank in every row, including the one where cash is a piastre short,
        // and planning still succeeds: a cash difference does not demand a note here, while a
        // disagreement on card does, as the refusals below show.
        const std::vector<json::object> lines
            = tillPlanLines(fixture.db, fixture.till(), 0, QStringLiteral("u1"),
                            QStringLiteral("  "), row.declared, row.inputs, 105500);
        QStringList statuses;
        for (const json::object &line : lines)
            statuses << textAt(line, "method") + QLatin1Char(':') + textAt(line, "status");
        EXPECT_EQ(statuses, row.statuses);
        EXPECT_FALSE(lines.front().contains("note")); // a blank cash note is none
        // One disagreed line makes the whole till disagreed; with none disagreed, an unreviewed
        // line makes it unreviewed; it is clean when all lines are checked.
        EXPECT_EQ(tillRollup(lines), row.rollup);
    }
    // With no lines there is nothing to disagree with or leave unreviewed, so the result is clean.
    EXPECT_EQ(tillRollup({}), QStringLiteral("clean"));

    struct Refusal
    {
        const char *name;
        api::ReconciliationInput input;
        QString error;
        std::optional<QString> code;
    };
    // The first case lacks both amount and note and must name the amount, so that check comes
    // before the one on the note. The second therefore supplies 100 to get past it, and its note
    // of a single space counts as missing. The unknown status is quoted back as sent, trailing
    // space included, and carries no code.
    const Refusal refusals[] = {
        {"no amount", input("card", "disagreed"),
         "RECONCILIATION_AMOUNT_REQUIRED: enter the amount you see for card",
         QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED")},
        {"blank note", input("card", "disagreed", 100, QStringLiteral(" ")),
         "RECONCILIATION_NOTE_REQUIRED: add a note for the difference on card",
         QStringLiteral("RECONCILIATION_NOTE_REQUIRED")},
        {"unknown status", input("card", "maybe "),
         "Bad request: Invalid reconciliation status 'maybe ' for card", std::nullopt},
    };
    for (const Refusal &row : refusals) {
        SCOPED_TRACE(row.name);
        try {
            (void)tillPlanLines(fixture.db, fixture.till(), 0, std::nullopt, std::nullopt, 105500,
                                {row.input}, 105500);
            // Reached when planning returns instead of throwing; without it a refusal that stopped
            // happening would pass unnoticed.
            ADD_FAILURE() << "planned";
        } catch (const MockHttpError &e) {
            // Turns the thrown response into the exception type the client calls fail with, so
            // status, message and code can be checked apart. The message keeps the code as its
            // prefix even though the code is also given on its own.
            const api::ApiException failure = MockServer::exceptionOf(e.response());
            EXPECT_EQ(failure.status(), 400);
            EXPECT_EQ(failure.message(), row.error);
            EXPECT_EQ(failure.code(), row.code);
        }
    }
}

TEST(SellingTillsRulesTest, OpenBillsNoticeAndLastTillWarning)
{
    SmallTill fixture;
    // Ten o'clock UTC. The notice is asked for one millisecond later, which with a limit of three
    // hours puts the cutoff at 07:00:00.001: the first bill, opened at 07:00:00.000, is old by a
    // single millisecond and the second is not.
    const qint64 now = utcMillis(2026, 10, 8, 10);
    MockTable &tickets = fixture.db.table(QStringLiteral("open_tickets"));
    tickets.insert(json::object{{"branch_id", "b1"},
                                {"status", "open"},
                                {"subtotal", 4000},
                                {"opened_at", "2026-10-08T07:00:00.000Z"}},
                   false);
    // Opened exactly at the cutoff: not old.
    tickets.insert(json::object{{"branch_id", "b1"},
                                {"status", "ready"},
                                {"subtotal", 1000},
                                {"opened_at", "2026-10-08T07:00:00.001Z"}},
                   false);
    // Settled, so it must be left out although its status still says "open". Were it counted,
    // there would be 3 open bills worth 14000, and the oldest would date from 06:00.
    tickets.insert(json::object{{"branch_id", "b1"},
                                {"status", "open"},
                                {"subtotal", 9000},
                                {"opened_at", "2026-10-08T06:00:00.000Z"},
                                {"settled_at", "2026-10-08T06:30:00.000Z"}},
                   false);
    json::object notice = tillNotice(fixture.db, QStringLiteral("b1"), now + 1);
    EXPECT_EQ(intAt(notice, "old_bill_hours"), 3);
    // The "ready" bill counts as open too: 4000 + 1000 = 5000 over two bills.
    EXPECT_EQ(intAt(notice, "open_bills_count"), 2);
    EXPECT_EQ(intAt(notice, "open_bills_amount"), 5000);
    EXPECT_EQ(intAt(notice, "old_bills_count"), 1);
    EXPECT_EQ(textAt(notice, "oldest_opened_at"), QStringLiteral("2026-10-08T07:00:00.000Z"));

    // Till "t1" is itself open at "b1", so the lookup has to leave out the till it is given;
    // otherwise the warning would never appear for the last one. Adding "t2" below while keeping
    // the same notice shows that another open till alone lifts the warning.
    ASSERT_TRUE(tillLastWarning(
        notice, tillOtherOpen(fixture.db, QStringLiteral("b1"), QStringLiteral("t1"))));
    fixture.db.table(QStringLiteral("tills"))
        .insert(json::object{{"id", "t2"}, {"branch_id", "b1"}, {"status", "open"}}, false);
    EXPECT_FALSE(tillLastWarning(
        notice, tillOtherOpen(fixture.db, QStringLiteral("b1"), QStringLiteral("t1"))));
}

// Read for many tills at once, each till gets what it gets alone, the orders without a text till
// id going to the empty id.
TEST(SellingTillsRulesTest, OrdersOfManyTillsMatchEachTillsOwn)
{
    SmallTill fixture;
    MockTable &orders = fixture.db.table(QStringLiteral("orders"));
    // Belongs to a till that is not asked for, so it must be missing from the answer: the size
    // check below allows the three requested ids and no "t2".
    orders.insert(json::object{{"id", "other"}, {"till_id", "t2"}}, false);
    orders.insert(json::object{{"id", "none"}}, false);
    orders.insert(json::object{{"id", "null"}, {"till_id", nullptr}}, false);
    orders.insert(json::object{{"id", "number"}, {"till_id", 7}}, false);
    orders.insert(json::object{{"id", "blank"}, {"till_id", ""}}, false);
    // Compares ids in sequence, so the two ways of reading must agree on the order of the rows as
    // well as on which rows there are.
    const auto idsOf = [](const MockRows &rows) {
        std::vector<QString> ids;
        for (const MockRow &row : rows)
            ids.push_back(textAt(*row, "id"));
        return ids;
    };
    // A default QString equals an empty one, so it stands for the orders without a till. An id
    // with no orders still gets an entry, an empty list, which is why at() can be used for each
    // requested id without throwing.
    const std::vector<QString> tills{QStringLiteral("t1"), QString(), QStringLiteral("unknown")};
    const std::map<QString, MockRows> together = tillOrdersOf(fixture.db, tills);
    ASSERT_EQ(together.size(), tills.size());
    for (const QString &till : tills) {
        SCOPED_TRACE(till.toStdString());
        EXPECT_EQ(idsOf(together.at(till)), idsOf(tillOrders(fixture.db, till)));
    }
    EXPECT_EQ(idsOf(together.at(QString())),
              (std::vector<QString>{QStringLiteral("none"), QStringLiteral("null"),
                                    QStringLiteral("number"), QStringLiteral("blank")}));
    // All five orders of the fixture, the voided and refunded ones among them: this reading does
    // not filter by status, so callers that add up money must test tillSold themselves.
    EXPECT_EQ(idsOf(together.at(QStringLiteral("t1"))).size(), 5u);
    EXPECT_TRUE(together.at(QStringLiteral("unknown")).empty());
}

TEST(SellingTillsScenarioTest, SeededCases)
{
    SellingService service;
    MockDb &db = service.db();
    // The till ids are computed from this time, so it has to be the one the service's clock was
    // built with, here the default of SellingService.
    const qint64 now = MockClock::kDefaultNowMs;
    MockTable &tills = db.table(QStringLiteral("tills"));
    const QString morningId
        = TillIds::seeded(QStringLiteral("heliopolis"), 0, QStringLiteral("morning"), now);
    const json::object &morning = tills.get(morningId);
    qint64 cashSales = 0;
    // Recounts the cash from the orders' legs instead of trusting a stored figure. The sum below
    // then adds the float, a pay-in of 20000 and a pay-out of 8500, the same movements the report
    // shows further down.
    for (const MockRow &order : tillOrders(db, morningId)) {
        if (tillSold(*order)) {
            for (const TillLeg &leg : tillLegs(*order))
                cashSales += leg.isCash ? leg.amount : 0;
        }
    }
    EXPECT_EQ(tillExpectedCash(db, morning),
              intAt(morning, "opening_cash") + cashSales + 20000 - 8500);

    const json::object &second = tills.get(TillIds::helioSecond());
    EXPECT_TRUE(boolAt(second, "opened_while_another_open"));
    EXPECT_EQ(textAt(second, "other_till_id"), morningId);
    EXPECT_EQ(textAt(second, "teller_id"), textAt(morning, "teller_id"));

    const json::object &zamalek
        = tills.get(TillIds::seeded(QStringLiteral("zamalek"), 1, QStringLiteral("evening"), now));
    EXPECT_TRUE(boolAt(zamalek, "opening_cash_was_edited"));
    EXPECT_EQ(intAt(zamalek, "held_orders_left_open_total"), 8500);
    const json::array lines = tillStoredLines(db, textAt(zamalek, "id"));
    const auto card = std::find_if(lines.begin(), lines.end(), [](const json::value &l) {
        return textAt(l.get_object(), "method") == QLatin1String("card");
    });
    // Stops the test before the iterator is dereferenced if the till has no card line.
    ASSERT_NE(card, lines.end());
    EXPECT_EQ(textAt(card->get_object(), "status"), QStringLiteral("disagreed"));
    // The declared card amount is 15000 piastres, or 150.00, below the system total, and that one
    // disagreement marks the whole till as disagreed.
    EXPECT_EQ(intAt(card->get_object(), "declared_amount"),
              intAt(card->get_object(), "system_total") - 15000);
    EXPECT_EQ(textAt(zamalek, "reconciliation_status"), QStringLiteral("disagreed"));

    const json::object &empty = tills.get(TillIds::emptyTill());
    // Both instants must be present, as they are dereferenced directly. The till lasted five
    // minutes and has no stored reconciliation lines.
    EXPECT_EQ(*instantAt(empty, "closed_at") - *instantAt(empty, "opened_at"),
              5 * kMillisPerMinute);
    EXPECT_TRUE(tillStoredLines(db, TillIds::emptyTill()).empty());

    // A second run changes nothing.
    const std::size_t moves = db.table(QStringLiteral("till_cash_movements")).length();
    loadTillsScenario(db);
    EXPECT_EQ(db.table(QStringLiteral("till_cash_movements")).length(), moves);

    // Taken after the second run, so repeated movements would show here as well. Money out is
    // reported as a positive 8500, although movements are stored with their sign.
    const json::object report = tillReport(db, morning, now);
    EXPECT_EQ(intAt(report, "cash_movements_in"), 20000);
    EXPECT_EQ(intAt(report, "cash_movements_out"), 8500);
    EXPECT_EQ(intAt(report, "expected_cash"), tillExpectedCash(db, morning));
    // What the drawer holds above 100000, and never less than zero: an expected 105500 would
    // suggest 5500, an expected 90000 nothing.
    EXPECT_EQ(intAt(report, "suggested_safe_drop"),
              std::max<qint64>(0, intAt(report, "expected_cash") - 100000));
}

// A till that rang staff drinks said "T1-1 – T1-503" for its 21 orders: the drinks' numbers (from
// 500) stand apart from the till's own run, which the range gives.
TEST(SellingTillsScenarioTest, ATillsOrderRangeIsItsOwnRunBesideTheStaffDrinks)
{
    SellingService service;
    MockDb &db = service.db();
    std::vector<QString> ids;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows())
        ids.push_back(textAt(*till, "id"));
    const std::map<QString, MockRows> ordersOf = tillOrdersOf(db, ids);
    int withDrinks = 0;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        const MockRows &orders = ordersOf.at(textAt(*till, "id"));
        // Counts the numbered orders that are not staff drinks; tills lacking either kind are
        // skipped, as they cannot show the two runs being mixed.
        qint64 own = 0;
        bool drinks = false;
        for (const MockRow &order : orders) {
            if (isStaffPoolOrder(textAt(*order, "id")))
                drinks = true;
            else if (optIntAt(*order, "order_number"))
                ++own;
        }
        if (!drinks || own == 0)
            continue;
        ++withDrinks;
        SCOPED_TRACE(textAt(*till, "id").toStdString());
        // Held by value, because the report it is taken from is a temporary that ends with this
        // statement.
        const json::object range = tillReport(db, *till, 0).at("order_number_range").as_object();
        ASSERT_TRUE(range.contains("first") && range.contains("last"));
        EXPECT_LT(range.at("last").as_int64(), 500);
        // The span of the range may not exceed the number of own orders. Numbers 1 to 20 span 20
        // and need 20 orders; 1, 2 and 4 would span 4 with 3 orders and fail, and so would a range
        // that reached into the drinks' numbers.
        EXPECT_LE(range.at("last").as_int64() - range.at("first").as_int64() + 1, own);
    }
    // Without this the test would pass when no till qualified and the loop checked nothing.
    EXPECT_GT(withDrinks, 0);
}

// Every closed till of the demo, its staff drinks' orders among them, counts what its orders and
// movements put in the drawer, and its declared cash is that count and its difference.
TEST(SellingTillsScenarioTest, EveryClosedTillsCountAgreesWithItsOrders)
{
    SellingService service;
    MockDb &db = service.db();
    std::vector<MockRow> closed;
    std::vector<QString> ids;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        // Takes the exact status, so force-closed tills are left out: they have no declared cash
        // to compare.
        if (textAt(*till, "status") == QLatin1String("closed")) {
            closed.push_back(till);
            ids.push_back(textAt(*till, "id"));
        }
    }
    ASSERT_GT(closed.size(), 100u);
    const std::map<QString, MockRows> ordersOf = tillOrdersOf(db, ids);
    // Used only to prove that some closed till did sell staff drinks; the drinks' cash itself is
    // added through the same path as that of other orders.
    std::set<QString> drinkOrders;
    for (const json::object &order : staffDrinksHistory().orders)
        drinkOrders.insert(textAt(order, "id"));
    int withDrinks = 0;
    for (const MockRow &till : closed) {
        const QString id = textAt(*till, "id");
        SCOPED_TRACE(id.toStdString());
        // An independent recount: the float, plus the cash legs of sold orders, plus the signed
        // movements. For the small till above that would be 100000 + 8000 - 2500 = 105500.
        qint64 drawer = intAt(*till, "opening_cash");
        bool drink = false;
        for (const MockRow &order : ordersOf.at(id)) {
            if (!tillSold(*order))
                continue;
            drink = drink || drinkOrders.contains(textAt(*order, "id"));
            for (const TillLeg &leg : tillLegs(*order))
                drawer += leg.isCash ? leg.amount : 0;
        }
        for (const MockRow &move : tillMoves(db, id))
            drawer += intAt(*move, "amount");
        withDrinks += drink ? 1 : 0;
        EXPECT_EQ(intAt(*till, "closing_cash_system"), drawer);
        // The difference is declared minus system, so a shortage is negative: 114000 counted
        // against 115000 expected gives -1000.
        EXPECT_EQ(intAt(*till, "closing_cash_declared") - intAt(*till, "closing_cash_system"),
                  intAt(*till, "cash_discrepancy"));
    }
    EXPECT_GT(withDrinks, 0);
}

// Services on one seed hold its packed tills and customers as they are: each table lists the
// seed's rows, and a row changed through one service stays as drawn in the other and in the seed.
TEST(SellingTillsMockTest, ServicesOnOneSeedShareItsRowsAndChangeThemApart)
{
    // Pairs a table with two member functions of the seed, one giving its rows as JSON and one as
    // packed rows, so that both tables go through the same checks.
    struct Case
    {
        const char *table;
        const boost::json::array &(MockSeed::*json)();
        const std::vector<MockPackedRowRef> &(MockSeed::*rows)();
    };
    const Case cases[] = {
        {"tills", &MockSeed::tills, &MockSeed::tillRows},
        {"customers", &MockSeed::customers, &MockSeed::customerRows},
    };
    const MockClock clock;
    const auto seed = std::make_shared<MockSeed>();
    MockDb first(clock, seed);
    MockDb second(clock, seed);
    ensureCoreTables(first);
    ensureCoreTables(second);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString name = QString::fromLatin1(c.table);
        const boost::json::array &drawn = ((*seed).*c.json)();
        ASSERT_FALSE(drawn.empty());
        for (MockDb *db : {&first, &second}) {
            MockTable &table = db->table(name);
            // An assertion that stops the test, because the walk below indexes the drawn rows by a
            // running counter and would run past their end if the table were longer.
            ASSERT_EQ(table.length(), drawn.size());
            // Every row is still packed at this point. The check must stay ahead of the update
            // further down, which changes a row of the first database.
            EXPECT_EQ(table.packedRows().first, drawn.size());
            std::size_t i = 0;
            table.each([&](const boost::json::object &row) { EXPECT_EQ(row, drawn[i++]); });
        }
        const boost::json::object &row = drawn.front().as_object();
        const QString id = textAt(row, "id");
        first.table(name).update(id, boost::json::object{{"note_for_test", "changed"}});
        EXPECT_EQ(textAt(first.table(name).get(id), "note_for_test"), u"changed");
        EXPECT_EQ(second.table(name).get(id), row);
        // The first packed row and the first JSON row are the same record, so unpacking it again
        // shows that the update did not write through to the shared seed.
        EXPECT_EQ(((*seed).*c.rows)().front()->unpack(), row);
    }
}

TEST(SellingTillsMockTest, ListAndCurrentTillThroughTheClient)
{
    SellingService service;
    const QString helio = MockSeed::branchIdOf(u"heliopolis");
    api::TillFilters flagged;
    flagged.flagged = true;
    const api::PaginatedTills list = answerOf(service.api.tills().listTills(helio, flagged));
    EXPECT_TRUE(std::any_of(list.data.begin(), list.data.end(),
                            [](const api::Till &t) { return t.id == TillIds::helioSecond(); }));
    const api::PaginatedTills all = answerOf(
        service.api.tills().listTills(QStringLiteral("00000000-0000-0000-0000-000000000000")));
    // With no filter given, the answer holds all the rows that its total counts.
    EXPECT_EQ(all.total, all.data.size());
    EXPECT_GT(all.total, 4 * 30);

    const QList<api::Till> open = answerOf(service.api.tills().listOpenTills(helio));
    EXPECT_GE(open.size(), 3); // morning, second and counter tills
    // Changes who the following calls act as, on the same server the client uses. It comes last
    // because the earlier calls rely on the owner's access.
    service.server->setPersona(Persona::Limited);
    EXPECT_EQ(failureOf(service.api.tills().listOpenTills(helio)).message(),
              QStringLiteral("Forbidden: Not assigned to this branch"));
}

TEST(SellingTillsMockTest, OpenMoveCashAndCloseChangeWhatThePagesShow)
{
    SellingService service;
    const QString maadi = MockSeed::branchIdOf(u"maadi");
    // The owner has no till; the branch's last declared close makes a different float an edit.
    // The open-till dialog sends the counted float alone, so no reason is demanded.
    const api::Piastres suggested
        = answerOf(service.api.tills().getCurrentTill(maadi)).suggestedOpeningCash;
    // If the suggestion happened to be 120000 as well, the opening would not be an edit and the
    // checks below would mean nothing.
    ASSERT_NE(suggested, api::Piastres(120000));
    api::OpenTillRequest request;
    request.openingCash = api::Piastres(120000);
    const api::Till opened = answerOf(service.api.tills().openTill(maadi, request));
    EXPECT_EQ(opened.status.value(), QStringLiteral("open"));
    EXPECT_EQ(opened.openingCash, api::Piastres(120000));
    EXPECT_TRUE(opened.openingCashWasEdited);
    EXPECT_EQ(opened.openingCashOriginal, suggested);
    EXPECT_FALSE(opened.openingCashEditReason);
    const QList<api::Till> open = answerOf(service.api.tills().listOpenTills(maadi));
    EXPECT_TRUE(std::any_of(open.begin(), open.end(),
                            [&](const api::Till &t) { return t.id == opened.id; }));

    // Kind and note are valid, so the sign is the one thing to refuse. The accepted request below
    // is a copy with only the amount changed.
    api::CashMovementRequest wrongSign;
    wrongSign.amount = api::Piastres(5000);
    wrongSign.kind = api::CashMovementKind("pay_out");
    wrongSign.note = QStringLiteral("Ice");
    EXPECT_EQ(failureOf(service.api.tills().addCashMovement(opened.id, wrongSign)).message(),
              QStringLiteral("Bad request: A pay-out must be a negative amount"));
    api::CashMovementRequest payOut = wrongSign;
    payOut.amount = api::Piastres(-5000);
    const api::CashMovement moved
        = answerOf(service.api.tills().addCashMovement(opened.id, payOut));
    EXPECT_EQ(moved.amount, api::Piastres(-5000));

    const api::CloseTillPreview preview = answerOf(service.api.tills().closePreview(opened.id));
    // 120000 - 5000. The refused movement left no trace; had its +5000 been recorded too, the
    // figure would be 120000.
    EXPECT_EQ(preview.expectedCash, api::Piastres(115000));
    api::CloseTillRequest close;
    // Declares 1000 piastres less than expected, which is the ten of the note, so the cash line at
    // the front of the reconciliation has to disagree.
    close.closingCashDeclared = api::Piastres(114000);
    close.cashNote = QStringLiteral("Short by ten");
    const api::CloseTillResponse closed = answerOf(service.api.tills().closeTill(opened.id, close));
    EXPECT_EQ(closed.till.status.value(), QStringLiteral("closed"));
    EXPECT_EQ(closed.till.cashDiscrepancy, api::Piastres(-1000));
    ASSERT_FALSE(closed.reconciliation.isEmpty());
    EXPECT_EQ(closed.reconciliation.front().status, QStringLiteral("disagreed"));
    // Closing again changes nothing.
    close.closingCashDeclared = api::Piastres(115000);
    // The second call declares the full 115000, which would give a difference of 0 if it were
    // worked out again. It succeeds and returns the figures of the first close.
    EXPECT_EQ(answerOf(service.api.tills().closeTill(opened.id, close)).till.cashDiscrepancy,
              api::Piastres(-1000));
    // No more cash moves on a closed till.
    const api::ApiException notOpen
        = failureOf(service.api.tills().addCashMovement(opened.id, payOut));
    EXPECT_EQ(notOpen.code(), QStringLiteral("TILL_NOT_OPEN"));
    // The next opening at the branch suggests this close.
    EXPECT_EQ(answerOf(service.api.tills().getCurrentTill(maadi)).suggestedOpeningCash,
              api::Piastres(114000));
}

// The till report's stock lines name each ingredient under the catalogue's one id, whichever milk
// an order chose, so "Stock used" sums it once; a chosen milk replaces the recipe's own.
TEST(SellingTillsMockTest, EachIngredientDeductsUnderOneId)
{
    SellingService service;
    std::set<QString> catalogue;
    for (const seed::RecipeIngredient &ingredient : seed::ingredients())
        catalogue.insert(MenuSeedIds::ingredient(seedText(ingredient.key)));
    std::map<std::string, std::string> idOfName;
    int lines = 0;
    for (const MockRow &till : service.db().table(QStringLiteral("tills")).rows()) {
        const json::array deductions = tillDeductions(service.db(), textAt(*till, "id"));
        for (const json::value &value : deductions) {
            const json::object &line = value.get_object();
            const std::string name(line.at("item_name").as_string());
            const std::string id(line.at("inventory_item_id").as_string());
            // emplace keeps an existing entry, so "at" points to the id first seen for this name,
            // and each later line of that name must carry the same one.
            const auto [at, fresh] = idOfName.emplace(name, id);
            EXPECT_EQ(at->second, id) << name;
            EXPECT_TRUE(catalogue.count(QString::fromStdString(id))) << name;
            ++lines;
        }
        // Ends the scan once both milks have been seen and more than 2000 lines compared; if
        // either milk were missing, all tills would be read.
        if (idOfName.count("Full cream milk") && idOfName.count("Oat milk") && lines > 2000)
            break;
    }
    EXPECT_EQ(idOfName["Full cream milk"], MenuSeedIds::ingredient(u"full_milk").toStdString());
    EXPECT_EQ(idOfName["Oat milk"], MenuSeedIds::ingredient(u"oat_milk").toStdString());
}

// A counter till sells only orders the demo makes as it starts, whose lines are stored in
// "order_details", not drawn by the seed: read from the seed alone, its stock report was empty.
TEST(SellingTillsMockTest, ACounterTillsStoredOrdersDeductTheirStock)
{
    SellingService service;
    MockDb &db = service.db();
    int tills = 0;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        if (textAt(*till, "device_code") != u"T2")
            continue;
        const QString tillId = textAt(*till, "id");
        std::set<QString> sold;
        for (const MockRow &order : db.table(QStringLiteral("orders")).rows()) {
            if (textAt(*order, "till_id") == tillId) {
                // Shows that the seed has no lines for these orders, so whatever is deducted below
                // must come from the stored details.
                EXPECT_FALSE(db.seed().orderLines(textAt(*order, "id")));
                sold.insert(textAt(*order, "id"));
            }
        }
        if (sold.empty())
            continue; // the scenario's till closed without a sale
        std::set<QString> deducted;
        for (const json::value &value : tillDeductions(db, tillId))
            deducted.insert(textAt(value.get_object(), "order_id"));
        SCOPED_TRACE(tillId.toStdString());
        EXPECT_FALSE(deducted.empty());
        // std::includes needs both ranges sorted alike, which two sets of the same type are. It
        // asks for a subset, not equality: a sold order may deduct nothing, but no deduction may
        // name an order of another till.
        EXPECT_TRUE(std::includes(sold.begin(), sold.end(), deducted.begin(), deducted.end()));
        ++tills;
    }
    EXPECT_GT(tills, 0);
}

TEST(SellingTillsMockTest, ForceCloseAndDelete)
{
    SellingService service;
    const QString morning = TillIds::seeded(QStringLiteral("heliopolis"), 0,
                                            QStringLiteral("morning"), MockClock::kDefaultNowMs);
    // This has to come before the delete below. Once the till is no longer open, the 409 can be
    // put down to its sales and not to its being open, a case that has its own message at the end.
    const api::Till forced = answerOf(service.api.tills().forceCloseTill(morning));
    EXPECT_EQ(forced.status.value(), QStringLiteral("force_closed"));
    EXPECT_FALSE(forced.closingCashDeclared);
    // Nobody counted the drawer, so the till is left unreviewed, with no disagreements, instead of
    // being taken as clean.
    const json::object &row = service.db().table(QStringLiteral("tills")).get(morning);
    EXPECT_EQ(textAt(row, "reconciliation_status"), QStringLiteral("unreviewed"));
    EXPECT_EQ(intAt(row, "disagreement_count"), 0);

    // A till with sales stays; the empty one leaves no trace.
    EXPECT_EQ(failureOf(service.api.tills().deleteTill(morning)).status(), 409);
    ASSERT_FALSE(settleVoid(service.api.tills().deleteTill(TillIds::emptyTill())).error);
    EXPECT_EQ(service.db().table(QStringLiteral("tills")).find(TillIds::emptyTill()), nullptr);
    EXPECT_EQ(failureOf(service.api.tills().deleteTill(TillIds::helioSecond())).message(),
              QStringLiteral("Conflict: Cannot delete an open till — force-close it first."));
}

} // namespace
} // namespace velto::mock::selling
