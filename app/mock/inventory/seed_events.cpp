/*
 * Turns fixed tables of waste, transfers, purchase orders and receipts into table rows and dated
 * stock events. addSeedWaste, addSeedTransfers and addSeedPurchasing append to one shared
 * SeedEvents, keyed by branch and ingredient, and take the movement row from the caller's seam,
 * which gives an empty row where the branch does not stock the ingredient. addWalkOrders runs the
 * other way: it receives deliveries already worked out and writes the order, line and receipt
 * behind each, adding no event. Transfers and purchasing look ingredients up in org_ingredients,
 * so the catalogue has to be loaded before them. Rows refer to each other by ids rebuilt from the
 * same texts, so a changed key changes every id derived from it.
 */
#include "mock/inventory/seed_events.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

// Parses a time and writes it out again, so the stored times share one text form whatever the spec
// used. Empty and unparsable texts both become null.
json::value isoTimeValue(std::string_view at)
{
    if (at.empty())
        return nullptr;
    const std::optional<qint64> ms = parseIsoMillis(at);
    return ms ? json::value(jsonString(isoMillis(*ms))) : json::value(nullptr);
}

// A time that does not parse counts as 0, the epoch, which would put its event before all the
// others.
qint64 millisOf(std::string_view at)
{
    return parseIsoMillis(at).value_or(0);
}

// Files one movement under its branch and ingredient, with its time in milliseconds and its signed
// quantity beside the row. Events land in call order, not time order, so a reader that needs them
// by time must sort them.
void addMovement(SeedEvents &events, std::string_view branch, std::string_view ingredient,
                 std::string_view at, double quantity, json::object movement)
{
    if (movement.empty())
        return; // the branch does not stock it
    // The key joins the two seed keys, as in "zamalek|full_milk", and the pair's list comes into
    // being with its first event.
    events[mockText(branch) + u'|' + mockText(ingredient)].push_back(
        {millisOf(at), quantity, std::move(movement)});
}

// Fills what waste, transfers and receipts have in common; the callers add the person, the note
// and, where they have one, a reason, an id or a source id. The quantity is signed: negative takes
// stock away.
SeedMovementArgs movementArgs(std::string_view branch, std::string_view ingredient,
                              std::string_view at, double quantity, const char *source,
                              const char *type)
{
    SeedMovementArgs args;
    args.branch = branch;
    args.ingredient = ingredient;
    args.at = at;
    args.quantity = quantity;
    args.source = source;
    args.type = type;
    return args;
}

// One ingredient's loss at one branch. The quantity is a positive amount in the ingredient's stock
// unit, and addSeedWaste negates it for the movement.
struct InvWasteSpec
{
    // "received" is the time that dates the movement. "occurred" is filled in on the "pos" rows,
    // where the loss came a little before its record, and is empty on the others.
    std::string_view branch, ingredient;
    double quantity;
    std::string_view reason, source, received, occurred, by, note, approvedBy, order;
    std::string_view menuItem, size;
    // Counts menu items, not stock units, and is read only when menuItem is set.
    double wasteQuantity;
};

