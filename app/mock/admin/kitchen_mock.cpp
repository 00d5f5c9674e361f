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

QString kitText(const json::object &row, std::string_view key)
{
    return mockText(mockTextView(row, key));
}

bool kitLive(const json::object &row)
{
    return mockUnset(row, "deleted_at");
}

void kitBranchAccess(const MockRequest &request, const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || !kitLive(*branch))
        request.notFound(QStringLiteral("Branch not found"));
    if (request.persona() != Persona::Platform && kitText(*branch, "org_id") != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Not assigned to this branch")));
    request.requireBranch(branchId);
}

QString kitQuery(const MockRequest &request, const char *key)
{
    const std::optional<QString> value = request.q(QString::fromLatin1(key));
    if (!value)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `%1`")
                               .arg(QString::fromLatin1(key)));
    return *value;
}

QString kitBodyString(const MockRequest &request, const char *key)
{
    const json::value *value = request.json().if_contains(key);
    if (!value || !value->is_string())
        request.badRequest(QStringLiteral("Json deserialize error: missing field `%1`")
                               .arg(QString::fromLatin1(key)));
    return mockText(value->get_string());
}

json::object &kitLiveStation(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(kStations).find(id);
    if (!row || !kitLive(*row))
        request.notFound(QStringLiteral("Station not found"));
    return *row;
}

// One default among a branch's live stations.
void kitClearDefault(MockDb &db, const QString &branchId, const QString &except = {})
{
    for (const MockRow &row : db.table(kStations).where([&](const json::object &s) {
             const json::value *flag = s.if_contains("is_default");
             return kitText(s, "branch_id") == branchId && flag && flag->is_bool()
                    && flag->get_bool() && kitLive(s) && kitText(s, "id") != except;
         }))
        (*row)["is_default"] = false;
}

json::value kitOptional(const json::object &body, const char *key)
{
    const json::value *value = body.if_contains(key);
    return value ? *value : json::value(nullptr);
}

MockResponse kitList(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = kitQuery(request, "branch_id");
    kitBranchAccess(request, branch);
    MockRows rows = request.db().table(kStations).where(
        [&](const json::object &s) { return kitText(s, "branch_id") == branch && kitLive(s); });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const qint64 left = mockIntOf(a->if_contains("sort_order"));
        const qint64 right = mockIntOf(b->if_contains("sort_order"));
        if (left != right)
            return left < right;
        return kitText(*a, "name").toLower() < kitText(*b, "name").toLower();
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse kitCreate(const MockRequest &request)
{
    request.requireCap("kitchen.stations.create");
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::CreateStationRequest::fromJson(object); });
    kitBranchAccess(request, body.branchId);
    const QString name = body.name.trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("Station name is required"));
    const bool isDefault = body.isDefault.value_or(false);
    if (isDefault)
        kitClearDefault(request.db(), body.branchId);
    const json::object &sent = request.json();
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(body.branchId);
    json::object row{{"org_id", kitOptional(*branch, "org_id")},
                     {"branch_id", jsonString(body.branchId)},
                     {"name", jsonString(name)},
                     {"name_translations", json::object()},
                     {"sort_order", body.sortOrder.value_or(0)},
                     {"printer_brand", kitOptional(sent, "printer_brand")},
                     {"printer_ip", kitOptional(sent, "printer_ip")},
                     {"printer_port", kitOptional(sent, "printer_port")},
                     {"is_default", isDefault},
                     {"is_active", body.isActive.value_or(true)}};
    return MockResponse::created(request.db().table(kStations).insert(std::move(row)));
}

MockResponse kitUpdate(const MockRequest &request)
{
    request.requireCap("kitchen.stations.edit");
    const QString id = request.param(QStringLiteral("id"));
    const QString branch = kitText(kitLiveStation(request, id), "branch_id");
    kitBranchAccess(request, branch);
    const json::object &sent = request.json();
    const json::value *name = sent.if_contains("name");
    if (name && name->is_string() && mockText(name->get_string()).trimmed().isEmpty())
        request.badRequest(QStringLiteral("Station name cannot be empty"));
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::UpdateStationRequest::fromJson(object); });
    if (body.isDefault.value_or(false))
        kitClearDefault(request.db(), branch, id);
    json::object patch;
    if (body.name)
        patch["name"] = jsonString(body.name->trimmed());
    if (body.sortOrder)
        patch["sort_order"] = *body.sortOrder;
    for (const char *key : {"printer_brand", "printer_ip", "printer_port"})
        if (const json::value *value = sent.if_contains(key))
            patch[key] = *value;
    if (body.isDefault)
        patch["is_default"] = *body.isDefault;
    if (body.isActive)
        patch["is_active"] = *body.isActive;
    return MockResponse::ok(request.db().table(kStations).update(id, patch));
}

MockResponse kitDelete(const MockRequest &request)
{
    request.requireCap("kitchen.stations.delete");
    const QString id = request.param(QStringLiteral("id"));
    kitBranchAccess(request, kitText(kitLiveStation(request, id), "branch_id"));
    request.db().table(kStations).update(
        id, json::object{{"deleted_at", jsonString(isoMillis(request.nowMs()))}});
    return MockResponse::empty();
}

json::array kitRoutesOf(MockDb &db, const QString &table, const char *key, const QString &branch)
{
    json::array out;
    for (const MockRow &row : db.table(table).where(
             [&](const json::object &r) { return kitText(r, "branch_id") == branch; }))
        out.push_back(json::object{{key, kitOptional(*row, key)},
                                   {"station_id", kitOptional(*row, "station_id")}});
    return out;
}

