/*
 * Builds the demo floor plan, open tickets, booking settings and table transfers as JSON rows, and
 * loads them with the bookings into a mock database. Ids are derived from branch keys, labels and
 * numbers, so rows of different tables can point at each other without a lookup. Each row list is
 * built on first use and kept for the process; the table rows are derived from the tickets and
 * bookings, so those two must not ask for the tables in turn. Loading is skipped when the target
 * table already exists.
 */
#include "mock/selling/seed.h"

#include "mock/clock.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_history.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/rules.h"
#include "mock/selling/seed_bookings.h"
#include "mock/selling/support.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Fixed instants, so the layout's timestamps do not move with the seed clock as those of tickets
// and transfers do.
constexpr qint64 kLayoutCreated = utcMillis(2026, 2, 1, 8);
constexpr qint64 kLayoutUpdated = utcMillis(2026, 9, 20, 8);

// Decodes UTF-8 and changes nothing else, so ids built from the result keep each character of the
// label or key.
QString dashless(const char *text)
{
    return QString::fromUtf8(text);
}

// The floor plan by branch key, built once. layout() keeps pointers to these sections and tables,
// so the map must not change afterwards. A table gives its label, seats and shape, then optionally
// its active flag and its rotation: T9 on the first terrace is inactive, while T5 in Zamalek is
// active and turned by 90.
const std::map<QString, std::vector<SellSection>> &layoutMap()
{
    static const std::map<QString, std::vector<SellSection>> map = [] {
        std::map<QString, std::vector<SellSection>> m;
        m[QStringLiteral("heliopolis")] = {
            {"main",
             "Main hall",
             {{"T1", 4, "rect"},
              {"T2", 4, "rect"},
              {"T3", 2, "circle"},
              {"T4", 2, "circle"},
              {"T5", 6, "rect"},
              {"T6", 4, "rect"}}},
            {"terrace",
             "Terrace",
             {{"T7", 2, "circle"}, {"T8", 2, "circle"}, {"T9", 4, "rect", false}}},
        };
        m[QStringLiteral("maadi")] = {
            {"indoor",
             "Indoor",
             {{"T1", 2, "circle"}, {"T2", 4, "rect"}, {"T3", 4, "rect"}, {"T4", 6, "rect"}}},
            {"garden",
             "Garden",
             {{"T5", 4, "rect"}, {"T6", 4, "rect"}, {"T7", 2, "circle"}, {"T8", 2, "circle"}}},
        };
        m[QStringLiteral("new-cairo")] = {
            {"ground",
             "Ground floor",
             {{"T1", 4, "rect"},
              {"T2", 4, "rect"},
              {"T3", 2, "circle"},
              {"T4", 2, "circle"},
              {"T5", 6, "rect"},
              {"T6", 4, "rect"}}},
            {"mezzanine",
             "Mezzanine",
             {{"T7", 2, "circle"}, {"T8", 2, "circle"}, {"T9", 4, "rect"}}},
            {"outdoor", "Outdoor", {{"T10", 4, "rect"}, {"T11", 4, "rect"}, {"T12", 8, "rect"}}},
        };
        // The last group has a null key and stands for tables outside any section. It yields no
        // section row, and its table gets no section_id and a fixed position.
        m[QStringLiteral("zamalek")] = {
            {"main",
             "Main hall",
             {{"T1", 2, "circle"},
              {"T2", 4, "rect"},
              {"T3", 4, "rect"},
              {"T4", 2, "circle"},
              {"T5", 6, "rect", true, 90}}},
            {"nile",
             "Nile terrace",
             {{"T6", 2, "circle"},
              {"T7", 2, "circle"},
              {"T8", 4, "rect", true, 45},
              {"T9", 4, "rect"}}},
            {nullptr, "", {{"Bar 1", 2, "circle"}}},
        };
        return m;
    }();
    return map;
}

// One open ticket to build. The hour and minute are Cairo time on the seed's current day, and
// customer is an index handed to sellSeedCustomer.
struct TicketSpec
{
    const char *branch;
    const char *label;
    int hour, minute;
    int customer; // -1: none
    int guests;
    bool ready;
};

