/*
 * Pins the demo data down by hashing it and by checking rules its tables keep with one another.
 * The digest tests feed the tables of MockSeed and BranchPlanSeed through SHA-256 in a fixed order
 * and compare the result with one constant, for seeds filled in different orders or built ahead on
 * a thread. Tests that just read share one seed, built on first use and kept for the whole run, so
 * they must leave it unchanged. They decode its rows with the client's models, then check that
 * orders, tills, customers and sittings agree on ids, instants and sums of money.
 */
#include "mock/branch_plan.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_history.h"
#include "mock/seed_ids.h"

#include "api/client/branches.h"
#include "api/client/customers.h"
#include "api/client/kitchen.h"
#include "api/client/menu.h"
#include "api/client/orgs.h"
#include "api/client/staff.h"
#include "api/client/tills.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <boost/json/serialize.hpp>

#include <functional>

namespace velto::mock {
namespace {

namespace json = boost::json;

// The value must be a JSON string: as_string() throws on another kind, which fails the calling
// test instead of letting it compare an empty text.
QString text(const json::value &value)
{
    return QString::fromUtf8(value.as_string().c_str());
}

// Every seeded table in one text, in a fixed order.
QByteArray seedDigest(MockSeed &seed, const std::vector<std::function<void()>> &warmUp = {})
{
    // The warm-up steps run before anything is hashed, so a seed that fills its tables on demand
    // has them filled in the order of these steps and not in the order of the adds below.
    for (const auto &step : warmUp)
        step();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A raw newline closes each value. Without it, neighbouring values could run together, as 1
    // then 23 and 12 then 3 both read 123. json::serialize escapes line breaks inside strings, so
    // the separator cannot appear within a value.
    const auto add = [&](const json::value &value) {
        const std::string s = json::serialize(value);
        hash.addData(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
        hash.addData("\n");
    };
    // The sequence of adds is part of the digest: moving, adding or dropping one changes the
    // result even when no row changed, and kSeedDigest then has to change with it.
    add(seed.org());
    add(seed.allBranches());
    add(seed.categories());
    add(seed.menuItems());
    add(seed.employees());
    add(seed.orders());
    add(seed.tills());
    for (const json::value &order : seed.orders())
        add(seed.orderItems(text(order.at("id"))));
    add(seed.customers());
    // Sittings are hashed in the order their container yields them, so that order too has to be
    // the same from seed to seed, whatever was asked first.
    for (const auto &[orderId, sitting] : seed.sittings()) {
        // sitting.table is a pointer, whose value can differ from run to run. The row therefore
        // holds the table's id, worked out from its branch and label, which stays fixed.
        add(json::array{jsonString(orderId),
                        jsonString(MockSeed::floorTableId(seedText(sitting.table->branch),
                                                          seedText(sitting.table->label))),
                        jsonString(isoMillis(sitting.seatedAtMs)), sitting.covers});
    }
    add(MockSeed::onboarding(SeedIds::oakrunOrg()));
    add(BranchPlanSeed::heliopolisPlan(QStringLiteral("192.168.1.50")));
    add(BranchPlanSeed::stations());
    add(BranchPlanSeed::categoryRoutes());
    add(BranchPlanSeed::itemRoutes());
    add(BranchPlanSeed::ticketItems());
    return hash.result().toHex();
}

// One seed for the tests that only read it.
MockSeed &sharedSeed()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // references into its rows stay good across tests. The reference is not const: a test that
    // changed the seed would change what later tests read.
    static MockSeed seed;
    return seed;
}

// The seed as it is today. A change here means every demo screen and every saved
// screenshot changes: update it only on purpose.
constexpr const char *kSeedDigest
    = "1149fb8be26c260cc6fc50ec0de70ed46de136f6d92f300ca35fcb415abac107";

TEST(MockSeedTest, DigestIsFixedAndOrderIndependent)
{
    // This seed is filled by the adds alone, in digest order. It is compared with the constant,
    // while the second seed is compared with this one, so a failure tells changed data from data
    // that depends on the order of asking.
    MockSeed inOrder;
    const QByteArray digest = seedDigest(inOrder);
    EXPECT_EQ(digest.toStdString(), kSeedDigest);

    // Another seed asked in the opposite order: customers and sittings first, then lines of
    // an order picked from the middle, before anything else.
    MockSeed reversed;
    // The steps run from first to last inside seedDigest, before its adds. Index 500 needs more
    // than 500 orders; HistoryRules asserts over 6000.
    const QByteArray other = seedDigest(
        reversed, {[&] { (void)reversed.sittings(); }, [&] { (void)reversed.customers(); },
                   [&] { (void)reversed.employees(); },
                   [&] { (void)reversed.orderFull(text(reversed.orders()[500].at("id"))); }});
    EXPECT_EQ(other, digest);
}

TEST(MockSeedTest, DaysDrawnOnOneThreadOrManyMergeToTheSameHistory)
{
    // The second argument is the number of threads and the third asks for the packed order rows.
    // Both builds get the same present, so a difference can come from the threads alone.
    const auto one = MockSeed::History::build(MockSeed::nowMs(), 1);
    const auto many = MockSeed::History::build(MockSeed::nowMs(), 8, true);
    // The sizes are asserted before the loop: a shorter list in the second history would otherwise
    // be read past its end.
    ASSERT_EQ(one->tills.size(), many->tills.size());
    // unpack() gives back the row, so contents are compared and not how or where the two builds
    // packed them.
    for (std::size_t i = 0; i < one->tills.size(); ++i)
        ASSERT_EQ(one->tills[i]->unpack(), many->tills[i]->unpack()) << i;
    EXPECT_EQ(one->orderIndex, many->orderIndex);
    ASSERT_EQ(one->orders.size(), many->orders.size());
    for (std::size_t i = 0; i < one->orders.size(); ++i) {
        const MockSeed::History::Order &a = one->orders[i];
        const MockSeed::History::Order &b = many->orders[i];
        ASSERT_EQ(one->orderJson(a), many->orderJson(b)) << i;
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (std::size_t l = 0; l < a.lines.size(); ++l) {
            const MockSeed::Line &x = a.lines[l];
            const MockSeed::Line &y = b.lines[l];
            ASSERT_TRUE(x.item == y.item && x.size == y.size && x.quantity == y.quantity
                        && x.milk == y.milk && x.extra == y.extra);
        }
    }
    for (std::size_t i = 0; i < one->customerTotals.size(); ++i) {
        const auto &a = one->customerTotals[i];
        const auto &b = many->customerTotals[i];
        // A customer may have no totals at all. Both builds must agree on that before a value is
        // read: b is read just where a has one, which this assertion has shown to mean that b has
        // one too.
        ASSERT_EQ(a.has_value(), b.has_value()) << i;
        if (a) {
            ASSERT_TRUE(a->orders == b->orders && a->spent == b->spent && a->lastMs == b->lastMs)
                << i;
        }
    }
    // The rows written beside the draws are the orders' JSON in the same order; without asking
    // for them none is written.
    ASSERT_EQ(many->orderRows.size(), many->orders.size());
    for (std::size_t i = 0; i < many->orderRows.size(); ++i)
        ASSERT_EQ(many->orderRows[i]->unpack(), many->orderJson(many->orders[i]));
    EXPECT_TRUE(one->orderRows.empty());
}

TEST(MockSeedTest, ASeedBuiltAheadIsTheSameSeedAndHandsItsOrderRowsOnce)
{
    const auto ahead = MockSeed::startBuilding();
    // Read at once, while the building thread is still at work.
    const std::vector<MockPackedRowRef> first = ahead->orderRows();
    // The digest reads the tables of a seed whose building may still be going on, and must reach
    // the same constant as a seed built in place.
    EXPECT_EQ(seedDigest(*ahead).toStdString(), kSeedDigest);
    // Asked again after the digest, the rows must have the same number and content as the first
    // time. They are compared unpacked, so the test does not demand that the same objects come
    // back.
    const std::vector<MockPackedRowRef> second = ahead->orderRows();
    ASSERT_EQ(first.size(), ahead->orders().size());
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i]->unpack(), ahead->orders()[i].as_object());
        ASSERT_EQ(second[i]->unpack(), first[i]->unpack());
    }
    // A seed dropped while it is still building waits for its thread.
    (void)MockSeed::startBuilding();
}