// Branch, ingredient and received time together make a row's id, so no two rows may share all
// three. A wasted drink takes one row per ingredient: the two medium lattes are 36 of house_blend
// and 440 of full_milk at the same instant.
constexpr InvWasteSpec kWaste[] = {
    {"zamalek", "full_milk", 500, "expired", "dashboard", "2026-10-08T05:40:00Z", "", "karim",
     "Two cartons past their date", "", "", "", "", 0},
    {"zamalek", "croissant_dough", 4, "damaged", "pos", "2026-10-08T06:12:00Z",
     "2026-10-08T06:10:00Z", "salma", "", "", "", "", "", 0},
    {"zamalek", "house_blend", 36, "spoiled", "pos", "2026-10-08T06:30:00Z", "2026-10-08T06:29:00Z",
     "youssef", "", "karim", "", "Latte", "Medium", 2},
    {"zamalek", "full_milk", 440, "spoiled", "pos", "2026-10-08T06:30:00Z", "2026-10-08T06:29:00Z",
     "youssef", "", "karim", "", "Latte", "Medium", 2},
    {"zamalek", "whipped_cream", 250, "expired", "pos", "2026-10-07T07:05:00Z",
     "2026-10-06T16:20:00Z", "salma", "", "", "", "", "", 0},
    {"maadi", "oat_milk", 200, "refund", "refund", "2026-10-06T11:15:00Z", "", "nada", "", "",
     "MD-261006-T1-0031", "", "", 0},
    {"new-cairo", "blueberry_muffin", 1, "order_cancelled", "order", "2026-10-05T09:40:00Z", "",
     "mariam", "", "", "NC-261005-T1-0057", "", "", 0},
    {"maadi", "heavy_cream", 1000, "spoiled", "dashboard", "2026-10-03T08:20:00Z", "", "omar",
     "Fridge door left open overnight", "", "", "", "", 0},
    {"new-cairo", "sugar", 500, "damaged", "dashboard", "2026-10-01T10:05:00Z", "", "dina",
     "Sack torn on delivery", "", "", "", "", 0},
    {"zamalek", "matcha", 20, "theft", "dashboard", "2026-09-29T12:30:00Z", "", "karim",
     "Missing from the bar shelf", "", "", "", "", 0},
    {"zamalek", "ice_cream", 500, "expired", "dashboard", "2026-09-25T09:00:00Z", "", "karim", "",
     "", "", "", "", 0},
    {"maadi", "full_milk", 1000, "expired", "dashboard", "2026-09-22T08:45:00Z", "", "omar", "", "",
     "", "", "", 0},
    {"new-cairo", "croissant_dough", 6, "overproduction", "pos", "2026-09-18T15:30:00Z",
     "2026-09-18T15:28:00Z", "hassan", "", "", "", "", "", 0},
    {"zamalek", "cocoa", 100, "other", "dashboard", "2026-09-15T11:10:00Z", "", "karim",
     "Spilled during restock", "", "", "", "", 0},
};

// The quantity is positive and in stock units; addSeedTransfers takes it from one branch and gives
// it to the other. The key goes into the transfer's id.
struct InvTransferSpec
{
    std::string_view key, from, to, ingredient;
    double quantity;
    std::string_view at, by, note;
};

constexpr InvTransferSpec kTransfers[] = {
    {"t1", "maadi", "zamalek", "oat_milk", 2000, "2026-10-06T08:30:00Z", "omar",
     "Zamalek ran short over the weekend"},
    {"t2", "new-cairo", "maadi", "house_blend", 1000, "2026-10-03T07:50:00Z", "dina", ""},
    {"t3", "zamalek", "new-cairo", "cup_12oz", 100, "2026-09-30T09:15:00Z", "karim",
     "Cups for the New Cairo pop-up stand"},
    {"t4", "new-cairo", "zamalek", "vanilla_syrup", 750, "2026-09-24T08:00:00Z", "layla", ""},
    {"t5", "maadi", "new-cairo", "croissant_dough", 12, "2026-09-19T07:40:00Z", "omar", ""},
};

// Ordered and received count purchase units and unitCost is the price of one of them, so 48 l of
// full_milk at 4500 costs 216000. Receipt lines count in stock units instead.
struct InvPoLineSpec
{
    std::string_view ingredient, purchaseUnit;
    double ordered;
    std::int64_t unitCost;
    double received;
};

// The received time is set only on orders that came in completely; a partly received one leaves it
// empty and shows progress through its lines' received figures.
struct InvPoSpec
{
    std::string_view key, branch, supplier, status, created, reference, expected, received, note;
    std::vector<InvPoLineSpec> lines;
};

