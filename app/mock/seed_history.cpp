/*
 * Draws thirty days of orders and tills for each branch from seeded random streams and merges them
 * into one history sorted by instant. build hands out one task per branch and day; drawDay fixes
 * the order instants, opens the tills, draws each order's lines and then its payment, and closes
 * the tills last, once their cash is known. A day takes its numbers from a single stream, so
 * adding, dropping or moving a call on random changes what is drawn after it in that day. Tasks
 * share only data that is read, and the merge runs after the threads have joined. Orders keep raw
 * pointers to their Day, which the history owns, and writeOrder turns such a record into JSON.
 */
#include "mock/seed_history.h"

#include "mock/db.h"
#include "mock/packed_row.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/trace.h"

#include <QSet>

#include <boost/json/monotonic_resource.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace velto::mock {

namespace json = boost::json;
using namespace seed;

namespace {

json::string historyText(Text text)
{
    return json::string(text);
}
json::string historyIso(qint64 ms)
{
    return json::string(isoMillisText(ms));
}
qint64 roundHalfAway(double value)
{
    return static_cast<qint64>(std::llround(value));
}
qint64 floorOf(double value)
{
    return static_cast<qint64>(std::floor(value));
}

// Weights in the order of items(), so an index drawn from them is also the item's index. Built on
// the first call and kept for later ones.
const std::vector<double> &itemWeights()
{
    static const std::vector<double> weights = [] {
        std::vector<double> w;
        for (const SeedItem &item : items())
            w.push_back(item.weight);
        return w;
    }();
    return weights;
}

// Keeps the order of group.options, so an index drawn from the shares picks the option at the same
// place.
std::vector<double> optionShares(const SeedGroup &group)
{
    std::vector<double> shares;
    for (const SeedOption &option : group.options)
        shares.push_back(option.share);
    return shares;
}

// Two parallel lists: an index drawn from shares selects the entry of methods. The pointers go
// into paymentMethods() and are copied into the orders, so that table has to outlive them.
struct DrawnMethods
{
    std::vector<const SeedPaymentMethod *> methods;
    std::vector<double> shares;
};

const DrawnMethods &drawnMethods()
{
    static const DrawnMethods drawn = [] {
        DrawnMethods d;
        for (const SeedPaymentMethod &method : paymentMethods()) {
            // A method without a share stays out of both lists, so no drawn order can be paid with
            // it.
            if (method.share > 0) {
                d.methods.push_back(&method);
                d.shares.push_back(method.share);
            }
        }
        return d;
    }();
    return drawn;
}

// A till's running state while its day is drawn: orderCount numbers its orders and cashTotal grows
// by what each one put in the drawer, which closeDayTill needs at the end.
struct Till
{
    QString id;
    QString shift;
    qint64 openedAt = 0;
    const SeedPerson *teller = nullptr;
    int orderCount = 0;
    qint64 cashTotal = 0;
};

// The key has to belong to a known person, as the result of the lookup is dereferenced at once.
QString personName(Text key)
{
    return seedText(personByKey(key)->fullName);
}
QString userOf(Text key)
{
    return SeedIds::user(seedText(key));
}

} // namespace

// Answers 200 people, the first one fixed and the others drawn. Orders refer to a customer by the
// index in this list, so its order matters as much as its content. Names may repeat, mobile
// numbers may not.
std::vector<std::pair<QString, QString>> seedCustomerPeople()
{
    MockRandom random(u"oakrun-customers");
    std::vector<std::pair<QString, QString>> people;
    people.reserve(200);
    people.emplace_back(seedText(kFirstCustomerName), seedText(kFirstCustomerMobile));
    QSet<QString> used{seedText(kFirstCustomerMobile)};
    static constexpr char kNetworks[] = {'0', '1', '2', '5'};
    for (int i = 1; i < 200; ++i) {
        const QString first
            = seedText(customerFirstNames()[static_cast<std::size_t>(random.nextInt(30))]);
        const QString family
            = seedText(customerFamilyNames()[static_cast<std::size_t>(random.nextInt(22))]);
        QString mobile;
        // Draws a whole new number until it is unused: "01", one network digit and eight more
        // digits, eleven in all. A repeat uses up further draws, which shifts the people after it.
        do {
            mobile = QStringLiteral("01");
            mobile += QLatin1Char(kNetworks[random.nextInt(4)]);
            for (int d = 0; d < 8; ++d)
                mobile += QLatin1Char(static_cast<char>('0' + random.nextInt(10)));
        } while (used.contains(mobile));
        used.insert(mobile);
        people.emplace_back(first + QLatin1Char(' ') + family, mobile);
    }
    return people;
}