// A ticket's place in this list, counted from 1, becomes the number at the end of its reference,
// so inserting in the middle renumbers the later ones. Branch and label together form the ticket's
// id and must not repeat; they also have to name a table of the layout, or no table will show as
// seated by the ticket.
constexpr std::array<TicketSpec, 6> kTickets{{
    {"heliopolis", "T1", 9, 32, 0, 3, false},
    {"heliopolis", "T2", 6, 58, -1, 2, true},
    {"maadi", "T2", 9, 40, 7, 4, false},
    {"new-cairo", "T1", 8, 15, 3, 2, false},
    {"new-cairo", "T3", 9, 50, -1, 2, false},
    {"zamalek", "T1", 9, 5, 12, 2, false},
}};

// Zamalek has its own floor staff key; the other branches use the morning teller, the first of
// staffPair.
QString openerKey(const QString &branchKey)
{
    if (branchKey == QLatin1String("zamalek"))
        return QString::fromUtf8(SellSeed::kZamalekFloorStaff);
    return QString::fromUtf8(SellSeed::staffPair(branchKey).first);
}

// Searches the seed branches by key. An unknown key gives an empty string, which leaves a gap in
// the ticket reference instead of failing.
QString branchCode(const QString &branchKey)
{
    for (const seed::SeedBranch &branch : seed::branches()) {
        if (seedText(branch.key) == branchKey)
            return seedText(branch.code);
    }
    return {};
}

