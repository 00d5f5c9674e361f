/*
 * Builds a demo stock history backwards, from what each branch holds now to the start of the
 * period. The catalogue rows first get their buying facts; the rest is returned as a job that can
 * run later. In that job the waste, transfer and purchasing steps prepare their movements, then
 * each branch and ingredient pair is walked from newest event to oldest, so every booked balance
 * agrees with the present quantity. The walk leaves count figures and deliveries behind, which
 * become the count lines and the purchase orders. That order matters: the walk reads the prepared
 * events, and the counts read the walk's figures.
 */
#include "mock/inventory/seed.h"

#include "mock/inventory/seed_counts.h"
#include "mock/inventory/seed_events.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/packed_row.h"
#include "mock/random.h"
#include "mock/recipe_seed.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

struct InvSupplier
{
    // The key is what the stock specs refer to and what the supplier's id is made from, so
    // renaming one means changing both tables.
    std::string_view key, name, contact, email, phone;
    bool active;
};

constexpr InvSupplier kSuppliers[] = {
    {"sandstone-roasters", "Sandstone Roasters", "Hany Morsi", "orders@sandstone.test",
     "+20 100 214 3307", true},
    {"meadow-dairy", "Meadow Dairy", "Salma Nabil", "sales@meadowdairy.test", "+20 100 552 1840",
     true},
    {"harbor", "Harbor Wholesale", "Tarek Fouad", "desk@harbor.test", "+20 100 730 6612", true},
    {"amber-bakery", "Amber Bakery Supply", "Nour Hamdy", "hello@amberbakery.test",
     "+20 100 418 9025", true},
    {"foldwell", "Foldwell Egypt", "Ahmed Lotfy", "orders@foldwell.test", "+20 100 903 2271", true},
    {"cairo-greens", "Cairo Greens", "Mona Saber", "info@cairogreens.test", "+20 100 167 4458",
     false},
};

// The stock side of a catalogue ingredient (by the menu's key): its supplier, pack, density,
// description, pars at a branch of scale 1, daily use and, for one added later, the day it joined.
struct InvStockSpec
{
    std::string_view key, supplier, packUnit;
    // Given in the ingredient's own unit. Zero means there is no pack, and addStockFacts then
    // writes null.
    double packSize;
    std::optional<double> density;
    std::string_view description;
    // Missing pars become null in the stock row, but the arithmetic still needs bounds:
    // presentQuantity falls back to 1.2 and 4 days of use, walkPair to 2 and 5.
    std::optional<double> parMin, parMax;
    // Also at scale 1: 1400 a day becomes 1260 at a branch of scale 0.9 before the daily variation
    // is applied.
    double dailyUse;
    // A bare day; addStockFacts adds 09:00 UTC. Left empty, the row keeps the created_at it
    // already has.
    std::string_view createdOn = {};
};

constexpr std::optional<double> kNone = std::nullopt;

// Keys are matched against the menu's ingredient keys. An ingredient without a line here is still
// stocked if it is active, with null buying facts, null pars and a default daily use.
constexpr InvStockSpec kStockSpecs[] = {
    {"house_blend", "sandstone-roasters", "bag", 1000, kNone, "Medium roast espresso blend", 3000,
     7000, 1400},
    {"ethiopia", "sandstone-roasters", "bag", 1000, kNone, "Yirgacheffe, washed, light roast", 500,
     1500, 250},
    {"turkish_coffee", "sandstone-roasters", "bag", 500, kNone, "Extra-fine grind", 600, 1500, 300},
    {"decaf", "sandstone-roasters", "bag", 1000, kNone, "Swiss-water decaf", 300, 1000, 120},
    {"full_milk", "meadow-dairy", "carton", 1000, 1.03, "3% fat", 28000, 70000, 14000},
    {"skimmed_milk", "meadow-dairy", "carton", 1000, 1.03, "", 5000, 12000, 2500},
    {"oat_milk", "harbor", "carton", 1000, 1.02, "Barista edition", 4000, 9000, 1800},
    {"almond_milk", "harbor", "carton", 1000, 1.02, "Unsweetened", 2000, 5000, 900},
    // Discontinued: no branch stocks it, the catalogue keeps its buying facts.
    {"soy_milk", "harbor", "carton", 1000, 1.02, "Discontinued \u2014 kept for history", kNone,
     kNone, 0},
    {"whipped_cream", "meadow-dairy", "can", 500, kNone, "", 500, 1500, 250},
    {"heavy_cream", "meadow-dairy", "carton", 1000, 1.01, "35% fat", 1500, 3000, 600},
    {"ice_cream", "meadow-dairy", "tub", 5000, kNone, "", 1500, 5000, 700},
    {"vanilla_syrup", "harbor", "bottle", 750, 1.3, "", 1500, 3000, 450},
    {"caramel_syrup", "harbor", "bottle", 750, 1.3, "", 1500, 3000, 380},
    {"hazelnut_syrup", "harbor", "bottle", 750, 1.3, "", 750, 1500, 200, "2026-09-25"},
    {"chocolate_sauce", "harbor", "bottle", 1000, kNone, "", 1000, 2000, 300},
    {"sugar", "harbor", "sack", 10000, kNone, "White granulated", 3000, 10000, 1500},
    {"cocoa", "harbor", "bag", 1000, kNone, "", 300, 1000, 150},
    {"matcha", "harbor", "tin", 100, kNone, "Ceremonial grade", 150, 400, 45},
    {"chai", "harbor", "bag", 500, kNone, "", 200, 500, 80, "2026-09-25"},
    {"hibiscus", "cairo-greens", "bag", 1000, kNone, "Cost pending from supplier", 500, 1000, 200},
    {"croissant_dough", "amber-bakery", "box", 48, kNone, "Frozen, bake-off", 30, 96, 22},
    {"blueberry_muffin", "amber-bakery", "box", 12, kNone, "", 12, 36, 10},
    {"cup_12oz", "foldwell", "sleeve", 50, kNone, "", 200, 600, 90},
    {"hot_lid", "foldwell", "sleeve", 100, kNone, "", 300, 1000, 140},
    {"ice", "", "", 0, kNone, "", kNone, kNone, 9000},
};

