/*
 * Answers requests about a branch's kitchen stations, station routes and routing mode from the
 * tables of the mock database. Each handler checks the capability first and passes the branch
 * through requireKitchenBranchAccess before it changes a row. Stations are only marked as deleted,
 * so lookups filter them with isLiveStation, while routes and modes are removed outright and
 * inserted anew. The handlers share no state but the tables: the mode in force is worked out on
 * request from the stored mode or the stations, so a change to a station can alter it.
 */
#include "mock/admin/kitchen_mock.h"

#include "api/client/kitchen.h"
#include "mock/branch_plan.h"
#include "mock/clock.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/server.h"

#include <boost/json/array.hpp>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

const QString kStations = QStringLiteral("kitchen_stations");
const QString kModes = QStringLiteral("kitchen_routing_modes");

// Looks at deletion alone, so a station that is switched off still counts as live. Branch rows are
// tested with it too.
bool isLiveStation(const json::object &row)
{
    return mockUnset(row, "deleted_at");
}

// Refuses in a fixed order: an unknown or deleted branch is not found, then a branch of another
// organisation is forbidden unless the persona is Platform, then requireBranch decides. Once it
// returns, the branch row exists, which createStation relies on.
void requireKitchenBranchAccess(const MockRequest &request, const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || !isLiveStation(*branch))
        request.notFound(QStringLiteral("Branch not found"));
    if (request.persona() != Persona::Platform && mockField(*branch, "org_id") != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Not assigned to this branch")));
    request.requireBranch(branchId);
}

QString queryValue(const MockRequest &request, const char *key)
{
    const std::optional<QString> value = request.q(QString::fromLatin1(key));
    if (!value)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `%1`")
                               .arg(QString::fromLatin1(key)));
    return *value;
}

// A value of the wrong type, such as a number or null, gets the same reply as a missing one. An
// empty string passes.
QString bodyText(const MockRequest &request, const char *key)
{
    const json::value *value = request.json().if_contains(key);
    if (!value || !value->is_string())
        request.badRequest(QStringLiteral("Json deserialize error: missing field `%1`")
                               .arg(QString::fromLatin1(key)));
    return mockText(value->get_string());
}

// The reference points at the table's own row, not at a copy, and holds only as long as the table
// keeps that row.
json::object &liveStation(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(kStations).find(id);
    if (!row || !isLiveStation(*row))
        request.notFound(QStringLiteral("Station not found"));
    return *row;
}

// One default among a branch's live stations.
void clearDefaultStation(MockDb &db, const QString &branchId, const QString &except = {})
{
    // The flags are lowered in the rows themselves. updateStation passes its own id as the
    // exception; createStation passes none, since its row does not exist yet. A flag that is
    // missing or not a boolean counts as not set.
    for (const MockRow &row : db.table(kStations).where([&](const json::object &s) {
             const json::value *flag = s.if_contains("is_default");
             return mockField(s, "branch_id") == branchId && flag && flag->is_bool()
                    && flag->get_bool() && isLiveStation(s) && mockField(s, "id") != except;
         }))
        (*row)["is_default"] = false;
}

MockResponse listStations(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = queryValue(request, "branch_id");
    requireKitchenBranchAccess(request, branch);
    // Stations that are switched off are listed as well; only deleted ones are left out.
    MockRows rows = request.db().table(kStations).where([&](const json::object &s) {
        return mockField(s, "branch_id") == branch && isLiveStation(s);
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const qint64 left = mockIntOf(a->if_contains("sort_order"));
        const qint64 right = mockIntOf(b->if_contains("sort_order"));
        // The name decides only between equal sort orders, ignoring case: "grill" at 0, "Bar" at 0
        // and "Ales" at 1 come out as Bar, grill, Ales.
        if (left != right)
            return left < right;
        return mockField(*a, "name").toLower() < mockField(*b, "name").toLower();
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse createStation(const MockRequest &request)
{
    request.requireCap("kitchen.stations.create");
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::CreateStationRequest::fromJson(object); });
    requireKitchenBranchAccess(request, body.branchId);
    const QString name = body.name.trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("Station name is required"));
    // The old default is cleared after every check has passed, so a refused request does not cost
    // the branch its default, and before the insert, so the new station keeps its flag.
    const bool isDefault = body.isDefault.value_or(false);
    if (isDefault)
        clearDefaultStation(request.db(), body.branchId);
    const json::object &sent = request.json();
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(body.branchId);
    // The organisation is taken from the branch and not from the caller, because a Platform caller
    // may work in another organisation. Without values from the client, a station starts at sort
    // order 0, active and not the default.
    json::object row{{"org_id", mockValueOrNull(*branch, "org_id")},
                     {"branch_id", jsonString(body.branchId)},
                     {"name", jsonString(name)},
                     {"name_translations", json::object()},
                     {"sort_order", body.sortOrder.value_or(0)},
                     {"printer_brand", mockValueOrNull(sent, "printer_brand")},
                     {"printer_ip", mockValueOrNull(sent, "printer_ip")},
                     {"printer_port", mockValueOrNull(sent, "printer_port")},
                     {"is_default", isDefault},
                     {"is_active", body.isActive.value_or(true)}};
    return MockResponse::created(request.db().table(kStations).insert(std::move(row)));
}

