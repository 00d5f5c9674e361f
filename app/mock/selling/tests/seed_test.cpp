// The selling seed and the orders seed: the fixed digest, the order of first use, and the
// examples the floor, ticket, booking and delivery rules give.
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/orders_seed.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"

#include <QCryptographicHash>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;
using testing::SellingService;

// digestOf walks this list in order and hashes the names too, so adding, removing or reordering an
// entry changes the fixed digest even when the rows stay the same.
const QStringList kSellingTables{QStringLiteral("floor_sections"),
                                 QStringLiteral("floor_tables"),
                                 QStringLiteral("bookings"),
                                 QStringLiteral("booking_settings"),
                                 QStringLiteral("open_tickets"),
                                 QStringLiteral("floor_transfers"),
                                 QStringLiteral("orders"),
                                 QStringLiteral("order_details"),
                                 QStringLiteral("delivery_orders"),
                                 QStringLiteral("tills"),
                                 QStringLiteral("till_cash_movements"),
                                 QStringLiteral("till_spot_views"),
                                 QStringLiteral("till_reconciliations")};

// Feeds SHA-256 with a table's name and then its rows as JSON text, table after table, and returns
// lowercase hex. Row order and key order inside a row both count, so two databases match only if
// their rows were laid down in the same sequence. The name keeps an identical row in another table
// from giving the same input.
QString digestOf(MockDb &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : kSellingTables) {
        hash.addData(name.toUtf8());
        for (const MockRow &row : db.table(name).rows())
            hash.addData(QByteArray::fromStdString(json::serialize(*row)));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Looks a row up by id and throws when it is absent, so a wrong id ends the test with the id and
// table in the message instead of a null dereference at the caller.
MockRow rowOf(MockDb &db, const char *table, const QString &id)
{
    MockRow row = db.table(QString::fromLatin1(table)).find(id);
    if (!row)
        throw std::runtime_error("missing row " + id.toStdString() + " in " + table);
    return row;
}

TEST(SellingSeedTest, SeededTablesHaveAFixedDigestWhateverLoadsFirst)
{
    SellingService service;
    // Taken from a service set up the usual way; the hand-built database below must reach this
    // same value by another load order.
    const QString digest = digestOf(service.db());
    // A change to any seeded selling row changes this digest (the closed tills count the staff
    // drinks rung on them).
    EXPECT_EQ(digest,
              QStringLiteral("32f188dd6b487b7a077110b4f06c27f0b3c04e2b5b05432be586f2eb17b2ef19"))
        << digest.toStdString();

    // The orders seed asked first loads the selling seed itself; the registrar then loads nothing
    // twice, and registering again is refused without touching a row.
    const SellingRules rules = testing::localRules();
    // The server is built by hand here, so that the test decides which seed runs first.
    MockServer server(std::make_shared<MockContext>());
    MockDb &db = server.context().db();
    // The core tables come first, and reading the tills before the orders seed puts a plain table
    // read ahead of the loaders. The digest at the end shows that this early read changes no row.
    ensureCoreTables(db);
    (void)db.table(QStringLiteral("tills")).rows();
    loadOrdersSeed(db, rules);
    registerSellMocks(server, db, rules);
    EXPECT_THROW(registerSellMocks(server, db, rules), MockArgumentError);
    // Compared after the refused registration, so one check covers the load order, the double load
    // and the failed call together.
    EXPECT_EQ(digestOf(db), digest);
}

// A refusal must leave no trace: the route list is copied before the calls and compared after
// them, and no floor table may exist.
TEST(SellingSeedTest, WithoutRulesTheRegistrarRefusesBeforeSeedingAnything)
{
    MockServer server(std::make_shared<MockContext>());
    MockDb &db = server.context().db();
    // A copy from before any attempt, since the server may already hold routes of its own and an
    // empty list would be the wrong thing to expect.
    const QStringList routes = server.routes();
    // Either port missing is refused.
    SellingRules noCatalog = testing::localRules();
    noCatalog.catalog = nullptr;
    SellingRules noTill = testing::localRules();
    noTill.till = nullptr;
    // The empty rules lack both ports and the other two lack one each, so a check that looked at a
    // single port would let one of the three through.
    for (const SellingRules &rules : {SellingRules{}, noCatalog, noTill}) {
        EXPECT_THROW(registerSellMocks(server, db, rules), std::invalid_argument);
        EXPECT_THROW((void)sellingDemos(rules), std::invalid_argument);
    }
    // hasTable asks without going through table(), and floor_tables stands for the seed as a
    // whole: had seeding begun before the rules were checked, it could be there.
    EXPECT_FALSE(db.hasTable(QStringLiteral("floor_tables")));
    EXPECT_EQ(server.routes(), routes);
}

// Samples tables and tickets by branch and label. The ids come from SellIds, so the test finds a
// row without knowing its position in the table.
TEST(SellingSeedTest, FloorAndTicketsFollowTheLayout)
{
    SellingService service;
    MockDb &db = service.db();
    const QString helio = QStringLiteral("heliopolis");
    const json::object &t5 = *rowOf(db, "floor_tables", SellIds::table(helio, u"T5"));
    EXPECT_EQ(t5.at("pos_x").to_number<double>(), 220);
    EXPECT_EQ(t5.at("pos_y").to_number<double>(), 180);
    EXPECT_EQ(textAt(t5, "status"), QStringLiteral("dirty"));
    const json::object &t9 = *rowOf(db, "floor_tables", SellIds::table(helio, u"T9"));
    // T9 is the inactive table. It keeps its section and position but has no seating keys at all;
    // contains() tells an absent key from one that is present and null.
    EXPECT_FALSE(boolAt(t9, "is_active"));
    EXPECT_EQ(t9.at("pos_x").to_number<double>(), 1020);
    EXPECT_EQ(t9.at("pos_y").to_number<double>(), 40);
    EXPECT_TRUE(t9.contains("section_id"));
    EXPECT_FALSE(t9.contains("seated_at"));
    EXPECT_FALSE(t9.contains("party_size"));
    const json::object &t3 = *rowOf(db, "floor_tables", SellIds::table(helio, u"T3"));
    EXPECT_EQ(textAt(t3, "updated_at"), QStringLiteral("2026-09-20T08:02:00.000Z"));
    // Seated without a ticket.
    const json::object &zt3 = *rowOf(db, "floor_tables", SellIds::table(u"zamalek", u"T3"));
    EXPECT_EQ(textAt(zt3, "status"), QStringLiteral("seated"));
    EXPECT_EQ(intAt(zt3, "party_size"), 3);
    const json::object &bar = *rowOf(db, "floor_tables", SellIds::table(u"zamalek", u"Bar 1"));
    // A table may stand outside every section: the key is left out, while the position is still
    // given.
    EXPECT_FALSE(bar.contains("section_id"));
    EXPECT_EQ(bar.at("pos_x").to_number<double>(), 620);

    const json::object &first = *rowOf(db, "open_tickets", SellIds::ticket(helio, u"T1"));
    EXPECT_EQ(textAt(first, "ticket_ref"), QStringLiteral("T-HL-261008-0001"));
    // Ticket and booking point at each other; the bookings test checks the other direction, from
    // booking 2 back to this ticket.
    EXPECT_EQ(textAt(first, "booking_id"), SellIds::seatedBooking());
    EXPECT_EQ(first.at("items").get_array().size(), 6U); // three guests, two rounds
    const qint64 subtotal = intAt(first, "subtotal");
    // The tax is worked out again from the row's own subtotal, so this holds the bill and the
    // ticket together without fixing a price here.
    EXPECT_EQ(intAt(first.at("bill").get_object(), "tax_amount"), inclusiveTax(subtotal));
    const json::object &ready = *rowOf(db, "open_tickets", SellIds::ticket(helio, u"T2"));
    EXPECT_EQ(textAt(ready, "status"), QStringLiteral("ready"));
    // Both instants are parsed and subtracted, so the check is on the 14 minutes between opening
    // and ready, not on either time of day.
    EXPECT_EQ(*instantAt(ready, "ready_at") - *instantAt(ready, "opened_at"),
              14 * kMillisPerMinute);
    // A ready ticket does not move its table on: T2 still counts as seated.
    EXPECT_EQ(textAt(*rowOf(db, "floor_tables", SellIds::table(helio, u"T2")), "status"),
              QStringLiteral("seated"));
    EXPECT_TRUE(textAt(*rowOf(db, "open_tickets", SellIds::ticket(u"maadi", u"T2")), "ticket_ref")
                    .endsWith(u"-0003"));

    // A branch without booking settings gives a null row, not a row of defaults, so callers have
    // to test the result before reading it.
    EXPECT_EQ(bookingSettingsRow(db, MockSeed::branchIdOf(u"dokki")), nullptr);
    EXPECT_EQ(
        intAt(*bookingSettingsRow(db, MockSeed::branchIdOf(u"heliopolis")), "max_covers_per_slot"),
        16);
}

// Two kinds of booking are checked: the fixed ones of Heliopolis on 8 October, picked by number,
// and the rest, which need only stay within opening limits.
TEST(SellingSeedTest, BookingsOfTheSeedDay)
{
    SellingService service;
    MockDb &db = service.db();
    const QString helio = QStringLiteral("heliopolis");
    // The lambda returns the object by value, so each call hands out a copy and the temporaries
    // used below stay valid for the whole expression.
    auto booking
        = [&](int n) { return *rowOf(db, "bookings", SellIds::booking(helio, u"2026-10-08", n)); };
    auto labels = [](const json::object &b) {
        QStringList out;
        for (const json::value &v : b.at("table_labels").get_array())
            out << QString::fromUtf8(v.get_string().data(),
                                     static_cast<qsizetype>(v.get_string().size()));
        return out;
    };
    EXPECT_EQ(labels(booking(6)), QStringList{QStringLiteral("T3")});
    EXPECT_EQ(labels(booking(7)), QStringList{QStringLiteral("T1")});
    // Bookings 2 to 5 cover the optional parts: 5 still waits for a table, 2 is tied to an open
    // ticket, 3 has no ticket key, and 4 has a verified phone but no created_by.
    EXPECT_TRUE(boolAt(booking(5), "needs_table"));
    EXPECT_EQ(textAt(booking(2), "open_ticket_id"), SellIds::ticket(helio, u"T1"));
    EXPECT_FALSE(booking(3).contains("open_ticket_id"));
    EXPECT_TRUE(boolAt(booking(4), "phone_verified"));
    EXPECT_FALSE(booking(4).contains("created_by"));

    int heliopolisToday = 0;
    for (const MockRow &row : db.table(QStringLiteral("bookings")).rows()) {
        const json::object &b = *row;
        // No booking may be created after the seed's present moment, even when it starts on a
        // later day.
        EXPECT_LE(*instantAt(b, "created_at"), MockSeed::nowMs());
        // The date is taken in Cairo time, because an instant shortly after local midnight still
        // belongs to the previous day in UTC.
        const QString date = MockClock::cairoDate(*instantAt(b, "starts_at"));
        if (textAt(b, "branch_id") == MockSeed::branchIdOf(helio)
            && date == QLatin1String("2026-10-08"))
            ++heliopolisToday;
        // The hand-set bookings of this branch and day are exempt from the hour limits below.
        const bool fixed = textAt(b, "branch_id") == MockSeed::branchIdOf(helio)
                           && date == QLatin1String("2026-10-08");
        if (!fixed) {
            // The remainder of local wall time by a day is the time of day, so 19:30 gives 19.5
            // hours whatever the date. On the seed day the earliest start allowed is 12:30 (750
            // minutes), on other days 12:00; the latest is 21:00 inclusive.
            const qint64 wall = MockClock::wallMs(*instantAt(b, "starts_at")) % kMillisPerDay;
            EXPECT_GE(wall, (date == QLatin1String("2026-10-08") ? 12 * 60 + 30 : 12 * 60)
                                * kMillisPerMinute);
            EXPECT_LE(wall, 21 * kMillisPerHour);
        }
        // T9 is inactive, so no booking may be given it.
        for (const json::value &id : b.at("table_ids").get_array())
            EXPECT_NE(id, json::value(jsonString(SellIds::table(helio, u"T9"))));
    }
    EXPECT_EQ(heliopolisToday, 7);
    // Day arithmetic has to carry across a year end and back over a month end; 2026 is not a leap
    // year, so the day before 1 March is the 28th.
    EXPECT_EQ(SellSeed::dayOffset(QStringLiteral("2026-12-31"), 1), QStringLiteral("2027-01-01"));
    EXPECT_EQ(SellSeed::dayOffset(QStringLiteral("2026-03-01"), -1), QStringLiteral("2026-02-28"));
}

// Checks money that must agree across rows: an order's legs against its total, and a closed till
// against the cash legs of the orders rung on it.
TEST(SellingSeedTest, ShowcaseSalesAndCounterTills)
{
    SellingService service;
    MockDb &db = service.db();
    const json::object &combo = *rowOf(db, "orders", OrderSeedIds::showcase(u"combo"));
    EXPECT_EQ(intAt(combo, "subtotal"), 30000); // the header line is not counted
    // The tax is the part already inside the price: 30000 × 14 / 114 is 3684.2, kept as 3684, and
    // the 2500 of the staff sale gives 307 in the same way.
    EXPECT_EQ(intAt(combo, "tax_amount"), 3684);
    const json::object &staff = *rowOf(db, "orders", OrderSeedIds::showcase(u"staff"));
    EXPECT_EQ(intAt(staff, "subtotal"), 2500);
    EXPECT_EQ(intAt(staff, "tax_amount"), 307);
    const json::object &split = *rowOf(db, "orders", OrderSeedIds::showcase(u"split"));
    const json::array &legs = split.at("payment_legs").get_array();
    // An assertion rather than an expectation, because the next line indexes both legs.
    ASSERT_EQ(legs.size(), 2U);
    EXPECT_EQ(intAt(legs[0].get_object(), "amount") + intAt(legs[1].get_object(), "amount"),
              intAt(split, "total_amount"));

    // Today's counter tills are open; every earlier one closed on its cash legs.
    const QString today = MockClock::cairoDate(MockClock::kDefaultNowMs);
    const json::object &helioToday = *rowOf(db, "tills", counterTill(u"heliopolis", today));
    EXPECT_EQ(textAt(helioToday, "status"), QStringLiteral("open"));
    // An open till has no closing figures: the key is absent, not zero.
    EXPECT_FALSE(helioToday.contains("closing_cash_system"));
    EXPECT_EQ(textAt(*rowOf(db, "orders", OrderSeedIds::showcase(u"combo")), "order_ref"),
              QStringLiteral("HL-261008-T2-0001"));
    int closed = 0;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        // Device code and label are both tested so that only the second counter's closed tills are
        // counted; other tills need not follow the sum below.
        if (textAt(*till, "device_code") != QLatin1String("T2")
            || textAt(*till, "status") != QLatin1String("closed")
            || textAt(*till, "device_label") != QLatin1String("Counter 2"))
            continue;
        ++closed;
        qint64 cash = 0;
        for (const MockRow &order : db.table(QStringLiteral("orders")).rows()) {
            // Voided orders stay in the table but add no cash to the till.
            if (textAt(*order, "till_id") != textAt(*till, "id")
                || textAt(*order, "status") == QLatin1String("voided"))
                continue;
            for (const json::value &leg : order->at("payment_legs").get_array())
                cash += boolAt(leg.get_object(), "is_cash") ? intAt(leg.get_object(), "amount") : 0;
        }
        // The declared cash is 100000 plus the cash legs: legs of 4000 and 2500 in cash and 3000
        // by another method must give 106500.
        EXPECT_EQ(intAt(*till, "closing_cash_declared"), 100000 + cash)
            << textAt(*till, "id").toStdString();
    }
    // Without this the loop would pass even if the filter matched no till at all.
    EXPECT_GT(closed, 30);

    // Day 3 holds a cancelled heliopolis delivery without a sale.
    const QString day3 = MockClock::cairoDate(MockClock::startOfCairoDayMs(MockClock::kDefaultNowMs)
                                              - 3 * kMillisPerDay + 12 * kMillisPerHour);
    const json::object &cancelled
        = *rowOf(db, "delivery_orders", OrderSeedIds::delivery(u"heliopolis", day3, 3));
    EXPECT_EQ(textAt(cancelled, "status"), QStringLiteral("cancelled"));
    EXPECT_EQ(textAt(cancelled, "cancel_reason"), QStringLiteral("Customer unreachable"));
    EXPECT_EQ(*instantAt(cancelled, "cancelled_at") - *instantAt(cancelled, "created_at"),
              9 * kMillisPerMinute);
    EXPECT_FALSE(cancelled.contains("order_id"));
    // The missing order_id is not enough: the sale's own id is looked up as well, so an order left
    // behind without a link would be noticed.
    EXPECT_EQ(
        db.table(QStringLiteral("orders")).find(OrderSeedIds::deliverySale(u"heliopolis", day3, 3)),
        nullptr);
}