// Turns a spec into a full ticket row: it draws items for each guest and round, sums them into the
// bill and links table, customer and opener by id. The parameter q is the running number used in
// the reference.
json::object buildTicket(const TicketSpec &spec, int q)
{
    const QString branch = QString::fromUtf8(spec.branch);
    const QString label = QString::fromUtf8(spec.label);
    const QString today = SellSeed::today();
    const qint64 opened = SellSeed::at(today, spec.hour, spec.minute);
    const QString id = SellIds::ticket(branch, label);

    // Seeding by branch and label gives each ticket its own sequence, so adding or removing one
    // ticket leaves the items of the others alone.
    MockRandom rng(QStringLiteral("sell-ticket:") + branch + QLatin1Char(':') + label);
    const auto items = seed::items();
    // Parties above two order twice. Three guests give 2 rounds of 3 lines, so 6 lines; two guests
    // give 2 lines.
    const int rounds = spec.guests > 2 ? 2 : 1;
    json::array lines;
    qint64 subtotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (int position = 0; position < spec.guests; ++position) {
            // Each line takes one draw, used as an index into the seed items. An extra draw, or a
            // change to the item list, alters what the tickets contain.
            const seed::SeedItem &item = items[static_cast<std::size_t>(
                rng.nextInt(static_cast<std::int64_t>(items.size())))];
            // The first size is the one sold, so each seed item needs at least one.
            const seed::SeedSize &size = item.sizes.front();
            // Scales the seed price by 100, so 85 becomes 8500. The cast comes first so that the
            // product is computed in 64 bits.
            const qint64 price = static_cast<qint64>(size.price) * 100;
            json::object line;
            line["item_name"] = jsonString(seedText(item.name));
            line["name_translations"] = json::object{{"en", jsonString(seedText(item.name))},
                                                     {"ar", jsonString(seedText(item.nameAr))}};
            // A size is named when the item has two or more; an item with one size carries an
            // explicit null.
            line["size_label"] = item.sizes.size() >= 2
                                     ? json::value(jsonString(seedText(size.label)))
                                     : json::value(nullptr);
            line["quantity"] = 1;
            // Unit price and line total can share one value because the quantity is fixed at 1.
            // Another quantity would have to be multiplied into line_total, entry and subtotal.
            line["unit_price"] = price;
            line["line_total"] = price;
            json::object entry;
            entry["id"] = jsonString(SellIds::ticketLine(id, round, position));
            entry["line"] = std::move(line);
            entry["line_total"] = price;
            entry["menu_item_id"] = jsonString(MockSeed::menuItemId(seedText(item.key)));
            // Round 1 is fired one minute after opening and round 2 another 25 minutes later: a
            // ticket opened at 09:32 has rounds at 09:33 and 09:58.
            entry["round_fired_at"] = iso(opened + ((round - 1) * 25 + 1) * kMillisPerMinute);
            entry["round_number"] = round;
            entry["voided"] = false;
            lines.push_back(std::move(entry));
            subtotal += price;
        }
    }

    json::object bill;
    bill["discount_amount"] = 0;
    bill["service_charge_amount"] = 0;
    bill["service_charge_rate"] = 0.0;
    bill["subtotal"] = subtotal;
    // The prices already include the tax, so this amount is a part of the subtotal and the total
    // equals the subtotal. Adding it on top would count it twice.
    bill["tax_amount"] = inclusiveTax(subtotal);
    bill["tax_inclusive"] = true;
    bill["tax_rate"] = 0.14;
    bill["total"] = subtotal;

    // The date is taken from the mock's wall clock, not from UTC, and written as six digits: 8
    // October 2026 gives 261008.
    const CivilDate date = civilFromDays(daysOfMillis(MockClock::wallMs(MockSeed::nowMs())));
    const QString ymd = QStringLiteral("%1%2%3")
                            .arg(date.year % 100, 2, 10, QLatin1Char('0'))
                            .arg(date.month, 2, 10, QLatin1Char('0'))
                            .arg(date.day, 2, 10, QLatin1Char('0'));
    const QString opener = openerKey(branch);

    json::object t;
    t["bill"] = std::move(bill);
    // The party at this table came from a booking. The link uses the derived id, so the bookings
    // need not be built first.
    if (branch == QLatin1String("heliopolis") && label == QLatin1String("T1"))
        t["booking_id"] = jsonString(SellIds::seatedBooking());
    t["branch_id"] = jsonString(MockSeed::branchIdOf(branch));
    // Walk-in tickets have -1 here. They carry neither customer key, and nor does a ticket whose
    // customer index finds nobody.
    if (spec.customer >= 0) {
        const json::object *customer = sellSeedCustomer(spec.customer);
        if (customer) {
            t["customer_id"] = customer->at("id");
            t["customer_name"] = customer->at("name");
        }
    }
    t["guest_count"] = spec.guests;
    t["id"] = jsonString(id);
    t["items"] = std::move(lines);
    t["opened_at"] = iso(opened);
    t["opened_by"] = jsonString(SeedIds::user(opener));
    t["opened_by_name"] = jsonString(staffName(opener.toStdString()));
    t["ready"] = spec.ready;
    // Ready 14 minutes after opening, so the ticket of 06:58 was ready at 07:12. Tickets still
    // open have no such key.
    if (spec.ready)
        t["ready_at"] = iso(opened + 14 * kMillisPerMinute);
    t["status"] = spec.ready ? "ready" : "open";
    t["subtotal"] = subtotal;
    t["table_id"] = jsonString(SellIds::table(branch, label));
    // The running number is padded to four digits, so the first ticket's reference ends in
    // -261008-0001 on 8 October 2026.
    t["ticket_ref"]
        = jsonString(QStringLiteral("T-") + branchCode(branch) + QLatin1Char('-') + ymd
                     + QLatin1Char('-') + QStringLiteral("%1").arg(q, 4, 10, QLatin1Char('0')));
    t["timezone"] = "Africa/Cairo";
    return t;
}