TEST(MockSeedTest, ReferenceRecordsDecodeAsTheClientsModels)
{
    MockSeed &seed = sharedSeed();
    EXPECT_NO_THROW((void)api::Org::fromJson(seed.org()));
    for (const json::value &b : seed.allBranches())
        EXPECT_NO_THROW((void)api::Branch::fromJson(b.as_object()));
    for (const json::value &c : seed.categories())
        EXPECT_NO_THROW((void)api::Category::fromJson(c.as_object()));
    for (const json::value &m : seed.menuItems())
        EXPECT_NO_THROW((void)api::MenuItem::fromJson(m.as_object()));
    for (const json::value &e : seed.employees())
        EXPECT_NO_THROW((void)api::Employee::fromJson(e.as_object()));
    // Tills and customers use ASSERT, which stops at the first row that fails and prints it, where
    // EXPECT would go on to report row after row.
    for (const json::value &t : seed.tills())
        ASSERT_NO_THROW((void)api::Till::fromJson(t.as_object())) << json::serialize(t);
    for (const json::value &c : seed.customers())
        ASSERT_NO_THROW((void)api::Customer::fromJson(c.as_object())) << json::serialize(c);
    for (const json::value &s : BranchPlanSeed::stations())
        EXPECT_NO_THROW((void)api::KitchenStation::fromJson(s.as_object()));
    EXPECT_NO_THROW(
        (void)api::OnboardingStatus::fromJson(MockSeed::onboarding(SeedIds::quarrowOrg())));
    for (const json::value &o : seed.orders()) {
        const auto full = seed.orderFull(text(o.at("id")));
        ASSERT_TRUE(full);
        ASSERT_FALSE(full->items.isEmpty());
    }
    // An unknown order id is not an error for these two readers: one gives no value, the other an
    // empty array. branchById, checked in the next test, throws instead.
    EXPECT_EQ(seed.orderFull(QStringLiteral("nope")), std::nullopt);
    EXPECT_TRUE(seed.orderItems(QStringLiteral("nope")).empty());
}