// Built on the first call and kept for the program's life, so addSeedPurchasing may hold pointers
// into it between its loops.
const std::vector<InvPoSpec> &orderSpecs()
{
    // The position of a line within its order is part of the line's id, and receipts point at
    // lines by that position. Add new lines at the end, or the existing ids and receipts shift to
    // other ingredients. Received figures are typed by hand: the 36 l on po-1041 match the 36000
    // on receipt r-1041-a.
    static const std::vector<InvPoSpec> orders{
        {"po-1044",
         "zamalek",
         "meadow-dairy",
         "ordered",
         "2026-10-06T10:20:00Z",
         "",
         "2026-10-08T20:59:59.999Z",
         "",
         "",
         {{"full_milk", "l", 48, 4500, 0}, {"skimmed_milk", "l", 12, 4200, 0}}},
        {"po-1043",
         "new-cairo",
         "sandstone-roasters",
         "ordered",
         "2026-10-07T12:00:00Z",
         "PO-1043",
         "2026-10-10T20:59:59.999Z",
         "",
         "",
         {{"house_blend", "kg", 10, 90000, 0}, {"decaf", "kg", 2, 110000, 0}}},
        {"po-1042",
         "zamalek",
         "sandstone-roasters",
         "ordered",
         "2026-10-05T09:00:00Z",
         "PO-1042",
         "2026-10-08T20:59:59.999Z",
         "",
         "Weekly beans",
         {{"house_blend", "kg", 5, 90000, 0}, {"ethiopia", "kg", 1, 140000, 0}}},
        {"po-1041",
         "maadi",
         "meadow-dairy",
         "partially_received",
         "2026-10-04T11:30:00Z",
         "PO-1041",
         "2026-10-07T20:59:59.999Z",
         "",
         "",
         {{"full_milk", "l", 60, 4500, 36}, {"heavy_cream", "l", 2, 16000, 2}}},
        {"po-1040",
         "new-cairo",
         "harbor",
         "draft",
         "2026-10-07T15:10:00Z",
         "PO-1040",
         "",
         "",
         "Syrups for the weekend",
         {{"vanilla_syrup", "l", 6, 30000, 0}, {"caramel_syrup", "l", 3, 30000, 0}}},
        {"po-1039",
         "zamalek",
         "foldwell",
         "received",
         "2026-09-29T10:00:00Z",
         "PO-1039",
         "2026-10-02T20:59:59.999Z",
         "2026-10-02T09:10:00Z",
         "",
         {{"cup_12oz", "pcs", 500, 180, 500}, {"hot_lid", "pcs", 1000, 60, 1000}}},
        {"po-1038",
         "heliopolis",
         "amber-bakery",
         "cancelled",
         "2026-09-26T13:00:00Z",
         "PO-1038",
         "",
         "",
         "Supplier closed for the holiday",
         {{"croissant_dough", "pcs", 96, 900, 0}}},
        {"po-1037",
         "new-cairo",
         "sandstone-roasters",
         "received",
         "2026-09-26T09:30:00Z",
         "PO-1037",
         "2026-09-29T20:59:59.999Z",
         "2026-09-29T08:15:00Z",
         "",
         {{"house_blend", "kg", 8, 90000, 8}}},
        {"po-1036",
         "maadi",
         "amber-bakery",
         "received",
         "2026-10-02T14:00:00Z",
         "PO-1036",
         "2026-10-05T20:59:59.999Z",
         "2026-10-05T06:30:00Z",
         "",
         {{"croissant_dough", "pcs", 48, 900, 48}}},
    };
    return orders;
}

// "line" is the zero-based position in the order's lines. The quantity is in stock units and the
// cost covers the whole line, so 36000 for 162000 means 4.5 a unit.
struct InvReceiptLineSpec
{
    int line;
    double quantity;
    std::int64_t cost;
};

// "order" names an InvPoSpec by key, which also supplies the branch, supplier and reference, so
// they are not repeated here.
struct InvReceiptSpec
{
    std::string_view key, order, received;
    std::vector<InvReceiptLineSpec> lines;
    bool isReturn;
    std::string_view note;
};

const std::vector<InvReceiptSpec> &receiptSpecs()
{
    // A return carries both a negative quantity and a negative cost. The two signs cancel in the
    // unit cost, -3000 / -50 = 60, while the quantity still lowers the stock.
    static const std::vector<InvReceiptSpec> receipts{
        {"r-1041-a",
         "po-1041",
         "2026-10-07T08:40:00Z",
         {{0, 36000, 162000}, {1, 2000, 32000}},
         false,
         ""},
        {"r-1039-a",
         "po-1039",
         "2026-10-02T09:10:00Z",
         {{0, 500, 90000}, {1, 1000, 60000}},
         false,
         ""},
        {"r-1039-b",
         "po-1039",
         "2026-10-03T07:30:00Z",
         {{1, -50, -3000}},
         true,
         "Crushed sleeve returned to the driver"},
        {"r-1037-a", "po-1037", "2026-09-29T08:15:00Z", {{0, 8000, 720000}}, false, ""},
        {"r-1036-a", "po-1036", "2026-10-05T06:30:00Z", {{0, 48, 43200}}, false, ""},
    };
    return receipts;
}