// Derives each table's state instead of storing it in the layout. An open ticket on the table
// decides who sits there and since when, two short lists add a seated table without a ticket and
// some dirty ones, and the bookings supply the hint about the next party.
std::vector<json::object> buildTables()
{
    const std::vector<json::object> &tickets = SellSeed::openTickets();
    const std::vector<json::object> &bookings = SellSeed::bookings();
    const QString today = SellSeed::today();
    const qint64 seedNow = MockSeed::nowMs();
    // Tests whether a branch and label pair is in a short list, since a label such as T4 occurs in
    // several branches.
    auto listed = [](const QString &branch, const QString &label,
                     std::initializer_list<std::pair<const char *, const char *>> list) {
        return std::any_of(list.begin(), list.end(), [&](const auto &entry) {
            return branch == QLatin1String(entry.first) && label == QLatin1String(entry.second);
        });
    };
    std::vector<json::object> rows;
    int n = 0;
    for (const SellLayoutEntry &entry : SellSeed::layout()) {
        const QString label = dashless(entry.table->label);
        const QString id = SellIds::table(entry.branchKey, label);
        const json::object *ticket = nullptr;
        // Matched by derived table id. The pointer leads into the process-wide ticket list, so it
        // stays valid while the row is built.
        for (const json::object &t : tickets) {
            if (textAt(t, "table_id") == id)
                ticket = &t;
        }
        // A party that has sat down and not ordered: the table shows as seated with 3 guests since
        // 09:20 although no ticket exists.
        const bool seatedWithout = listed(entry.branchKey, label, {{"zamalek", "T3"}});
        const bool dirty = listed(
            entry.branchKey, label,
            {{"heliopolis", "T5"}, {"maadi", "T4"}, {"new-cairo", "T6"}, {"zamalek", "T4"}});
        // Both stay empty for a table nobody sits at, and the row then leaves out seated_at and
        // party_size.
        std::optional<qint64> seatedAt;
        std::optional<qint64> party;
        if (ticket) {
            seatedAt = instantAt(*ticket, "opened_at");
            party = intAt(*ticket, "guest_count");
        } else if (seatedWithout) {
            seatedAt = SellSeed::at(today, 9, 20);
            party = 3;
        }
        const QString shape = dashless(entry.table->shape);
        // The default fits a rectangle for up to 4 seats. The shape is tested before the seats, so
        // a circle measures 90 by 90 whatever it seats; rectangles grow at exactly 6 and 8 seats.
        double width = 120, height = 80;
        if (shape == QLatin1String("circle")) {
            width = 90;
            height = 90;
        } else if (entry.table->seats == 6) {
            width = 160;
            height = 90;
        } else if (entry.table->seats == 8) {
            width = 200;
            height = 100;
        }
        // The position for a table without a section, which has no grid to be placed in.
        double x = 620, y = 420;
        if (entry.section->key) {
            // Sections start 620 apart and fill a grid of three columns, 180 wide and 140 high.
            // Maadi's T8 is table index 3 of section index 1, so x is 40 + 620 + 0 = 660 and y is
            // 40 + 140 = 180. The integer division picks the row.
            x = 40 + entry.sectionIndex * 620 + (entry.tableIndex % 3) * 180;
            y = 40 + (entry.tableIndex / 3) * 140;
        }
        const json::object *next = nullptr;
        // Takes the first booking in list order that is active, includes this table and falls in
        // the window, and stops there.
        for (const json::object &b : bookings) {
            if (!SellSeed::isActive(textAt(b, "status")))
                continue;
            const json::array &ids = b.at("table_ids").get_array();
            if (std::find(ids.begin(), ids.end(), json::value(jsonString(id))) == ids.end())
                continue;
            // The booking must not have ended and must start within the next day. At 10:00, one
            // running from 09:00 to 10:30 still counts, while one starting at exactly 10:00
            // tomorrow does not. An end that cannot be read is taken as 0 and so as past.
            if (instantAt(b, "ends_at").value_or(0) > seedNow
                && instantAt(b, "starts_at").value_or(0) < seedNow + kMillisPerDay) {
                next = &b;
                break;
            }
        }

        json::object row;
        row["branch_id"] = jsonString(MockSeed::branchIdOf(entry.branchKey));
        row["created_at"] = iso(kLayoutCreated);
        row["height"] = height;
        row["id"] = jsonString(id);
        row["is_active"] = entry.table->active;
        row["label"] = jsonString(label);
        // The values are copied from the booking with at(), which throws if one of these keys is
        // absent, so each booking row needs all of them.
        if (next) {
            json::object hint;
            hint["booking_id"] = next->at("id");
            hint["ends_at"] = next->at("ends_at");
            hint["guest_name"] = next->at("guest_name");
            hint["held_from"] = next->at("held_from");
            hint["party_size"] = next->at("party_size");
            hint["starts_at"] = next->at("starts_at");
            hint["status"] = next->at("status");
            row["next_booking"] = std::move(hint);
        }
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        if (party)
            row["party_size"] = *party;
        row["pos_x"] = x;
        row["pos_y"] = y;
        row["rotation"] = entry.table->rotation;
        if (seatedAt)
            row["seated_at"] = iso(*seatedAt);
        row["seats"] = entry.table->seats;
        // Left out, not null, for tables outside a section.
        if (entry.section->key)
            row["section_id"]
                = jsonString(SellIds::section(entry.branchKey, dashless(entry.section->key)));
        row["shape"] = jsonString(shape);
        // Being seated wins over dirty, and dirty over free, so a ticket opened on a table of the
        // dirty list shows it as seated.
        row["status"] = ticket || seatedWithout ? "seated" : (dirty ? "dirty" : "free");
        // A seated table changed when its party sat down. The others are spread one minute apart
        // by n, which runs across all branches: the fourth table, with n at 3, is stamped 08:03
        // UTC.
        row["updated_at"] = iso(seatedAt ? *seatedAt : kLayoutUpdated + n * kMillisPerMinute);
        row["width"] = width;
        rows.push_back(std::move(row));
        ++n;
    }
    return rows;
}

