/*
 * Generates the drinks staff took from each branch's daily pool, from 2026-09-01 to 2026-10-08,
 * along with a till order for those rung on a till. branchHistory is the one generator and passes
 * each drink and its order to a sink: one sink collects plain objects, the other packs rows and
 * sums the cash per till. The packed rows are built once and shared by the loaders, the order
 * lookup and the unpacked history. Values come from one stream per branch, so the order of draws
 * is part of the result. The orders have to be loaded and the tills' counts raised from the same
 * rows for the two to agree.
 */
#include "mock/selling/staff_drinks_seed.h"

#include <QSet>

#include "mock/clock.h"
#include "mock/random.h"
#include "mock/recipe_seed.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"

#include <boost/json/array.hpp>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// One branch's pool: how many drinks a day it covers, and the last day it runs.
struct PoolBranch
{
    const char16_t *key;
    int allowance;
    const char16_t *until; // empty: the pool runs on
};

// The order matters: branchText repeats these keys position by position. An end date is inclusive,
// so new-cairo still has drinks on 2026-09-30.
constexpr std::array<PoolBranch, 4> kPoolBranches{{
    {u"heliopolis", 4, u""},
    {u"maadi", 3, u""},
    {u"new-cairo", 3, u"2026-09-30"},
    {u"zamalek", 5, u""},
}};

constexpr std::array<std::string_view, 8> kEligible{
    "americano",      "latte",         "cappuccino", "iced_latte",
    "iced_americano", "mint_lemonade", "green_tea",  "v60"};
// Paired with kEligible by position. The weights add up to 23, so an americano comes up 5 times in
// 23.
constexpr std::array<double, 8> kEligibleWeights{5, 4, 4, 3, 2, 2, 2, 1};

// A {name} is filled with the first name of the teller on shift. The count 17 is repeated where a
// note is drawn.
constexpr std::array<const char *, 17> kNotes{
    "{name}, opening shift",
    "{name}, closing shift",
    "{name} — double shift",
    "{name} — بداية الشيفت",
    "The electrician, waiting on the fridge",
    "Courier from the roastery, waited for the sign-off",
    "Trainee barista — first day",
    "Manager on duty",
    "Cleaner, end of shift",
    "Owner's guest (milk supplier)",
    "Delivery rider waiting on a late order",
    "AC technician",
    "عامل النظافة — آخر الشيفت",
    "ضيف المدير",
    "الكاشير الجديد — تدريب",
    "مندوب توريد الألبان",
    "فني التكييف",
};

// A hand-written drink. Here size is an index into the item's sizes and milk one into the milk
// group's options.
struct FixedDrink
{
    const char16_t *branch;
    int hour, minute;
    std::string_view item;
    int size;
    int milk; // -1: none
    const char *note;
};

// The last seeded day's drinks, as the staff on shift noted them.
constexpr std::array<FixedDrink, 10> kFixed{{
    {u"heliopolis", 7, 40, "americano", 0, -1, "Mostafa, opening shift"},
    {u"heliopolis", 8, 5, "latte", 0, 2, "هبة — بداية الشيفت"},
    {u"heliopolis", 8, 30, "cappuccino", 1, -1, "Rana (manager), stock count"},
    {u"heliopolis", 9, 10, "iced_latte", 0, -1, "The plumber fixing the sink"},
    {u"heliopolis", 9, 45, "americano", 0, -1, "Courier from the roastery"},
    {u"maadi", 8, 0, "green_tea", 0, -1, "Nada, opening shift"},
    {u"maadi", 9, 30, "v60", 0, -1, "Omar, supplier meeting"},
    {u"zamalek", 7, 35, "americano", 0, -1, "Salma, opening shift"},
    {u"zamalek", 8, 20, "latte", 1, 3, "يوسف — شيفت مزدوج"},
    {u"zamalek", 9, 15, "mint_lemonade", 0, -1, "Yasmin (waiter), break"},
}};

// Has to equal the final day of the loop in branchHistory, which compares it as text to switch
// from drawn to fixed drinks.
constexpr const char16_t *kLastDay = u"2026-10-08";

// A drink before it becomes a row. The minute counts from midnight, Cairo time, and item points
// into the list behind seed::items(), which has to outlive it.
struct Planned
{
    int minute;
    const seed::SeedItem *item;
    int size;
    int quantity;
    int milk;
    QString note;
};