namespace {

// What one branch's day draws: its orders (with their lines) and tills by instant, and the
// customers' purchases, merged into the history afterwards.
struct DayDraw
{
    // A sale that was not voided and has a customer. Kept with the day so that the drawing threads
    // never touch the history's customerTotals.
    struct Purchase
    {
        int customer = 0;
        qint64 total = 0;
        qint64 at = 0;
    };
    // Held by pointer because the day's orders store its address: moving the draw, or moving the
    // Day into the history, leaves that address valid.
    std::unique_ptr<MockSeed::History::Day> day;
    std::vector<MockSeed::History::Order> orders;
    std::vector<MockPackedRowRef> orderRows; // with tableRows, one per order
    std::vector<std::pair<qint64, json::object>> tills;
    std::vector<Purchase> purchases;
};

// Filled by build before the threads start and only read by them, so it needs no lock.
struct DrawShared
{
    qint64 nowMs = 0;
    qint64 t0 = 0;
    const std::vector<std::pair<QString, QString>> *customerPeople = nullptr;
    std::vector<double> milkShares;
    std::vector<double> extraShares;
};

} // namespace

struct MockSeed::History::Day
{
    const SeedBranch *branch = nullptr;
    QString key;
    QString day;      // Cairo date, "2026-10-08"
    QString shortDay; // "261008"
    QString branchId;
    QString deviceId;
    QString managerId;
    QString managerName;
    // Stays empty, with a null teller, when the till has not opened by now; drawDay then skips the
    // orders that would belong to it.
    struct Shift
    {
        QString tillId;
        const SeedPerson *teller = nullptr;
        // The texts every order of the till writes, made once.
        json::string tillIdText;
        json::string tellerIdText;
        json::string tellerNameText;
    };
    // Indexed by Order::shift.
    std::array<Shift, 2> shifts; // morning, evening
    // The texts every order of the day writes, made once.
    json::string branchIdText;
    json::string deviceIdText;
    json::string managerIdText;
    json::string managerNameText;
    std::string refPrefix; // "HL-261008-T1-"
};