// Writes one row per named section. The group without a key is skipped, in step with buildTables,
// which gives its tables no section_id.
std::vector<json::object> buildSections()
{
    std::vector<json::object> rows;
    for (const QString &branch : SellSeed::layoutBranches()) {
        int ordering = 0;
        for (const SellSection &section : SellSeed::sectionsOf(branch)) {
            if (!section.key)
                continue;
            json::object row;
            row["branch_id"] = jsonString(MockSeed::branchIdOf(branch));
            row["canvas_h"] = 700;
            row["canvas_w"] = 1000;
            row["created_at"] = iso(kLayoutCreated);
            row["id"] = jsonString(SellIds::section(branch, dashless(section.key)));
            row["name"] = section.name;
            // Raised just for sections that are written and reset for each branch, so the values
            // run 0, 1, 2 without gaps.
            row["ordering"] = ordering++;
            row["org_id"] = jsonString(SeedIds::oakrunOrg());
            row["updated_at"] = iso(kLayoutUpdated);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<json::object> buildSettings()
{
    // In the three optional numbers 0 means that the key is left out of the row, so a setting of 0
    // cannot be expressed here.
    struct Spec
    {
        const char *branch;
        bool enabled, otp;
        int slot;
        int autoNoShow;       // 0: absent
        int reminder;         // 0: absent
        int maxCovers;        // 0: absent
        const char *blackout; // nullptr: none
    };
    static constexpr std::array<Spec, 4> kSpecs{{
        {"heliopolis", true, true, 30, 20, 120, 16, "2026-10-31"},
        {"maadi", true, false, 30, 0, 120, 0, nullptr},
        {"new-cairo", true, false, 15, 20, 0, 0, nullptr},
        {"zamalek", false, false, 30, 20, 120, 0, nullptr},
    }};
    std::vector<json::object> rows;
    for (const Spec &spec : kSpecs) {
        json::array hours;
        for (int dow = 0; dow < 7; ++dow) {
            // Day 5 is Friday, which puts Sunday at 0. Friday opens at 13:00 and closes at 01:00;
            // a close earlier than the open means the day runs past midnight.
            const bool friday = dow == 5;
            hours.push_back(json::object{{"close", friday ? "01:00" : "23:00"},
                                         {"dow", dow},
                                         {"open", friday ? "13:00" : "09:00"}});
        }
        json::object row;
        if (spec.autoNoShow)
            row["auto_no_show_minutes"] = spec.autoNoShow;
        // Unlike the optional numbers, this key is present in each row, as an empty array when
        // there is no date.
        row["blackout_dates"] = spec.blackout ? json::array{spec.blackout} : json::array{};
        row["branch_id"] = jsonString(MockSeed::branchIdOf(QString::fromUtf8(spec.branch)));
        row["default_duration_minutes"] = 90;
        row["enabled"] = spec.enabled;
        row["hold_minutes"] = 30;
        row["horizon_days"] = 30;
        row["hours"] = std::move(hours);
        row["lead_time_minutes"] = 60;
        if (spec.maxCovers)
            row["max_covers_per_slot"] = spec.maxCovers;
        row["max_party"] = 8;
        row["min_party"] = 1;
        if (spec.reminder)
            row["reminder_lead_minutes"] = spec.reminder;
        row["require_otp"] = spec.otp;
        row["slot_minutes"] = spec.slot;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Builds three requests for Heliopolis and one for Zamalek, covering a wish for a section, a wish
// for a certain table, a request already fulfilled and one that names no target.
std::vector<json::object> buildTransfers()
{
    const QString today = SellSeed::today();
    const QString helio = QStringLiteral("heliopolis");
    const QString zamalek = QStringLiteral("zamalek");
    const QString helioStaff = SeedIds::user(QString::fromUtf8(SellSeed::staffPair(helio).first));
    const QString zamalekStaff = SeedIds::user(QString::fromUtf8(SellSeed::kZamalekFloorStaff));
    // Fills what the requests have in common and starts them as waiting. The ticket is named by
    // the label it was opened under and the origin table separately, as the two differ once a
    // party has moved.
    auto make = [&](const QString &branch, int n, const QString &ticketLabel, const QString &from,
                    int hour, int minute) {
        json::object row;
        row["branch_id"] = jsonString(MockSeed::branchIdOf(branch));
        row["created_at"] = iso(SellSeed::at(today, hour, minute));
        row["from_table_id"] = jsonString(SellIds::table(branch, from));
        row["id"] = jsonString(SellIds::transfer(branch, n));
        row["occupant_id"] = jsonString(SellIds::ticket(branch, ticketLabel));
        row["occupant_kind"] = "open_ticket";
        row["requested_by"] = jsonString(branch == zamalek ? zamalekStaff : helioStaff);
        row["status"] = "waiting";
        row["updated_at"] = row["created_at"];
        return row;
    };
    std::vector<json::object> rows;
    {
        // Asks for any table in the terrace section, so it carries a section id and no table id.
        json::object row = make(helio, 1, QStringLiteral("T2"), QStringLiteral("T2"), 9, 48);
        row["note"] = "They would like to sit outside now that it is cooler.";
        row["target_section_id"] = jsonString(SellIds::section(helio, u"terrace"));
        rows.push_back(std::move(row));
    }
    {
        json::object row = make(helio, 2, QStringLiteral("T1"), QStringLiteral("T1"), 9, 55);
        row["note"] = "Two more friends are joining.";
        // The customer of this party's ticket has the same index, 0, so the label matches the name
        // on the ticket. Without that customer the label is left out.
        if (const json::object *customer = sellSeedCustomer(0))
            row["occupant_label"] = customer->at("name");
        row["target_table_id"] = jsonString(SellIds::table(helio, u"T5"));
        rows.push_back(std::move(row));
    }
    {
        // A finished move from T7 to T2. The occupant is the ticket of T2 because that is where
        // the party sits now; the times fall after that ticket's opening at 06:58.
        json::object row = make(helio, 3, QStringLiteral("T2"), QStringLiteral("T7"), 7, 12);
        row["fulfilled_table_id"] = jsonString(SellIds::table(helio, u"T2"));
        row["resolved_at"] = iso(SellSeed::at(today, 7, 20));
        row["status"] = "fulfilled";
        row["updated_at"] = row["resolved_at"];
        rows.push_back(std::move(row));
    }
    {
        json::object row = make(zamalek, 1, QStringLiteral("T1"), QStringLiteral("T1"), 9, 41);
        if (const json::object *customer = sellSeedCustomer(12))
            row["occupant_label"] = customer->at("name");
        rows.push_back(std::move(row));
    }
    // The model's key order: alphabetical.
    for (json::object &row : rows) {
        // A boost::json object keeps its insertion order and the keys above are added in varying
        // order, so the entries are copied out, sorted by key and inserted into a new object.
        std::vector<std::pair<std::string, json::value>> entries;
        for (auto &entry : row)
            entries.emplace_back(std::string(entry.key()), entry.value());
        std::sort(entries.begin(), entries.end(),
                  [](const auto &x, const auto &y) { return x.first < y.first; });
        json::object sorted;
        for (auto &[key, value] : entries)
            sorted[key] = std::move(value);
        row = std::move(sorted);
    }
    return rows;
}

// Fills the slot on the first call and returns it on each call. Other threads wait while it is
// being built, and if build throws, the next call tries again. The flag and slot must outlive the
// returned reference, hence the statics in the callers. A build that came back to its own flag
// would deadlock.
template<typename Build>
const std::vector<json::object> &once(std::once_flag &flag, std::vector<json::object> &slot,
                                      Build build)
{
    std::call_once(flag, [&] { slot = build(); });
    return slot;
}

} // namespace

namespace SellIds {

// The prefix keeps ids of different kinds apart when branch and name are equal, and the colons
// separate the parts. Changing either breaks the links, as other rows compute the same id again.
QString section(QStringView branchKey, QStringView sectionKey)
{
    return idOf({u"floor-section:", branchKey, u":", sectionKey});
}
QString table(QStringView branchKey, QStringView label)
{
    // Delegates to the shared seed, so that floor table ids agree with those used outside the
    // selling areas.
    return MockSeed::floorTableId(branchKey, label);
}
QString ticket(QStringView branchKey, QStringView label)
{
    // The id comes from the table's label, so one branch can have one seeded ticket per table.
    return idOf({u"open-ticket:", branchKey, u":", label});
}
QString transfer(QStringView branchKey, int n)
{
    return idOf({u"floor-transfer:", branchKey, u":", QString::number(n)});
}
QString booking(QStringView branchKey, QStringView date, int n)
{
    return idOf({u"booking:", branchKey, u":", date, u":", QString::number(n)});
}
// The date and number are literals and do not follow today(), so they have to match a booking that
// the bookings seed builds.
QString seatedBooking()
{
    static const QString id = booking(u"heliopolis", u"2026-10-08", 2);
    return id;
}
// Builds on the ticket's id, so equal rounds and positions on two tickets still give different
// line ids.
QString ticketLine(QStringView ticketId, int round, int position)
{
    return idOf({u"open-ticket-item:", ticketId, u":", QString::number(round), u":",
                 QString::number(position)});
}
} // namespace SellIds

namespace SellSeed {

// The order here is the order of the section and table rows. A branch of the layout map that is
// missing from this list is not loaded.
const std::vector<QString> &layoutBranches()
{
    static const std::vector<QString> keys{QStringLiteral("heliopolis"), QStringLiteral("maadi"),
                                           QStringLiteral("new-cairo"), QStringLiteral("zamalek")};
    return keys;
}

// An unknown branch gets a static empty list, so the returned reference is valid either way.
const std::vector<SellSection> &sectionsOf(const QString &branchKey)
{
    static const std::vector<SellSection> none;
    const auto &map = layoutMap();
    const auto it = map.find(branchKey);
    return it == map.end() ? none : it->second;
}

// Flattens the plan to one entry per table, in the order branch, section, table. The indexes are
// kept since buildTables computes positions from them, and the pointers lead into the static
// layout map.
const std::vector<SellLayoutEntry> &layout()
{
    static const std::vector<SellLayoutEntry> entries = [] {
        std::vector<SellLayoutEntry> out;
        for (const QString &branch : layoutBranches()) {
            const std::vector<SellSection> &sections = sectionsOf(branch);
            for (std::size_t s = 0; s < sections.size(); ++s) {
                for (std::size_t t = 0; t < sections[s].tables.size(); ++t)
                    out.push_back({branch, &sections[s], static_cast<int>(s),
                                   &sections[s].tables[t], static_cast<int>(t)});
            }
        }
        return out;
    }();
    return entries;
}

// The Cairo date of the seed clock, which can differ from the UTC date around midnight.
QString today()
{
    return MockClock::cairoDate(MockSeed::nowMs());
}

// Goes through a day number, so months and years carry over in both directions: 2026-10-31 plus 1
// gives 2026-11-01. The date must have the form year-month-day; a missing part is read as 0.
QString dayOffset(const QString &date, int days)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    const qint64 base = daysFromCivil(parts.value(0).toLongLong(), parts.value(1).toInt(),
                                      parts.value(2).toInt());
    const CivilDate d = civilFromDays(base + days);
    return QStringLiteral("%1-%2-%3")
        .arg(d.year)
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

// Reads the hour and minute as Cairo wall time and returns the instant in milliseconds.
qint64 at(const QString &date, int hour, int minute)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    return MockClock::fromCairoMs(parts.value(0).toLongLong(), parts.value(1).toInt(),
                                  parts.value(2).toInt(), hour, minute);
}

// The statuses under which a booking still claims its tables; with any other it gives no
// next_booking hint.
bool isActive(const QString &status)
{
    return status == QLatin1String("confirmed") || status == QLatin1String("seated");
}

// Morning teller first, evening teller second. The pointers carry no length, so callers read up to
// the terminating zero, and they are valid as long as the staff record is.
std::pair<const char *, const char *> staffPair(const QString &branchKey)
{
    const seed::BranchStaff &staff = seed::staffOf(branchKey.toStdString());
    return {staff.morningTeller.data(), staff.eveningTeller.data()};
}

const char *branchManager(const QString &branchKey)
{
    return seed::staffOf(branchKey.toStdString()).manager.data();
}

const std::vector<json::object> &sections()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, buildSections);
}
// The first call also builds openTickets() and bookings(), each under its own flag, so calling
// tables() from either of their builders would deadlock.
const std::vector<json::object> &tables()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, buildTables);
}
const std::vector<json::object> &bookings()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, buildSellBookings);
}
const std::vector<json::object> &bookingSettings()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, buildSettings);
}
// Numbers the tickets from 1 in list order; the number ends up in the ticket reference.
const std::vector<json::object> &openTickets()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, [] {
        std::vector<json::object> out;
        for (std::size_t i = 0; i < kTickets.size(); ++i)
            out.push_back(buildTicket(kTickets[i], static_cast<int>(i) + 1));
        return out;
    });
}
const std::vector<json::object> &transfers()
{
    static std::once_flag flag;
    static std::vector<json::object> rows;
    return once(flag, rows, buildTransfers);
}

