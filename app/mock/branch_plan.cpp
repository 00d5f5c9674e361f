/*
 * Builds the seed rows for the branches' kitchen stations, routes, modes and ticket items,
 * together with the device plan of Heliopolis, all as JSON. Ids are made from text keys through
 * mockUuid, and that is how the parts link up: a plan section, a station row and a route refer to
 * the same station by building the same key. The Heliopolis plan also repeats printer addresses
 * and category choices found in the station and route rows, so these have to be changed together.
 * The last function hands four of the builders to the database as loaders, which leaves out the
 * plans and the ticket items.
 */
#include "mock/branch_plan.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

namespace velto::mock::BranchPlanSeed {

namespace json = boost::json;

namespace {

// These checks tie the constants to readable UTC times, 1 September 2026 at 09:30 and 20 September
// at 10:15. Changing a constant alone stops the build.
static_assert(kV1AtMs == utcMillis(2026, 9, 1, 9, 30));
static_assert(kV2AtMs == utcMillis(2026, 9, 20, 10, 15));
// The creation time of every seeded station, and also the update time of all but the Zamalek
// pastry station.
constexpr qint64 kStationsCreated = utcMillis(2026, 3, 2, 8);

json::string id(const QString &text)
{
    return jsonString(text);
}

// Joins the parts with no separator, so callers pass their own colons: "kitchen-station:",
// "heliopolis", ":" and "bar" give "kitchen-station:heliopolis:bar". The parts are views and need
// to live only for the call.
QString joined(std::initializer_list<QStringView> parts)
{
    QString text;
    for (const QStringView part : parts)
        text += part;
    return text;
}

// Fills in what the plan's printers have in common: a network connection, port 9100, 80 mm paper
// and no host device. The x and y values place the printer on the plan.
json::object printer(const QString &printerId, const char *role, const char *name,
                     const QString &ip, const char *brand, double x, double y)
{
    return json::object{{"id", id(printerId)},
                        {"role", role},
                        {"name", name},
                        {"connection", "network"},
                        {"brand", brand},
                        {"ip", jsonString(ip)},
                        {"port", 9100},
                        {"paper_mm", 80},
                        {"host_device_id", nullptr},
                        {"x", x},
                        {"y", y}};
}

} // namespace

// The branch is part of the key, so the bar at Zamalek and the bar at Heliopolis get different
// ids. Changing the key's form changes the id wherever it is used, so build station ids only
// through this function.
QString stationId(QStringView branchKey, QStringView stationKey)
{
    return mockUuid(joined({u"kitchen-station:", branchKey, u":", stationKey}));
}

// The branch is fixed in the prefix, so this serves printers of the Heliopolis plan only.
QString printerId(QStringView name)
{
    return mockUuid(joined({u"plan-printer:heliopolis:", name}));
}
// Identifies a place in the plan, not the device that fills it; that one is given separately as
// device_id. The prefix differs from the printers' prefix, so a slot and a printer may share a
// name.
QString slotId(QStringView name)
{
    return mockUuid(joined({u"plan-slot:heliopolis:", name}));
}

// Builds the full plan, whose parts refer to each other by id: the counter names its receipt
// printer, and sections name their screens and printers. Only the receipt printer's address comes
// from the caller. The x values form three columns: 0 for the counter and receipt printer, 340 for
// sections, 680 for the kitchen screen and printers.
json::object heliopolisPlan(const QString &receiptIp)
{
    json::object plan;
    // The order matters: heliopolisV1 keeps the first entry and drops the rest, so the counter has
    // to stay in front.
    plan["devices"] = json::array{
        json::object{{"id", id(slotId(u"counter"))},
                     {"kind", "pos"},
                     {"name", "Counter 1"},
                     {"receipt_printer_id", id(printerId(u"receipt"))},
                     {"device_id", id(AdminSeed::deviceId(u"heliopolis", u"T1"))},
                     {"x", 0.0},
                     {"y", 0.0}},
        json::object{{"id", id(slotId(u"screen"))},
                     {"kind", "kitchen"},
                     {"name", "Kitchen screen"},
                     {"receipt_printer_id", nullptr},
                     {"device_id", id(AdminSeed::deviceId(u"heliopolis", u"K1"))},
                     {"x", 680.0},
                     {"y", 0.0}},
    };
    // The bar and kitchen printers carry the same brands and addresses as the Heliopolis rows in
    // stations().
    plan["printers"] = json::array{
        printer(printerId(u"receipt"), "receipt", "Receipt printer", receiptIp, "epson", 0, 180),
        printer(printerId(u"bar"), "kitchen", "Bar printer", QStringLiteral("192.168.1.60"),
                "epson", 680, 120),
        printer(printerId(u"kitchen"), "kitchen", "Kitchen printer", QStringLiteral("192.168.1.61"),
                "star", 680, 240),
    };
    // Section ids are station ids, and the categories match the Heliopolis entries in
    // categoryRoutes(): hot and iced go to the bar, breakfast to the kitchen. Screens are listed
    // by slot id, and only the bar has one.
    plan["sections"] = json::array{
        json::object{{"id", id(stationId(u"heliopolis", u"bar"))},
                     {"name", "Bar"},
                     {"is_default", true},
                     {"category_ids", json::array{id(MockSeed::categoryId(u"hot")),
                                                  id(MockSeed::categoryId(u"iced"))}},
                     {"screen_ids", json::array{id(slotId(u"screen"))}},
                     {"printer_ids", json::array{id(printerId(u"bar"))}},
                     {"x", 340.0},
                     {"y", 0.0}},
        json::object{{"id", id(stationId(u"heliopolis", u"kitchen"))},
                     {"name", "Kitchen"},
                     {"is_default", false},
                     {"category_ids", json::array{id(MockSeed::categoryId(u"breakfast"))}},
                     {"screen_ids", json::array()},
                     {"printer_ids", json::array{id(printerId(u"kitchen"))}},
                     {"x", 340.0},
                     {"y", 180.0}},
    };
    plan["till_prints_kitchen"] = true;
    return plan;
}

// Derives the plan without the kitchen screen by cutting down the full one, so a change to
// printers or sections there reaches both plans.
json::object heliopolisV1(const QString &receiptIp)
{
    json::object plan = heliopolisPlan(receiptIp);
    json::array &devices = plan["devices"].as_array();
    // Removes everything after the counter, so any device added later to the full plan is left out
    // here as well.
    devices.erase(devices.begin() + 1, devices.end());
    // The screen's slot is gone by now, so each section's list is emptied; otherwise the bar would
    // still refer to it.
    for (json::value &section : plan["sections"].as_array())
        section.as_object()["screen_ids"] = json::array();
    return plan;
}

json::array stations()
{
    struct Row
    {
        const char16_t *branch;
        const char16_t *key;
        const char *name;
        int sort;
        const char *brand; // nullptr: no printer
        const char *ip;
        bool isDefault;
        bool active;
        qint64 updated;
    };
    // Sort order starts again at 0 in each branch, and each branch has one default station, its
    // bar. Pastry is the exception among the rows: it has no printer, is inactive and was updated
    // after its creation.
    static constexpr Row kRows[] = {
        {u"zamalek", u"bar", "Bar", 0, "epson", "192.168.10.21", true, true, kStationsCreated},
        {u"zamalek", u"kitchen", "Kitchen", 1, "star", "192.168.10.22", false, true,
         kStationsCreated},
        {u"zamalek", u"pastry", "Pastry", 2, nullptr, nullptr, false, false,
         utcMillis(2026, 8, 14, 9)},
        {u"heliopolis", u"bar", "Bar", 0, "epson", "192.168.1.60", true, true, kStationsCreated},
        {u"heliopolis", u"kitchen", "Kitchen", 1, "star", "192.168.1.61", false, true,
         kStationsCreated},
    };
    json::array out;
    for (const Row &row : kRows) {
        json::object s;
        s["id"] = id(stationId(row.branch, row.key));
        s["branch_id"] = id(MockSeed::branchIdOf(row.branch));
        s["org_id"] = id(SeedIds::oakrunOrg());
        s["name"] = row.name;
        s["name_translations"] = json::object();
        s["sort_order"] = row.sort;
        s["is_default"] = row.isDefault;
        s["is_active"] = row.active;
        // Both arms are made json::value so that the conditional has one type, and the null test
        // keeps a null pointer from being read as text.
        s["printer_brand"] = row.brand ? json::value(row.brand) : json::value(nullptr);
        s["printer_ip"] = row.ip ? json::value(row.ip) : json::value(nullptr);
        // Without a printer the port key is missing altogether, while brand and address are
        // present as null. Code reading the port must therefore check that the key exists.
        if (row.brand)
            s["printer_port"] = 9100;
        s["created_at"] = jsonString(isoMillis(kStationsCreated));
        s["updated_at"] = jsonString(isoMillis(row.updated));
        out.push_back(std::move(s));
    }
    return out;
}

// Sends a branch's menu categories to its stations. Each station key has to match one in
// stations(), since the id is built from the text and a misspelt key would silently point to no
// station.
json::array categoryRoutes()
{
    static constexpr std::pair<const char16_t *, std::pair<const char16_t *, const char16_t *>>
        kRoutes[] = {
            {u"zamalek", {u"hot", u"bar"}},
            {u"zamalek", {u"iced", u"bar"}},
            {u"zamalek", {u"tea", u"bar"}},
            {u"zamalek", {u"juice", u"bar"}},
            {u"zamalek", {u"bakery", u"pastry"}},
            {u"zamalek", {u"breakfast", u"kitchen"}},
            {u"heliopolis", {u"hot", u"bar"}},
            {u"heliopolis", {u"iced", u"bar"}},
            {u"heliopolis", {u"breakfast", u"kitchen"}},
        };
    json::array out;
    for (const auto &[branch, route] : kRoutes) {
        out.push_back(json::object{{"branch_id", id(MockSeed::branchIdOf(branch))},
                                   {"category_id", id(MockSeed::categoryId(route.first))},
                                   {"station_id", id(stationId(branch, route.second))}});
    }
    return out;
}

// Routes for single items, beside those by category: at Zamalek the croissant goes to the kitchen
// and the cookie to pastry.
json::array itemRoutes()
{
    return json::array{
        json::object{{"branch_id", id(SeedIds::zamalek())},
                     {"menu_item_id", id(MockSeed::menuItemId(u"croissant"))},
                     {"station_id", id(stationId(u"zamalek", u"kitchen"))}},
        json::object{{"branch_id", id(SeedIds::zamalek())},
                     {"menu_item_id", id(MockSeed::menuItemId(u"cookie"))},
                     {"station_id", id(stationId(u"zamalek", u"pastry"))}},
    };
}

// Zamalek has no row here, so a reader of this table has to cope with a branch that has stations
// but no mode.
json::array modes()
{
    return json::array{json::object{{"branch_id", id(SeedIds::heliopolis())}, {"mode", "both"}},
                       json::object{{"branch_id", id(SeedIds::newCairo())}, {"mode", "off"}}};
}

// Makes five open items, three at the Heliopolis bar and two in the Zamalek kitchen, all firing
// and with no closing, bump or void time.
json::array ticketItems()
{
    json::array out;
    // The running number keeps ids apart within a station, as in
    // "kitchen-ticket-item:heliopolis:bar:0" to "kitchen-ticket-item:heliopolis:bar:2".
    const auto add = [&](QStringView branch, QStringView station, int n) {
        out.push_back(
            json::object{{"id", id(mockUuid(joined({u"kitchen-ticket-item:", branch, u":", station,
                                                    u":", QString::number(n)})))},
                         {"branch_id", id(MockSeed::branchIdOf(branch))},
                         {"station_id", id(stationId(branch, station))},
                         {"status", "firing"},
                         {"closed_at", nullptr},
                         {"bumped_at", nullptr},
                         {"voided_at", nullptr}});
    };
    for (int n = 0; n < 3; ++n)
        add(u"heliopolis", u"bar", n);
    for (int n = 0; n < 2; ++n)
        add(u"zamalek", u"kitchen", n);
    return out;
}

} // namespace velto::mock::BranchPlanSeed

namespace velto::mock {

// Offers the kitchen tables to the database under their names, each with a loader that builds its
// rows.
void seedKitchenTablesIfAbsent(MockDb &db)
{
    // The table holds function pointers, not results, so no rows are built at this point.
    const std::pair<const char *, boost::json::array (*)()> tables[] = {
        {"kitchen_stations", BranchPlanSeed::stations},
        {"category_station_routes", BranchPlanSeed::categoryRoutes},
        {"menu_item_station_routes", BranchPlanSeed::itemRoutes},
        {"kitchen_routing_modes", BranchPlanSeed::modes},
    };
    // The pointer is captured by value because a loader may run after this function has returned
    // and its local table is gone.
    for (const auto &[name, rows] : tables)
        db.lazyTableIfAbsent(QString::fromLatin1(name), [rows] { return mockObjectsOf(rows()); });
}

} // namespace velto::mock