namespace {

// "T1-" + number or refPrefix + sequence in four digits, without a QString between.
json::string numbered(std::string_view prefix, int number, int width)
{
    // Sixteen characters hold any 32-bit int with its sign, so the conversion cannot run out of
    // room and its error can be ignored.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;
    const auto count = static_cast<int>(end - digits);
    std::string text(prefix);
    // Pads up to width and never cuts: prefix "HL-261008-T1-", number 7 and width 4 give
    // "HL-261008-T1-0007", while width 0 gives "T1-12" for 12. The max keeps a number longer than
    // width from turning into a huge unsigned count.
    text.append(static_cast<std::size_t>(std::max(0, width - count)), '0');
    text.append(digits, end);
    return json::string(text);
}

// A few tables a week had their service charge waived by the day's manager: the seventh sale of
// a branch's day, eaten in and paid in full, on every seventh day of the month from the 3rd.
// Nothing is drawn for it, so every other figure of the history stays as it was.
bool serviceChargeWaived(const MockSeed::History::Order &order)
{
    using History = MockSeed::History;
    // The days that match are the 3rd, 10th, 17th, 24th and 31st. The sequence also counts voided
    // and takeaway orders, so when the seventh order is not an undiscounted, unvoided dine-in one,
    // that day has no waiver at all.
    return order.type == History::OrderType::DineIn && order.voidReason < 0 && !order.discounted
           && order.sequence == 7 && order.day->day.right(2).toInt() % 7 == 3;
}

// What the charge would have added: 12% of the subtotal. Waived, it was never charged, so the
// order's total, its payment and its till's cash are the subtotal's as before.
qint64 waivedServiceCharge(const MockSeed::History::Order &order)
{
    // A subtotal of 15500 gives 1860.
    return roundHalfAway(static_cast<double>(order.subtotal) * 0.12);
}

// How many keys writeOrder writes for the order.
std::size_t orderKeyCount(const MockSeed::History::Order &order)
{
    using History = MockSeed::History;
    // The 27 are the keys written for any order; discount_value is among them because both
    // branches of the discount write it, which leaves five more for a discounted order. A takeaway
    // paid in cash without customer, tip, discount or void has 27 + 2 = 29. A key added to
    // writeOrder has to be counted here too.
    return 27 + (order.type == History::OrderType::Delivery ? 1 : 0) + (order.discounted ? 5 : 0)
           + (order.tendered ? 2 : 0) + (order.tip ? 2 : 0) + (order.customer >= 0 ? 2 : 0)
           + (order.voidReason >= 0 ? 3 : 0) + (serviceChargeWaived(order) ? 4 : 0);
}

// Needs an order whose day and method are set. The object is allocated from memory and must be
// destroyed before that resource; with the default argument it uses the library's default storage
// and can be kept freely.
json::object writeOrder(const MockSeed::History::Order &order,
                        const std::vector<std::pair<QString, QString>> &customerPeople,
                        const json::storage_ptr &memory = {})
{
    using History = MockSeed::History;
    const History::Day &day = *order.day;
    const History::Day::Shift &shift = day.shifts[order.shift];
    const SeedPaymentMethod &method = *order.method;
    json::object o(memory);
    // Room for every key at once: growing the table key by key rehashes it, and room for more
    // is memory of every row.
    o.reserve(orderKeyCount(order));
    o["id"] = jsonString(order.id);
    o["order_number"] = order.number;
    // The two numbers count differently: number starts again with each till, sequence runs through
    // the branch's day. With 40 morning orders, the first evening order shows "T1-1" and ends its
    // reference in 0041.
    o["display_number"] = numbered("T1-", order.number, 0);
    o["order_ref"] = numbered(day.refPrefix, order.sequence, 4);
    o["created_at"] = historyIso(order.at);
    o["branch_id"] = day.branchIdText;
    o["device_id"] = day.deviceIdText;
    o["device_code"] = "T1";
    o["till_id"] = shift.tillIdText;
    o["shift_id"] = shift.tillIdText;
    o["teller_id"] = shift.tellerIdText;
    o["teller_name"] = shift.tellerNameText;
    o["order_type"] = order.type == History::OrderType::Delivery
                          ? "delivery"
                          : (order.type == History::OrderType::DineIn ? "dine_in" : "takeaway");
    if (order.type == History::OrderType::Delivery)
        o["delivery_channel"] = "outside";
    o["delivery_fee"] = 0;
    o["service_charge_amount"] = 0;
    if (serviceChargeWaived(order)) {
        o["service_charge_waived_amount"] = waivedServiceCharge(order);
        o["service_charge_waived_at"] = historyIso(order.at + 2 * kMillisPerMinute);
        o["service_charge_waived_by"] = day.managerIdText;
        o["service_charge_waived_by_name"] = day.managerNameText;
    }
    o["subtotal"] = order.subtotal;
    o["discount_amount"] = order.discount;
    o["total_amount"] = order.total;
    o["tax_amount"] = order.tax;
    o["tax_inclusive"] = true;
    o["tax_rate_applied"] = 0.14;
    o["timezone"] = "Africa/Cairo";
    o["verification"] = "server";
    if (order.discounted) {
        o["discount_type"] = "percentage";
        o["discount_kind"] = "manual_percent";
        // Both figures say ten percent, 1000 being basis points, and have to agree with the 0.1
        // that drawPayment takes off the subtotal.
        o["discount_percent_bps"] = 1000;
        o["discount_value"] = 10;
        o["discount_applied_by"] = day.managerIdText;
        o["discount_applied_by_name"] = day.managerNameText;
    } else {
        o["discount_value"] = 0;
    }
    o["payment_method"] = order.mixed ? json::string("mixed") : historyText(method.key);
    // Uses the object's own storage, so the move into payment_legs below takes the array over
    // instead of copying it.
    json::array legs(memory);
    if (order.mixed) {
        // Half of the total, cut down to a whole hundred: 15500 gives 77 * 100 = 7700 in cash and
        // 7800 by card. The card leg is the remainder, so the legs add up to the total.
        // drawPayment adds cash to the till by the same formula; changing one alone makes the till
        // disagree with its orders.
        const qint64 cash = (order.total / 200) * 100;
        legs.push_back(json::object{{"amount", cash}, {"is_cash", true}, {"method", "cash"}});
        legs.push_back(
            json::object{{"amount", order.total - cash}, {"is_cash", false}, {"method", "card"}});
    } else {
        legs.push_back(json::object{{"amount", order.total},
                                    {"is_cash", method.isCash},
                                    {"method", historyText(method.key)}});
    }
    o["payment_legs"] = std::move(legs);
    if (order.tendered) {
        o["amount_tendered"] = *order.tendered;
        o["change_given"] = *order.tendered - order.total;
    }
    if (order.tip) {
        o["tip_amount"] = *order.tip;
        o["tip_payment_method"] = "card";
    }
    if (order.customer >= 0) {
        o["customer_id"] = jsonString(MockSeed::customerId(order.customer));
        o["customer_name"]
            = jsonString(customerPeople[static_cast<std::size_t>(order.customer)].first);
    }
    // A voided order keeps its amounts and payment legs; only the status and the void keys set it
    // apart.
    const bool voided = order.voidReason >= 0;
    o["status"] = voided ? "voided" : "completed";
    if (voided) {
        o["void_reason"] = historyText(voidReasons()[static_cast<std::size_t>(order.voidReason)]);
        o["voided_at"] = historyIso(order.voidedAt);
        o["voided_by"] = day.managerIdText;
    }
    // Catches a count in orderKeyCount that no longer fits the keys written above, in builds where
    // Qt's asserts are on.
    Q_ASSERT(o.size() == orderKeyCount(order));
    return o;
}

// The day's facts every order and till of branch's day n days before t0 carries.
void drawDayFacts(MockSeed::History::Day &facts, const SeedBranch &branch, qint64 t0, int n)
{
    const BranchStaff &staff = staffOf(branch.key);
    facts.branch = &branch;
    facts.key = seedText(branch.key);
    facts.branchId = MockSeed::branchIdOf(facts.key);
    facts.deviceId = AdminSeed::deviceId(facts.key, u"T1");
    facts.managerId = userOf(staff.manager);
    facts.managerName = personName(staff.manager);
    // The date is read at noon because going back in steps of 24 hours can miss local midnight by
    // an hour when the clocks changed in between. From noon, an hour either way still falls on the
    // same date.
    const qint64 noon = t0 - n * kMillisPerDay + 12 * kMillisPerHour;
    facts.day = MockClock::cairoDate(noon);
    // "2026-10-08" loses its century and its dashes and becomes "261008".
    facts.shortDay = facts.day.mid(2).remove(QLatin1Char('-'));
    facts.branchIdText = jsonString(facts.branchId);
    facts.deviceIdText = jsonString(facts.deviceId);
    facts.managerIdText = jsonString(facts.managerId);
    facts.managerNameText = jsonString(facts.managerName);
    facts.refPrefix = std::string(branch.code) + '-' + facts.shortDay.toStdString() + "-T1-";
}

// The day's order instants, sorted: how many from the weekday and the branch, each at an hour
// drawn by the day's shape.
std::vector<qint64> drawInstants(MockRandom &random, const SeedBranch &branch, qint64 dayStart)
{
    const qint64 noon = dayStart + 12 * kMillisPerHour;
    // The weekday counts from 1 and the factor table from 0, hence the subtraction below.
    const int weekday = isoWeekdayOfDays(daysOfMillis(MockClock::wallMs(noon)));
    const double factor = weekdayFactors()[static_cast<std::size_t>(weekday - 1)];
    // Varies the usual number by about eight percent either way: with factor 1, 100 orders a day
    // and a draw of 0.25, the result is 100 * 0.96 = 96.
    const qint64 count
        = roundHalfAway((factor * branch.ordersPerDay) * (random.nextDouble() * 0.16 + 0.92));
    std::vector<qint64> instants;
    instants.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        // Hour, minute and second are drawn in separate statements because C++ does not fix the
        // order in which the operands of one expression are evaluated, and another order would
        // give other instants.
        const int hour = random.weighted(hours(), hourWeights());
        const qint64 minute = floorOf(random.nextDouble() * 60);
        const qint64 second = floorOf(random.nextDouble() * 60);
        instants.push_back(dayStart + hour * kMillisPerHour + minute * kMillisPerMinute
                           + second * 1000);
    }
    // drawDay relies on the sorting: it stops at the first instant after now, and its order
    // numbers rise with time.
    std::sort(instants.begin(), instants.end());
    return instants;
}