// Inserts the shared lists. The rows already refer to each other by derived ids, so no insert has
// to look up an earlier one.
void loadFloorInto(MockDb &db)
{
    db.table(QStringLiteral("floor_sections")).insertAll(sections());
    db.table(QStringLiteral("floor_tables")).insertAll(tables());
    db.table(QStringLiteral("open_tickets")).insertAll(openTickets());
    db.table(QStringLiteral("floor_transfers")).insertAll(transfers());
}

// Works on a copy of the bookings, because the shared list is kept for the process while the rules
// are handed in per call.
void loadBookingsInto(MockDb &db, const SellingRules &rules)
{
    std::vector<json::object> canonical = bookings();
    for (json::object &booking : canonical) {
        const QString phone = textAt(booking, "guest_phone");
        // A phone the rules cannot bring into canonical form is kept as it was seeded.
        booking["guest_phone"] = jsonString(rules.till->phoneCanonical(phone).value_or(phone));
    }
    db.table(QStringLiteral("bookings")).insertAll(canonical);
    MockTable &settings = db.table(QStringLiteral("booking_settings"));
    // These rows have no id of their own; the branch id identifies them, and bookingSettingsRow
    // searches by it.
    for (const json::object &row : bookingSettings())
        settings.put(row);
}

} // namespace SellSeed