constexpr std::string_view kSupplierNames[][2] = {
    {"sandstone-roasters", "Sandstone Roasters"},
    {"meadow-dairy", "Meadow Dairy"},
    {"harbor", "Harbor Wholesale"},
    {"amber-bakery", "Amber Bakery Supply"},
    {"foldwell", "Foldwell Egypt"},
    {"cairo-greens", "Cairo Greens"},
};

// A key without an entry is shown as itself, so a new supplier needs a line in kSupplierNames to
// get a readable name.
QString supplierName(std::string_view key)
{
    for (const auto &entry : kSupplierNames) {
        if (entry[0] == key)
            return mockText(entry[1]);
    }
    return mockText(key);
}

// The branch manager of each stocked branch receives and orders for it.
std::string_view managerOf(std::string_view branch)
{
    if (branch == "maadi")
        return "omar";
    if (branch == "new-cairo")
        return "dina";
    if (branch == "heliopolis")
        return "rana";
    // Zamalek has no test of its own: it and any unknown key end here, the same default that
    // seedBranchId and seedBranchName use.
    return "karim";
}

// How many base units one unit holds. Dividing two sizes converts between them: l to ml is 1000 /
// 1 = 1000, and kg to kg is 1.
double unitSize(std::string_view unit)
{
    return unit == "kg" || unit == "l" ? 1000.0 : 1.0;
}

// unitSize answers 1 for any text it does not know, so this check has to come first. Without it a
// kg line whose ingredient is missing, and whose stock unit is therefore empty, would get a factor
// of 1000.
bool isKnownUnit(std::string_view unit)
{
    return unit == "g" || unit == "kg" || unit == "ml" || unit == "l" || unit == "pcs";
}

// Finds the catalogue row through the menu's own id for the key. The result can be empty, and
// callers test it before reading.
MockRow seededIngredient(MockDb &db, std::string_view key)
{
    return db.table(QStringLiteral("org_ingredients")).find(MenuSeedIds::ingredient(mockText(key)));
}

// Builds the order's header only; addSeedPurchasing writes the lines to their own table under the
// same order id.
json::object orderRow(const InvPoSpec &spec)
{
    const QString manager = mockText(managerOf(spec.branch));
    json::object row;
    row["id"] = jsonString(idOf({u"purchase-order:", mockText(spec.key)}));
    row["org_id"] = jsonString(SeedIds::oakrunOrg());
    row["branch_id"] = jsonString(seedBranchId(spec.branch));
    row["branch_name"] = jsonString(seedBranchName(spec.branch));
    row["supplier_id"] = jsonString(idOf({u"supplier:", mockText(spec.supplier)}));
    row["supplier_name"] = jsonString(supplierName(spec.supplier));
    row["status"] = spec.status;
    row["reference"] = mockTextOrNull(spec.reference);
    row["note"] = mockTextOrNull(spec.note);
    row["expected_at"] = mockTextOrNull(spec.expected);
    row["received_at"] = isoTimeValue(spec.received);
    // Stays null until the order is complete. For a partly received order the receipt row tells
    // who took the goods in.
    row["received_by"] = spec.received.empty() ? json::value(nullptr)
                                               : json::value(jsonString(SeedIds::user(manager)));
    row["created_by"] = jsonString(SeedIds::user(manager));
    row["created_at"] = isoTimeValue(spec.created);
    // The last change to an order is its receipt when it has one, otherwise its creation.
    row["updated_at"]
        = spec.received.empty() ? isoTimeValue(spec.created) : isoTimeValue(spec.received);
    return row;
}

// Order lines and receipt lines both take the id from here, which is what ties a receipt to the
// line it fills.
QString seededLineId(std::string_view order, int index)
{
    return idOf({u"purchase-order:", mockText(order), u":line:", QString::number(index)});
}

} // namespace

// A key that matches no seeded person is returned as the name.
QString seedPersonName(std::string_view key)
{
    const seed::SeedPerson *person = seed::personByKey(key);
    return person ? mockText(person->fullName) : mockText(key);
}

QString seedBranchId(std::string_view key)
{
    if (key == "heliopolis")
        return SeedIds::heliopolis();
    if (key == "maadi")
        return SeedIds::maadi();
    if (key == "new-cairo")
        return SeedIds::newCairo();
    return SeedIds::zamalek();
}