// Builds the service at two hours of the same day. The ordinary first slot must be missing at noon
// and present at 23:00, while the showcase rows exist in both cases.
TEST(SellingSeedTest, TodaysDeliverySlotsFollowTheClock)
{
    struct Row
    {
        const char *name;
        int hour;
        bool slotsToday;
    };
    const Row rows[] = {{"noon", 12, false}, {"late evening", 23, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The hour is given in Cairo time and passed to the service before any table is read,
        // since the seed rows depend on it.
        const qint64 now = MockClock::fromCairoMs(2026, 10, 8, row.hour, 0);
        SellingService service(now);
        MockDb &db = service.db();
        const QString today = QStringLiteral("2026-10-08");
        // Existence is turned into a bool and compared with the expected flag, so one statement
        // serves both the present and the absent case.
        EXPECT_EQ(db.table(QStringLiteral("delivery_orders"))
                          .find(OrderSeedIds::delivery(u"heliopolis", today, 1))
                      != nullptr,
                  row.slotsToday);
        EXPECT_EQ(db.table(QStringLiteral("delivery_orders"))
                          .find(OrderSeedIds::delivery(u"zamalek", today, 1))
                      != nullptr,
                  row.slotsToday);
        // The showcase is there whatever the hour.
        EXPECT_NE(db.table(QStringLiteral("delivery_orders"))
                      .find(OrderSeedIds::delivery(u"heliopolis", today, 8)),
                  nullptr);
        EXPECT_NE(db.table(QStringLiteral("orders")).find(OrderSeedIds::showcase(u"split")),
                  nullptr);
    }
}

} // namespace
} // namespace velto::mock::selling
