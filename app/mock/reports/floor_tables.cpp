/*
 * Serves tables, sections and one table's sittings as JSON, either from stored rows or from the
 * constant seed. The two list reads choose their source separately, each by whether its own table
 * holds a row, so stored tables can stand beside seed sections. Seed ids are recomputed from
 * branch, label and section texts, which is how a table, its section and its tickets find each
 * other without shared state. The history read instead looks one id up in both sources, checks the
 * branch it finds there, then gathers open tickets and seated orders into one list for the shared
 * history answer.
 */
#include "mock/reports/floor_tables.h"

#include "mock/home/handlers.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/floor_mock.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::FloorSitting;
using selling::iso;
using selling::textAt;

namespace {

const QString kFloorTables = QStringLiteral("floor_tables");
const QString kFloorSections = QStringLiteral("floor_sections");
// When the seed's layout was drawn and last moved.
constexpr qint64 kOpsLayoutCreated = utcMillis(2026, 2, 1, 8);
constexpr qint64 kOpsLayoutUpdated = utcMillis(2026, 9, 20, 8);

QString opsTableId(const seed::SeedFloorTable &table)
{
    return MockSeed::floorTableId(seedText(table.branch), seedText(table.label));
}

// Callers check first that the table has a section.
QString opsSectionId(const seed::SeedFloorTable &table)
{
    return selling::SellIds::section(seedText(table.branch), seedText(table.section));
}

// Finds retired tables too; the history read tests for retirement itself. Null when no seed table
// has the id, as for a table that exists only in the database.
const seed::SeedFloorTable *opsTableById(const QString &id)
{
    for (const seed::SeedFloorTable &table : seed::floorTables())
        if (opsTableId(table) == id)
            return &table;
    return nullptr;
}

// Whether another area has written the floor's own rows into the table.
bool opsStored(MockDb &db, const QString &table)
{
    // A table that exists but is empty counts as not stored, so the seed goes on answering until a
    // first row is there.
    return db.hasTable(table) && !db.table(table).rows().empty();
}

// `place` is the table's index from 0 within its section. Place 4 is column 1 of row 1, so it
// stands at pos_x 220 and pos_y 180. Places up to 14 keep pos_y at 600 or less, within the 700
// high canvas of the seed sections.
json::object opsFloorTableJson(const seed::SeedFloorTable &table, int place)
{
    const bool circle = table.shape == "circle";
    const bool sectioned = !table.section.empty();
    json::object row;
    row["branch_id"] = jsonString(MockSeed::branchIdOf(seedText(table.branch)));
    row["created_at"] = iso(kOpsLayoutCreated);
    row["height"] = circle ? 80.0 : 90.0;
    row["id"] = jsonString(opsTableId(table));
    row["is_active"] = table.active;
    row["label"] = jsonString(seedText(table.label));
    row["org_id"] = jsonString(SeedIds::oakrunOrg());
    // Three to a row in a section; a table in no section stands apart.
    row["pos_x"] = sectioned ? double((place % 3) * 180 + 40) : 620.0;
    // The division is done on integers, before the cast, so that it gives a whole row number; as
    // doubles, the tables of one row would step downwards.
    row["pos_y"] = sectioned ? double((place / 3) * 140 + 40) : 420.0;
    row["rotation"] = 0.0;
    row["seats"] = table.seats;
    // Without a section the key is left out, not set to null.
    if (sectioned)
        row["section_id"] = jsonString(opsSectionId(table));
    row["shape"] = jsonString(seedText(table.shape));
    row["status"] = "available";
    row["updated_at"] = iso(kOpsLayoutUpdated);
    row["width"] = circle ? 80.0 : 120.0;
    return row;
}

// The seed has no list of sections here, so they are gathered from the tables that name them, in
// order of first appearance.
json::array opsSeedSections(const QString &branchId)
{
    json::array out;
    QSet<QString> seen;
    for (const seed::SeedFloorTable &table : seed::floorTables()) {
        if (table.section.empty() || MockSeed::branchIdOf(seedText(table.branch)) != branchId)
            continue;
        const QString id = opsSectionId(table);
        if (seen.contains(id))
            continue;
        seen.insert(id);
        json::object row;
        row["branch_id"] = jsonString(branchId);
        row["canvas_h"] = 700;
        row["canvas_w"] = 1000;
        row["created_at"] = iso(kOpsLayoutCreated);
        row["id"] = jsonString(id);
        row["name"] = jsonString(seedText(table.sectionName));
        // Read before the push below, so the sections count 0, 1, 2 within the branch.
        row["ordering"] = qint64(out.size());
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["updated_at"] = iso(kOpsLayoutUpdated);
        out.push_back(std::move(row));
    }
    return out;
}

// A missing and an empty branch_id get the same refusal. The code counts on badRequest not
// returning, since the value is read straight after it.
QString opsBranchQuery(const MockRequest &request)
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch || branch->isEmpty())
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    request.requireBranch(*branch);
    return *branch;
}