// Must keep the same branches and the same default as seedBranchId, or a row would pair one
// branch's id with another's name.
QString seedBranchName(std::string_view key)
{
    if (key == "heliopolis")
        return QStringLiteral("Heliopolis");
    if (key == "maadi")
        return QStringLiteral("Maadi");
    if (key == "new-cairo")
        return QStringLiteral("New Cairo");
    return QStringLiteral("Zamalek");
}

// Starts from the seam's ordinary movement row and lays the waste fields over it, so one row
// serves both as a stock movement and as a waste record.
void addSeedWaste(const SeedBuilderSeam &seam, SeedEvents &events)
{
    for (const InvWasteSpec &spec : kWaste) {
        // The minus sign makes the waste leave the stock. source.data() works as a C string
        // because each source in kWaste is a whole literal and so ends in a null character.
        SeedMovementArgs args = movementArgs(spec.branch, spec.ingredient, spec.received,
                                             -spec.quantity, spec.source.data(), "waste");
        args.by = spec.by;
        args.note = spec.note;
        args.reason = spec.reason;
        args.id = mockUuid(QStringLiteral("waste:") + mockText(spec.branch) + u':'
                           + mockText(spec.ingredient) + u':' + mockText(spec.received));
        json::object row = seam.movement(args);
        // Nothing is recorded for an ingredient the branch does not stock, and its cost is not
        // asked for.
        if (row.empty())
            continue;
        const json::value cost = seam.cost(spec.branch, spec.ingredient);
        const bool menuItem = !spec.menuItem.empty();
        row["unit_cost_exact"] = cost;
        row["waste_source"] = spec.source;
        row["occurred_at"] = isoTimeValue(spec.occurred);
        // Holds a value only when the loss has a time of its own. The damaged croissant dough
        // occurred at 06:10 and was received at 06:12; a dashboard entry has null in both fields.
        row["received_at"]
            = spec.occurred.empty() ? json::value(nullptr) : isoTimeValue(spec.received);
        // The value is taken from the exact unit cost and rounded once at the end, halves upwards:
        // 1234.5 becomes 1235. A cost that is not a number leaves the value null rather than zero.
        row["waste_value_minor"] = cost.is_number() ? json::value(std::int64_t(
                                       std::floor(cost.to_number<double>() * spec.quantity + 0.5)))
                                                    : json::value(nullptr);
        row["approved_by_name"] = spec.approvedBy.empty()
                                      ? json::value(nullptr)
                                      : json::value(jsonString(seedPersonName(spec.approvedBy)));
        const bool pos = spec.source == "pos";
        // The id depends on the branch alone, so all "pos" waste of one branch names the same
        // device.
        row["device_id"]
            = pos ? json::value(jsonString(idOf({u"device:", mockText(spec.branch), u":T1"})))
                  : json::value(nullptr);
        row["device_name"] = pos ? json::value("Counter 1") : json::value(nullptr);
        row["order_display_number"] = mockTextOrNull(spec.order);
        row["waste_subject_kind"] = menuItem ? "menu_item" : "ingredient";
        // For a plain ingredient the name is copied from the movement row, so this has to follow
        // seam.movement.
        row["waste_subject_name"] = menuItem ? json::value(spec.menuItem) : row["ingredient_name"];
        row["waste_size_label"] = mockTextOrNull(spec.size);
        // The subject's amount can differ from the stock's. The latte's house_blend row takes 36
        // from stock but reads 2 pcs of Latte here; a plain ingredient shows its own quantity and
        // unit.
        row["waste_quantity"] = menuItem ? spec.wasteQuantity : spec.quantity;
        row["waste_unit"] = menuItem ? json::value("pcs") : row["unit"];
        addMovement(events, spec.branch, spec.ingredient, spec.received, -spec.quantity,
                    std::move(row));
    }
}