// Throws on an unknown key, so a renamed menu item stops the build of the seed instead of quietly
// dropping drinks.
const seed::SeedItem &poolItem(std::string_view key)
{
    for (const seed::SeedItem &item : seed::items())
        if (item.key == key)
            return item;
    throw std::invalid_argument("Unknown menu item " + std::string(key));
}

// Everything before the first space of the full name, or an empty text when the person is not
// found.
QString firstName(seed::Text personKey)
{
    const seed::SeedPerson *person = seed::personByKey(personKey);
    const QString full = person ? seedText(person->fullName) : QString();
    return full.section(QLatin1Char(' '), 0, 0);
}

QString fullName(seed::Text personKey)
{
    const seed::SeedPerson *person = seed::personByKey(personKey);
    return person ? seedText(person->fullName) : QString();
}

// Gives the branch key in the seed's own text type. It matches on the key's pointer, not its
// characters, so the argument has to be an entry of kPoolBranches.
seed::Text branchText(const PoolBranch &branch)
{
    // Static, so that a text that refers to one of these strings remains usable after the return.
    static const std::array<std::string, 4> keys{"heliopolis", "maadi", "new-cairo", "zamalek"};
    for (std::size_t i = 0; i < kPoolBranches.size(); ++i)
        if (kPoolBranches[i].key == branch.key)
            return keys[i];
    return {};
}

QString branchCode(seed::Text key)
{
    for (const seed::SeedBranch &branch : seed::branches())
        if (branch.key == key)
            return seedText(branch.code);
    return {};
}

// Plans one ordinary day, sorted by time. The number of draws varies with the items chosen, so a
// change to one drink shifts the rest of the branch's stream.
std::vector<Planned> drawnDay(MockRandom &draw, int allowance, seed::Text morning,
                              seed::Text evening)
{
    // With an allowance of 4, b is 0 to 2 and the usual count is 3 to 5. In 18 percent of days it
    // is 4 to 7, which makes days over the allowance more frequent.
    const int b = int(std::floor(draw.nextDouble() * 3));
    const int count = draw.nextDouble() < 0.18
                          ? allowance + b + int(std::floor(draw.nextDouble() * 2))
                          : allowance + b - 1;
    std::vector<int> minutes;
    // From minute 440, which is 7:20, to minute 1339, which is 22:19.
    for (int i = 0; i < count; ++i)
        minutes.push_back(int(std::floor(draw.nextDouble() * 900)) + 440);
    // Sorted before the items are drawn: the caller adds up the pool's use in this order, so it
    // has to be the order of time.
    std::sort(minutes.begin(), minutes.end());
    std::vector<Planned> day;
    for (const int m : minutes) {
        Planned p;
        p.minute = m;
        p.item = &poolItem(kEligible[draw.weightedIndex(kEligibleWeights)]);
        // The draw is made just for items with a second size; one in five of those is taken in
        // size 1.
        p.size = p.item->sizes.size() >= 2 ? (draw.nextDouble() < 0.2 ? 1 : 0) : 0;
        p.quantity = draw.nextDouble() < 0.06 ? 2 : 1;
        p.milk = -1;
        // Items without a milk choice skip both draws. Otherwise 15 percent get option 2 or 3, in
        // a ratio of 7 to 3.
        if (p.item->milk && draw.nextDouble() < 0.15)
            p.milk = draw.nextDouble() < 0.7 ? 2 : 3;
        // Minute 900 is 15:00, the same change of shift that branchHistory uses for the recorder,
        // so the name in the note is that of the teller who records the drink.
        const QString name = firstName(m < 900 ? morning : evening);
        p.note = QString::fromUtf8(kNotes[std::size_t(draw.nextInt(17))])
                     .replace(QStringLiteral("{name}"), name);
        day.push_back(std::move(p));
    }
    return day;
}

