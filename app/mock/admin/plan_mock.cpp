/*
 * Answers the plan operations of one branch: reading the plan, listing its saved versions and
 * saving a new one. Reading and saving both end in planView, so a client gets the same shape after
 * a save as after a load. A save goes through parsing, permissions, the plan's own check, the
 * version comparison and checks against the tables before it writes rows, raises the version and
 * publishes an event. The refusals rely on badRequest and conflict not returning, because no
 * return follows them. Registration seeds the demo data first and then binds the handlers.
 */
#include "mock/admin/plan_mock.h"

#include "api/client/branch_plan.h"
#include "mock/admin/devices_mock.h"
#include "mock/admin/plan_check.h"
#include "mock/admin/plan_read.h"
#include "mock/admin/plan_rows.h"
#include "mock/admin/plan_write.h"
#include "mock/branch_plan.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "state/branch_plan/wire.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <map>

namespace velto::mock::admin {

namespace json = boost::json;
using state::BuilderDevice;
using state::BuilderPlan;
using state::BuilderSection;

namespace {

constexpr qsizetype kPlanVersionsShown = 20;

// The saved demo plan of Heliopolis: its pieces, links and two versions. Without the branch row
// nothing is written, so a later registration on the same database tries again.
void planSeedHeliopolis(MockDb &db)
{
    const MockRow branch = db.table(QStringLiteral("branches")).find(SeedIds::heliopolis());
    if (!branch)
        return;
    // The branch's own printer address goes into both seeded plans, so the plan and the branch row
    // start out in step. A fixed address is used when the row has none.
    const QString address
        = planText(*branch, "printer_ip").value_or(QStringLiteral("192.168.1.40"));
    const json::object full = BranchPlanSeed::heliopolisPlan(address);
    const BuilderPlan plan = BuilderPlan::fromJson(full);
    // Only the full plan is written as pieces and links. The first version exists purely as a
    // history entry.
    writePlanPieces(db, SeedIds::oakrunOrg(), SeedIds::heliopolis(), plan);
    writeSectionLinks(db, plan);

    MockTable &versions = db.table(QStringLiteral("branch_plan_versions"));
    const std::pair<qint64, json::object> saved[] = {
        {BranchPlanSeed::kV1AtMs, BranchPlanSeed::heliopolisV1(address)},
        {BranchPlanSeed::kV2AtMs, full},
    };
    // The counter ends at 2 after the two entries, and that number goes into the branch row. As it
    // is above 0, planView loads the stored pieces instead of assembling a plan from the devices
    // and stations.
    std::int64_t version = 0;
    for (const auto &[at, stored] : saved) {
        ++version;
        versions.put(
            json::object{{"id", jsonString(mockUuid(QStringLiteral("plan-version:heliopolis:")
                                                    + QString::number(version)))},
                         {"org_id", jsonString(SeedIds::oakrunOrg())},
                         {"branch_id", jsonString(SeedIds::heliopolis())},
                         {"version", version},
                         {"plan", stored},
                         {"saved_by", jsonString(SeedIds::owner())},
                         {"saved_at", jsonString(isoMillis(at))}});
    }
    (*branch)["hardware_plan_version"] = version;
    (*branch)["till_prints_kitchen"] = true;
}

// Permission and branch access are settled before the plan is built, so a refused caller gets no
// plan data.
MockResponse planGet(const MockRequest &request)
{
    const QString branchId = planBranchParam(request);
    planAllowed(request, "read");
    planBranchAccess(request, branchId);
    return MockResponse::ok(planView(request.db(), branchId));
}

MockResponse planVersions(const MockRequest &request)
{
    const QString branchId = planBranchParam(request);
    planAllowed(request, "read");
    planBranchAccess(request, branchId);
    MockDb &db = request.db();
    MockRows rows
        = db.table(QStringLiteral("branch_plan_versions")).where([&](const json::object &row) {
              return planText(row, "branch_id") == branchId;
          });
    // The newest version comes first, and a row without a version counts as 0. Sorting has to come
    // before the cut below: with 25 versions the answer holds 25 down to 6.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return planInteger(*a, "version").value_or(0) > planInteger(*b, "version").value_or(0);
    });
    json::array answer;
    for (const MockRow &row : rows) {
        if (qsizetype(answer.size()) == kPlanVersionsShown)
            break;
        // The version, the time and the plan are null when the row lacks them, while
        // "saved_by_name" is left out when the user or the name cannot be found.
        json::object item;
        item["version"] = row->contains("version") ? row->at("version") : json::value(nullptr);
        item["saved_at"] = row->contains("saved_at") ? row->at("saved_at") : json::value(nullptr);
        const std::optional<QString> savedBy = planText(*row, "saved_by");
        const MockRow user = savedBy ? db.table(QStringLiteral("users")).find(*savedBy) : MockRow();
        if (user && user->contains("name"))
            item["saved_by_name"] = user->at("name");
        item["plan"] = row->contains("plan") ? row->at("plan") : json::value(nullptr);
        answer.push_back(std::move(item));
    }
    return MockResponse::ok(answer);
}