// Writes one transfer row and up to two movements that carry its id as their source. A transfer
// whose ingredient is not in the catalogue is left out altogether.
void addSeedTransfers(MockDb &db, const SeedBuilderSeam &seam, SeedEvents &events)
{
    MockTable &table = db.table(QStringLiteral("stock_transfers"));
    for (const InvTransferSpec &spec : kTransfers) {
        const MockRow ingredient = seededIngredient(db, spec.ingredient);
        if (!ingredient)
            continue;
        const QString id = idOf({u"transfer:", mockText(spec.key)});
        json::object row;
        row["id"] = jsonString(id);
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        // std::as_const picks the reading overload of at(), so the catalogue's row is not opened
        // for change.
        row["org_ingredient_id"] = std::as_const(*ingredient).at("id");
        row["ingredient_name"] = std::as_const(*ingredient).at("name");
        row["unit"] = std::as_const(*ingredient).at("unit");
        row["quantity"] = spec.quantity;
        row["source_branch_id"] = jsonString(seedBranchId(spec.from));
        row["source_branch_name"] = jsonString(seedBranchName(spec.from));
        row["destination_branch_id"] = jsonString(seedBranchId(spec.to));
        row["destination_branch_name"] = jsonString(seedBranchName(spec.to));
        row["initiated_at"] = spec.at;
        row["initiated_by"] = jsonString(SeedIds::user(mockText(spec.by)));
        row["initiated_by_name"] = jsonString(seedPersonName(spec.by));
        row["note"] = mockTextOrNull(spec.note);
        table.insert(std::move(row), false);
        // Both sides use the same instant and amount with opposite signs: t1 is -2000 at maadi and
        // +2000 at zamalek. Each goes under its own branch's key, and a side whose branch does not
        // stock the ingredient adds no event.
        for (const bool out : {true, false}) {
            const std::string_view branch = out ? spec.from : spec.to;
            const double quantity = out ? -spec.quantity : spec.quantity;
            SeedMovementArgs args = movementArgs(branch, spec.ingredient, spec.at, quantity,
                                                 "transfer", out ? "transfer_out" : "transfer_in");
            args.by = spec.by;
            args.note = spec.note;
            args.sourceId = id;
            addMovement(events, branch, spec.ingredient, spec.at, quantity, seam.movement(args));
        }
    }
}

// Depends only on branch, ingredient and time in milliseconds, so a movement can name its receipt
// without looking the row up.
QString walkReceiptId(std::string_view branch, const QString &ingredient, qint64 at)
{
    return idOf(
        {u"goods-receipt:walk:", mockText(branch), u":", ingredient, u":", QString::number(at)});
}