TEST(MockSeedTest, ReferenceFacts)
{
    MockSeed &seed = sharedSeed();
    EXPECT_EQ(seed.branches().size(), 4U);
    EXPECT_EQ(seed.allBranches().size(), 6U);
    EXPECT_EQ(text(seed.branches()[3].at("created_at")), "2026-04-03T09:00:00.000Z");
    EXPECT_EQ(seed.branchById(SeedIds::dokki()).at("code"), "DK");
    // Two ways to miss: an unknown id gives std::out_of_range, while an unknown key such as giza
    // gives a MockArgumentError whose message names it.
    EXPECT_THROW((void)seed.branchById(QStringLiteral("nope")), std::out_of_range);
    try {
        (void)MockSeed::branchIdOf(u"giza");
        FAIL() << "an unknown branch key was read";
    } catch (const MockArgumentError &error) {
        EXPECT_STREQ(error.what(), "Unknown branch giza");
    }
    // The cortado has one size: its price is the base price.
    for (const json::value &item : seed.menuItems()) {
        if (item.at("id") == jsonString(MockSeed::menuItemId(u"cortado"))) {
            EXPECT_EQ(item.at("base_price"), 9500);
        }
    }

    // Finds an employee by the id worked out from its key. The return type is spelled out so that
    // a reference into the seed's array comes back and not a copy. An unknown key throws, since
    // there is no row to refer to.
    const auto employee = [&](const char16_t *key) -> const json::object & {
        for (const json::value &e : seed.employees()) {
            if (e.at("id") == jsonString(SeedIds::employee(key)))
                return e.as_object();
        }
        throw std::out_of_range("no employee");
    };
    const json::object &owner = employee(u"layla");
    EXPECT_EQ(owner.at("on_payroll"), false);
    EXPECT_EQ(owner.at("salary_set"), false);
    EXPECT_EQ(owner.at("kind"), "linked");
    EXPECT_EQ(owner.at("branch_ids").as_array().size(), 4U);
    EXPECT_EQ(owner.at("employee_code"), "OR-001");
    EXPECT_EQ(employee(u"hoda").at("branch_ids").as_array().size(), 2U);
    // app_access does not follow from user_id: mahmoud has neither, while aya has access and still
    // no user id.
    EXPECT_EQ(employee(u"mahmoud").at("app_access"), false);
    EXPECT_FALSE(employee(u"mahmoud").contains("user_id"));
    EXPECT_EQ(employee(u"aya").at("app_access"), true);
    EXPECT_FALSE(employee(u"aya").contains("user_id"));
    // Index 2 of each list, and 7 and 12 of the main one, cannot work on Fridays.
    for (const char16_t *key : {u"dina", u"mariam", u"heba", u"aya"})
        EXPECT_EQ(employee(key).at("cant_work_days"), json::array{5});
    EXPECT_EQ(employee(u"karim").at("cant_work_days"), json::array());
    EXPECT_EQ(employee(u"karim").at("pay_method"), "bank");

    // An organisation id as arbitrary as x still gets a record, with no completion instant and a
    // count of 0 in its second step.
    const json::object other = MockSeed::onboarding(QStringLiteral("x"));
    EXPECT_FALSE(other.contains("completed_at"));
    EXPECT_EQ(other.at("steps").as_array()[1].at("count"), 0);
    EXPECT_EQ(MockSeed::onboarding(SeedIds::oakrunOrg()).at("steps").as_array()[2].at("count"), 40);
    EXPECT_EQ(MockSeed::customerId(7), mockUuid(u"customer:7"));
    EXPECT_EQ(isoMillis(*MockSeed::retiredAtMs(seed::floorTables()[38])),
              "2026-09-26T05:00:00.000Z");
}