// The form of the plan's own ids, before anything else is looked at.
void planRequireUuids(const MockRequest &request, const BuilderPlan &plan)
{
    // Receipt printer ids and the screens and printers of sections are not gathered. serverCheck
    // accepts those only when they name a piece of the plan, and the ids of the pieces are covered
    // here.
    QList<QString> ids;
    for (const BuilderDevice &slot : plan.devices) {
        ids.append(slot.id);
        if (slot.deviceId)
            ids.append(*slot.deviceId);
    }
    for (const state::BuilderPrinter &printer : plan.printers)
        ids.append(printer.id);
    for (const BuilderSection &section : plan.sections) {
        ids.append(section.id);
        ids.append(section.categoryIds);
    }
    for (const QString &id : ids) {
        if (!planIsUuid(id))
            request.badRequest(
                QStringLiteral("Json deserialize error: UUID parsing failed: invalid character"));
    }
}

// A piece whose id names a row of another branch would overwrite that branch's row.
void planRequireOwnPieces(const MockRequest &request, const QString &branchId,
                          const BuilderPlan &plan)
{
    MockDb &db = request.db();
    // No row means a new piece, and a row of this branch means an update. A row without a
    // "branch_id" counts as foreign, because an absent value differs from the branch id.
    const auto check = [&](const char *table, const char *label, const QString &id) {
        const MockRow row = db.table(QString::fromLatin1(table)).find(id);
        if (row && planText(*row, "branch_id") != branchId)
            request.badRequest(QLatin1String(label) + QLatin1Char(' ') + id
                               + QStringLiteral(" belongs to another branch"));
    };
    for (const BuilderDevice &slot : plan.devices)
        check("branch_device_slots", "Device", slot.id);
    for (const state::BuilderPrinter &printer : plan.printers)
        check("branch_printers", "Printer", printer.id);
    for (const BuilderSection &section : plan.sections)
        check("kitchen_stations", "Section", section.id);
}