// Changes only the fields that were sent. The branch is read from the stored row and is not part
// of the patch, so a station cannot be moved to another branch this way.
MockResponse updateStation(const MockRequest &request)
{
    request.requireCap("kitchen.stations.edit");
    const QString id = request.param(QStringLiteral("id"));
    const QString branch = mockField(liveStation(request, id), "branch_id");
    requireKitchenBranchAccess(request, branch);
    const json::object &sent = request.json();
    // The name is tested on the raw body before it is parsed. A name of blanks is refused, while
    // an absent one means the name stays.
    const json::value *name = sent.if_contains("name");
    if (name && name->is_string() && mockText(name->get_string()).trimmed().isEmpty())
        request.badRequest(QStringLiteral("Station name cannot be empty"));
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::UpdateStationRequest::fromJson(object); });
    // Only true affects other stations. Sending false lowers this station's own flag, and no other
    // station takes its place.
    if (body.isDefault.value_or(false))
        clearDefaultStation(request.db(), branch, id);
    json::object patch;
    if (body.name)
        patch["name"] = jsonString(body.name->trimmed());
    if (body.sortOrder)
        patch["sort_order"] = *body.sortOrder;
    // Read from the raw body, where null and absent can be told apart: {"printer_ip": null} clears
    // the address, while a body without the key leaves it as it is.
    for (const char *key : {"printer_brand", "printer_ip", "printer_port"})
        if (const json::value *value = sent.if_contains(key))
            patch[key] = *value;
    if (body.isDefault)
        patch["is_default"] = *body.isDefault;
    if (body.isActive)
        patch["is_active"] = *body.isActive;
    return MockResponse::ok(request.db().table(kStations).update(id, patch));
}

// Only sets the time of deletion; the row stays in the table. Since the lookup accepts live
// stations alone, a second deletion answers not found and the first time is kept.
MockResponse deleteStation(const MockRequest &request)
{
    request.requireCap("kitchen.stations.delete");
    const QString id = request.param(QStringLiteral("id"));
    requireKitchenBranchAccess(request, mockField(liveStation(request, id), "branch_id"));
    request.db().table(kStations).update(
        id, json::object{{"deleted_at", jsonString(isoMillis(request.nowMs()))}});
    return MockResponse::empty();
}

// The key is both the column to read and the name in the reply, so one function serves category
// and item routes.
json::array routesOf(MockDb &db, const QString &table, const char *key, const QString &branch)
{
    json::array out;
    for (const MockRow &row : db.table(table).where(
             [&](const json::object &r) { return mockField(r, "branch_id") == branch; }))
        out.push_back(json::object{{key, mockValueOrNull(*row, key)},
                                   {"station_id", mockValueOrNull(*row, "station_id")}});
    return out;
}

MockResponse listRoutes(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = queryValue(request, "branch_id");
    requireKitchenBranchAccess(request, branch);
    MockDb &db = request.db();
    return MockResponse::ok(json::object{
        {"categories",
         routesOf(db, QStringLiteral("category_station_routes"), "category_id", branch)},
        {"items",
         routesOf(db, QStringLiteral("menu_item_station_routes"), "menu_item_id", branch)}});
}

// Matches branch and value together, so the same category's route in another branch stays. Nothing
// happens when there is no match.
void removeRoute(MockDb &db, const QString &table, const char *key, const QString &branch,
                 const QString &value)
{
    db.table(table).removeWhere([&](const json::object &r) {
        return mockField(r, "branch_id") == branch && mockField(r, key) == value;
    });
}

// Builds the handler for one kind of route. The table name is copied into it, but the key is kept
// as a bare pointer, so it must outlive the handler, as the string literals passed below do.
MockHandler putRoute(QString table, const char *key)
{
    return [table, key](const MockRequest &request) {
        request.requireCap("kitchen.stations.edit");
        const QString branch = bodyText(request, "branch_id");
        const QString value = bodyText(request, key);
        const QString station = bodyText(request, "station_id");
        requireKitchenBranchAccess(request, branch);
        // A station that is deleted or belongs to another branch cannot be a target; one that is
        // merely switched off can.
        const MockRow target = request.db().table(kStations).find(station);
        if (!target || !isLiveStation(*target) || mockField(*target, "branch_id") != branch)
            request.badRequest(QStringLiteral("Station does not belong to this branch"));
        MockDb &db = request.db();
        // Removing first leaves one route per branch and value: sending c1 to s1 and later to s2
        // ends with the s2 row alone. In the reverse order the new row would be removed too.
        removeRoute(db, table, key, branch, value);
        db.table(table).insert(json::object{{"branch_id", jsonString(branch)},
                                            {key, jsonString(value)},
                                            {"station_id", jsonString(station)}},
                               false);
        return MockResponse::empty();
    };
}

