/*
 * Stores a branch plan over the mock tables, matching rows to the plan by id and turning list
 * positions into sort orders. planDroppedStations picks the stations the plan no longer has and
 * retireStations marks them deleted; the write functions then store slots and printers, stations
 * with their links, and the branch's own fields. Retiring clears only the item routes, because
 * writePlanSections clears the screen, printer and category links of the whole branch, retired
 * stations included.
 */
#include "mock/admin/plan_write.h"

#include "mock/admin/plan_rows.h"
#include "mock/response.h"

#include <QSet>

namespace velto::mock::admin {

namespace json = boost::json;
using state::BuilderDevice;
using state::BuilderPlan;
using state::BuilderPrinter;
using state::BuilderSection;

namespace {

// Works for devices, printers and sections alike, since it needs nothing but an id member.
template<typename Piece> QSet<QString> planIdsOf(const QList<Piece> &pieces)
{
    QSet<QString> ids;
    for (const Piece &piece : pieces)
        ids.insert(piece.id);
    return ids;
}

bool planOfBranch(const json::object &row, const QString &branchId)
{
    // A row without a branch_id compares as nullopt and so belongs to no branch.
    return planText(row, "branch_id") == branchId;
}

bool planIdIn(const json::object &row, const char *key, const QSet<QString> &ids)
{
    const std::optional<QString> id = planText(row, key);
    return id && ids.contains(*id);
}

// Each call takes a new row id, so linking the same pair twice leaves two rows. The key names the
// column of the linked piece, "slot_id" or "printer_id".
void planPutLink(MockDb &db, const QString &table, const QString &stationId, const char *key,
                 const QString &id)
{
    db.table(table).put(json::object{{"id", jsonString(db.newId(table))},
                                     {"station_id", jsonString(stationId)},
                                     {key, jsonString(id)}});
}

} // namespace

// A station already switched off is not reported as dropped, even when the plan lacks it, so it is
// not retired on that account.
MockRows planDroppedStations(MockDb &db, const QString &branchId, const BuilderPlan &plan)
{
    const QSet<QString> sections = planIdsOf(plan.sections);
    return db.table(QStringLiteral("kitchen_stations")).where([&](const json::object &row) {
        return planOfBranch(row, branchId) && mockUnset(row, "deleted_at")
               && planIsTrue(row, "is_active") && !planIdIn(row, "id", sections);
    });
}

void retireStations(MockDb &db, const QString &branchId, const MockRows &dropped,
                    const QString &now)
{
    // The station row stays in its table with a deletion time. Its default flag goes too, so that
    // a retired station cannot remain the branch's default.
    for (const MockRow &station : dropped) {
        (*station)["deleted_at"] = jsonString(now);
        (*station)["updated_at"] = jsonString(now);
        (*station)["is_default"] = false;
        const std::optional<QString> stationId = planText(*station, "id");
        db.table(QStringLiteral("menu_item_station_routes"))
            .removeWhere([&](const json::object &row) {
                return planOfBranch(row, branchId) && planText(row, "station_id") == stationId;
            });
    }
}

// Slots and printers missing from the plan are deleted outright, unlike stations. Those still in
// it keep their rows until put is called with the same id, which relies on put replacing by id.
void writePlanPieces(MockDb &db, const QString &orgId, const QString &branchId,
                     const BuilderPlan &plan)
{
    const QSet<QString> slotIds = planIdsOf(plan.devices);
    const QSet<QString> printerIds = planIdsOf(plan.printers);
    MockTable &slotRows = db.table(QStringLiteral("branch_device_slots"));
    // The ids of the slots about to go must be collected before removeWhere runs; afterwards
    // nothing would tell which screen links and activation codes belonged to them.
    QSet<QString> removed;
    for (const MockRow &row : slotRows.rows()) {
        if (planOfBranch(*row, branchId) && !planIdIn(*row, "id", slotIds))
            removed.insert(planText(*row, "id").value_or(QString()));
    }
    slotRows.removeWhere([&](const json::object &row) {
        return planOfBranch(row, branchId) && !planIdIn(row, "id", slotIds);
    });
    db.table(QStringLiteral("branch_printers")).removeWhere([&](const json::object &row) {
        return planOfBranch(row, branchId) && !planIdIn(row, "id", printerIds);
    });
    db.table(QStringLiteral("kitchen_station_screens")).removeWhere([&](const json::object &row) {
        return planIdIn(row, "slot_id", removed);
    });
    // A set-up code for a slot that is gone could only enrol a device into nothing.
    db.table(QStringLiteral("activation_codes")).removeWhere([&](const json::object &row) {
        return planIdIn(row, "slot_id", removed);
    });

    // The position in the list becomes the sort order: slots A, B, C are stored as 0, 1, 2, and
    // once A is dropped the next save stores B as 0 and C as 1.
    for (qsizetype i = 0; i < plan.devices.size(); ++i) {
        const BuilderDevice &slot = plan.devices[i];
        slotRows.put(json::object{{"id", jsonString(slot.id)},
                                  {"org_id", jsonString(orgId)},
                                  {"branch_id", jsonString(branchId)},
                                  {"kind", jsonString(slot.kind)},
                                  {"name", jsonString(slot.name.trimmed())},
                                  {"device_id", planJsonText(slot.deviceId)},
                                  {"receipt_printer_id", planJsonText(slot.receiptPrinterId)},
                                  {"canvas_x", slot.x},
                                  {"canvas_y", slot.y},
                                  {"sort_order", std::int64_t(i)}});
    }
    MockTable &printers = db.table(QStringLiteral("branch_printers"));
    for (qsizetype i = 0; i < plan.printers.size(); ++i) {
        const BuilderPrinter &printer = plan.printers[i];
        json::object row;
        row["id"] = jsonString(printer.id);
        row["role"] = jsonString(printer.role);
        row["name"] = jsonString(printer.name.trimmed());
        row["connection"] = jsonString(printer.connection);
        row["brand"] = planJsonText(printer.brand);
        // A network printer has an address and no host device; any other kind has a host device
        // and no address. Writing null to the opposite fields keeps a printer that changed its
        // connection from carrying both. A network printer without a port gets 9100.
        if (printer.network()) {
            row["ip"] = printer.ip ? json::value(jsonString(printer.ip->trimmed()))
                                   : json::value(nullptr);
            row["port"] = std::int64_t(printer.port.value_or(kPlanDefaultPort));
            row["paper_mm"] = std::int64_t(printer.paperMm);
            row["host_device_id"] = nullptr;
        } else {
            row["ip"] = nullptr;
            row["port"] = nullptr;
            row["paper_mm"] = std::int64_t(printer.paperMm);
            row["host_device_id"] = planJsonText(printer.hostDeviceId);
        }
        row["x"] = printer.x;
        row["y"] = printer.y;
        row["org_id"] = jsonString(orgId);
        row["branch_id"] = jsonString(branchId);
        row["sort_order"] = std::int64_t(i);
        printers.put(row);
    }
}

void writePlanSections(MockDb &db, const QString &orgId, const QString &branchId,
                       const BuilderPlan &plan, const QString &now)
{
    MockTable &stations = db.table(QStringLiteral("kitchen_stations"));
    // Defaults are cleared across the branch first, so a station outside the plan cannot stay
    // default beside the one the plan marks.
    for (const MockRow &row : stations.rows()) {
        if (planOfBranch(*row, branchId) && mockUnset(*row, "deleted_at"))
            (*row)["is_default"] = false;
    }
    for (qsizetype i = 0; i < plan.sections.size(); ++i) {
        const BuilderSection &section = plan.sections[i];
        json::object fields;
        fields["name"] = jsonString(section.name.trimmed());
        fields["sort_order"] = std::int64_t(i);
        fields["is_default"] = section.isDefault;
        // Being in the plan makes a station live: a stored row with the same id that was deleted
        // or switched off comes back into use.
        fields["is_active"] = true;
        fields["deleted_at"] = nullptr;
        fields["canvas_x"] = section.x;
        fields["canvas_y"] = section.y;
        // The station row has room for one printer address, so the first linked network printer
        // supplies it. With links to A (not network), B and C (both network), B is taken. Ids the
        // plan does not know are passed over.
        const BuilderPrinter *printer = nullptr;
        for (const QString &id : section.printerIds) {
            const BuilderPrinter *candidate = plan.printer(id);
            if (candidate && candidate->network()) {
                printer = candidate;
                break;
            }
        }
        if (printer) {
            fields["printer_brand"] = planJsonText(printer->brand);
            fields["printer_ip"] = printer->ip ? json::value(jsonString(printer->ip->trimmed()))
                                               : json::value(nullptr);
            fields["printer_port"] = std::int64_t(printer->port.value_or(kPlanDefaultPort));
        } else {
            // Without a network printer the old address has to be wiped, or the station would go
            // on naming a printer it is no longer linked to.
            fields["printer_brand"] = nullptr;
            fields["printer_ip"] = nullptr;
            fields["printer_port"] = nullptr;
        }
        fields["updated_at"] = jsonString(now);
        // For a known station only the fields gathered above are overwritten, so its created_at
        // and name_translations survive the save.
        if (const MockRow existing = stations.find(section.id)) {
            for (const auto &entry : fields)
                (*existing)[entry.key()] = entry.value();
        } else {
            // A new station starts with the values that later saves leave alone, then takes the
            // same fields as an existing one.
            json::object row{{"id", jsonString(section.id)},
                             {"org_id", jsonString(orgId)},
                             {"branch_id", jsonString(branchId)},
                             {"name_translations", json::object()},
                             {"created_at", jsonString(now)}};
            for (const auto &entry : fields)
                row[entry.key()] = entry.value();
            stations.put(row);
        }
    }

    // Screen and printer links are cleared by station id. The set is built without looking at
    // deleted_at, so links of retired stations are swept as well.
    QSet<QString> branchStations;
    for (const MockRow &row : stations.rows()) {
        if (planOfBranch(*row, branchId))
            branchStations.insert(planText(*row, "id").value_or(QString()));
    }
    const auto linkOfBranch
        = [&](const json::object &row) { return planIdIn(row, "station_id", branchStations); };
    db.table(QStringLiteral("kitchen_station_screens")).removeWhere(linkOfBranch);
    db.table(QStringLiteral("kitchen_station_printers")).removeWhere(linkOfBranch);
    // Category routes do carry a branch_id, so they go in one pass and are rebuilt with new ids; a
    // route's id does not last beyond a save.
    db.table(QStringLiteral("category_station_routes")).removeWhere([&](const json::object &row) {
        return planOfBranch(row, branchId);
    });

    writeSectionLinks(db, plan);
    for (const BuilderSection &section : plan.sections) {
        MockTable &routes = db.table(QStringLiteral("category_station_routes"));
        for (const QString &category : section.categoryIds)
            routes.put(json::object{
                {"id", jsonString(db.newId(QStringLiteral("category_station_routes")))},
                {"branch_id", jsonString(branchId)},
                {"category_id", jsonString(category)},
                {"station_id", jsonString(section.id)}});
    }
}

// Only adds rows. The old links of these stations must be gone before the call, as
// writePlanSections sees to, or every link would be doubled.
void writeSectionLinks(MockDb &db, const BuilderPlan &plan)
{
    for (const BuilderSection &section : plan.sections) {
        for (const QString &slot : section.screenIds)
            planPutLink(db, QStringLiteral("kitchen_station_screens"), section.id, "slot_id", slot);
        for (const QString &printer : section.printerIds)
            planPutLink(db, QStringLiteral("kitchen_station_printers"), section.id, "printer_id",
                        printer);
    }
}

void writePlanBranch(MockDb &db, json::object &branchRow, const BuilderPlan &plan)
{
    const QString branchId = planText(branchRow, "id").value_or(QString());
    MockTable &modes = db.table(QStringLiteral("kitchen_routing_modes"));
    // Removing before putting leaves the branch with a single mode row, worked out afresh from the
    // plan.
    modes.removeWhere([&](const json::object &row) { return planOfBranch(row, branchId); });
    modes.put(json::object{{"id", jsonString(db.newId(QStringLiteral("kitchen_routing_modes")))},
                           {"branch_id", jsonString(branchId)},
                           {"mode", jsonString(state::routingModeFor(plan))}});
    branchRow["till_prints_kitchen"] = plan.tillPrintsKitchen;

    // The branch row repeats the address of one receipt printer: that of the first "pos" slot, in
    // plan order, whose printer is in the plan and on the network. If no slot qualifies, the
    // stored address is left as it was.
    for (const BuilderDevice &slot : plan.devices) {
        if (slot.kind != QLatin1String("pos") || !slot.receiptPrinterId)
            continue;
        const BuilderPrinter *printer = plan.printer(*slot.receiptPrinterId);
        if (!printer || !printer->network())
            continue;
        branchRow["printer_ip"]
            = printer->ip ? json::value(jsonString(printer->ip->trimmed())) : json::value(nullptr);
        branchRow["printer_port"] = std::int64_t(printer->port.value_or(kPlanDefaultPort));
        // A printer without a brand leaves the branch's stored brand untouched, while address and
        // port are overwritten either way.
        if (printer->brand)
            branchRow["printer_brand"] = jsonString(*printer->brand);
        break;
    }
    branchRow["updated_at"] = jsonString(db.nowIso());
}

} // namespace velto::mock::admin