// The result points into rows, so the array has to outlive it and stay unchanged meanwhile.
// Matching rows keep their order.
std::vector<const json::object *> where(const json::array &rows,
                                        const std::function<bool(const json::object &)> &test)
{
    std::vector<const json::object *> out;
    for (const json::value &row : rows) {
        if (test(row.as_object()))
            out.push_back(&row.as_object());
    }
    return out;
}

TEST(MockSeedTest, HistoryRules)
{
    MockSeed &seed = sharedSeed();
    // This is the seed's own present, not the machine's clock, so the limits below hold whenever
    // the test runs.
    const qint64 now = MockSeed::nowMs();
    ASSERT_GT(seed.orders().size(), 6000U);
    for (const json::value &value : seed.orders()) {
        const json::object &o = value.as_object();
        ASSERT_LE(*parseIsoMillis(text(o.at("created_at"))), now);
        const qint64 total = o.at("total_amount").as_int64();
        qint64 legs = 0;
        for (const json::value &leg : o.at("payment_legs").as_array())
            legs += leg.at("amount").as_int64();
        // Payment legs add up to the total, and the order lines further down to the subtotal. Both
        // must match exactly, and voided orders are held to it too.
        ASSERT_EQ(legs, total);
        qint64 lines = 0;
        for (const json::value &line : seed.orderItems(text(o.at("id"))))
            lines += line.at("line_total").as_int64();
        ASSERT_EQ(lines, o.at("subtotal").as_int64());
        // The cash leg is half the total, rounded down to a multiple of 100. Dividing first does
        // the rounding: 13500 / 200 is 67 and 67 * 100 is 6700, whereas multiplying first would
        // give 6750. The rest goes to the other leg.
        if (o.at("payment_method") == "mixed") {
            // 13500 splits into 6700 cash and 6800 card.
            ASSERT_EQ(o.at("payment_legs").as_array()[0].at("amount").as_int64(),
                      total / 200 * 100);
        }
        if (o.at("payment_method") == "cash") {
            // A guest pays exactly or with the next multiple of the step. A total of 13500 has
            // step 5000 and may be paid with 15000; 23500 has step 10000 and may be paid with
            // 30000. A total of 15000 must be paid exactly, since 20000 is a whole step above it
            // and the difference has to stay below one.
            const qint64 tendered = o.at("amount_tendered").as_int64();
            const qint64 step = total <= 20000 ? 5000 : 10000;
            ASSERT_TRUE(tendered == total
                        || (tendered % step == 0 && tendered > total && tendered - total < step))
                << total << " " << tendered;
            ASSERT_EQ(o.at("change_given").as_int64(), tendered - total);
        } else {
            ASSERT_FALSE(o.contains("amount_tendered"));
        }
        if (o.contains("tip_amount")) {
            ASSERT_NE(o.at("status"), "voided");
        }
    }
    // Sorted by instant.
    for (std::size_t i = 1; i < seed.orders().size(); ++i)
        ASSERT_LE(text(seed.orders()[i - 1].at("created_at")),
                  text(seed.orders()[i].at("created_at")));

    // Today: the morning tills are open, no evening till exists yet.
    const QString today = MockClock(now).today();
    for (const char16_t *key : {u"heliopolis", u"maadi", u"new-cairo", u"zamalek"}) {
        // A till counts as today's from the start of the Cairo day, which is not the start of the
        // UTC day. An evening till already opened would make two and fail the size check.
        const auto tillsToday = where(seed.tills(), [&](const json::object &t) {
            return t.at("branch_id") == jsonString(MockSeed::branchIdOf(key))
                   && *parseIsoMillis(text(t.at("opened_at"))) >= MockClock::startOfCairoDayMs(now);
        });
        ASSERT_EQ(tillsToday.size(), 1U);
        EXPECT_EQ(tillsToday[0]->at("id"), jsonString(MockSeed::tillId(key, today, u"morning")));
        EXPECT_EQ(tillsToday[0]->at("status"), "open");
        EXPECT_FALSE(tillsToday[0]->contains("closed_at"));
    }

    // Twelve days back, the Maadi evening till was closed by the manager.
    const QString twelveBack = MockClock::cairoDate(MockClock::startOfCairoDayMs(now)
                                                    - 12 * kMillisPerDay + 12 * kMillisPerHour);
    const auto forced = where(
        seed.tills(), [](const json::object &t) { return t.at("status") == "force_closed"; });
    ASSERT_EQ(forced.size(), 1U);
    // The date in this id was taken at noon, twelve days of 24 hours back plus twelve hours, so a
    // clock change of an hour in between cannot move it to a neighbouring day.
    EXPECT_EQ(forced[0]->at("id"), jsonString(MockSeed::tillId(u"maadi", twelveBack, u"evening")));
    EXPECT_EQ(forced[0]->at("closed_by"), jsonString(SeedIds::user(u"omar")));
    EXPECT_EQ(forced[0]->at("force_closed_by"), jsonString(SeedIds::user(u"omar")));
    // A forced close has one instant and one user, each stored under two names. It has no system
    // cash, so the sum below is checked on a till with status closed.
    EXPECT_EQ(forced[0]->at("closed_at"), forced[0]->at("force_closed_at"));
    EXPECT_FALSE(forced[0]->contains("closing_cash_system"));

    // A closed till's system cash is the float plus the cash of its orders that were not voided.
    for (const json::value &value : seed.tills()) {
        const json::object &till = value.as_object();
        if (till.at("status") != "closed")
            continue;
        // Each till checked means a scan of the whole order list. The break at the end of the body
        // stops after the first closed till, so the sum is worked out once.
        qint64 cash = 0;
        for (const json::object *o : where(seed.orders(), [&](const json::object &o) {
                 return o.at("till_id") == till.at("id");
             })) {
            if (o->at("status") == "voided")
                continue;
            // Adding up cash legs instead of order totals counts the cash part of a mixed order
            // and leaves its card part out.
            for (const json::value &leg : o->at("payment_legs").as_array())
                cash += leg.at("is_cash").as_bool() ? leg.at("amount").as_int64() : 0;
        }
        ASSERT_EQ(till.at("closing_cash_system").as_int64(), 100000 + cash)
            << text(till.at("id")).toStdString();
        break;
    }
    // Orders in Cairo hour 14 belong to the morning till, even once the evening till is open.
    int hour14 = 0;
    for (const json::value &value : seed.orders()) {
        const qint64 at = *parseIsoMillis(text(value.at("created_at")));
        // Whole hours of Cairo wall time modulo 24 give the hour of the day: 14:35 is n * 24 + 14
        // whole hours, which leaves 14.
        if ((MockClock::wallMs(at) / kMillisPerHour) % 24 != 14)
            continue;
        ++hour14;
        bool found = false;
        for (const char16_t *key : {u"heliopolis", u"maadi", u"new-cairo", u"zamalek"}) {
            if (value.at("branch_id") == jsonString(MockSeed::branchIdOf(key))) {
                EXPECT_EQ(text(value.at("till_id")),
                          MockSeed::tillId(key, MockClock::cairoDate(at), u"morning"));
                found = true;
            }
        }
        // Without this check an order whose branch matches none of the four keys would pass
        // untested. The count after the loop does the same for a history that has no order in that
        // hour.
        EXPECT_TRUE(found);
    }
    EXPECT_GT(hour14, 0);
}