struct InvBranch
{
    std::string_view key;
    // Multiplies pars and daily use, so one spec table serves branches of different sizes.
    double scale;
    // A function rather than a value, so the id is fetched when a row is built.
    const QString &(*id)();
    std::string_view name;
    // Ingredient keys the branch does not stock. They get no stock row and no movements, and a
    // count that covers one lists it as new.
    std::vector<std::string_view> excluded;
};

// Built on the first call and not changed afterwards, so the references and pointers that branchOf
// and builderSeam give out stay valid. The first entry is also branchOf's fallback, which makes
// the order matter.
const std::vector<InvBranch> &stockedBranches()
{
    static const std::vector<InvBranch> branches{
        {"zamalek", 1.0, &SeedIds::zamalek, "Zamalek", {}},
        {"maadi", 0.9, &SeedIds::maadi, "Maadi", {"blueberry_muffin", "matcha"}},
        {"new-cairo", 1.2, &SeedIds::newCairo, "New Cairo", {"hibiscus"}},
    };
    return branches;
}

// A pair the walk of sales left below zero: a sale recorded before the delivery it drew on.
struct InvOversold
{
    std::string_view branch, ingredient;
    // Taken as it stands, with no scaling or rounding. With oat milk at -350 and a morning sale of
    // 400 as the newest event, that sale is booked with a balance of -350 and below_zero set, and
    // the stock before it was 50.
    double onHand;
};
// Pairs whose present quantity is set rather than drawn: one below zero, some below their pars.
constexpr InvOversold kOversold[] = {
    {"zamalek", "oat_milk", -350},      {"zamalek", "vanilla_syrup", 600},
    {"zamalek", "cup_12oz", 120},       {"zamalek", "croissant_dough", 0},
    {"zamalek", "matcha", 80},          {"zamalek", "full_milk", 30000},
    {"maadi", "almond_milk", 600},      {"maadi", "hot_lid", 90},
    {"maadi", "full_milk", 26000},      {"new-cairo", "sugar", 1800},
    {"new-cairo", "house_blend", 2400},
};

constexpr std::string_view kSeedStart = "2026-01-12T09:00:00.000Z";
constexpr std::string_view kInactiveSupplierUpdated = "2026-08-30T10:00:00.000Z";