MockResponse kitRoutes(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = kitQuery(request, "branch_id");
    kitBranchAccess(request, branch);
    MockDb &db = request.db();
    return MockResponse::ok(json::object{
        {"categories",
         kitRoutesOf(db, QStringLiteral("category_station_routes"), "category_id", branch)},
        {"items",
         kitRoutesOf(db, QStringLiteral("menu_item_station_routes"), "menu_item_id", branch)}});
}

void kitRemoveRoute(MockDb &db, const QString &table, const char *key, const QString &branch,
                    const QString &value)
{
    db.table(table).removeWhere([&](const json::object &r) {
        return kitText(r, "branch_id") == branch && kitText(r, key) == value;
    });
}

MockHandler kitPutRoute(QString table, const char *key)
{
    return [table, key](const MockRequest &request) {
        request.requireCap("kitchen.stations.edit");
        const QString branch = kitBodyString(request, "branch_id");
        const QString value = kitBodyString(request, key);
        const QString station = kitBodyString(request, "station_id");
        kitBranchAccess(request, branch);
        const MockRow target = request.db().table(kStations).find(station);
        if (!target || !kitLive(*target) || kitText(*target, "branch_id") != branch)
            request.badRequest(QStringLiteral("Station does not belong to this branch"));
        MockDb &db = request.db();
        kitRemoveRoute(db, table, key, branch, value);
        db.table(table).insert(json::object{{"branch_id", jsonString(branch)},
                                            {key, jsonString(value)},
                                            {"station_id", jsonString(station)}},
                               false);
        return MockResponse::empty();
    };
}

MockHandler kitDeleteRoute(QString table, const char *key)
{
    return [table, key](const MockRequest &request) {
        request.requireCap("kitchen.stations.edit");
        const QString branch = kitQuery(request, "branch_id");
        const QString value = kitQuery(request, key);
        kitBranchAccess(request, branch);
        kitRemoveRoute(request.db(), table, key, branch, value);
        return MockResponse::empty();
    };
}

json::value kitStoredMode(MockDb &db, const QString &branch)
{
    const MockRow row = db.table(kModes).firstWhere(
        [&](const json::object &r) { return kitText(r, "branch_id") == branch; });
    return row ? kitOptional(*row, "mode") : json::value(nullptr);
}

MockResponse kitGetMode(const MockRequest &request)
{
    request.requireCap("kitchen.stations.read");
    const QString branch = kitQuery(request, "branch_id");
    kitBranchAccess(request, branch);
    return MockResponse::ok(
        json::object{{"mode", kitStoredMode(request.db(), branch)},
                     {"effective", jsonString(kitchenEffectiveMode(request.db(), branch))}});
}

MockResponse kitSetMode(const MockRequest &request)
{
    request.requireCap("kitchen.stations.edit");
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::SetRoutingModeRequest::fromJson(object); });
    kitBranchAccess(request, body.branchId);
    static const QStringList modes{QStringLiteral("kds"), QStringLiteral("till"),
                                   QStringLiteral("both"), QStringLiteral("off")};
    if (body.mode && !modes.contains(*body.mode))
        request.badRequest(QStringLiteral("mode must be kds, till, both, or off"));
    MockDb &db = request.db();
    db.table(kModes).removeWhere(
        [&](const json::object &r) { return kitText(r, "branch_id") == body.branchId; });
    if (body.mode)
        db.table(kModes).insert(json::object{{"branch_id", jsonString(body.branchId)},
                                             {"mode", jsonString(*body.mode)}},
                                false);
    return MockResponse::ok(json::object{
        {"mode", body.mode ? json::value(jsonString(*body.mode)) : json::value(nullptr)},
        {"effective", jsonString(kitchenEffectiveMode(db, body.branchId))}});
}

} // namespace

QString kitchenEffectiveMode(MockDb &db, const QString &branchId)
{
    const json::value stored = kitStoredMode(db, branchId);
    if (stored.is_string())
        return mockText(stored.get_string());
    const MockRow live = db.table(kStations).firstWhere([&](const json::object &s) {
        const json::value *active = s.if_contains("is_active");
        return kitText(s, "branch_id") == branchId && active && active->is_bool()
               && active->get_bool() && kitLive(s);
    });
    return live ? QStringLiteral("kds") : QStringLiteral("till");
}

void registerKitchenMocks(MockServer &server, MockDb &db)
{
    seedKitchenTablesIfAbsent(db);
    const QString categories = QStringLiteral("category_station_routes");
    const QString items = QStringLiteral("menu_item_station_routes");
    server.onOperation("list_stations", kitList);
    server.onOperation("create_station", kitCreate);
    server.onOperation("update_station", kitUpdate);
    server.onOperation("delete_station", kitDelete);
    server.onOperation("list_routes", kitRoutes);
    server.onOperation("put_category_route", kitPutRoute(categories, "category_id"));
    server.onOperation("delete_category_route", kitDeleteRoute(categories, "category_id"));
    server.onOperation("put_item_route", kitPutRoute(items, "menu_item_id"));
    server.onOperation("delete_item_route", kitDeleteRoute(items, "menu_item_id"));
    server.onOperation("get_routing_mode", kitGetMode);
    server.onOperation("set_routing_mode", kitSetMode);
}

} // namespace velto::mock::admin