// The morning and evening tills opened by now, written into the day's shifts.
std::array<std::optional<Till>, 2> openDayTills(MockRandom &random, MockSeed::History::Day &facts,
                                                qint64 dayStart, qint64 nowMs)
{
    // A till still to open stays empty in the result, and its place in facts.shifts is left
    // unfilled as well.
    const BranchStaff &staff = staffOf(facts.branch->key);
    std::array<std::optional<Till>, 2> dayTills;
    const struct
    {
        const char *shift;
        int hour;
        Text teller;
    } shifts[] = {{"morning", 6, staff.morningTeller}, {"evening", 14, staff.eveningTeller}};
    for (std::size_t s = 0; s < 2; ++s) {
        // Drawn before the test against now, so the stream moves on equally whether or not the
        // till has opened. With k from 0 to 8 the morning till opens between 06:50 and 06:58 and
        // the evening one between 14:50 and 14:58.
        const qint64 k = floorOf(random.nextDouble() * 9);
        const qint64 openedAt
            = dayStart + shifts[s].hour * kMillisPerHour + (50 + k) * kMillisPerMinute;
        if (openedAt <= nowMs) {
            const QString shift = QString::fromLatin1(shifts[s].shift);
            dayTills[s] = Till{MockSeed::tillId(facts.key, facts.day, shift),
                               shift,
                               openedAt,
                               personByKey(shifts[s].teller),
                               0,
                               0};
            MockSeed::History::Day::Shift &made = facts.shifts[s];
            made.tillId = dayTills[s]->id;
            made.teller = dayTills[s]->teller;
            made.tillIdText = jsonString(made.tillId);
            made.tellerIdText = jsonString(userOf(made.teller->key));
            made.tellerNameText = historyText(made.teller->fullName);
        }
    }
    return dayTills;
}