QString text(std::string_view view)
{
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// A linear search that gives nullptr for an unknown key. Callers test for that and fall back to
// nulls or defaults.
const InvStockSpec *stockSpec(const QString &key)
{
    for (const InvStockSpec &spec : kStockSpecs) {
        if (text(spec.key) == key)
            return &spec;
    }
    return nullptr;
}

// An empty or unknown key gives nullptr, which is how an ingredient with no supplier ends up with
// a null supplier_id. walkPair dereferences the result for "harbor" without a test, so that key
// must stay in the table.
const InvSupplier *supplierSpec(std::string_view key)
{
    for (const InvSupplier &supplier : kSuppliers) {
        if (supplier.key == key)
            return &supplier;
    }
    return nullptr;
}

QString personName(std::string_view key)
{
    return seedPersonName(key);
}

// The organisation's catalogue rows in catalogue order, each with the menu key it was made from
// (its id is mockUuid of "ingredient:" + key) and the instant it joined the catalogue.
struct CatalogEntry
{
    QString key;
    MockRow row;
    // Zero until addStockFacts has run, since that step may replace the row's created_at. covers
    // and salesOf both compare against it, so neither may be used earlier.
    qint64 created = 0;
    bool active = false;
};

// A value every catalogue row holds, read without changing the row: the menu reads the same rows
// while the stock is made.
const json::value &catalogValue(const CatalogEntry &entry, std::string_view key)
{
    // The const overload of at cannot add a key, unlike operator[], and it throws when the key is
    // missing. Use it for keys that each row is known to hold.
    return std::as_const(*entry.row).at(key);
}

std::vector<CatalogEntry> catalogOf(MockDb &db, const QString &org)
{
    MockTable &catalog = db.table(QStringLiteral("org_ingredients"));
    std::vector<CatalogEntry> out;
    for (const seed::RecipeIngredient &spec : seed::ingredients()) {
        const QString key = text(spec.key);
        // Rows are looked up by the id derived from the menu key. The MockRow kept here refers to
        // the table's own row, which is why later writes through an entry reach the catalogue.
        const MockRow row = catalog.find(MenuSeedIds::ingredient(key));
        if (!row || textAt(*row, "org_id") != org)
            continue;
        // A missing or non-boolean is_active counts as inactive, so such an ingredient gets no
        // stock.
        const json::value *active = row->if_contains("is_active");
        out.push_back({key, row, 0, active && active->is_bool() && active->as_bool()});
    }
    return out;
}

// Applied after addStockFacts, so an inactive ingredient keeps its supplier and pack details in
// the catalogue but takes no part in stock, movements or counts.
std::vector<CatalogEntry> activeOnly(std::vector<CatalogEntry> catalog)
{
    std::erase_if(catalog, [](const CatalogEntry &entry) { return !entry.active; });
    return catalog;
}

void seedSuppliers(MockDb &db, const QString &org)
{
    MockTable &table = db.table(QStringLiteral("suppliers"));
    for (const InvSupplier &spec : kSuppliers) {
        json::object row;
        row["id"] = jsonString(InvIds::supplier(text(spec.key)));
        row["org_id"] = jsonString(org);
        row["name"] = spec.name;
        row["contact_name"] = spec.contact;
        row["email"] = spec.email;
        row["phone"] = spec.phone;
        row["is_active"] = spec.active;
        row["created_at"] = kSeedStart;
        // An inactive supplier shows a later update than its creation, as if it had been switched
        // off after joining.
        row["updated_at"] = spec.active ? kSeedStart : kInactiveSupplierUpdated;
        table.insert(std::move(row), false);
    }
}

// The catalogue rows are the menu's: the stock side adds what a buyer keeps of each (nulls where
// it keeps nothing) and the day an ingredient added later joined.
void addStockFacts(MockDb &db, std::vector<CatalogEntry> &catalog)
{
    for (CatalogEntry &entry : catalog) {
        const InvStockSpec *spec = stockSpec(entry.key);
        const MockRow &row = entry.row;
        const InvSupplier *supplier = spec ? supplierSpec(spec->supplier) : nullptr;
        (*row)["supplier_id"] = supplier
                                    ? json::value(jsonString(InvIds::supplier(text(supplier->key))))
                                    : json::value(nullptr);
        (*row)["supplier_name"] = supplier ? mockTextOrNull(supplier->name) : json::value(nullptr);
        (*row)["pack_unit"] = spec ? mockTextOrNull(spec->packUnit) : json::value(nullptr);
        (*row)["pack_size"]
            = spec && spec->packSize > 0 ? json::value(spec->packSize) : json::value(nullptr);
        (*row)["density_g_per_ml"]
            = spec && spec->density ? json::value(*spec->density) : json::value(nullptr);
        (*row)["description"] = spec ? mockTextOrNull(spec->description) : json::value(nullptr);
        // A yield that is already in the row is kept; the null just makes sure the key exists.
        if (!row->contains("yield_pct"))
            (*row)["yield_pct"] = nullptr;
        if (spec && !spec->createdOn.empty()) {
            const json::string created
                = jsonString(text(spec->createdOn) + QStringLiteral("T09:00:00.000Z"));
            (*row)["created_at"] = created;
            (*row)["updated_at"] = created;
        }
        // Read after the block above, so an ingredient added later carries its joining day and not
        // the catalogue's earlier date. A date that cannot be parsed becomes 0, which makes the
        // ingredient older than any sale or count.
        entry.created = parseIsoMillis(textAt(*row, "created_at")).value_or(0);
    }
    // The rows were edited in place rather than inserted, so the table has to be told.
    db.table(QStringLiteral("org_ingredients")).changed();
}

bool excluded(const InvBranch &branch, const QString &key)
{
    for (const std::string_view out : branch.excluded) {
        if (text(out) == key)
            return true;
    }
    return false;
}

// Whether the count covers the ingredient: one that joined the catalogue after the count began
// is not in it.
bool covers(const InvCount &count, const CatalogEntry &entry)
{
    // Joining at the very instant the count starts still counts as covered.
    if (entry.created > parseIsoMillis(count.startedAt).value_or(0))
        return false;
    // A category count uses just the first scope entry, so its scope must not be empty. A kind
    // other than "category" or "items" covers the whole catalogue.
    if (count.scopeKind == "category")
        return textAt(*entry.row, "category_slug") == text(count.scope.front());
    if (count.scopeKind == "items") {
        for (const std::string_view key : count.scope) {
            if (text(key) == entry.key)
                return true;
        }
        return false;
    }
    return true;
}

constexpr qint64 kSeedDay = utcMillis(2026, 10, 8);
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// One event of a pair's history: its signed change (0 for a count) and, for a finalized count,
// the count.
struct InvEvent
{
    qint64 at;
    // In the ingredient's unit, negative when stock leaves. Walking back subtracts it, so a sale
    // of -1400 that left 5000 gives 6400 before it.
    double quantity;
    const InvCount *count = nullptr;
    // The waste, transfer or receipt row its step prepared; none for a sale or a count.
    const json::object *movement = nullptr;
};

// The opening, book and counted quantities a count's line holds, by count key and ingredient.
using CountFigures = std::map<std::pair<QString, QString>, std::array<std::optional<double>, 3>>;

// The sales of the 29 days before the seed day at 18:00 and of the seed day's morning.
std::vector<InvEvent> salesOf(const InvBranch &branch, const CatalogEntry &entry, double daily)
{
    const QString unit = textAt(*entry.row, "unit");
    // Each pair has its own generator, named by branch and ingredient, so adding or removing an
    // ingredient does not shift the sales of the others.
    MockRandom random(QStringLiteral("inventory-sales:") + text(branch.key) + u':' + entry.key);
    std::vector<InvEvent> out;
    for (int n = 29; n >= 1; --n) {
        // No sale, and no draw, before the ingredient joined the catalogue.
        if (kSeedDay - n * kDayMs + 18 * 3600 * 1000LL < entry.created)
            continue;
        // With a draw of 0.5 the factor is 0.75 + 0.25 = 1, so daily 1400 at scale 1 sells 1400; a
        // draw of 0 would give 1050. A very small use can round to 0 and is then left out, so no
        // empty movement is booked.
        const double used
            = roundToUnit(unit, daily * branch.scale * (0.75 + 0.5 * random.nextDouble()));
        if (used > 0)
            out.push_back({kSeedDay - n * kDayMs + 18 * 3600 * 1000LL, -used});
    }
    // The part of the seed day sold by 06:45, a fixed 22 percent with no draw: 1400 gives 308,
    // which rounds to 310 for a unit other than pcs.
    const double morning = roundToUnit(unit, daily * branch.scale * 0.22);
    if (morning > 0)
        out.push_back({kSeedDay + (6 * 60 + 45) * 60 * 1000LL, -morning});
    return out;
}

// The common shape of a movement row. Callers fill in the reason, note, source and person
// afterwards, where they have them.
json::object movementRow(const InvBranch &branch, const CatalogEntry &entry, qint64 at,
                         double quantity, const char *type, const char *source,
                         const json::value &cost)
{
    const QString when = isoMillis(at);
    json::object row;
    // The id comes from branch, ingredient, type and instant, so two movements of one type for the
    // same pair at the same instant would share an id.
    row["id"] = jsonString(mockUuid(QStringLiteral("movement:") + text(branch.key) + u':'
                                    + entry.key + u':' + QLatin1String(type) + u':' + when));
    row["branch_id"] = jsonString(branch.id());
    row["branch_name"] = json::string(branch.name);
    row["branch_stock_id"] = jsonString(InvIds::branchStock(text(branch.key), entry.key));
    row["org_ingredient_id"] = catalogValue(entry, "id");
    row["ingredient_name"] = catalogValue(entry, "name");
    row["unit"] = catalogValue(entry, "unit");
    row["movement_type"] = type;
    row["quantity"] = quantity;
    // Placeholders, because the balance is not known until the walk reaches this movement; book in
    // walkPair overwrites both fields.
    row["balance_after"] = 0.0;
    row["below_zero"] = false;
    // Rounded to a whole number, halves upward: a cost of 92.4 is stored as 92. A cost that is not
    // a number stays null.
    row["unit_cost"] = cost.is_number()
                           ? json::value(std::int64_t(std::floor(cost.to_number<double>() + 0.5)))
                           : json::value(nullptr);
    row["reason"] = nullptr;
    row["note"] = nullptr;
    row["source_type"] = source;
    row["source_id"] = nullptr;
    row["created_at"] = jsonString(when);
    row["created_by"] = nullptr;
    row["created_by_name"] = nullptr;
    return row;
}

// A movement packed as it is booked, with its "created_at" as the packed row holds it: thousands
// of them would take kilobytes each as JSON until the table has them.
struct BookedMovement
{
    std::string_view at;
    MockPackedRowRef row;
};

struct WalkEnd
{
    // Both are the newest of their kind. They stay empty when the pair has none, and the stock row
    // then holds null.
    std::optional<qint64> lastCounted;
    std::optional<qint64> lastMovement;
};

// The pair's history walked back from what it holds now, newest first: each movement carries
// the balance right after it; a finalized count books its variance, and where the stock walking
// back over a sale rises clearly above the pars, a delivery explains it.
WalkEnd walkPair(const InvBranch &branch, const CatalogEntry &entry, double present, double daily,
                 const InvStockSpec *spec, const json::value &cost,
                 const std::vector<SeedEvent> &prepared, std::vector<BookedMovement> &movements,
                 CountFigures &figures, std::vector<WalkDelivery> &delivered)
{
    const QString unit = textAt(*entry.row, "unit");
    std::vector<InvEvent> events = salesOf(branch, entry, daily);
    for (const SeedEvent &event : prepared)
        events.push_back({event.at, event.quantity, nullptr, &event.movement});
    // Counts join the events with a change of 0, since their adjustment depends on the balance the
    // walk has reached by then. A finalized count acts when it was closed, the others when they
    // started.
    for (const InvCount &count : countSpecs()) {
        if (count.branch != branch.key || !covers(count, entry))
            continue;
        // Dereferenced without a test, so the date used here must be a valid ISO instant.
        const qint64 at
            = *parseIsoMillis(count.status == "finalized" ? count.finalizedAt : count.startedAt);
        events.push_back({at, 0, &count});
    }
    // Newest first. The sort is stable, so at one instant a sale is handled before a prepared
    // movement, and that before a count, following the order in which they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const InvEvent &a, const InvEvent &b) { return a.at > b.at; });
    // The range a branch is meant to stay in. Without pars it is 2 to 5 days of use, so a daily
    // use of 9000 at scale 1 gives 18000 to 45000.
    const double top = (spec && spec->parMax ? *spec->parMax : 5 * daily) * branch.scale;
    const double bottom = (spec && spec->parMin ? *spec->parMin : 2 * daily) * branch.scale;
    MockRandom deliveries(QStringLiteral("inventory-deliveries:") + text(branch.key) + u':'
                          + entry.key);
    // What came in over the week before a sale already explains part of the stock.
    const auto pendingBefore = [&prepared](qint64 at) {
        double sum = 0;
        for (const SeedEvent &event : prepared) {
            if (event.quantity > 0 && event.at < at && event.at >= at - 7 * kDayMs)
                sum += event.quantity;
        }
        return sum;
    };
    // The running balance right after the event being handled. Each step books with this value
    // first and subtracts its own change afterwards; the reverse order would store the balance
    // from before the movement.
    double balance = present;
    WalkEnd end;
    // The row arrives by value, so a prepared row is copied and its original stays as it was.
    // Sale, count, delivery and prepared movements all pass through here, which keeps
    // balance_after and below_zero in step.
    const auto book = [&](json::object row, qint64 at) {
        row["balance_after"] = balance;
        row["below_zero"] = balance < 0;
        MockPackedRowRef packed = MockPackedRow::pack(row);
        // The view points into the packed row, so the two are stored together and the view must
        // not be used once the row is gone.
        const std::string_view created = packed->text("created_at");
        movements.push_back({created, std::move(packed)});
        // The walk runs from newest to oldest, so the first movement booked is the latest one.
        if (!end.lastMovement)
            end.lastMovement = at;
    };
    for (const InvEvent &event : events) {
        const auto key = std::make_pair(text(event.count ? event.count->key : ""), entry.key);
        // Such a count changes no stock, so nothing is booked and the balance passes through. With
        // 1000 at its start, 600 now and a variance of -0.05, an open count gets opening 1000,
        // book 600 and counted 570; a cancelled one gets 1000, 1000 and 950.
        if (event.count && event.count->status != "finalized") {
            // An open count's book is what is there now; a cancelled one's what was there then.
            const bool live = event.count->status == "in_progress";
            const double base = live ? present : balance;
            std::optional<double> counted;
            if (event.count->countedYet(entry.key))
                counted = roundToUnit(unit, base * (1 + event.count->varianceOf(entry.key)));
            figures[key] = {balance, base, counted};
            continue;
        }
        if (event.count) {
            const double variance = event.count->varianceOf(entry.key);
            // The balance here is the counted quantity, so the book is found by undoing the
            // variance. Counted 950 at -0.05 gives 950 * -0.05 / 0.95 = -50, hence a book of 1000.
            // The variance must stay above -1, where the divisor would be zero.
            const double adjustment = roundToUnit(unit, balance * variance / (variance + 1));
            const double before = balance - adjustment;
            // Opening and book are equal for a finalized count. The figures are stored even when
            // the adjustment is 0, so seedCounts finds a line that matched exactly.
            figures[key] = {before, before, balance};
            if (!end.lastCounted)
                end.lastCounted = event.at;
            // A count that agrees with the book leaves no movement, though it still sets the last
            // counted time above.
            if (adjustment != 0) {
                json::object row = movementRow(branch, entry, event.at, adjustment, "stock_count",
                                               "stocktake", cost);
                row["source_id"] = jsonString(InvIds::stocktake(key.first));
                row["reason"] = mockTextOrNull(event.count->reasonOf(entry.key));
                row["created_by"] = jsonString(SeedIds::user(text(event.count->person)));
                row["created_by_name"] = jsonString(personName(event.count->person));
                book(std::move(row), event.at);
            }
            balance = before;
            continue;
        }
        if (event.movement) {
            // The prepared row goes in with its own id, reason and source; the walk adds just the
            // balance. The event's quantity has to equal the row's, or the balances on either side
            // would not meet.
            book(*event.movement, event.at);
            balance -= event.quantity;
            continue;
        }
        book(movementRow(branch, entry, event.at, event.quantity, "sale", "order", cost), event.at);
        balance -= event.quantity;
        // Still within 5 percent of the upper par, so no delivery is needed to explain the stock.
        // With a top of 7000 the limit is 7350.
        if (balance <= top * 1.05)
            continue;
        // Sized so the stock before the delivery lands a little above the lower par. With a
        // balance of 8000, a bottom of 3000 and a draw of 0.5, the target is 3000 * 1.25 = 3750
        // and the delivery 4250. Prepared receipts of the past week are taken off because the walk
        // will subtract them when it reaches them.
        const double delivery
            = roundToUnit(unit, balance - bottom * (1.1 + 0.3 * deliveries.nextDouble())
                                    - pendingBefore(event.at));
        // Recent receipts already explain the surplus. The balance stays high and the next older
        // sale tests it again.
        if (delivery <= 0)
            continue;
        // Half an hour before the sale that drew on it, so in time order the goods arrive first.
        const qint64 at = event.at - 30 * 60 * 1000LL;
        json::object row
            = movementRow(branch, entry, at, delivery, "purchase_in", "goods_receipt", cost);
        row["note"] = "Supplier delivery";
        // Every delivery is a received purchase order: its receipt is the movement's source.
        row["source_id"] = jsonString(walkReceiptId(branch.key, entry.key, at));
        // A copy, so the fallback supplier below goes into the purchase order data and leaves the
        // catalogue row with its null supplier.
        json::object ingredient = *entry.row;
        // One with no supplier of its own came from the wholesaler.
        if (const json::value *supplier = ingredient.if_contains("supplier_id");
            !supplier || !supplier->is_string()) {
            ingredient["supplier_id"] = jsonString(InvIds::supplier(u"harbor"));
            ingredient["supplier_name"] = jsonString(text(supplierSpec("harbor")->name));
        }
        // Carries the same branch, ingredient and instant that made the receipt id above, so
        // addWalkOrders can create the receipt this movement names as its source.
        delivered.push_back({branch.key, entry.key, std::move(ingredient), delivery, at, cost});
        book(std::move(row), at);
        balance -= delivery;
    }
    return end;
}

// The branch's cost per unit of the ingredient: the catalogue's, but for Zamalek's house blend.
json::value branchCost(const InvBranch &branch, const CatalogEntry &entry)
{
    // A local price that differs from the catalogue. The stock row keeps 92.4 as it is, while
    // movements and count lines round it to 92.
    if (branch.key == "zamalek" && entry.key == u"house_blend")
        return 92.4;
    return catalogValue(entry, "cost_per_unit");
}

// Makes one stock row for each stocked pair and gathers the movements of all pairs before
// inserting them, because they have to be in time order across branches and ingredients.
void seedStock(MockDb &db, const std::vector<CatalogEntry> &catalog, const SeedEvents &prepared,
               CountFigures &figures)
{
    static const std::vector<SeedEvent> kNoEvents;
    MockTable &stock = db.table(QStringLiteral("branch_stock"));
    std::vector<BookedMovement> movements;
    std::vector<WalkDelivery> delivered;
    for (const InvBranch &branch : stockedBranches()) {
        const QString branchKey = text(branch.key);
        for (const CatalogEntry &entry : catalog) {
            if (excluded(branch, entry.key))
                continue;
            const InvStockSpec *spec = stockSpec(entry.key);
            const QString unit = textAt(*entry.row, "unit");
            // Without a stock spec: a box or two of daily use.
            const double daily = spec ? spec->dailyUse : (unit == u"pcs" ? 24.0 : 400.0);
            const double onHand = presentQuantity(text(branch.key), branch.scale, entry.key, unit,
                                                  spec ? spec->parMin : std::nullopt,
                                                  spec ? spec->parMax : std::nullopt, daily);
            // Pars are scaled and rounded like quantities: 500 at scale 0.9 is stored as 450. A
            // missing par stays null rather than 0.
            const auto par = [&](std::optional<double> value) {
                return value ? json::value(roundToUnit(unit, *value * branch.scale))
                             : json::value(nullptr);
            };
            const json::value cost = branchCost(branch, entry);
            json::object row;
            row["id"] = jsonString(InvIds::branchStock(branchKey, entry.key));
            row["branch_id"] = jsonString(branch.id());
            row["org_ingredient_id"] = catalogValue(entry, "id");
            row["on_hand"] = onHand;
            row["par_min"] = par(spec ? spec->parMin : std::nullopt);
            row["par_max"] = par(spec ? spec->parMax : std::nullopt);
            row["cost_per_unit"] = cost;
            // The preparing steps file their events under "branch|ingredient", so this key must be
            // built the same way or their movements would be missed.
            const auto pairEvents = prepared.find(branchKey + u'|' + entry.key);
            const WalkEnd end
                = walkPair(branch, entry, onHand, daily, spec, cost,
                           pairEvents == prepared.end() ? kNoEvents : pairEvents->second, movements,
                           figures, delivered);
            const auto stamp = [](const std::optional<qint64> &at) {
                return at ? json::value(jsonString(isoMillis(*at))) : json::value(nullptr);
            };
            // Taken from the walk, so the stock row agrees with the newest count and movement in
            // the history.
            row["last_counted_at"] = stamp(end.lastCounted);
            row["last_movement_at"] = stamp(end.lastMovement);
            stock.insert(std::move(row), false);
        }
    }
    // Oldest first, as the service books them; one instant keeps the walk's order.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const BookedMovement &a, const BookedMovement &b) { return a.at < b.at; });
    // Thousands of rows that are mostly only listed: kept packed.
    std::vector<MockPackedRowRef> rows;
    rows.reserve(movements.size());
    for (BookedMovement &movement : movements)
        rows.push_back(std::move(movement.row));
    // The rows now belong to the new list. This frees the old entries, and their views with them,
    // before the insert.
    movements = {};
    db.table(QStringLiteral("stock_movements")).insertPacked(rows);
    addWalkOrders(db, delivered);
}

// An unknown key gives the first branch instead of failing. A caller that needs an exact match has
// to compare the key itself, as builderSeam does.
const InvBranch &branchOf(std::string_view key)
{
    for (const InvBranch &branch : stockedBranches()) {
        if (branch.key == key)
            return branch;
    }
    return stockedBranches().front();
}

// A count of the whole branch holds just its kind. The other kinds turn menu keys into the ids
// that the catalogue rows carry.
json::object scopeOf(const InvCount &count)
{
    json::object scope;
    scope["kind"] = count.scopeKind;
    if (count.scopeKind == "category") {
        scope["category_id"]
            = jsonString(MenuSeedIds::ingredientCategory(text(count.scope.front())));
    } else if (count.scopeKind == "items") {
        json::array ids;
        for (const std::string_view key : count.scope)
            ids.push_back(json::value(jsonString(MenuSeedIds::ingredient(text(key)))));
        scope["org_ingredient_ids"] = std::move(ids);
    }
    return scope;
}

// The count rows and their lines, each holding the walk's opening, book and counted figures with
// the reason its count gave the line.
void seedCounts(MockDb &db, const QString &org, const std::vector<CatalogEntry> &catalog,
                const CountFigures &figures)
{
    MockTable &counts = db.table(QStringLiteral("stocktakes"));
    MockTable &items = db.table(QStringLiteral("stocktake_items"));
    for (const InvCount &count : countSpecs()) {
        const InvBranch &branch = branchOf(count.branch);
        const QString countKey = text(count.key);
        const QString id = InvIds::stocktake(countKey);
        const QString person = text(count.person);
        json::object row;
        row["id"] = jsonString(id);
        row["org_id"] = jsonString(org);
        row["branch_id"] = jsonString(branch.id());
        row["branch_name"] = branch.name;
        row["status"] = count.status;
        row["note"] = mockTextOrNull(count.note);
        row["scope"] = scopeOf(count);
        row["started_at"] = count.startedAt;
        row["started_by"] = jsonString(SeedIds::user(person));
        row["started_by_name"] = jsonString(personName(count.person));
        row["finalized_at"] = mockTextOrNull(count.finalizedAt);
        row["finalized_by"] = count.finalizedAt.empty()
                                  ? json::value(nullptr)
                                  : json::value(jsonString(SeedIds::user(person)));
        row["created_at"] = count.startedAt;
        counts.insert(std::move(row), false);
        // The catalogue passed in has active ingredients only, and covers is the same test the
        // walk used, so each stocked line has figures waiting for it.
        for (const CatalogEntry &entry : catalog) {
            if (!covers(count, entry))
                continue;
            // The walk's figures; a line the branch does not stock joins the count as new.
            const bool stocked = !excluded(branch, entry.key);
            const auto walked = figures.find({countKey, entry.key});
            const bool found = walked != figures.end();
            // A line the branch does not stock was not walked, so it has no figures: opening and
            // book are 0 and counted is null.
            const double opening = found && walked->second[0] ? *walked->second[0] : 0.0;
            const double book = found && walked->second[1] ? *walked->second[1] : 0.0;
            // Stays null for a line not counted yet, and variance, reason and counted_by follow
            // it. When present it is built from a double, which the as_double call below relies
            // on.
            const json::value counted = stocked && found && walked->second[2]
                                            ? json::value(*walked->second[2])
                                            : json::value(nullptr);
            json::object item;
            item["id"] = jsonString(idOf({u"stocktake-item:", countKey, u":", entry.key}));
            item["stocktake_id"] = jsonString(id);
            item["org_ingredient_id"] = catalogValue(entry, "id");
            item["ingredient_name"] = catalogValue(entry, "name");
            item["unit"] = catalogValue(entry, "unit");
            item["category_id"] = catalogValue(entry, "category_id");
            item["category_name"] = catalogValue(entry, "category_name");
            item["opening_qty"] = opening;
            item["book_qty"] = book;
            item["counted_qty"] = counted;
            // Counted minus book, in the ingredient's unit: 950 against 1000 gives -50, the same
            // amount the walk booked as the count's adjustment.
            item["variance"] = counted.is_number() ? json::value(counted.as_double() - book)
                                                   : json::value(nullptr);
            item["variance_reason"] = counted.is_number()
                                          ? mockTextOrNull(count.reasonOf(entry.key))
                                          : json::value(nullptr);
            // Whole piastres of the branch's cost, as the count answers value its lines.
            const json::value cost = branchCost(branch, entry);
            // Rounded as in movementRow, so a count line and its stock movement show the same
            // cost.
            item["unit_cost"]
                = cost.is_number()
                      ? json::value(std::int64_t(std::floor(cost.to_number<double>() + 0.5)))
                      : json::value(nullptr);
            item["is_new"] = !stocked;
            item["counted_by"] = counted.is_number()
                                     ? json::value(jsonString(SeedIds::user(person)))
                                     : json::value(nullptr);
            item["note"] = nullptr;
            item["created_at"] = count.startedAt;
            items.insert(std::move(item), false);
        }
    }
}

// The builder's side of the waste, transfer and purchasing steps: their movement rows share the
// walk's shape, ids and costs.
SeedBuilderSeam builderSeam(const std::vector<CatalogEntry> &catalog)
{
    // Finds the pair only if the branch exists, stocks the ingredient and has it in the catalogue;
    // otherwise both pointers are null. It refers to the caller's catalogue, and the two functions
    // below copy that reference, so the seam must not outlive the catalogue.
    const auto find = [&catalog](std::string_view branchKey, std::string_view ingredient)
        -> std::pair<const InvBranch *, const CatalogEntry *> {
        const InvBranch &branch = branchOf(branchKey);
        // branchOf falls back to the first branch, so without the key comparison an unknown branch
        // would be given that one's stock.
        if (branch.key != branchKey || excluded(branch, text(ingredient)))
            return {nullptr, nullptr};
        for (const CatalogEntry &entry : catalog) {
            if (entry.key == text(ingredient))
                return {&branch, &entry};
        }
        return {nullptr, nullptr};
    };
    SeedBuilderSeam seam;
    seam.cost = [find](std::string_view branchKey, std::string_view ingredient) {
        const auto [branch, entry] = find(branchKey, ingredient);
        return branch ? branchCost(*branch, *entry) : json::value(nullptr);
    };
    seam.movement = [find](const SeedMovementArgs &args) {
        const auto [branch, entry] = find(args.branch, args.ingredient);
        // An empty object tells the preparing step that this pair holds no stock.
        if (!branch)
            return json::object();
        const qint64 at = parseIsoMillis(args.at).value_or(0);
        json::object row = movementRow(*branch, *entry, at, args.quantity, args.type, args.source,
                                       branchCost(*branch, *entry));
        // An id given by the caller wins. The default follows movementRow's pattern, but with the
        // instant as the caller wrote it.
        row["id"] = jsonString(args.id.isEmpty()
                                   ? mockUuid(QStringLiteral("movement:") + text(branch->key) + u':'
                                              + entry->key + u':' + QLatin1String(args.type) + u':'
                                              + text(args.at))
                                   : args.id);
        row["reason"] = mockTextOrNull(args.reason);
        row["note"] = mockTextOrNull(args.note);
        row["source_id"] = args.sourceId.isEmpty() ? json::value(nullptr)
                                                   : json::value(jsonString(args.sourceId));
        row["created_by"] = args.by.empty() ? json::value(nullptr)
                                            : json::value(jsonString(SeedIds::user(text(args.by))));
        row["created_by_name"]
            = args.by.empty() ? json::value(nullptr) : json::value(jsonString(personName(args.by)));
        return row;
    };
    return seam;
}

} // namespace

