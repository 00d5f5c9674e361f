/*
 * Fills the demo database with delivery orders, sales and counter tills, all placed relative to
 * the database clock's current day. loadOrdersSeed runs once per database: it loads the tables it
 * builds on, then lets OrdersSeedBuilder make thirty days of deliveries and a set of special cases
 * for today. Each sale writes its order_details row at once but waits in m_sales until ring() has
 * numbered it within its till and put it into "orders". loadCounterTills goes the other way: it
 * reads the finished orders and makes the till rows they point to, so it has to run after them.
 * Ids are derived from keys, dates and positions, which is how rows in different tables refer to
 * each other.
 */
#include "mock/selling/orders_seed.h"

#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/deductions.h"
#include "mock/selling/seed.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <tuple>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// An offset in milliseconds from the start of a day, to be added to m_today or another day start:
// hm(8, 5) is 29100000.
constexpr qint64 hm(int hour, int minute)
{
    return hour * kMillisPerHour + minute * kMillisPerMinute;
}

// The distance is in metres, as it is stored under road_distance_meters.
struct Address
{
    const char *street, *landmark, *zone;
    int distance;
    double lat, lng;
};

// The order matters: delivery() rotates over the first three for Heliopolis and takes index 3 for
// Zamalek.
constexpr std::array<Address, 4> kAddresses{{
    {"Al Ahram St 21", "Next to Roxy Square", "Heliopolis — Zone A", 2100, 30.0915, 31.3189},
    {"El-Merghany St 14", "Opposite Baron Palace", "Heliopolis — Zone B", 3400, 30.0868, 31.3302},
    {"Abou Bakr El-Seddik St 7", "Behind Triumph Hotel", "Heliopolis — Zone A", 2700, 30.0997,
     31.3305},
    {"Hassan Sabry St 9", "Near Gezira Club gate", "Zamalek — Island", 1600, 30.0581, 31.2196},
}};

// The position is the stage reached, and delivery() compares it with plain numbers: "preparing" is
// 2, "ready" 3, "delivered" 5. A status inserted in the middle would shift those tests.
// "cancelled" is not a stage, so looking it up finds nothing.
constexpr std::array<const char *, 6> kProgress{"received", "confirmed",        "preparing",
                                                "ready",    "out_for_delivery", "delivered"};
constexpr const char *kPlaceholderPhone = "01000000000";

// Throws on an unknown key, so a mistyped item stops the loading instead of leaving an order with
// an empty line.
const seed::SeedItem &itemByKey(std::string_view key)
{
    for (const seed::SeedItem &item : seed::items()) {
        if (item.key == key)
            return item;
    }
    throw std::invalid_argument("Unknown menu item " + std::string(key));
}

const seed::SeedBranch &branchByKey(const QString &key)
{
    for (const seed::SeedBranch &branch : seed::branches()) {
        if (seedText(branch.key) == key)
            return branch;
    }
    throw std::invalid_argument("Unknown branch " + key.toStdString());
}

// Branch ids are derived from the keys, so the way back is to derive each branch's id and compare.
// An id that fits no branch gives an empty key.
QString branchKeyOfId(const QString &branchId)
{
    for (const seed::SeedBranch &branch : seed::branches()) {
        if (MockSeed::branchIdOf(seedText(branch.key)) == branchId)
            return seedText(branch.key);
    }
    return {};
}

// A line's own line_total does not include its add-ons, so they are added on top. The staff drink
// below comes to 0 + 2500 + 0 = 2500. Optionals are not counted.
qint64 lineSum(const json::object &line)
{
    qint64 sum = intAt(line, "line_total");
    if (const json::value *addons = line.if_contains("addons"); addons && addons->is_array()) {
        for (const json::value &addon : addons->get_array()) {
            if (addon.is_object())
                sum += intAt(addon.get_object(), "line_total");
        }
    }
    return sum;
}