TEST(MockSeedTest, CustomersAndSittings)
{
    MockSeed &seed = sharedSeed();
    const json::array &customers = seed.customers();
    ASSERT_EQ(customers.size(), 200U);
    EXPECT_EQ(customers[0].at("is_member"), true);
    EXPECT_EQ(customers[0].at("source"), "loyalty");
    EXPECT_EQ(customers[0].at("visits_balance"), 6);
    EXPECT_EQ(customers[5].at("notes"), "Prefers oat milk.");
    EXPECT_EQ(customers[42].at("notes"), "Allergic to nuts — check the pastry.");
    QSet<QString> phones;
    for (const json::value &c : customers)
        phones.insert(text(c.at("phone")));
    EXPECT_EQ(phones.size(), 200);

    // A customer's totals count its orders that were not voided; voided ones keep the name.
    for (int i = 0; i < 200; ++i) {
        // Row i of customers() must belong to customerId(i): orders are looked up by that id, the
        // expected totals by the index.
        const json::value id = jsonString(MockSeed::customerId(i));
        qint64 count = 0, spent = 0;
        for (const json::object *o : where(seed.orders(), [&](const json::object &o) {
                 const json::value *c = o.if_contains("customer_id");
                 return c && *c == id;
             })) {
            // The name is compared before voided orders are skipped, so it is checked on those as
            // well.
            EXPECT_EQ(o->at("customer_name"), customers[static_cast<std::size_t>(i)].at("name"));
            if (o->at("status") == "voided")
                continue;
            ++count;
            spent += o->at("total_amount").as_int64();
        }
        ASSERT_EQ(customers[static_cast<std::size_t>(i)].at("orders_count").as_int64(), count);
        ASSERT_EQ(customers[static_cast<std::size_t>(i)].at("total_spent").as_int64(), spent);
    }

    ASSERT_FALSE(seed.sittings().empty());
    const auto retired = MockSeed::retiredAtMs(seed::floorTables()[38]);
    for (const auto &[orderId, sitting] : seed.sittings()) {
        const std::optional<json::object> order = seed.orderById(orderId);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->at("order_type"), "dine_in");
        EXPECT_TRUE(sitting.table->active);
        EXPECT_LE(sitting.covers, sitting.table->seats);
        const qint64 created = *parseIsoMillis(text(order->at("created_at")));
        EXPECT_LT(sitting.seatedAtMs, created);
        // The table is recognised by its address, so sittings must point into the very array that
        // floorTables() returns. An order at this table has to be earlier than the instant the
        // table is retired.
        if (sitting.table == &seed::floorTables()[38]) {
            EXPECT_LT(created, *retired);
        }
    }
    EXPECT_EQ(seed.sittingOf(QStringLiteral("nope")), nullptr);
}