namespace InvIds {
// The ids here come from a prefix and the keys alone, so a row can be referred to before it
// exists: addStockFacts writes supplier ids ahead of seedSuppliers. Changing a prefix changes both
// the rows and the references to them.
QString supplier(QStringView key)
{
    return idOf({u"supplier:", key});
}
QString branchStock(QStringView branchKey, QStringView ingredientKey)
{
    return idOf({u"branch-stock:", branchKey, u":", ingredientKey});
}
QString stocktake(QStringView key)
{
    return idOf({u"stocktake:", key});
}
} // namespace InvIds

// Does the whole fill at once. If the stock is already there, the returned function is empty and
// nothing more happens.
void InventorySeed::loadInto(MockDb &db)
{
    if (const std::function<void()> stock = addStockFactsTo(db))
        stock();
}

// Does the catalogue part at once and returns the long part for the caller to run. An empty
// function means there is nothing left to do, which callers test as false.
std::function<void()> InventorySeed::addStockFactsTo(MockDb &db)
{
    // Stock rows already present mean the seed has run; going on would insert suppliers, movements
    // and counts a second time.
    if (db.hasTable(QStringLiteral("branch_stock"))
        && !db.table(QStringLiteral("branch_stock")).isEmpty())
        return {};
    const QString &org = SeedIds::oakrunOrg();
    std::vector<CatalogEntry> catalog = catalogOf(db, org);
    addStockFacts(db, catalog);
    catalog = activeOnly(std::move(catalog));
    // The closure owns its catalogue list, though the rows in it are still the table's own. The
    // database is held by reference and must be alive when this runs.
    return [&db, org, catalog = std::move(catalog)] {
        json::object settings;
        // The organisation's id serves as the row's id, as there is one settings row for each
        // organisation.
        settings["id"] = jsonString(org);
        settings["org_id"] = jsonString(org);
        settings["stocktake_variance_threshold_pct"] = 5.0;
        db.table(QStringLiteral("inventory_settings")).insert(std::move(settings), false);
        seedSuppliers(db, org);
        // Must be complete before seedStock: the walk keeps pointers to the rows in it, so nothing
        // may be added once the walk has begun.
        SeedEvents prepared;
        const SeedBuilderSeam seam = builderSeam(catalog);
        addSeedWaste(seam, prepared);
        addSeedTransfers(db, seam, prepared);
        addSeedPurchasing(db, seam, prepared);
        CountFigures figures;
        seedStock(db, catalog, prepared, figures);
        seedCounts(db, org, catalog, figures);
        (void)db.table(QStringLiteral("stock_movements"));
    };
}