// The presence of floor_tables stands for all four floor tables, and its content does not matter.
// A repeated call thus leaves rows changed since the first load alone.
void loadFloorSeed(MockDb &db)
{
    if (!db.hasTable(QStringLiteral("floor_tables")))
        SellSeed::loadFloorInto(db);
}

// Decided by the bookings table alone; if it exists, the booking settings are not loaded either.
void loadBookingsSeed(MockDb &db, const SellingRules &rules)
{
    if (!db.hasTable(QStringLiteral("bookings")))
        SellSeed::loadBookingsInto(db, rules);
}

// Each half makes its own check, so a database that already has the floor still receives the
// bookings.
void loadSellSeed(MockDb &db, const SellingRules &rules)
{
    loadFloorSeed(db);
    loadBookingsSeed(db, rules);
}

// Finds a branch's settings by comparing JSON strings, with the id converted once before the
// search. A row whose branch_id is missing or not a string is passed over instead of throwing.
MockRow bookingSettingsRow(MockDb &db, const QString &branchId)
{
    const json::string id = jsonString(branchId);
    return db.table(QStringLiteral("booking_settings")).firstWhere([&](const json::object &row) {
        const json::value *value = row.if_contains("branch_id");
        return value && value->is_string() && value->get_string() == id;
    });
}

} // namespace velto::mock::selling