// Builds the till order of one drink, with a single line. The drink has to be filled in already:
// its ids, size label, cost and time are read from it, and at() throws on a missing key.
json::object drinkOrder(const json::object &drink, const Planned &p, seed::Text branchKey,
                        const QString &date, int sequence, bool card, qint64 covered,
                        seed::Text recorder, qint64 recordedAt)
{
    const seed::SeedItem &item = *p.item;
    // Menu prices are in whole units, while the rows hold hundredths.
    const qint64 chosen = qint64(item.sizes[std::size_t(p.size)].price) * 100;
    const QString orderId = textAt(drink, "order_id");
    // The line's id derives from the order's, and the add-on's from the line's, so the same drink
    // gives the same ids on each build.
    const QString lineId = mockUuid(QStringLiteral("order-item:") + orderId + QStringLiteral(":0"));
    json::array addons;
    qint64 milkTotal = 0;
    if (p.milk >= 0) {
        const seed::SeedOption &option = seed::milkGroup().options[std::size_t(p.milk)];
        const qint64 unit = qint64(option.surcharge) * 100;
        milkTotal = unit * p.quantity;
        addons.push_back(json::object{
            {"id", jsonString(mockUuid(QStringLiteral("order-item-addon:") + lineId
                                       + QStringLiteral(":milk")))},
            {"order_item_id", jsonString(lineId)},
            {"addon_item_id", jsonString(MockSeed::addonItemId(u"milk", seedText(option.key)))},
            {"addon_name", jsonString(seedText(option.name))},
            {"name_translations", json::object{{"en", jsonString(seedText(option.name))},
                                               {"ar", jsonString(seedText(option.nameAr))}}},
            {"quantity", p.quantity},
            {"unit_price", unit},
            {"line_total", milkTotal},
            {"staff_comp_minor", 0}});
    }
    // The guest side pays what the pool does not cover. With a base price of 60, a chosen size at
    // 70 and milk at 10, one cup gives 7000 + 1000 - 6000 = 2000.
    const qint64 total = chosen * p.quantity + milkTotal - covered;
    // A fully covered drink is filed as cash whatever was drawn, and has no payment leg.
    const QString method = total != 0 && card ? QStringLiteral("card") : QStringLiteral("cash");
    json::array legs;
    if (total > 0)
        legs.push_back(json::object{
            {"method", jsonString(method)}, {"amount", total}, {"is_cash", method == u"cash"}});
    // Read in Cairo time because the shift changes at 15:00 there: hour 14 is still the morning
    // till, hour 15 the evening one.
    const int hour
        = QDateTime::fromMSecsSinceEpoch(recordedAt, QTimeZone("Africa/Cairo")).time().hour();
    const QString till
        = MockSeed::tillId(seedText(branchKey), date,
                           hour > 14 ? QStringLiteral("evening") : QStringLiteral("morning"));
    // The first drink of a day becomes T1-501; the sequence starts again the next day.
    const int number = sequence + 500;
    // For 2026-09-05 and sequence 3 the part after the branch code is -260905-T1-S03.
    const QString ref = branchCode(branchKey) + QLatin1Char('-')
                        + date.mid(2).remove(QLatin1Char('-')) + QStringLiteral("-T1-S")
                        + QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0'));
    json::object line;
    line["id"] = jsonString(lineId);
    line["order_id"] = jsonString(orderId);
    line["menu_item_id"] = jsonString(MockSeed::menuItemId(seedText(item.key)));
    line["item_name"] = jsonString(seedText(item.name));
    line["name_translations"] = json::object{{"en", jsonString(seedText(item.name))},
                                             {"ar", jsonString(seedText(item.nameAr))}};
    line["size_label"] = drink.at("size_label");
    line["quantity"] = p.quantity;
    line["unit_price"] = chosen;
    // Holds just the surcharge for the size, zero for the base size; milk is counted on the
    // add-on, so the two together make the order's total.
    line["line_total"] = chosen * p.quantity - covered;
    line["line_cost"] = drink.at("cost_minor");
    // Tells an unknown cost apart from a cost of zero.
    line["cost_missing"] = drink.at("cost_minor").is_null();
    line["staff_comp_minor"] = covered;
    line["staff_drink_id"] = drink.at("id");
    line["deductions_snapshot"] = json::array{};
    line["addons"] = std::move(addons);
    line["optionals"] = json::array{};
    json::object order;
    order["id"] = jsonString(orderId);
    order["branch_id"] = drink.at("branch_id");
    order["till_id"] = jsonString(till);
    order["shift_id"] = jsonString(till);
    order["teller_id"] = jsonString(SeedIds::user(seedText(recorder)));
    order["teller_name"] = jsonString(fullName(recorder));
    order["device_code"] = "T1";
    order["display_number"] = jsonString(QStringLiteral("T1-") + QString::number(number));
    order["order_number"] = number;
    order["order_ref"] = jsonString(ref);
    order["status"] = "completed";
    order["order_type"] = "takeaway";
    order["delivery_fee"] = 0;
    order["payment_method"] = jsonString(method);
    order["payment_legs"] = std::move(legs);
    order["subtotal"] = total;
    order["discount_amount"] = 0;
    order["discount_value"] = 0;
    // Prices include the 14 percent tax, so the tax is 14 parts of 114: a total of 2000 holds
    // 245.6, stored as 246.
    order["tax_amount"] = roundHalfAway(double(total) * 14.0 / 114.0);
    order["tax_inclusive"] = true;
    order["tax_rate_applied"] = 0.14;
    order["total_amount"] = total;
    order["timezone"] = "Africa/Cairo";
    order["verification"] = "server";
    order["created_at"] = drink.at("recorded_at");
    order["items"] = json::array{std::move(line)};
    return order;
}