// The tables the deferred job fills, so that asking for one of them can start it. The ingredient
// table is left out because its rows are written before the job is returned. A table added to the
// job belongs here too.
const std::vector<QString> &InventorySeed::stockTables()
{
    static const std::vector<QString> tables{
        QStringLiteral("branch_stock"),       QStringLiteral("goods_receipts"),
        QStringLiteral("inventory_settings"), QStringLiteral("purchase_order_lines"),
        QStringLiteral("purchase_orders"),    QStringLiteral("stock_movements"),
        QStringLiteral("stock_transfers"),    QStringLiteral("stocktake_items"),
        QStringLiteral("stocktakes"),         QStringLiteral("suppliers"),
    };
    return tables;
}

// Pieces are rounded to whole ones, other units to the nearest 10: 308 becomes 310 and 4 becomes
// 0. Halves round away from zero, so -345 becomes -350. Callers check for 0 afterwards, since a
// small amount can vanish.
double roundToUnit(const QString &unit, double value)
{
    const double step = unit == u"pcs" ? 1.0 : 10.0;
    return step * std::round(value / step);
}

double presentQuantity(QStringView branchKey, double scale, const QString &ingredientKey,
                       const QString &unit, std::optional<double> parMin,
                       std::optional<double> parMax, double dailyUse)
{
    // Fixed quantities come first and skip the draw.
    for (const InvOversold &row : kOversold) {
        if (text(row.branch) == branchKey && text(row.ingredient) == ingredientKey)
            return row.onHand;
    }
    // Between 1.3 times the lower par and 0.9 times the upper one, so a drawn stock sits inside
    // its pars. Pars of 500 and 1500 at scale 1 give 650 to 1350, and a draw of 0.5 gives 1000.
    // The upper par should be more than about 1.45 times the lower, or the range turns round.
    const double low = parMin.value_or(1.2 * dailyUse) * scale * 1.3;
    const double high = parMax.value_or(4 * dailyUse) * scale * 0.9;
    // Named by branch and ingredient, so the same pair gets the same quantity whatever order the
    // pairs are asked for in.
    MockRandom random(QStringLiteral("inventory-on-hand:") + branchKey.toString() + u':'
                      + ingredientKey);
    return roundToUnit(unit, low + (high - low) * random.nextDouble());
}

} // namespace velto::mock::inventory