// One order's lines, every draw in this exact order; answers their subtotal in piastres.
qint64 drawLines(MockRandom &random, const DrawShared &shared, std::vector<MockSeed::Line> &lines)
{
    using Line = MockSeed::Line;
    static constexpr int kLineCounts[] = {1, 2, 3};
    static constexpr double kLineWeights[] = {55, 30, 15};
    const int lineCount = random.weighted(std::span<const int>(kLineCounts), kLineWeights);
    lines.reserve(static_cast<std::size_t>(lineCount));
    for (int l = 0; l < lineCount; ++l) {
        Line line;
        line.item = static_cast<int>(random.weightedIndex(itemWeights()));
        const SeedItem &item = items()[static_cast<std::size_t>(line.item)];
        // The tests on the item come before the draws: an item with one size, no milk or no extras
        // takes no number for it. Changing those facts of an item therefore shifts the later draws
        // of the days that sell it.
        if (item.sizes.size() >= 2)
            line.size = random.nextDouble() < 0.35 ? 1 : 0;
        line.quantity = random.nextDouble() >= 0.9 ? 2 : 1;
        if (item.milk && random.nextDouble() < 0.4)
            line.milk = static_cast<int>(random.weightedIndex(shared.milkShares));
        if (item.extras && random.nextDouble() < 0.22)
            line.extra = static_cast<int>(random.weightedIndex(shared.extraShares));
        lines.push_back(line);
    }
    qint64 subtotal = 0;
    for (const Line &line : lines) {
        const SeedItem &item = items()[static_cast<std::size_t>(line.item)];
        const qint64 milk
            = line.milk ? milkGroup().options[static_cast<std::size_t>(*line.milk)].surcharge : 0;
        const qint64 extra
            = line.extra ? extrasGroup().options[static_cast<std::size_t>(*line.extra)].surcharge
                         : 0;
        // Milk and extra are charged per unit, and the tables' prices are scaled by 100. Two units
        // at 60 with milk at 15 and an extra at 10 come to 2 * (75 * 100 + 10 * 100) = 17000.
        subtotal += line.quantity
                    * ((item.sizes[static_cast<std::size_t>(line.size)].price + milk) * 100
                       + extra * 100);
    }
    return subtotal;
}

// The order's money, payment, type, tip, customer and void, drawn after its lines; answers the
// cash it put in its till's drawer.
qint64 drawPayment(MockRandom &random, MockSeed::History::Order &order, qint64 subtotal)
{
    using OrderType = MockSeed::History::OrderType;
    const DrawnMethods &methods = drawnMethods();
    order.discounted = random.nextDouble() < 0.05;
    // Ten percent, rounded to a whole piastre: 15500 gives a discount of 1550 and a total of
    // 13950.
    const qint64 discount
        = order.discounted ? roundHalfAway(static_cast<double>(subtotal) * 0.1) : 0;
    const qint64 total = subtotal - discount;
    order.subtotal = subtotal;
    order.discount = discount;
    order.total = total;
    // Prices include the tax, so it is taken out of the total rather than added: 11400 contains
    // 1400 at 14%. It is worked out after the discount.
    order.tax = roundHalfAway(static_cast<double>(total * 14) / 114);
    const SeedPaymentMethod &method = *methods.methods[random.weightedIndex(methods.shares)];
    order.method = &method;
    // Only a card order takes a number here; for the other methods the draw is skipped.
    order.mixed = method.key == "card" && random.nextDouble() < 0.06;
    const bool talabat = method.key.starts_with("talabat");
    order.type = talabat ? OrderType::Delivery
                         : (random.nextDouble() < 0.4 ? OrderType::DineIn : OrderType::Takeaway);
    // Decided ahead of the tip, since a voided order gets none; the reason and time of the void
    // are drawn at the end.
    const bool voided = random.nextDouble() < 0.015;
    // A tip is 1000, 1500 or 2000. It stays outside the total and does not count as cash, even on
    // a mixed order.
    if (method.key == "card" && !voided && random.nextDouble() < 0.1)
        order.tip = floorOf(random.nextDouble() * 3) * 500 + 1000;
    const qint64 cashTaken = order.mixed ? (total / 200) * 100 : (method.isCash ? total : 0);
    if (!order.mixed && method.key == "cash") {
        // The customer hands over the exact total or the next multiple of the step. 13950 goes up
        // to 15000 in steps of 5000, and 23500 to 30000 in steps of 10000; a total already on a
        // multiple stays as it is, so the change is never negative.
        const qint64 step = total <= 20000 ? 5000 : 10000;
        order.tendered = random.nextDouble() < 0.4 ? total : (total + step - 1) / step * step;
    }
    if (random.nextDouble() < 0.24) {
        // A little over half of these sales go to the first 40 customers, who become the regulars;
        // the others are spread over all 200. The larger pool must not exceed customerPeople or
        // customerTotals, which the number indexes.
        const int pool = random.nextDouble() < 0.55 ? 40 : 200;
        order.customer = static_cast<int>(floorOf(random.nextDouble() * pool));
    }
    if (voided) {
        order.voidReason = random.nextInt(4);
        // Between 3 and 14 minutes after the order.
        order.voidedAt = order.at + (floorOf(random.nextDouble() * 12) + 3) * kMillisPerMinute;
    }
    // A void puts nothing in the drawer, although the order still lists its payment.
    return voided ? 0 : cashTaken;
}