// Where the draws go, a drink at a time: a drink rung on a till comes with its order.
using StaffDrinkSink = std::function<void(json::object drink, json::object *order)>;

// Walks one branch's days in order and passes on each finished drink. The order pointer is null
// for a drink kept off the till, and otherwise points to a local that the sink may move from or
// change but must not keep.
void branchHistory(const PoolBranch &branch, const StaffDrinkSink &out)
{
    const seed::Text key = branchText(branch);
    const seed::BranchStaff &staff = seed::staffOf(key);
    // One stream per branch, so a change to one branch's allowance leaves the others' rows alone.
    MockRandom draw(QString(QStringLiteral("staff-drinks:") + seedText(key)));
    const QString until = QString::fromUtf16(branch.until);
    const QTimeZone cairo("Africa/Cairo");
    for (QDate day(2026, 9, 1); day <= QDate(2026, 10, 8); day = day.addDays(1)) {
        const QString date = day.toString(Qt::ISODate);
        // ISO dates sort as text in date order, so a plain comparison is enough.
        if (!until.isEmpty() && date > until)
            continue;
        std::vector<Planned> planned;
        const bool last = date == QString::fromUtf16(kLastDay);
        // The fixed day makes no plan draws. A branch whose pool ended earlier does not get here.
        if (last) {
            for (const FixedDrink &fixed : kFixed) {
                if (std::u16string_view(fixed.branch) != std::u16string_view(branch.key))
                    continue;
                planned.push_back({fixed.hour * 60 + fixed.minute, &poolItem(fixed.item),
                                   fixed.size, 1, fixed.milk, QString::fromUtf8(fixed.note)});
            }
        } else {
            // The whole day is planned before the loop below makes its own draws from the same
            // stream; mixing the two would change the rows.
            planned = drawnDay(draw, branch.allowance, staff.morningTeller, staff.eveningTeller);
        }
        // Counts cups, not rows, and starts from zero each day.
        qint64 usedBefore = 0;
        for (std::size_t j = 0; j < planned.size(); ++j) {
            const Planned &p = planned[j];
            const seed::SeedItem &item = *p.item;
            const seed::Text recorder = p.minute < 900 ? staff.morningTeller : staff.eveningTeller;
            // The seconds step by 7 per drink, so drinks planned for the same minute get different
            // times: the third, j = 2, falls on second 14.
            const qint64 at
                = QDateTime(day, QTime(p.minute / 60, p.minute % 60, int(7 * j) % 60), cairo)
                      .toMSecsSinceEpoch();
            // True once the pool is used up before this drink. With an allowance of 4, a
            // used_before of 3 is within it and 4 is over; the drink's own quantity plays no part.
            const bool overspent = usedBefore + 1 > branch.allowance;
            // maadi noted its drinks without a till until 2026-09-15; those rows have no order and
            // null amounts.
            const bool till = !(key == "maadi" && date < QStringLiteral("2026-09-15"));
            const qint64 base = qint64(item.sizes[0].price) * 100;
            const qint64 chosen = qint64(item.sizes[std::size_t(p.size)].price) * 100;
            const qint64 milk
                = p.milk >= 0
                      ? qint64(seed::milkGroup().options[std::size_t(p.milk)].surcharge) * 100
                      : 0;
            // The pool pays for the first listed size; a larger size and milk go into extras,
            // which equals the total of the order built below.
            const qint64 covered = base * p.quantity;
            const qint64 extras = (chosen - base) * p.quantity + milk * p.quantity;
            const std::optional<qint64> unitCost = seed::menuUnitCost(item, std::size_t(p.size));
            json::value reported = nullptr;
            bool onReplay = false;
            // Drinks off the till and those of the fixed day report nothing and take none of these
            // draws.
            if (till && !last) {
                if (draw.nextDouble() < 0.2) {
                    const qint64 off = item.sizes.size() >= 2 ? 2000 : 1000;
                    // One in five drinks carries a reported amount. Of those, 85 percent match the
                    // covered one and the rest are higher by 1000 or 2000 a cup.
                    reported = draw.nextDouble() >= 0.15 ? covered : covered + off * p.quantity;
                }
                if (overspent)
                    onReplay = draw.nextDouble() < 0.3;
            }
            // Built from branch, date and position in the day, so a drink inserted early in the
            // day shifts the ids after it, and the order ids derived from them.
            const QString id
                = mockUuid(QStringLiteral("staff-drink:") + seedText(key) + QLatin1Char(':') + date
                           + QLatin1Char(':') + QString::number(j));
            json::object drink;
            drink["id"] = jsonString(id);
            drink["branch_id"] = jsonString(MockSeed::branchIdOf(seedText(key)));
            drink["order_id"]
                = till
                      ? json::value(jsonString(mockUuid(QStringLiteral("staff-drink-order:") + id)))
                      : json::value(nullptr);
            drink["menu_item_id"] = jsonString(MockSeed::menuItemId(seedText(item.key)));
            drink["item_name"] = jsonString(seedText(item.name));
            drink["size_label"]
                = item.sizes.size() >= 2
                      ? json::value(jsonString(seedText(item.sizes[std::size_t(p.size)].label)))
                      : json::value(nullptr);
            drink["quantity"] = p.quantity;
            drink["note"] = jsonString(p.note);
            drink["business_date"] = jsonString(date);
            drink["allowance_at_record"] = branch.allowance;
            drink["used_before"] = usedBefore;
            drink["overspent"] = overspent;
            drink["overspent_on_replay"] = onReplay;
            // Stays null when the item's unit cost is not known, which drinkOrder then turns into
            // cost_missing.
            drink["cost_minor"]
                = unitCost ? json::value(*unitCost * p.quantity) : json::value(nullptr);
            drink["recorded_by"] = jsonString(SeedIds::user(seedText(recorder)));
            drink["recorded_at"] = iso(at);
            drink["comp_minor"] = till ? json::value(covered) : json::value(nullptr);
            drink["extras_minor"] = till ? json::value(extras) : json::value(nullptr);
            drink["comp_minor_reported"] = reported;
            if (till) {
                // Drawn even when nothing is left to pay, so the stream does not depend on prices.
                const bool card = draw.nextDouble() < 0.4;
                // Made in a statement of its own before the drink is moved away, since it reads
                // the drink.
                json::object order
                    = drinkOrder(drink, p, key, date, int(j) + 1, card, covered, recorder, at);
                out(std::move(drink), &order);
            } else {
                out(std::move(drink), nullptr);
            }
            // Raised after the row is written, because used_before excludes the drink itself.
            usedBefore += p.quantity;
        }
    }
}

} // namespace