// The refusals come before the first write, retireStations, so a refused save leaves the pieces,
// the version and the history as they were. A new check belongs above that line too.
MockResponse planSave(const MockRequest &request, MockServer &server)
{
    const api::SavePlanRequest body = request.bodyAs(
        [](const json::object &object) { return api::SavePlanRequest::fromJson(object); });
    BuilderPlan plan;
    try {
        // A plan that cannot be converted is answered as a deserialisation error, like a body that
        // does not parse.
        plan = state::fromWire(body.plan);
    } catch (const state::PlanFormatError &error) {
        request.badRequest(QStringLiteral("Json deserialize error: ")
                           + QString::fromUtf8(error.what()));
    }
    // The form of the ids is judged before permissions, so a malformed plan gets a bad request
    // even from a caller who may not update plans.
    planRequireUuids(request, plan);
    planAllowed(request, "update");
    const QString &branchId = body.branchId;
    planBranchAccess(request, branchId);
    if (const QStringList problems = serverCheck(plan); !problems.isEmpty())
        request.badRequest(problems.join(QStringLiteral("; ")));

    MockDb &db = request.db();
    // Changing the set of sections needs further permissions. With active stations A and B and a
    // plan holding A and C, C needs "create" and the loss of B needs "delete". An inactive station
    // still counts as existing, so bringing it back needs no "create", and leaving it out needs no
    // "delete".
    QSet<QString> sectionIds;
    for (const BuilderSection &section : plan.sections)
        sectionIds.insert(section.id);
    QSet<QString> existing;
    bool dropsActive = false;
    for (const MockRow &row : db.table(QStringLiteral("kitchen_stations")).rows()) {
        if (planText(*row, "branch_id") != branchId || !mockUnset(*row, "deleted_at"))
            continue;
        const QString id = planText(*row, "id").value_or(QString());
        existing.insert(id);
        dropsActive = dropsActive || (planIsTrue(*row, "is_active") && !sectionIds.contains(id));
    }
    const bool addsSections
        = std::any_of(sectionIds.cbegin(), sectionIds.cend(),
                      [&](const QString &id) { return !existing.contains(id); });
    if (addsSections)
        planAllowed(request, "create");
    if (dropsActive)
        planAllowed(request, "delete");

    // This reference stays in use to the end: writePlanBranch and the new version number are
    // written through it.
    json::object &branch = db.table(QStringLiteral("branches")).get(branchId);
    // The client sends the version it loaded. If two editors load version 4, the first save makes
    // it 5 and the second, still expecting 4, gets PLAN_CHANGED. A branch without a saved plan
    // counts as version 0.
    const qint64 current = planInteger(branch, "hardware_plan_version").value_or(0);
    if (current != body.expectedVersion)
        request.conflict(QStringLiteral("Someone saved this branch's plan while you were editing. "
                                        "Reload to see their version."),
                         QStringLiteral("PLAN_CHANGED"));
    const QString orgId = planOrgOf(branch);

    // Categories must belong to the branch's organisation and not be deleted. Inactive ones are
    // accepted, in line with planRoutes, which also puts them into the plan.
    QSet<QString> categories;
    for (const MockRow &row : db.table(QStringLiteral("categories")).rows()) {
        if (planOrgOf(*row) == orgId && mockUnset(*row, "deleted_at"))
            categories.insert(planText(*row, "id").value_or(QString()));
    }
    for (const BuilderSection &section : plan.sections) {
        for (const QString &category : section.categoryIds) {
            if (!categories.contains(category))
                request.badRequest(QStringLiteral("The plan routes a category that doesn't exist"));
        }
    }
    // The same list that planView offers is used here, so a retired device or one of another
    // branch cannot fill a slot. Empty slots pass.
    QSet<QString> devices;
    for (const MockRow &row : planRegisteredDevices(db, branchId))
        devices.insert(planText(*row, "id").value_or(QString()));
    for (const BuilderDevice &slot : plan.devices) {
        if (slot.deviceId && !devices.contains(*slot.deviceId))
            request.badRequest(
                QStringLiteral("The plan assigns a device that isn't registered at this branch"));
    }

    // Only stations this save would remove can block it; open items at a section that stays do not
    // matter. If Grill has 3 open items and Bar has 1, the text reads "Items are still cooking in
    // 'Bar' (1), 'Grill' (3)", as the map sorts by name.
    const MockRows dropped = planDroppedStations(db, branchId, plan);
    const PlanSectionCounts open = openItemsAt(db, branchId);
    std::map<QString, qint64> cooking; // by name, in plain text order
    for (const MockRow &station : dropped) {
        const std::optional<QString> id = planText(*station, "id");
        const auto found = std::find_if(open.begin(), open.end(),
                                        [&](const auto &entry) { return entry.first == id; });
        if (found != open.end() && found->second > 0)
            cooking[planText(*station, "name").value_or(QString())] = found->second;
    }
    if (!cooking.empty()) {
        QStringList names;
        for (const auto &[name, count] : cooking)
            names << QLatin1Char('\'') + name + QStringLiteral("' (") + QString::number(count)
                         + QLatin1Char(')');
        request.conflict(QStringLiteral("Items are still cooking in ")
                             + names.join(QStringLiteral(", "))
                             + QStringLiteral(". Finish or move them before removing the section."),
                         QStringLiteral("SECTION_HAS_OPEN_TICKETS"));
    }
    planRequireOwnPieces(request, branchId, plan);

    // One timestamp is shared by the retired stations, the written sections and the history entry,
    // so they can be recognised as one save.
    const QString now = db.nowIso();
    // The dropped stations were worked out before any write, so the sections written below cannot
    // change which ones are retired.
    retireStations(db, branchId, dropped, now);
    writePlanPieces(db, orgId, branchId, plan);
    writePlanSections(db, orgId, branchId, plan, now);
    writePlanBranch(db, branch, plan);

    // The history entry and the branch row must carry the same number, as the next save is
    // compared with the row. The entry keeps the plan as it was sent, not the view rebuilt from
    // the tables.
    const std::int64_t version = current + 1;
    db.table(QStringLiteral("branch_plan_versions"))
        .put(json::object{{"id", jsonString(db.newId(QStringLiteral("branch_plan_versions")))},
                          {"org_id", jsonString(orgId)},
                          {"branch_id", jsonString(branchId)},
                          {"version", version},
                          {"plan", body.plan.toJson()},
                          {"saved_by", jsonString(personaUserId(request.persona()))},
                          {"saved_at", jsonString(now)}});
    branch["hardware_plan_version"] = version;

    // The event goes out after the writes, so a client that reloads on it finds the new version.
    // It carries only the branch and the version, not the plan.
    const json::object event{
        {"event", "branch.plan_changed"},
        {"data", json::object{{"branch_id", jsonString(branchId)}, {"version", version}}}};
    server.publish(realtimeChannel(branchId), QString::fromStdString(json::serialize(event)));
    return MockResponse::ok(planView(db, branchId));
}

} // namespace

void registerBranchSetupMocks(MockServer &server, MockDb &db)
{
    seedKitchenTablesIfAbsent(db);
    db.lazyTableIfAbsent(QStringLiteral("kitchen_ticket_items"),
                         [] { return mockObjectsOf(BranchPlanSeed::ticketItems()); });
    if (!db.hasTable(QStringLiteral("branch_plan_versions")))
        planSeedHeliopolis(db);

    // The save handler publishes through the server, so it keeps a copied pointer. The server must
    // outlive the handler.
    MockServer *publisher = &server;
    server.onOperation("get_plan", planGet);
    server.onOperation("list_versions", planVersions);
    server.onOperation("save_plan", [publisher](const MockRequest &request) {
        return planSave(request, *publisher);
    });
    server.onOperation("create_code", issueActivationCode, MockRole::Fallback);
}

} // namespace velto::mock::admin