// A till's row at the day's end: open until its close time, else closed with its count, or
// forced closed on one set day.
json::object closeDayTill(MockRandom &random, const MockSeed::History::Day &facts, const Till &till,
                          bool morning, qint64 dayStart, qint64 nowMs, int n)
{
    const qint64 k = floorOf(random.nextDouble() * 10);
    // The evening till closes between 23:05 and 23:14, the morning one eight hours earlier,
    // between 15:05 and 15:14. Both are after the last order drawDay can give them by the clock,
    // at 14:59 for the morning.
    const qint64 close = dayStart + 23 * kMillisPerHour + 5 * kMillisPerMinute
                         + k * kMillisPerMinute - (morning ? 8 * kMillisPerHour : 0);
    const bool open = nowMs < close;
    // Four tills in five match exactly, one in ten is short by 500 to 3000 and one in ten is over
    // by 500 to 2000. This is drawn for an open till too, so the evening till's numbers do not
    // depend on whether the morning one has closed.
    const double r = random.nextDouble();
    qint64 difference = 0;
    if (r >= 0.8 && r < 0.9)
        difference = -(floorOf(random.nextDouble() * 26) * 100 + 500);
    else if (r >= 0.9)
        difference = floorOf(random.nextDouble() * 16) * 100 + 500;
    const bool forced = !open && facts.key == u"maadi" && n == 12 && !morning;
    // The float of 100000, written below as opening_cash, plus the cash taken. With 254000 taken
    // and a difference of -1200, the system expects 354000 and the teller declares 352800.
    const qint64 expected = 100000 + till.cashTotal;

    json::object t;
    // At most 23 keys are written, so the table does not grow on the way.
    t.reserve(32);
    t["id"] = jsonString(till.id);
    t["branch_id"] = jsonString(facts.branchId);
    t["branch_name"] = historyText(facts.branch->name);
    t["device_id"] = jsonString(facts.deviceId);
    t["device_code"] = "T1";
    t["device_label"] = "Counter 1";
    t["opened_at"] = historyIso(till.openedAt);
    t["opening_cash"] = 100000;
    t["opening_cash_was_edited"] = false;
    t["opened_while_another_open"] = false;
    t["disagreement_count"] = 0;
    t["teller_id"] = jsonString(userOf(till.teller->key));
    t["teller_name"] = historyText(till.teller->fullName);
    t["timezone"] = "Africa/Cairo";
    t["verification"] = "server";
    t["status"] = open ? "open" : (forced ? "force_closed" : "closed");
    if (!open) {
        t["closed_at"] = historyIso(close);
        t["open_bills_at_close"] = 0;
        t["old_bills_at_close"] = 0;
        t["closed_by"] = jsonString(forced ? facts.managerId : userOf(till.teller->key));
        // A forced close has no count: the closing sums and the discrepancy are left out, not
        // written as zero.
        if (forced) {
            t["force_closed_at"] = historyIso(close);
            t["force_closed_by"] = jsonString(facts.managerId);
            t["force_close_reason"] = "Teller left without closing the drawer.";
        } else {
            t["closing_cash_system"] = expected;
            t["closing_cash_declared"] = expected + difference;
            t["cash_discrepancy"] = difference;
        }
    }
    return t;
}