// Runs the generator again on each call and hands the caller its own copy; staffDrinksHistory()
// gives a shared one.
StaffDrinksHistory buildStaffDrinksHistory()
{
    StaffDrinksHistory history;
    for (const PoolBranch &branch : kPoolBranches)
        branchHistory(branch, [&history](json::object drink, json::object *order) {
            history.drinks.push_back(std::move(drink));
            if (order)
                history.orders.push_back(std::move(*order));
        });
    return history;
}

// Built once, on first use. orders and orderDetails are filled in step, so the same index means
// the same order in both; drinks is longer, as some have no order.
const StaffDrinksRows &staffDrinksRows()
{
    static const StaffDrinksRows rows = [] {
        StaffDrinksRows packed;
        for (const PoolBranch &branch : kPoolBranches)
            branchHistory(branch, [&packed](json::object drink, json::object *order) {
                packed.drinks.push_back(MockPackedRow::pack(drink));
                if (!order)
                    return;
                // As the seed keeps its sales: the order, and its lines in "order_details".
                const json::object details{{"id", order->at("id")}, {"items", order->at("items")}};
                // Packed before the items are erased from the order below, which would otherwise
                // leave the details empty.
                packed.orderDetails.push_back(MockPackedRow::pack(details));
                // The entry is created even when no cash was paid, so a till can appear here with
                // zero.
                qint64 &cash = packed.cashByTill[textAt(*order, "till_id")];
                for (const json::value &leg : order->at("payment_legs").get_array())
                    if (boolAt(leg.get_object(), "is_cash"))
                        cash += intAt(leg.get_object(), "amount");
                order->erase("items");
                packed.orders.push_back(MockPackedRow::pack(*order));
            });
        packed.drinks.shrink_to_fit();
        packed.orders.shrink_to_fit();
        packed.orderDetails.shrink_to_fit();
        return packed;
    }();
    return rows;
}