// Gives each delivery an order, a single line and a receipt. The rows are collected first and
// inserted table by table at the end.
void addWalkOrders(MockDb &db, const std::vector<WalkDelivery> &deliveries)
{
    std::vector<json::object> orders, lines, receipts;
    orders.reserve(deliveries.size());
    lines.reserve(deliveries.size());
    receipts.reserve(deliveries.size());
    for (const WalkDelivery &delivery : deliveries) {
        // Made of the same parts as walkReceiptId. Two deliveries of one ingredient to one branch
        // in the same millisecond would share their ids.
        const QString key = mockText(delivery.branch) + u':' + delivery.ingredient + u':'
                            + QString::number(delivery.at);
        const QString orderId = idOf({u"purchase-order:walk:", key});
        const QString lineId = idOf({u"purchase-order:walk:", key, u":line:0"});
        const QString manager = SeedIds::user(mockText(managerOf(delivery.branch)));
        const json::object &ingredient = delivery.ingredientRow;
        // Reads the ingredient's row without demanding the field: a missing one becomes null,
        // where at() would throw.
        const auto field = [&ingredient](std::string_view name) {
            const json::value *value = ingredient.if_contains(name);
            return value ? *value : json::value(nullptr);
        };
        // Ordered the day before, received in full.
        const json::value ordered = jsonString(isoMillis(delivery.at - 24 * 3600 * 1000LL));
        const json::value received = jsonString(isoMillis(delivery.at));
        // A delivery without a numeric cost is booked at zero, so its line still has numbers in
        // its cost fields.
        const double exact = delivery.cost.is_number() ? delivery.cost.to_number<double>() : 0;
        // Multiplies by the exact cost, not the rounded one. At 4.5 a unit, 36000 units cost
        // 162000; the rounded 5 would make it 180000.
        const std::int64_t lineCost = std::int64_t(std::llround(delivery.quantity * exact));
        json::object order;
        order["id"] = jsonString(orderId);
        order["org_id"] = jsonString(SeedIds::oakrunOrg());
        order["branch_id"] = jsonString(seedBranchId(delivery.branch));
        order["branch_name"] = jsonString(seedBranchName(delivery.branch));
        order["supplier_id"] = field("supplier_id");
        order["supplier_name"] = field("supplier_name");
        order["status"] = "received";
        order["reference"] = nullptr;
        order["note"] = nullptr;
        // The expected time equals the received time, so these orders are neither early nor late.
        order["expected_at"] = received;
        order["received_at"] = received;
        order["received_by"] = jsonString(manager);
        order["created_by"] = jsonString(manager);
        order["created_at"] = ordered;
        order["updated_at"] = received;
        orders.push_back(std::move(order));
        json::object line;
        line["id"] = jsonString(lineId);
        line["purchase_order_id"] = jsonString(orderId);
        line["org_ingredient_id"] = field("id");
        line["ingredient_name"] = field("name");
        line["unit"] = field("unit");
        line["purchase_unit"] = field("unit");
        // These orders are placed in the stock unit itself, so no conversion applies and the
        // quantities equal the stock's.
        line["units_per_purchase_unit"] = 1.0;
        line["quantity_ordered"] = delivery.quantity;
        line["quantity_received"] = delivery.quantity;
        line["unit_cost"] = std::int64_t(std::floor(exact + 0.5));
        line["unit_cost_exact"] = exact;
        line["line_cost"] = lineCost;
        lines.push_back(line);
        json::object receiptLine;
        // Shares its beginning with the text of walkReceiptId; the ":line:0" ending keeps the
        // line's id apart from the receipt's.
        receiptLine["id"] = jsonString(idOf({u"goods-receipt:walk:", key, u":line:0"}));
        receiptLine["purchase_order_line_id"] = jsonString(lineId);
        receiptLine["org_ingredient_id"] = field("id");
        receiptLine["ingredient_name"] = field("name");
        receiptLine["quantity"] = delivery.quantity;
        receiptLine["line_cost"] = lineCost;
        receiptLine["unit_cost"] = std::int64_t(std::floor(exact + 0.5));
        receiptLine["unit_cost_exact"] = exact;
        json::object receipt;
        receipt["id"]
            = jsonString(walkReceiptId(delivery.branch, delivery.ingredient, delivery.at));
        receipt["branch_id"] = jsonString(seedBranchId(delivery.branch));
        receipt["purchase_order_id"] = jsonString(orderId);
        receipt["supplier_id"] = field("supplier_id");
        receipt["supplier_name"] = field("supplier_name");
        receipt["reference"] = nullptr;
        receipt["note"] = nullptr;
        receipt["is_return"] = false;
        receipt["received_at"] = received;
        receipt["received_by"] = jsonString(manager);
        receipt["received_by_name"] = jsonString(seedPersonName(managerOf(delivery.branch)));
        // Receipts carry their lines inside the row, while order lines live in a table of their
        // own.
        receipt["lines"] = json::array{std::move(receiptLine)};
        receipts.push_back(std::move(receipt));
    }
    db.table(QStringLiteral("purchase_orders")).insertAll(orders);
    db.table(QStringLiteral("purchase_order_lines")).insertAll(lines);
    db.table(QStringLiteral("goods_receipts")).insertAll(receipts);
}