// Branch b's day n days before the seed day, from its own stream.
// With tableRows, the orders' table rows are written and packed too.
DayDraw drawDay(const DrawShared &shared, const SeedBranch &branch, int n, bool tableRows)
{
    // A row's JSON lives only until it is packed.
    alignas(std::max_align_t) unsigned char rowMemory[8192];
    using Order = MockSeed::History::Order;
    // Everything the day produces is collected here and nothing outside is changed, which is what
    // lets several days be drawn at once.
    DayDraw draw;
    const qint64 nowMs = shared.nowMs;
    draw.day = std::make_unique<MockSeed::History::Day>();
    MockSeed::History::Day &facts = *draw.day;
    drawDayFacts(facts, branch, shared.t0, n);
    const QString &key = facts.key;
    const QString &day = facts.day;
    const qint64 dayStart = shared.t0 - n * kMillisPerDay;
    // Seeded by branch and date rather than by n, so a day's draws depend neither on the thread
    // that makes them nor on the days drawn before.
    MockRandom random(QStringLiteral("orders:") + key + QLatin1Char(':') + day);

    const std::vector<qint64> instants = drawInstants(random, branch, dayStart);
    std::array<std::optional<Till>, 2> dayTills = openDayTills(random, facts, dayStart, nowMs);

    draw.orders.reserve(instants.size());
    int sequence = 0;
    for (const qint64 t : instants) {
        if (t > nowMs)
            break;
        const qint64 wall = MockClock::wallMs(t);
        const qint64 cairoHour = (wall - daysOfMillis(wall) * kMillisPerDay) / kMillisPerHour;
        // Orders up to 14:59 belong to the morning till and those from 15:00 to the evening one,
        // which has opened by 14:58 at the latest.
        const std::uint8_t shift = cairoHour > 14 ? 1 : 0;
        std::optional<Till> &slot = dayTills[shift];
        // Skipped before anything is numbered or drawn, so the sequence has no gaps.
        if (!slot)
            continue;
        Till &till = *slot;
        Order order;
        order.day = draw.day.get();
        order.at = t;
        order.shift = shift;
        order.number = ++till.orderCount;
        order.sequence = ++sequence;
        // Lines come first: the payment needs their subtotal, and both read the same stream.
        const qint64 subtotal = drawLines(random, shared, order.lines);
        till.cashTotal += drawPayment(random, order, subtotal);
        if (order.voidReason < 0 && order.customer >= 0)
            draw.purchases.push_back({order.customer, order.total, t});
        // Made from branch, date and sequence, without a number from the stream.
        order.id = mockUuid(QStringLiteral("order:") + key + QLatin1Char(':') + day
                            + QLatin1Char(':') + QString::number(order.sequence));
        if (tableRows) {
            // A new resource for each order starts again at the front of the stack buffer; a row
            // that needs more than 8192 bytes continues on the heap. The JSON object is a
            // temporary of the statement below, so it is gone before its memory is released.
            json::monotonic_resource memory(rowMemory, sizeof rowMemory);
            draw.orderRows.push_back(MockPackedRow::pack(
                writeOrder(order, *shared.customerPeople, json::storage_ptr(&memory))));
        }
        draw.orders.push_back(std::move(order));
    }

    // Only now is each till's cash complete. The morning till goes first, as both closings draw
    // from the day's stream.
    for (std::size_t s = 0; s < 2; ++s) {
        if (dayTills[s])
            draw.tills.emplace_back(
                dayTills[s]->openedAt,
                closeDayTill(random, facts, *dayTills[s], s == 0, dayStart, nowMs, n));
    }
    return draw;
}

} // namespace

// Constructor and destructor are defined here because destroying the owned days needs Day as a
// complete type, and the header only declares it.
MockSeed::History::History() = default;
MockSeed::History::~History() = default;

json::object MockSeed::History::orderJson(const Order &order) const
{
    return writeOrder(order, customerPeople);
}

const QString &MockSeed::History::branchIdOf(const Order &order)
{
    // The reference lives as long as the order's Day, that is, as long as the history that owns
    // it.
    return order.day->branchId;
}