// Unpacks the shared rows once and puts each order's items back from the details at the same
// index.
const StaffDrinksHistory &staffDrinksHistory()
{
    static const StaffDrinksHistory history = [] {
        const StaffDrinksRows &rows = staffDrinksRows();
        StaffDrinksHistory unpacked;
        unpacked.drinks.reserve(rows.drinks.size());
        for (const MockPackedRowRef &drink : rows.drinks)
            unpacked.drinks.push_back(drink->unpack());
        unpacked.orders.reserve(rows.orders.size());
        for (std::size_t i = 0; i < rows.orders.size(); ++i) {
            json::object order = rows.orders[i]->unpack();
            order["items"] = rows.orderDetails[i]->unpack().at("items");
            unpacked.orders.push_back(std::move(order));
        }
        return unpacked;
    }();
    return history;
}

// The ids in the order of kEligible.
QStringList staffPoolEligibleItemIds()
{
    QStringList ids;
    for (const std::string_view key : kEligible)
        ids << MockSeed::menuItemId(seedText(key));
    return ids;
}

// The set of ids is built on the first call, so later lookups do not walk the orders.
bool isStaffPoolOrder(const QString &orderId)
{
    static const QSet<QString> ids = [] {
        QSet<QString> out;
        for (const MockPackedRowRef &order : staffDrinksRows().orders)
            out.insert(mockText(order->id()));
        return out;
    }();
    return ids.contains(orderId);
}

void loadStaffDrinksSeed(MockDb &db)
{
    // The rows are static and outlive this call, so the lazy loader below can refer to them
    // whenever the table is first read.
    const StaffDrinksRows &rows = staffDrinksRows();
    // Kept packed, as the orders are: the report reads a branch's few days of them.
    db.lazyTableIfAbsent(QStringLiteral("staff_drinks"),
                         [&rows] { return MockLoadedRows(rows.drinks); });
    MockTable &orders = db.table(QStringLiteral("orders"));
    // The first order stands for the whole batch: if it is there, the orders and their details are
    // taken as loaded and are not inserted twice.
    if (rows.orders.empty() || orders.find(mockText(rows.orders.front()->id())))
        return;
    orders.insertPacked(rows.orders);
    db.table(QStringLiteral("order_details")).insertPacked(rows.orderDetails);
}

// Run it once per database, since each call adds the same cash again.
void countStaffDrinksInTills(MockDb &db)
{
    // The seed's tills closed on their own orders: the drinks rung on them are in the drawer too,
    // so the stored count and what was declared take them in, the difference unchanged.
    const StaffDrinksRows &rows = staffDrinksRows();
    MockTable &tills = db.table(QStringLiteral("tills"));
    for (const auto &[tillId, cash] : rows.cashByTill) {
        // Tills without cash from drinks are skipped before the lookup, and missing or still open
        // ones are left as they are.
        const MockRow till = cash != 0 ? tills.find(tillId) : MockRow();
        if (!till || textAt(*till, "status") != QLatin1String("closed"))
            continue;
        const std::optional<qint64> system = optIntAt(*till, "closing_cash_system");
        const std::optional<qint64> declared = optIntAt(*till, "closing_cash_declared");
        // Both counts are needed: raising one alone would change the difference between them.
        if (!system || !declared)
            continue;
        // With 100000 counted by the system, 99500 declared and 3000 from drinks, the till becomes
        // 103000 and 102500, still 500 short.
        tills.update(tillId, json::object{{"closing_cash_system", *system + cash},
                                          {"closing_cash_declared", *declared + cash}});
    }
}

} // namespace velto::mock::selling