TEST(MockBranchPlanTest, PlanVersionsAndStations)
{
    const json::object plan = BranchPlanSeed::heliopolisPlan(QStringLiteral("10.0.0.9"));
    const json::object v1 = BranchPlanSeed::heliopolisV1(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(plan.at("devices").as_array().size(), 2U);
    EXPECT_EQ(v1.at("devices").as_array().size(), 1U);
    EXPECT_EQ(plan.at("sections").as_array()[0].at("screen_ids").as_array().size(), 1U);
    EXPECT_TRUE(v1.at("sections").as_array()[0].at("screen_ids").as_array().empty());
    EXPECT_EQ(plan.at("printers").as_array()[0].at("ip"), "10.0.0.9");
    EXPECT_EQ(plan.at("devices").as_array()[0].at("device_id"),
              jsonString(AdminSeed::deviceId(u"heliopolis", u"T1")));
    EXPECT_EQ(AdminSeed::deviceId(u"heliopolis", u"K1"), mockUuid(u"device:heliopolis:K1"));

    const json::array stations = BranchPlanSeed::stations();
    ASSERT_EQ(stations.size(), 5U);
    const json::object &pastry = stations[2].as_object();
    // The brand is present with a null value while the port is left out, and the two forms are not
    // the same to a reader: at() would throw on a missing brand.
    EXPECT_EQ(pastry.at("printer_brand"), nullptr);
    EXPECT_FALSE(pastry.contains("printer_port"));
    EXPECT_EQ(pastry.at("is_active"), false);
    // ISO texts of one fixed width and one zone sort as their instants do, so a plain string
    // comparison is enough here.
    EXPECT_GT(text(pastry.at("updated_at")), text(stations[0].at("updated_at")));
    EXPECT_EQ(BranchPlanSeed::categoryRoutes().size(), 9U);
    // The croissant goes to the kitchen although bakery goes to pastry.
    EXPECT_EQ(BranchPlanSeed::itemRoutes()[0].at("station_id"),
              jsonString(BranchPlanSeed::stationId(u"zamalek", u"kitchen")));
    EXPECT_EQ(BranchPlanSeed::ticketItems().size(), 5U);
}

} // namespace
} // namespace velto::mock