// Works in two passes, orders with their lines and then receipts. Only receipts make movements, so
// a draft, open or cancelled order leaves the stock alone.
void addSeedPurchasing(MockDb &db, const SeedBuilderSeam &seam, SeedEvents &events)
{
    MockTable &orders = db.table(QStringLiteral("purchase_orders"));
    MockTable &lines = db.table(QStringLiteral("purchase_order_lines"));
    for (const InvPoSpec &spec : orderSpecs()) {
        orders.insert(orderRow(spec), false);
        int index = 0;
        for (const InvPoLineSpec &line : spec.lines) {
            // A line is written even when its ingredient is not found: name and unit are null and
            // the factor is 1, while the ingredient id still comes from the key.
            const MockRow ingredient = seededIngredient(db, line.ingredient);
            const QString unit = ingredient ? textAt(*ingredient, "unit") : QString();
            const std::string stockUnit = unit.toStdString();
            json::object row;
            row["id"] = jsonString(seededLineId(spec.key, index++));
            row["purchase_order_id"] = jsonString(idOf({u"purchase-order:", mockText(spec.key)}));
            row["org_ingredient_id"]
                = jsonString(MenuSeedIds::ingredient(mockText(line.ingredient)));
            row["ingredient_name"]
                = ingredient ? std::as_const(*ingredient).at("name") : json::value(nullptr);
            row["unit"] = ingredient ? std::as_const(*ingredient).at("unit") : json::value(nullptr);
            row["purchase_unit"] = line.purchaseUnit;
            // Stock units in one purchase unit: 1000 for full_milk bought by the litre and kept in
            // ml, 1 for cups in pcs.
            row["units_per_purchase_unit"]
                = isKnownUnit(line.purchaseUnit) && isKnownUnit(stockUnit)
                      ? unitSize(line.purchaseUnit) / unitSize(stockUnit)
                      : 1.0;
            row["quantity_ordered"] = line.ordered;
            row["quantity_received"] = line.received;
            row["unit_cost"] = line.unitCost;
            row["unit_cost_exact"] = double(line.unitCost);
            // Prices what was ordered, not what arrived: 60 l at 4500 gives 270000 although 36 l
            // came in.
            row["line_cost"] = std::int64_t(std::round(line.ordered * double(line.unitCost)));
            lines.insert(std::move(row), false);
        }
    }
    MockTable &receipts = db.table(QStringLiteral("goods_receipts"));
    for (const InvReceiptSpec &spec : receiptSpecs()) {
        const InvPoSpec *order = nullptr;
        for (const InvPoSpec &candidate : orderSpecs()) {
            if (candidate.key == spec.order)
                order = &candidate;
        }
        // A receipt whose order key matches nothing is dropped, since branch, supplier and lines
        // all come from the order.
        if (!order)
            continue;
        const QString id = idOf({u"goods-receipt:", mockText(spec.key)});
        const std::string_view receiver = managerOf(order->branch);
        json::array receiptLines;
        for (const InvReceiptLineSpec &line : spec.lines) {
            // at() throws on a position outside the order's lines; a negative one turns into a
            // huge index and throws too.
            const InvPoLineSpec &ordered = order->lines.at(std::size_t(line.line));
            const MockRow ingredient = seededIngredient(db, ordered.ingredient);
            // Cost per stock unit, so a receipt line's quantity must not be zero. 162000 / 36000
            // gives 4.5, which unit_cost rounds up to 5 and unit_cost_exact keeps.
            const double exact = double(line.cost) / line.quantity;
            json::object row;
            row["id"] = jsonString(idOf(
                {u"goods-receipt:", mockText(spec.key), u":line:", QString::number(line.line)}));
            row["purchase_order_line_id"] = jsonString(seededLineId(order->key, line.line));
            row["org_ingredient_id"]
                = jsonString(MenuSeedIds::ingredient(mockText(ordered.ingredient)));
            row["ingredient_name"]
                = ingredient ? std::as_const(*ingredient).at("name") : json::value(nullptr);
            row["quantity"] = line.quantity;
            row["line_cost"] = line.cost;
            row["unit_cost"] = std::int64_t(std::floor(exact + 0.5));
            row["unit_cost_exact"] = exact;
            receiptLines.push_back(std::move(row));
            // A return goes through as "purchase_in" too; only its negative quantity marks it as
            // stock going out.
            SeedMovementArgs args = movementArgs(order->branch, ordered.ingredient, spec.received,
                                                 line.quantity, "goods_receipt", "purchase_in");
            args.by = receiver;
            args.note = spec.note;
            // Ties each line's movement to this receipt, so a receipt with two lines is the source
            // of two movements.
            args.sourceId = id;
            addMovement(events, order->branch, ordered.ingredient, spec.received, line.quantity,
                        seam.movement(args));
        }
        json::object row;
        row["id"] = jsonString(id);
        row["branch_id"] = jsonString(seedBranchId(order->branch));
        row["purchase_order_id"] = jsonString(idOf({u"purchase-order:", mockText(order->key)}));
        row["supplier_id"] = jsonString(idOf({u"supplier:", mockText(order->supplier)}));
        row["supplier_name"] = jsonString(supplierName(order->supplier));
        row["reference"] = mockTextOrNull(order->reference);
        row["note"] = mockTextOrNull(spec.note);
        row["is_return"] = spec.isReturn;
        row["received_at"] = isoTimeValue(spec.received);
        row["received_by"] = jsonString(SeedIds::user(mockText(receiver)));
        row["received_by_name"] = jsonString(seedPersonName(receiver));
        // The array is moved into the row, so the lines must all be complete by now.
        row["lines"] = std::move(receiptLines);
        receipts.insert(std::move(row), false);
    }
}

} // namespace velto::mock::inventory