// Takes its values from the query, where putRoute takes them from the body. Deleting a route that
// does not exist gives the same empty reply. The key must outlive the handler here too.
MockHandler deleteRoute(QString table, const char *key)
{
    return [table, key](const MockRequest &request) {
        request.requireCap("kitchen.stations.edit");
        const QString branch = queryValue(request, "branch_id");
        const QString value = queryValue(request, key);
        requireKitchenBranchAccess(request, branch);
        removeRoute(request.db(), table, key, branch, value);
        return MockResponse::empty();
    };
}

// A branch without a row gives null, the same value a client sends to drop its stored mode.
json::value storedRoutingMode(MockDb &db, const QString &branch)
{
    const MockRow row = db.table(kModes).firstWhere(
        [&](const json::object &r) { return mockField(r, "branch_id") == branch; });
    return row ? mockValueOrNull(*row, "mode") : json::value(nullptr);
}

MockResponse getRoutingMode(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = queryValue(request, "branch_id");
    requireKitchenBranchAccess(request, branch);
    // The mode is what was chosen, the effective one what applies: a branch with no stored mode
    // and no active station answers null and "till".
    return MockResponse::ok(
        json::object{{"mode", storedRoutingMode(request.db(), branch)},
                     {"effective", jsonString(kitchenEffectiveMode(request.db(), branch))}});
}

MockResponse setRoutingMode(const MockRequest &request)
{
    request.requireCap("kitchen.stations.edit");
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::SetRoutingModeRequest::fromJson(object); });
    requireKitchenBranchAccess(request, body.branchId);
    static const QStringList modes{QStringLiteral("kds"), QStringLiteral("till"),
                                   QStringLiteral("both"), QStringLiteral("off")};
    // A body without a mode passes, since that is how a branch returns to the mode derived from
    // its stations.
    if (body.mode && !modes.contains(*body.mode))
        request.badRequest(QStringLiteral("mode must be kds, till, both, or off"));
    MockDb &db = request.db();
    // The old row goes in either case. With no new mode, nothing replaces it, and
    // storedRoutingMode then finds none.
    db.table(kModes).removeWhere(
        [&](const json::object &r) { return mockField(r, "branch_id") == body.branchId; });
    if (body.mode)
        db.table(kModes).insert(json::object{{"branch_id", jsonString(body.branchId)},
                                             {"mode", jsonString(*body.mode)}},
                                false);
    // The effective mode is worked out after the change, so the reply shows the new state.
    return MockResponse::ok(json::object{
        {"mode", body.mode ? json::value(jsonString(*body.mode)) : json::value(nullptr)},
        {"effective", jsonString(kitchenEffectiveMode(db, body.branchId))}});
}

} // namespace

QString kitchenEffectiveMode(MockDb &db, const QString &branchId)
{
    const json::value stored = storedRoutingMode(db, branchId);
    // A stored choice wins over the stations: "off" stays in force even with active ones.
    if (stored.is_string())
        return mockText(stored.get_string());
    // The station must be both switched on and not deleted. Deleting a branch's last active
    // station therefore turns "kds" into "till" without a write to the modes table.
    const MockRow live = db.table(kStations).firstWhere([&](const json::object &s) {
        const json::value *active = s.if_contains("is_active");
        return mockField(s, "branch_id") == branchId && active && active->is_bool()
               && active->get_bool() && isLiveStation(s);
    });
    return live ? QStringLiteral("kds") : QStringLiteral("till");
}

// Must run before requests are served. The two table names have to equal those in listRoutes, or a
// saved route would not be listed; the keys double as the request's field names.
void registerKitchenMocks(MockServer &server, MockDb &db)
{
    seedKitchenTablesIfAbsent(db);
    const QString categories = QStringLiteral("category_station_routes");
    const QString items = QStringLiteral("menu_item_station_routes");
    server.onOperation("list_stations", listStations);
    server.onOperation("create_station", createStation);
    server.onOperation("update_station", updateStation);
    server.onOperation("delete_station", deleteStation);
    server.onOperation("list_routes", listRoutes);
    server.onOperation("put_category_route", putRoute(categories, "category_id"));
    server.onOperation("delete_category_route", deleteRoute(categories, "category_id"));
    server.onOperation("put_item_route", putRoute(items, "menu_item_id"));
    server.onOperation("delete_item_route", deleteRoute(items, "menu_item_id"));
    server.onOperation("get_routing_mode", getRoutingMode);
    server.onOperation("set_routing_mode", setRoutingMode);
}

} // namespace velto::mock::admin