// "T-", the branch's code, the seed day as YYMMDD and the table's label without blanks.
QString opsOpenTicketRef(const seed::SeedFloorTable &table)
{
    QString code;
    for (const seed::SeedBranch &branch : seed::branches())
        if (branch.key == table.branch)
            code = seedText(branch.code);
    // Dropping the century and the dashes turns 2026-09-20 into 260920.
    return QStringLiteral("T-") + code + QLatin1Char('-')
           + selling::SellSeed::today().mid(2).remove(QLatin1Char('-')) + QLatin1Char('-')
           + seedText(table.label).remove(QLatin1Char(' '));
}

// A period in epoch milliseconds, closed at `from` and open at `to`, so that two adjoining periods
// never both hold one sitting. `to` may lie in the future, hence the separate bound: with from
// 100, to 200 and now 150, a sitting at 150 is held and one at 160 is not.
struct OpsWindow
{
    qint64 from = 0;
    qint64 to = 0;
    qint64 now = 0;
    [[nodiscard]] bool holds(qint64 seatedAt) const
    {
        return from <= seatedAt && seatedAt < to && seatedAt <= now;
    }
};

// The tables the seed still has open today, seated before now.
void opsOpenSittings(const QString &tableId, const OpsWindow &window,
                     std::vector<FloorSitting> &out)
{
    for (const json::object &ticket : selling::SellSeed::openTickets()) {
        if (textAt(ticket, "table_id") != tableId)
            continue;
        const seed::SeedFloorTable *table = opsTableById(tableId);
        const std::optional<qint64> seated = selling::instantAt(ticket, "opened_at");
        // A table known only to the database has no seed entry to build the ticket reference from,
        // so its tickets are passed over, as are those without a readable opening time.
        if (!table || !seated || !window.holds(*seated))
            continue;
        json::object sitting;
        for (const char *key : {"customer_id", "customer_name"})
            if (selling::has(ticket, key))
                sitting[key] = ticket.at(key);
        sitting["guest_count"] = selling::intAt(ticket, "guest_count");
        // Whole minutes, rounded down: 10 minutes 50 seconds gives 10.
        sitting["minutes"] = std::max<qint64>(0, (window.now - *seated) / kMillisPerMinute);
        sitting["open_ticket_id"] = ticket.at("id");
        sitting["opened_at"] = iso(*seated);
        sitting["seated_at"] = iso(*seated);
        sitting["status"] = "open";
        sitting["ticket_ref"] = jsonString(opsOpenTicketRef(*table));
        out.push_back({*seated, std::move(sitting), 0});
    }
}