// The instant is turned into wall time before its days are counted, so the code follows the local
// date. Parts are padded to two digits: day 9 of month 4 in a year ending in 31 reads 310409.
QString yymmdd(qint64 ms)
{
    const CivilDate d = civilFromDays(daysOfMillis(MockClock::wallMs(ms)));
    return QStringLiteral("%1%2%3")
        .arg(d.year % 100, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

// What differs from a plain completed dine-in sale. Entries of extra go into the order row and
// entries of details into the order_details row; both are written last, so they can replace a
// default of the same name.
struct SaleOptions
{
    qint64 deliveryFee = 0;
    json::object details;
    json::object extra;
    // Left unset, sale() makes one leg over the whole total. Legs given here are taken as they
    // are, so the caller has to make them add up to the total.
    std::optional<json::array> legs;
    QString orderType = QStringLiteral("dine_in");
    QString status = QStringLiteral("completed");
};

struct DeliveryOptions
{
    // A negative value picks a customer by rotation. Zero is a real customer number, so it cannot
    // stand for "none".
    int customerIndex = -1;
    QString method = QStringLiteral("card");
    QString status = QStringLiteral("delivered");
    bool contactOverride = false;
};

// Meant for a single build(): ring() moves the rows out of m_sales, and the ids would repeat on a
// second run.
class OrdersSeedBuilder
{
public:
    explicit OrdersSeedBuilder(MockDb &db)
        : m_db(db)
        , m_today(MockClock::startOfCairoDayMs(db.clock().nowMs()))
        , m_now(db.clock().nowMs())
    {}

    // ring() has to come last. It numbers a till's sales by time, which needs all of them, and a
    // sale made after it would not reach the "orders" table.
    void build()
    {
        deliveries();
        showcase();
        ring();
    }

private:
    // Returns a copy, or an empty object when there is no such customer, so callers test for a key
    // before reading it.
    json::object customer(int n)
    {
        if (MockRow row = m_db.table(QStringLiteral("customers")).find(MockSeed::customerId(n)))
            return *row;
        return {};
    }

    static QString counterTeller(const QString &branchKey)
    {
        return QString::fromUtf8(SellSeed::staffPair(branchKey).second);
    }

    // Builds one order line at the seed's price, then lays extra over it. Seed prices are whole
    // units and the tables hold hundredths: a price of 115 gives a unit_price of 11500 and, for
    // two, a line_total of 23000. An override of unit_price does not recompute line_total, so a
    // caller changing the price has to pass both.
    json::object line(const QString &orderId, int position, std::string_view itemKey,
                      const json::object &extra = {}, int qty = 1, int size = 0)
    {
        const seed::SeedItem &item = itemByKey(itemKey);
        // Asking for size 1 of an item with a single size falls back to size 0, so callers may
        // vary the size without knowing the item. The item needs at least one size for the clamp
        // to hold.
        const int index = std::clamp(size, 0, static_cast<int>(item.sizes.size()) - 1);
        const seed::SeedSize &chosen = item.sizes[static_cast<std::size_t>(index)];
        const qint64 unit = static_cast<qint64>(chosen.price) * 100;
        json::object l;
        l["id"] = jsonString(OrderSeedIds::line(orderId, position));
        l["order_id"] = jsonString(orderId);
        l["menu_item_id"] = jsonString(MockSeed::menuItemId(seedText(item.key)));
        l["item_name"] = jsonString(seedText(item.name));
        l["name_translations"] = json::object{{"ar", jsonString(seedText(item.nameAr))}};
        l["quantity"] = qty;
        if (item.sizes.size() >= 2)
            l["size_label"] = jsonString(seedText(chosen.label));
        l["unit_price"] = unit;
        l["line_total"] = unit * qty;
        l["addons"] = json::array{};
        l["optionals"] = json::array{};
        // The overrides go in before withDeductions, so it sees the line in its final form.
        for (const auto &entry : extra)
            l[entry.key()] = entry.value();
        return withDeductions(l);
    }

    // Makes the order row and its details row together. The order goes to m_sales without a
    // number, since its place among the till's sales is not known yet.
    json::object sale(qint64 t, const QString &branchKey, const QString &orderId,
                      const json::array &lines, const QString &method,
                      const SaleOptions &options = {})
    {
        qint64 subtotal = 0;
        // A combo header is skipped because its parts carry the money. The combo sale below adds
        // up to 11000 + 9000 + 10000 = 30000.
        for (const json::value &l : lines) {
            if (textAt(l.get_object(), "line_kind") != QLatin1String("combo"))
                subtotal += lineSum(l.get_object());
        }
        // The delivery fee is in the total but not in the subtotal, and the tax below is worked
        // out from the subtotal alone.
        const qint64 total = subtotal + options.deliveryFee;
        json::array legs;
        // With one leg, only the method "cash" counts as cash. A sale paid in several ways has to
        // bring its own legs, or its cash would be missing from the till's closing sum.
        if (options.legs)
            legs = *options.legs;
        else
            legs.push_back(json::object{{"amount", total},
                                        {"is_cash", method == QLatin1String("cash")},
                                        {"method", jsonString(method)}});
        // The id follows from the branch and the Cairo date, so the sales of one branch and day
        // share a till. ring() groups by it, and loadCounterTills recognises these tills by
        // deriving the same id again.
        const QString till = counterTill(branchKey, MockClock::cairoDate(t));
        const QString teller = counterTeller(branchKey);

        json::object o;
        o["id"] = jsonString(orderId);
        o["branch_id"] = jsonString(MockSeed::branchIdOf(branchKey));
        o["created_at"] = iso(t);
        o["order_type"] = jsonString(options.orderType);
        o["status"] = jsonString(options.status);
        o["payment_method"] = jsonString(method);
        o["payment_legs"] = std::move(legs);
        o["subtotal"] = subtotal;
        o["delivery_fee"] = options.deliveryFee;
        o["total_amount"] = total;
        o["tax_inclusive"] = true;
        o["tax_rate_applied"] = 0.14;
        o["tax_amount"] = inclusiveTax(subtotal);
        o["discount_amount"] = 0;
        o["discount_value"] = 0;
        o["service_charge_amount"] = 0;
        o["till_id"] = jsonString(till);
        o["shift_id"] = jsonString(till);
        o["teller_id"] = jsonString(SeedIds::user(teller));
        o["teller_name"] = jsonString(staffName(teller.toStdString()));
        o["device_code"] = "T2";
        o["device_id"]
            = jsonString(mockUuid(QStringLiteral("device:") + branchKey + QStringLiteral(":T2")));
        o["timezone"] = "Africa/Cairo";
        o["verification"] = "server";
        // Written after the defaults on purpose of overriding them: the replayed cases replace
        // "verification" this way.
        for (const auto &entry : options.extra)
            o[entry.key()] = entry.value();
        m_sales.push_back(o);

        json::object details;
        details["id"] = jsonString(orderId);
        details["items"] = lines;
        for (const auto &entry : options.details)
            details[entry.key()] = entry.value();
        m_db.table(QStringLiteral("order_details")).insert(std::move(details), false);
        return o;
    }

    // Stores one delivery order and, once it has got far enough, the sale that belongs to it. day
    // counts days back from today and n tells a day's deliveries of a branch apart; both also vary
    // customer, address, drink, quantity and size, so the result is the same on each load. The ids
    // come from branch, date and n, so n must not repeat within a branch and day.
    json::object delivery(qint64 t, const QString &branchKey, const QString &channel,
                          const QString &dayText, int day, int n,
                          const DeliveryOptions &options = {})
    {
        // The rotation runs over numbers 5 to 64: day 29 with n 3 gives (87 + 3) % 60 + 5 = 35.
        // Numbers below 5 are not reached by it, and the showcase orders name theirs from that
        // range.
        const int customerNumber
            = options.customerIndex >= 0 ? options.customerIndex : ((3 * day + n) % 60) + 5;
        const json::object person = customer(customerNumber);
        const auto progressIt
            = std::find_if(kProgress.begin(), kProgress.end(),
                           [&](const char *s) { return options.status == QLatin1String(s); });
        // The stage as a number, or -1 for a status outside kProgress such as "cancelled".
        const int e
            = progressIt == kProgress.end() ? -1 : static_cast<int>(progressIt - kProgress.begin());
        const bool cancelled = options.status == QLatin1String("cancelled");
        // A sale exists from "ready" on, which is stage 3; an order still being prepared has none.
        const bool hasSale = !cancelled && e > 2;
        const bool outside = channel == QLatin1String("outside");
        // An in_mall order picks an address too, but does not use it: each use below is guarded by
        // outside.
        const Address &address = kAddresses[branchKey == QLatin1String("zamalek")
                                                ? 3
                                                : static_cast<std::size_t>((day + n) % 3)];

        // Needed before the lines, whose ids are derived from it, even if no sale is booked in the
        // end.
        const QString saleId = OrderSeedIds::deliverySale(branchKey, dayText, n);
        static constexpr std::array<std::string_view, 6> kDrinks{
            "spanish", "latte", "cappuccino", "mocha", "americano", "flatwhite"};
        json::array lines;
        // Day 3 with n 1 gives index 4, "americano", two of them since 3 divides by 3, at size
        // index 1. line() brings the size down for a drink that has only one.
        lines.push_back(line(saleId, 0, kDrinks[static_cast<std::size_t>((day + n) % 6)], {},
                             day % 3 == 0 ? 2 : 1, day % 2));
        lines.push_back(line(saleId, 1, "croissant"));
        qint64 subtotal = 0;
        for (const json::value &l : lines) {
            if (textAt(l.get_object(), "line_kind") != QLatin1String("combo"))
                subtotal += lineSum(l.get_object());
        }
        const qint64 fee = outside ? 2500 : 1000;
        const QString customerName
            = person.empty() ? QStringLiteral("Guest") : textAt(person, "name");
        const QString customerPhone
            = has(person, "phone") ? textAt(person, "phone") : QString::fromUtf8(kPlaceholderPhone);
        // Takes month and day out of a yyyy-mm-dd text. Together with the branch letter and n this
        // gives references like DLV-0409H2.
        const QString mmdd = dayText.mid(5, 2) + dayText.mid(8, 2);

        json::object d;
        d["id"] = jsonString(OrderSeedIds::delivery(branchKey, dayText, n));
        d["org_id"] = jsonString(SeedIds::oakrunOrg());
        d["branch_id"] = jsonString(MockSeed::branchIdOf(branchKey));
        d["channel"] = jsonString(channel);
        d["status"] = jsonString(options.status);
        d["created_at"] = iso(t);
        d["updated_at"] = iso(t + 34 * kMillisPerMinute);
        // Each stage reached adds its own stamp, so "out_for_delivery" has all but delivered_at.
        // An in_mall order gets no out_for_delivery_at and arrives after 18 minutes instead of 34.
        if (!cancelled) {
            if (e >= 1)
                d["confirmed_at"] = iso(t + 2 * kMillisPerMinute);
            if (e >= 2)
                d["preparing_at"] = iso(t + 4 * kMillisPerMinute);
            if (e >= 3)
                d["ready_at"] = iso(t + 12 * kMillisPerMinute);
            if (e >= 4 && outside)
                d["out_for_delivery_at"] = iso(t + 15 * kMillisPerMinute);
            if (e >= 5)
                d["delivered_at"] = iso(t + (outside ? 34 : 18) * kMillisPerMinute);
        } else {
            d["cancelled_at"] = iso(t + 9 * kMillisPerMinute);
            d["cancel_reason"] = "Customer unreachable";
        }
        // Without a customer row the id is left out, while the name falls back to "Guest" and the
        // phone to the placeholder.
        if (person.contains("id"))
            d["customer_id"] = person.at("id");
        d["customer_name"] = jsonString(customerName);
        d["customer_phone"] = jsonString(customerPhone);
        d["contact_override"] = options.contactOverride;
        if (outside) {
            d["address_line"] = address.street;
            d["landmark"] = address.landmark;
            d["customer_lat"] = address.lat;
            d["customer_lng"] = address.lng;
            d["road_distance_meters"] = address.distance;
            d["floor"] = jsonString(QString::number(n + 3));
            d["unit_number"] = jsonString(QString::number(day % 6 + 8));
            if (n == 2)
                d["delivery_notes"] = "Ring twice, the bell is weak.";
        } else {
            d["place_name"] = "Korba Plaza";
            d["floor"] = "2";
            d["unit_number"] = jsonString(QStringLiteral("2") + QString::number(n + 10));
            d["delivery_notes"] = "Leave it at the shop counter.";
        }
        d["delivery_ref"] = jsonString(
            QStringLiteral("DLV-") + mmdd
            + (branchKey == QLatin1String("zamalek") ? QStringLiteral("Z") : QStringLiteral("H"))
            + QString::number(n));
        d["delivery_fee"] = fee;
        d["subtotal"] = subtotal;
        d["total"] = subtotal + fee;
        d["payment_method"] = jsonString(options.method);
        // One half of the link between the two rows; the sale carries delivery_order_id in return.
        if (hasSale)
            d["order_id"] = jsonString(saleId);
        d["extra_prep_minutes"] = 0;
        d["otp_verified"] = false;
        d["cart"] = json::object{};
        // The table's own row is kept by reference and read again below. sale() writes to
        // order_details and m_sales, not to this table.
        json::object &stored = m_db.table(QStringLiteral("delivery_orders")).insert(d, false);

        if (hasSale) {
            json::object info;
            info["channel"] = jsonString(channel);
            info["customer_phone"] = jsonString(customerPhone);
            // Only keys the delivery has are copied, so an in_mall sale shows a place_name and no
            // address_line.
            for (const char *key : {"address_line", "place_name", "landmark", "floor",
                                    "unit_number", "delivery_notes", "delivery_ref"}) {
                if (const json::value *value = stored.if_contains(key))
                    info[key] = *value;
            }
            if (outside) {
                info["zone_name"] = address.zone;
                info["road_distance_meters"] = address.distance;
            }
            // This local hides the method of the same name, hence the this-> in the call below.
            SaleOptions sale;
            sale.orderType = QStringLiteral("delivery");
            sale.deliveryFee = fee;
            sale.extra["delivery_channel"] = jsonString(channel);
            sale.extra["delivery_order_id"] = stored.at("id");
            sale.extra["customer_id"]
                = person.contains("id") ? person.at("id") : json::value(nullptr);
            sale.extra["customer_name"] = jsonString(customerName);
            sale.extra["delivery_lat"] = outside ? json::value(address.lat) : json::value(nullptr);
            sale.extra["delivery_lng"] = outside ? json::value(address.lng) : json::value(nullptr);
            sale.details["delivery"] = std::move(info);
            // The sale is booked twelve minutes after the order came in, the same moment as the
            // delivery's ready_at.
            this->sale(t + 12 * kMillisPerMinute, branchKey, saleId, lines, options.method, sale);
        }
        return stored;
    }

    // Thirty days of deliveries, oldest first, with i as the number of days back and 0 for today.
    void deliveries()
    {
        const QString helio = QStringLiteral("heliopolis");
        const QString zamalek = QStringLiteral("zamalek");
        const QString mall = QStringLiteral("in_mall");
        const QString outside = QStringLiteral("outside");
        for (int i = 29; i >= 0; --i) {
            const qint64 day = m_today - i * kMillisPerDay;
            // Noon is far from both ends of the day, so the date comes out right even if a clock
            // change puts whole 24-hour steps back from m_today an hour off midnight.
            const QString dayText = MockClock::cairoDate(day + 12 * kMillisPerHour);
            auto slot = [&](qint64 offset, const QString &branch, const QString &channel, int n,
                            const DeliveryOptions &o) {
                // Skips what has not happened yet: at 13:00 today only the 12:30 delivery exists,
                // and the 13:10 and 19:15 ones are missing until a later load.
                if (day + offset <= m_now)
                    delivery(day + offset, branch, channel, dayText, i, n, o);
            };
            slot(hm(12, 30), helio, mall, 1, {});
            slot(hm(19, 15), helio, outside, 2, {});
            slot(hm(13, 10), zamalek, outside, 1, {});
            // True for 27, 21, 15, 9 and 3 days back, so the month holds five cancelled deliveries
            // and today none.
            if (i % 6 == 3) {
                DeliveryOptions cancelled;
                cancelled.status = QStringLiteral("cancelled");
                slot(hm(20, 0), helio, outside, 3, cancelled);
            }
        }
    }

    // Today's orders that show what the sheet and the lists can hold, one case each.
    void showcase()
    {
        showcaseCombo();
        showcaseLoyalty();
        showcaseStaffDrink();
        showcaseTillCases();
        showcaseDeliveries();
    }

    // A combo with its parts and a deal on a drink beside it.
    void showcaseCombo()
    {
        const QString helio = QStringLiteral("heliopolis");
        const QString id = OrderSeedIds::showcase(u"combo");
        json::object header;
        header["id"] = jsonString(OrderSeedIds::line(id, 0));
        header["order_id"] = jsonString(id);
        header["item_name"] = "Breakfast Box";
        header["name_translations"] = json::object{{"ar", "بوكس الفطور"}};
        header["quantity"] = 1;
        // The header is priced at zero and sale() skips it; combo_unit_price only says what the
        // box costs.
        header["unit_price"] = 0;
        header["line_total"] = 0;
        header["line_kind"] = "combo";
        header["combo_unit_price"] = 18500;
        header["notes"] = "Croissant warmed, please";
        header["cost_missing"] = false;
        header["line_cost"] = 0;
        header["deductions_snapshot"] = json::array{};
        header["addons"] = json::array{};
        header["optionals"] = json::array{};
        // Copied before the header is moved into lines, because both parts point back to it.
        const json::value headerId = header.at("id");
        json::array lines;
        lines.push_back(std::move(header));
        // The parts share out the price of the box: 11000 + 9000 equals the 18500 of the header
        // plus the pastry's surcharge of 1500. Changing one of these numbers means changing the
        // others with it.
        lines.push_back(line(id, 1, "latte",
                             {{"line_kind", "combo_part"},
                              {"combo_line_id", headerId},
                              {"combo_slot_name", "Hot drink"},
                              {"combo_slot_name_translations", json::object{{"ar", "مشروب ساخن"}}},
                              {"unit_price", 11000},
                              {"line_total", 11000}}));
        lines.push_back(line(id, 2, "croissant",
                             {{"line_kind", "combo_part"},
                              {"combo_line_id", headerId},
                              {"combo_slot_name", "Pastry"},
                              {"combo_slot_name_translations", json::object{{"ar", "معجنات"}}},
                              {"combo_surcharge", 1500},
                              {"unit_price", 9000},
                              {"line_total", 9000}}));
        // line_total is what remains after the deal's 1000. The same 1000 appears in deal_minor,
        // in the deal and in the deal's entry for this line, and the four have to agree.
        json::object cappuccino
            = line(id, 3, "cappuccino", {{"deal_minor", 1000}, {"line_total", 10000}});
        const json::value dealLine = cappuccino.at("id");
        lines.push_back(std::move(cappuccino));
        json::object deal;
        deal["deal_rule_id"] = jsonString(mockUuid(u"deal-rule:morning-duo"));
        deal["discount"] = 1000;
        deal["id"] = jsonString(mockUuid(QStringLiteral("order-deal:") + id));
        deal["lines"] = json::array{
            json::object{{"discount", 1000}, {"order_item_id", dealLine}, {"units", 1}}};
        deal["name"] = "Morning Duo";
        deal["name_translations"] = json::object{{"ar", "ثنائي الصباح"}};
        deal["times"] = 1;
        SaleOptions options;
        // The deal travels in the details row, which is where the single order's answer looks for
        // "deals".
        options.details["deals"] = json::array{std::move(deal)};
        sale(m_today + hm(8, 5), helio, id, lines, QStringLiteral("cash"), options);
    }

    // The same person fills both the customer and the loyalty fields. A missing customer gives
    // nulls, so the keys are there in either case.
    json::object loyaltyExtra(int n)
    {
        const json::object person = customer(n);
        json::object extra;
        const json::value id = person.contains("id") ? person.at("id") : json::value(nullptr);
        const json::value name = person.contains("name") ? person.at("name") : json::value(nullptr);
        extra["customer_id"] = id;
        extra["customer_name"] = name;
        extra["loyalty_customer_id"] = id;
        extra["loyalty_member_name"] = name;
        return extra;
    }

    // A reward taken, and one the service refused on replay.
    void showcaseLoyalty()
    {
        const QString helio = QStringLiteral("heliopolis");
        {
            const QString id = OrderSeedIds::showcase(u"reward");
            json::array lines;
            // The reward brings line_total to 0 and records the value it covered, so the guest
            // pays only for the croissant.
            lines.push_back(line(id, 0, "latte",
                                 {{"is_reward", true},
                                  {"reward_covered", 11500},
                                  {"reward_units", 1},
                                  {"line_total", 0}}));
            lines.push_back(line(id, 1, "croissant"));
            SaleOptions options;
            options.extra = loyaltyExtra(0);
            sale(m_today + hm(8, 20), helio, id, lines, QStringLiteral("cash"), options);
        }
        {
            const QString id = OrderSeedIds::showcase(u"refused");
            json::array lines;
            lines.push_back(line(id, 0, "spanish",
                                 {{"is_reward", true},
                                  {"reward_covered", 13000},
                                  {"reward_units", 1},
                                  {"line_total", 0}}));
            lines.push_back(line(id, 1, "americano"));
            SaleOptions options;
            options.extra = loyaltyExtra(1);
            // Replaces the "server" that sale() writes by default. The refusal itself is a text in
            // the details; the reward line keeps its zero total.
            options.extra["verification"] = "replayed";
            options.details["loyalty_redemption_refused"]
                = "Not enough stamps: the card holds 3 and the reward needs 6.";
            sale(m_today + hm(8, 40), helio, id, lines, QStringLiteral("card"), options);
        }
    }

    // A staff drink with its add-ons and optional.
    void showcaseStaffDrink()
    {
        const QString helio = QStringLiteral("heliopolis");
        const QString id = OrderSeedIds::showcase(u"staff");
        // line() has already run withDeductions at this point, so the add-ons attached below were
        // not part of what it saw.
        json::object drink = line(id, 0, "spanish");
        const QString lineId = textAt(drink, "id");
        drink["line_total"] = 0;
        drink["staff_comp_minor"] = 16000;
        drink["staff_drink_id"] = jsonString(mockUuid(QStringLiteral("staff-drink:") + id));
        drink["notes"]
            = jsonString(QStringLiteral("For ") + staffName(SellSeed::staffPair(helio).second)
                         + QStringLiteral(", on her break"));
        json::object oat;
        oat["addon_item_id"] = jsonString(MockSeed::addonItemId(u"milk", u"oat"));
        oat["addon_name"] = "Oat milk";
        oat["id"] = jsonString(
            mockUuid(QStringLiteral("order-item-addon:") + lineId + QStringLiteral(":milk")));
        oat["name_translations"] = json::object{{"ar", "حليب الشوفان"}};
        oat["order_item_id"] = jsonString(lineId);
        oat["quantity"] = 1;
        oat["unit_price"] = 2500;
        // The one amount left to pay: the drink and the shot are both zero with their worth noted
        // in staff_comp_minor, so the order totals 2500.
        oat["line_total"] = 2500;
        json::object shot;
        shot["addon_item_id"] = jsonString(MockSeed::addonItemId(u"extras", u"shot"));
        shot["addon_name"] = "Extra shot";
        shot["id"] = jsonString(
            mockUuid(QStringLiteral("order-item-addon:") + lineId + QStringLiteral(":extras")));
        shot["name_translations"] = json::object{{"ar", "شوت إضافي"}};
        shot["order_item_id"] = jsonString(lineId);
        shot["quantity"] = 1;
        shot["unit_price"] = 0;
        shot["line_total"] = 0;
        shot["staff_comp_minor"] = 3000;
        drink["addons"] = json::array{std::move(oat), std::move(shot)};
        json::object sugar;
        sugar["field_name"] = "Less sugar";
        sugar["id"] = jsonString(
            mockUuid(QStringLiteral("order-item-optional:") + lineId + QStringLiteral(":sugar")));
        sugar["name_translations"] = json::object{{"ar", "سكر أقل"}};
        sugar["order_item_id"] = jsonString(lineId);
        sugar["price"] = 0;
        drink["optionals"] = json::array{std::move(sugar)};
        sale(m_today + hm(9, 0), helio, id, json::array{std::move(drink)}, QStringLiteral("cash"));
    }

    // A replayed order with a flagged price, a voided one and a split payment.
    void showcaseTillCases()
    {
        const QString helio = QStringLiteral("heliopolis");
        const QString zamalek = QStringLiteral("zamalek");
        const QString helioManager
            = SeedIds::user(QString::fromUtf8(SellSeed::branchManager(helio)));
        {
            const QString id = OrderSeedIds::showcase(u"offline");
            json::array lines;
            lines.push_back(line(id, 0, "mocha", {}, 1, 1));
            lines.push_back(line(id, 1, "cappuccino"));
            SaleOptions options;
            // The flag and the expected total are only set beside the order's figures; sale()
            // still computes the total from the lines.
            options.extra["price_flagged"] = true;
            options.extra["price_expected_total"] = 27000;
            options.extra["verification"] = "replayed";
            sale(m_today + hm(9, 15), helio, id, lines, QStringLiteral("card"), options);
        }
        {
            const QString id = OrderSeedIds::showcase(u"voided");
            json::array lines;
            lines.push_back(line(id, 0, "iced_latte"));
            lines.push_back(line(id, 1, "croissant"));
            SaleOptions options;
            // The fields set here are those a void through the service would write. The order
            // keeps its cash leg, and counterTillRow leaves it out of the drawer by this status.
            options.status = QStringLiteral("voided");
            options.extra["void_reason"] = "other";
            options.extra["void_note"] = "Guest left before it was ready";
            options.extra["voided_at"] = iso(m_today + hm(9, 31));
            options.extra["voided_by"] = jsonString(helioManager);
            sale(m_today + hm(9, 25), helio, id, lines, QStringLiteral("cash"), options);
        }
        {
            const QString id = OrderSeedIds::showcase(u"split");
            json::array lines;
            lines.push_back(line(id, 0, "flatwhite", {}, 2));
            lines.push_back(line(id, 1, "cheesecake"));
            lines.push_back(line(id, 2, "orange"));
            // The legs have to be known before sale() adds up the lines, so the sum is made here
            // in the same way; there is no combo header to skip. Cash takes 30000 and the card the
            // rest, so lines worth 42000 would leave 12000. The lines must stay above 30000 for
            // the card leg to be positive.
            qint64 sum = 0;
            for (const json::value &l : lines)
                sum += lineSum(l.get_object());
            const QString waiter = QStringLiteral("amr");
            const QString starter = QString::fromUtf8(SellSeed::staffPair(zamalek).first);
            SaleOptions options;
            options.legs = json::array{
                json::object{{"amount", 30000}, {"is_cash", true}, {"method", "cash"}},
                json::object{{"amount", sum - 30000}, {"is_cash", false}, {"method", "card"}}};
            options.extra["waiter_id"] = jsonString(SeedIds::user(waiter));
            options.extra["waiter_name"] = jsonString(staffName("amr"));
            options.extra["started_by"] = jsonString(SeedIds::user(starter));
            options.extra["started_by_name"] = jsonString(staffName(starter.toStdString()));
            // The tip stands beside the total: neither the subtotal nor the legs include it.
            options.extra["tip_amount"] = 2000;
            options.extra["tip_payment_method"] = "card";
            sale(m_today + hm(9, 30), zamalek, id, lines, QStringLiteral("mixed"), options);
        }
    }

    // Two deliveries, one handed over at the door.
    void showcaseDeliveries()
    {
        const QString helio = QStringLiteral("heliopolis");
        const QString dayText = MockClock::cairoDate(m_today + 12 * kMillisPerHour);
        DeliveryOptions mall;
        mall.customerIndex = 3;
        mall.method = QStringLiteral("cash");
        // Numbers 7 and 8 keep clear of the 1 to 3 that deliveries() uses, as the ids are built
        // from branch, date and number.
        delivery(m_today + hm(9, 10), helio, QStringLiteral("in_mall"), dayText, 0, 7, mall);
        DeliveryOptions away;
        away.customerIndex = 2;
        away.method = QStringLiteral("cash");
        // Stage 4: the sale is already booked, but there is no delivered_at.
        away.status = QStringLiteral("out_for_delivery");
        away.contactOverride = true;
        json::object stored
            = delivery(m_today + hm(9, 40), helio, QStringLiteral("outside"), dayText, 0, 8, away);
        // The order is handed to someone else at the door; the sale keeps the customer's
        // contact.
        m_db.table(QStringLiteral("delivery_orders"))
            .update(textAt(stored, "id"),
                    json::object{{"customer_name", "Mahmoud (office reception)"},
                                 {"customer_phone", "01222223344"}});
    }

    // Numbers the sales of each till from 1 in time order and moves them into the "orders" table.
    // The separate order list keeps the tills as they were first met, since the map would go by
    // id.
    void ring()
    {
        std::vector<QString> order;
        std::map<QString, std::vector<json::object>> groups;
        for (json::object &row : m_sales) {
            // Has to be read before the row is moved into its group.
            const QString till = textAt(row, "till_id");
            if (!groups.count(till))
                order.push_back(till);
            groups[till].push_back(std::move(row));
        }
        MockTable &orders = m_db.table(QStringLiteral("orders"));
        for (const QString &till : order) {
            std::vector<json::object> &rows = groups[till];
            std::stable_sort(rows.begin(), rows.end(),
                             [](const json::object &x, const json::object &y) {
                                 return textAt(x, "created_at") < textAt(y, "created_at");
                             });
            // The till id is derived from branch and date, so the first row can speak for the
            // whole group on both.
            const QString branchKey = branchKeyOfId(textAt(rows.front(), "branch_id"));
            const seed::SeedBranch &branch = branchByKey(branchKey);
            const QString dayCode = yymmdd(instantAt(rows.front(), "created_at").value_or(0));
            int k = 0;
            // The third sale of a till gets order_number 3, display_number "T2-3" and an order_ref
            // ending in "-T2-0003". The zeros fill up to four digits and do not cut longer
            // numbers.
            for (json::object &row : rows) {
                ++k;
                row["order_number"] = k;
                row["display_number"] = jsonString(QStringLiteral("T2-") + QString::number(k));
                row["order_ref"] = jsonString(
                    seedText(branch.code) + QLatin1Char('-') + dayCode + QStringLiteral("-T2-")
                    + QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0')));
                orders.put(std::move(row));
            }
        }
    }

    MockDb &m_db;
    qint64 m_today;
    qint64 m_now;
    // Sales waiting for their numbers; sale() appends in the order the cases are made, not by
    // time.
    std::vector<json::object> m_sales;
};

} // namespace

// The one place that names this till. Sales are given their till through it and loadCounterTills
// tests orders against it, so a change here keeps both in step.
QString counterTill(QStringView branchKey, QStringView date)
{
    return MockSeed::tillId(branchKey, date, u"counter2");
}

namespace {

// A counter till's row from its sales, earliest first: open when they are today's, else closed
// that evening on their cash legs.
json::object counterTillRow(const QString &till, const std::vector<MockRow> &sales, qint64 today)
{
    // Needs at least one sale, with the earliest in front: the branch and the day are read from
    // it.
    const json::object &first = *sales.front();
    const QString branchKey = branchKeyOfId(textAt(first, "branch_id"));
    const seed::SeedBranch &branch = branchByKey(branchKey);
    // Only cash legs of sales that stand go into the drawer. The split sale adds its 30000 and not
    // its total, and the voided one nothing. Each of these orders has to have a payment_legs
    // array, as it is read without a test.
    qint64 cash = 0;
    for (const MockRow &row : sales) {
        if (textAt(*row, "status") == QLatin1String("voided"))
            continue;
        for (const json::value &leg : row->at("payment_legs").get_array()) {
            if (boolAt(leg.get_object(), "is_cash"))
                cash += intAt(leg.get_object(), "amount");
        }
    }
    const qint64 dayStart
        = MockClock::startOfCairoDayMs(instantAt(first, "created_at").value_or(0));
    // Compares Cairo day starts, so a till is open exactly when its first sale falls on the
    // clock's current day.
    const bool open = dayStart == today;
    const QString teller = QString::fromUtf8(SellSeed::staffPair(branchKey).second);
    json::object t;
    t["id"] = jsonString(till);
    t["branch_id"] = first.at("branch_id");
    t["branch_name"] = jsonString(seedText(branch.name));
    t["device_code"] = "T2";
    t["device_id"]
        = jsonString(mockUuid(QStringLiteral("device:") + branchKey + QStringLiteral(":T2")));
    t["device_label"] = "Counter 2";
    // The till has to open before its first sale. Today's earliest showcase sales are at 8:05 in
    // Heliopolis and 9:30 in Zamalek, and on past days the first delivery slot is 12:30, so 7:55,
    // 8:55 and 11:50 all lie ahead of them.
    t["opened_at"]
        = iso(open ? today + (branchKey == QLatin1String("zamalek") ? hm(8, 55) : hm(7, 55))
                   : dayStart + hm(11, 50));
    t["opening_cash"] = 100000;
    t["opening_cash_was_edited"] = false;
    t["opened_while_another_open"] = false;
    t["disagreement_count"] = 0;
    t["status"] = open ? "open" : "closed";
    t["teller_id"] = jsonString(SeedIds::user(teller));
    t["teller_name"] = jsonString(staffName(teller.toStdString()));
    t["timezone"] = "Africa/Cairo";
    t["verification"] = "server";
    if (!open) {
        // Later than the day's last delivery slot at 20:00.
        t["closed_at"] = iso(dayStart + hm(21, 10));
        t["closed_by"] = jsonString(SeedIds::user(teller));
        // The opening 100000 plus the cash taken: 30000 in cash would close at 130000. Declared
        // and expected are equal, which is what the discrepancy of 0 states, so the three belong
        // together.
        t["closing_cash_system"] = 100000 + cash;
        t["closing_cash_declared"] = 100000 + cash;
        t["cash_discrepancy"] = 0;
        t["open_bills_at_close"] = 0;
        t["old_bills_at_close"] = 0;
    }
    return t;
}

} // namespace

// Picks out the orders rung on a counter till, groups them by till and adds a row for each till
// that has none. Tills already in the table are kept, so a second call adds nothing.
void loadCounterTills(MockDb &db)
{
    const qint64 today = MockClock::startOfCairoDayMs(db.clock().nowMs());
    std::vector<QString> order;
    std::map<QString, std::vector<MockRow>> sales;
    // Whether a till on a branch's Cairo day is that day's counter till, asked once per till,
    // branch and day rather than once per order: the texts are the held rows', alive for the walk.
    std::map<std::tuple<std::string_view, std::string_view, qint64>, bool> counterOf;
    // Copies of the counter tills' few orders: the rest stay as the table holds them.
    for (const MockHeldRow &row : db.table(QStringLiteral("orders")).heldRows()) {
        const std::string_view tillText = row.text("till_id");
        const std::string_view branchText = row.text("branch_id");
        // An order whose time cannot be read belongs to no day and is passed over.
        const std::optional<qint64> at = parseIsoMillis(row.text("created_at"));
        if (!at)
            continue;
        const auto [known, first]
            = counterOf.try_emplace({tillText, branchText, daysOfMillis(MockClock::wallMs(*at))});
        // Deriving the till id is the costly part, so it is done only when the combination is new;
        // later orders of the same till, branch and day reuse the answer.
        if (first)
            known->second
                = mockText(tillText)
                  == counterTill(branchKeyOfId(mockText(branchText)), MockClock::cairoDate(*at));
        if (!known->second)
            continue;
        const QString till = mockText(tillText);
        auto [found, added] = sales.try_emplace(till);
        if (added)
            order.push_back(till);
        found->second.push_back(row.shared());
    }
    MockTable &tills = db.table(QStringLiteral("tills"));
    for (const QString &till : order) {
        if (tills.find(till))
            continue;
        std::vector<MockRow> &rows = sales[till];
        // counterTillRow takes its day from the first row, so the sales have to be in time order.
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &x, const MockRow &y) {
            return textAt(*x, "created_at") < textAt(*y, "created_at");
        });
        tills.insert(counterTillRow(till, rows, today), false);
    }
}

// The presence of the order_details table marks the seed as loaded, so several areas may call this
// and only the first call does the work.
void loadOrdersSeed(MockDb &db, const SellingRules &rules)
{
    if (db.hasTable(QStringLiteral("order_details")))
        return;
    // Both loads come before the builder, which looks up customers and staff while it makes the
    // orders.
    ensureCoreTables(db);
    loadSellSeed(db, rules);
    // The results are dropped: the two calls are there to have the tables exist, and the first of
    // them also sets the mark tested above.
    db.table(QStringLiteral("order_details"));
    db.table(QStringLiteral("delivery_orders"));
    OrdersSeedBuilder(db).build();
    loadStaffDrinksSeed(db);
}

} // namespace velto::mock::selling