std::unique_ptr<MockSeed::History> MockSeed::History::build(qint64 nowMs, int threads,
                                                            bool tableRows)
{
    auto history = std::make_unique<History>();
    // Must be filled before drawing, since the table rows contain customer names. The threads read
    // it through a pointer, so it may not change until they have joined.
    history->customerPeople = seedCustomerPeople();
    DrawShared shared;
    shared.nowMs = nowMs;
    shared.t0 = MockClock::startOfCairoDayMs(nowMs);
    shared.customerPeople = &history->customerPeople;
    shared.milkShares = optionShares(milkGroup());
    shared.extraShares = optionShares(extrasGroup());
    // Function-local tables the days share are made before the threads start.
    (void)itemWeights();
    (void)drawnMethods();

    const auto branchRows = seed::branches();
    constexpr int kDays = 30;
    // With 30 days a branch, task 0 is the first branch 29 days back, task 29 the same branch on
    // the seed day, and task 65 the third branch 24 days back.
    const std::size_t tasks = branchRows.size() * kDays;
    // Task i is branch i / kDays, day kDays - 1 - i % kDays: the order the merge reads them in.
    std::vector<DayDraw> draws(tasks);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    // The library may report 0 when it does not know the number of processors; the max below turns
    // that into one.
    const int wanted = threads > 0 ? threads : int(std::thread::hardware_concurrency());
    // At most eight threads work, the calling one included: 12 wanted gives 7 helpers, and 1
    // wanted gives none.
    const std::size_t helpers = std::min<std::size_t>(std::size_t(std::max(1, wanted)), 8) - 1;
    const auto work = [&] {
        // The counter hands each index to one thread, and draws already has its full size, so each
        // thread writes to its own element without a lock.
        for (std::size_t i = next++; i < tasks; i = next++) {
            try {
                draws[i]
                    = drawDay(shared, branchRows[i / kDays], kDays - 1 - int(i % kDays), tableRows);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so the first one
                // is kept and the remaining tasks go on. It is thrown again only after the joins,
                // when no thread uses these locals any more.
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t h = 0; h < helpers; ++h)
        pool.emplace_back(work);
    // The calling thread takes tasks as well, so the work gets done even without helpers.
    work();
    for (std::thread &thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);

    // Each order (and its row) is moved once, from its day straight to its place by instant.
    struct Placed
    {
        qint64 at = 0;
        std::uint32_t draw = 0;
        std::uint32_t order = 0;
    };
    std::vector<Placed> byInstant;
    std::vector<std::pair<qint64, json::object>> tills;
    std::size_t orderCount = 0;
    for (const DayDraw &draw : draws)
        orderCount += draw.orders.size();
    byInstant.reserve(orderCount);
    history->days.reserve(draws.size());
    for (std::size_t d = 0; d < draws.size(); ++d) {
        DayDraw &draw = draws[d];
        // Moves only the ownership: the Day stays where it is, and the pointers in its orders
        // remain valid.
        history->days.push_back(std::move(draw.day));
        for (std::size_t i = 0; i < draw.orders.size(); ++i)
            byInstant.push_back({draw.orders[i].at, std::uint32_t(d), std::uint32_t(i)});
        for (auto &till : draw.tills)
            tills.push_back(std::move(till));
        for (const DayDraw::Purchase &purchase : draw.purchases) {
            auto &agg = history->customerTotals[static_cast<std::size_t>(purchase.customer)];
            // A customer without a purchase keeps an empty entry rather than one full of zeros.
            if (!agg)
                agg = Agg{};
            agg->orders += 1;
            agg->spent += purchase.total;
            // The draws come branch by branch, so a later draw can hold an earlier purchase; the
            // maximum finds the last one regardless.
            agg->lastMs = std::max(agg->lastMs, purchase.at);
        }
    }

    // Stable, so equal instants keep branch and draw order on every run.
    std::stable_sort(byInstant.begin(), byInstant.end(),
                     [](const Placed &a, const Placed &b) { return a.at < b.at; });
    std::stable_sort(tills.begin(), tills.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    history->orders.reserve(orderCount);
    history->orderIndex.reserve(qsizetype(orderCount));
    if (tableRows)
        history->orderRows.reserve(orderCount);
    for (const Placed &placed : byInstant) {
        DayDraw &draw = draws[placed.draw];
        Order &order = draw.orders[placed.order];
        // The size before the push is the position this order is about to get, and its id has to
        // be read before the order is moved away.
        history->orderIndex.insert(order.id, history->orders.size());
        history->orders.push_back(std::move(order));
        if (tableRows)
            history->orderRows.push_back(std::move(draw.orderRows[placed.order]));
    }
    // Orders, rows and days have been moved out by now, so this only frees what is left before the
    // tills are packed.
    draws.clear();
    history->tills.reserve(tills.size());
    for (auto &[at, till] : tills) {
        history->tills.push_back(MockPackedRow::pack(till));
        // Drops each till's JSON as soon as it is packed, so the two forms of all tills are never
        // held together.
        till = json::object();
    }
    return history;
}

} // namespace velto::mock