// Without `to` the period ends now; without `from` it starts 30 days before `to`, not before now.
// Asking only for a `to` of 10 May therefore starts at 10 April.
json::object opsTableHistory(const MockRequest &request)
{
    request.requireCap("tickets.read");
    OpsWindow window;
    window.now = request.nowMs();
    const std::optional<QDateTime> toAsked = request.qDateTime(QStringLiteral("to"));
    const std::optional<QDateTime> fromAsked = request.qDateTime(QStringLiteral("from"));
    window.to = toAsked ? toAsked->toMSecsSinceEpoch() : window.now;
    window.from = fromAsked ? fromAsked->toMSecsSinceEpoch() : window.to - 30 * kMillisPerDay;
    // Equal ends are refused as well, since such a period could hold nothing.
    if (window.from >= window.to)
        request.badRequest(QStringLiteral("`from` must be before `to`"));

    MockDb &db = request.db();
    const QString id = request.param(QStringLiteral("id"));
    const MockRow stored = db.hasTable(kFloorTables) ? db.table(kFloorTables).find(id) : MockRow();
    const seed::SeedFloorTable *table = opsTableById(id);
    // A stored row is enough even when the seed has retired the table. Past this point either
    // `stored` or `table` is set, which the two choices below rely on when they dereference
    // `table`.
    if (!stored && (!table || MockSeed::retiredAtMs(*table)))
        request.notFound(QStringLiteral("table not found"));
    // The branch is known only once the table is found, so this check follows the lookup, but it
    // has to stay ahead of the gathering of sittings.
    request.requireBranch(stored ? textAt(*stored, "branch_id")
                                 : MockSeed::branchIdOf(seedText(table->branch)));
    const QString label = stored ? textAt(*stored, "label") : seedText(table->label);

    std::vector<FloorSitting> sittings;
    opsOpenSittings(id, window, sittings);
    // Must run before orders are looked up: a missing order is read below as a sitting still open,
    // so finished sittings would come out as open.
    home::seedHomeTables(db);
    MockTable &orders = db.table(QStringLiteral("orders"));
    for (const auto &[orderId, seated] : db.seed().sittings()) {
        if (!seated.table || opsTableId(*seated.table) != id || !window.holds(seated.seatedAtMs))
            continue;
        // The order's own state decides how this sitting is shown.
        if (const MockRow order = orders.find(orderId)) {
            sittings.push_back(selling::floorOrderSitting(*order, seated));
            continue;
        }
        // A sitting whose order the table no longer holds is still open.
        json::object sitting;
        sitting["guest_count"] = seated.covers;
        sitting["minutes"]
            = std::max<qint64>(0, (window.now - seated.seatedAtMs) / kMillisPerMinute);
        sitting["open_ticket_id"]
            = jsonString(mockUuid(QStringLiteral("sitting-ticket:") + orderId));
        sitting["opened_at"] = iso(seated.seatedAtMs);
        sitting["seated_at"] = iso(seated.seatedAtMs);
        sitting["status"] = "open";
        sittings.push_back({seated.seatedAtMs, std::move(sitting), 0});
    }
    return selling::floorHistoryAnswer(id, label, window.from, window.to, std::move(sittings));
}

} // namespace

// The choice of source looks at the whole table, not at the branch: once one branch has a stored
// row, a branch without any gets an empty list and not its seed tables.
json::array opsFloorRows(MockDb &db, const QString &branchId)
{
    std::vector<json::object> rows;
    if (opsStored(db, kFloorTables)) {
        for (const MockRow &row : db.table(kFloorTables).rows())
            if (textAt(*row, "branch_id") == branchId)
                rows.push_back(*row);
    } else {
        std::vector<std::pair<QString, int>> places; // (branch and section, tables so far)
        for (const seed::SeedFloorTable &table : seed::floorTables()) {
            const QString group = seedText(table.branch) + u'|' + seedText(table.section);
            auto at = std::find_if(places.begin(), places.end(),
                                   [&](const auto &place) { return place.first == group; });
            if (at == places.end())
                at = places.insert(places.end(), {group, 0});
            // Counted before the branch and retirement test, so a retired table keeps its place:
            // if the second of four is retired, the others stay at 0, 2 and 3 and do not move on
            // the plan.
            const int place = at->second++;
            if (MockSeed::branchIdOf(seedText(table.branch)) == branchId && table.retiredAt.empty())
                rows.push_back(opsFloorTableJson(table, place));
        }
    }
    // Labels compare as text, so "T10" comes before "T2"; labels equal in lower case keep their
    // source order.
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        return textAt(a, "label").toLower() < textAt(b, "label").toLower();
    });
    return json::array(rows.begin(), rows.end());
}

void registerOpsFloorFallbacks(MockServer &server)
{
    server.onOperation(
        "list_floor_tables",
        [](const MockRequest &request) {
            request.requireCap("floor.layout.read");
            // The branch is checked while the arguments are evaluated, before any row is read.
            return MockResponse::ok(opsFloorRows(request.db(), opsBranchQuery(request)));
        },
        MockRole::Fallback);
    server.onOperation(
        "list_sections",
        [](const MockRequest &request) {
            request.requireCap("floor.layout.read");
            const QString branch = opsBranchQuery(request);
            MockDb &db = request.db();
            if (!opsStored(db, kFloorSections))
                return MockResponse::ok(opsSeedSections(branch));
            MockRows rows = db.table(kFloorSections).where([&](const json::object &row) {
                return textAt(row, "branch_id") == branch;
            });
            // Rows with the same ordering stay in table order.
            std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
                return selling::intAt(*a, "ordering") < selling::intAt(*b, "ordering");
            });
            return MockResponse::ok(jsonArrayOf(rows));
        },
        MockRole::Fallback);
    server.onOperation(
        "table_history",
        [](const MockRequest &request) { return MockResponse::ok(opsTableHistory(request)); },
        MockRole::Fallback);
}

} // namespace velto::mock::reports
