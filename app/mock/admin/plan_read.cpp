/*
 * Builds a branch's plan, and the lists shown beside it, from the live tables. planView reads the
 * version in the branch row and takes one of two paths: assemblePlan derives a first plan from
 * devices, stations and printer addresses, while loadSavedPlan reads the stored pieces and links
 * and then folds in printer changes made on the station and branch pages. Both paths share the
 * helpers for stations and category routes, and neither writes to a table. Derived pieces get ids
 * built from the branch id and a text naming their source. The device, station and open item
 * queries also serve planSave, which keeps its checks in line with the view.
 */
#include "mock/admin/plan_read.h"

#include "api/client/branch_plan.h"
#include "mock/admin/plan_rows.h"
#include "mock/response.h"

#include <boost/json/array.hpp>

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;
using state::BuilderDevice;
using state::BuilderPlan;
using state::BuilderPrinter;
using state::BuilderSection;

namespace {

// These place pieces that have no stored position: tills, waiter devices and receipt printers in
// the left column, sections in the middle, kitchen screens and kitchen printers on the right.
// Sections are 120 * 1.5 = 180 apart, the others 120.
constexpr double kPlanLeftX = 0;
constexpr double kPlanRightX = 680;
constexpr double kPlanSectionX = 340;
constexpr double kPlanRow = 120;
constexpr double kPlanSectionRow = kPlanRow * 1.5;
constexpr qint64 kPlanPaperMm = 80;

const QString kPlanNetwork = QStringLiteral("network");

MockRows planRowsOfBranch(MockDb &db, const QString &table, const QString &branchId)
{
    return db.table(table).where(
        [&](const json::object &row) { return planText(row, "branch_id") == branchId; });
}

// A row without "sort_order" counts as 0, and equal rows keep their table order.
void planSortByOrder(MockRows &rows)
{
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return planReal(*a, "sort_order").value_or(0) < planReal(*b, "sort_order").value_or(0);
    });
}

// Two absent brands are the same brand.
bool planSamePrinter(const BuilderPrinter &printer, const QString &address, qint64 port)
{
    // A plan printer without a port equals a row with the default port. The brand is left to the
    // callers, because they treat a missing one differently.
    return printer.network() && printer.ip && printer.ip->trimmed() == address.trimmed()
           && printer.port.value_or(kPlanDefaultPort) == port;
}

BuilderPrinter planNetworkPrinter(QString id, const char *role, QString name,
                                  std::optional<QString> brand, QString ip, qint64 port, double x,
                                  double y)
{
    BuilderPrinter printer;
    printer.id = std::move(id);
    printer.role = QString::fromLatin1(role);
    printer.name = std::move(name);
    printer.connection = kPlanNetwork;
    printer.brand = std::move(brand);
    printer.ip = std::move(ip);
    printer.port = port;
    // The rows these printers come from are not asked for a paper width, so one of the two widths
    // serverCheck accepts is filled in.
    printer.paperMm = kPlanPaperMm;
    printer.x = x;
    printer.y = y;
    return printer;
}

// The first printer id of the list naming a network printer of the plan.
const BuilderPrinter *planFirstNetwork(const BuilderPlan &plan, const QList<QString> &ids)
{
    // The result points into the plan, so it has to be used before anything is appended to
    // plan.printers, which may move the elements.
    for (const QString &id : ids) {
        const BuilderPrinter *printer = plan.printer(id);
        if (printer && printer->network())
            return printer;
    }
    return nullptr;
}

// The ids of one column of link rows for a station, in the order of the plan's pieces; ids the
// plan no longer holds come first.
QList<QString> planLinked(MockDb &db, const QString &table, const char *key,
                          const QString &stationId, const QList<QString> &order)
{
    QList<QString> ids;
    for (const MockRow &row : db.table(table).rows()) {
        if (planText(*row, "station_id") != stationId)
            continue;
        if (const std::optional<QString> id = planText(*row, key))
            ids.append(*id);
    }
    // indexOf gives -1 for an id that is not in the plan, which puts it in front. With the order
    // a, b, c and the links c, x, a, the result is x, a, c.
    std::stable_sort(ids.begin(), ids.end(), [&](const QString &a, const QString &b) {
        return order.indexOf(a) < order.indexOf(b);
    });
    return ids;
}

// The index serves only as a fallback position: the third station without "canvas_y" lands at 180
// * 2 = 360. Screens and printers are left empty for the caller to fill, because the two kinds of
// plan find them in different ways.
BuilderSection planSectionOf(const json::object &station, qsizetype index,
                             const std::map<QString, QList<QString>> &routes)
{
    BuilderSection section;
    section.id = planText(station, "id").value_or(QString());
    section.name = planText(station, "name").value_or(QString());
    section.isDefault = planIsTrue(station, "is_default");
    if (const auto found = routes.find(section.id); found != routes.end())
        section.categoryIds = found->second;
    section.x = planReal(station, "canvas_x").value_or(kPlanSectionX);
    section.y = planReal(station, "canvas_y").value_or(kPlanSectionRow * double(index));
    return section;
}

// A section's station printer, when the station page changed its address, port or brand: a
// kitchen printer of the plan that matches, or a new one, goes first in the section's printers.
void planFoldStationPrinter(BuilderPlan &plan, const QString &branchId, qsizetype sectionIndex,
                            const json::object &station)
{
    // A station without an address has nothing to fold in, so the section keeps its linked
    // printers as they are.
    const QString address = planText(station, "printer_ip").value_or(QString()).trimmed();
    if (address.isEmpty())
        return;
    const qint64 port = planInteger(station, "printer_port").value_or(kPlanDefaultPort);
    const std::optional<QString> brand = planText(station, "printer_brand");
    // The section's first network printer stands for the station's own. If address, port and brand
    // still agree, the station page changed nothing and the order of the printers is kept.
    const BuilderPrinter *current = planFirstNetwork(plan, plan.sections[sectionIndex].printerIds);
    if (current && planSamePrinter(*current, address, port) && current->brand == brand)
        return;
    // Only kitchen printers qualify, since serverCheck refuses any other role on a section.
    // Reusing one avoids a second piece for the same device.
    QString target;
    for (const BuilderPrinter &printer : plan.printers) {
        if (printer.role == QLatin1String("kitchen") && planSamePrinter(printer, address, port)
            && printer.brand == brand) {
            target = printer.id;
            break;
        }
    }
    // The reference stays valid through the append below, which grows the printers and not the
    // sections.
    BuilderSection &section = plan.sections[sectionIndex];
    if (target.isNull()) {
        // The id contains the address and the port, so moving the station to another address leads
        // to another piece, while reading the unchanged row again asks for the same id.
        target = planStableId(branchId, QStringLiteral("station-printer:") + section.id
                                            + QLatin1Char(':') + address + QLatin1Char(':')
                                            + QString::number(port));
        plan.printers.append(planNetworkPrinter(target, "kitchen",
                                                section.name + QStringLiteral(" printer"), brand,
                                                address, port, kPlanRightX, section.y));
    }
    // The target moves to the front and is not repeated: p1, p2, p3 with target p3 becomes p3, p1,
    // p2. Being first, it is also the one planFirstNetwork finds.
    QList<QString> ids{target};
    for (const QString &id : section.printerIds) {
        if (id != target)
            ids.append(id);
    }
    section.printerIds = ids;
}

// The branch row's receipt printer, when the branch page changed it: the first till with a
// network receipt printer is pointed at a matching receipt printer of the plan, or a new one.
void planFoldReceiptPrinter(BuilderPlan &plan, const QString &branchId,
                            const json::object &branchRow)
{
    const std::optional<QString> stored = planText(branchRow, "printer_ip");
    if (!stored)
        return;
    const qint64 port = planInteger(branchRow, "printer_port").value_or(kPlanDefaultPort);
    const std::optional<QString> brand = planText(branchRow, "printer_brand");
    const auto matches = [&](const BuilderPrinter &printer) {
        // A plan printer without a brand matches whatever brand the branch row names. The station
        // fold is stricter and wants equal brands.
        return planSamePrinter(printer, *stored, port)
               && (!printer.brand || printer.brand == brand);
    };
    // The loop looks for the first till whose receipt printer is in the plan and on the network.
    // Tills without a receipt printer, or with one that is plugged in, are passed over. Once such
    // a till is found the function ends, so later tills keep their printers.
    for (BuilderDevice &till : plan.devices) {
        if (till.kind != QLatin1String("pos") || !till.receiptPrinterId)
            continue;
        const BuilderPrinter *current = plan.printer(*till.receiptPrinterId);
        if (!current || !current->network())
            continue;
        if (matches(*current))
            return;
        // A receipt printer already in the plan is preferred, and the new one is made only if none
        // matches. The till is pointed at the result, while its former printer stays in the plan.
        QString target;
        for (const BuilderPrinter &printer : plan.printers) {
            if (printer.role == QLatin1String("receipt") && matches(printer)) {
                target = printer.id;
                break;
            }
        }
        if (target.isNull()) {
            target = planStableId(branchId, QStringLiteral("receipt-printer:") + *stored
                                                + QLatin1Char(':') + QString::number(port));
            // The new printer sits half a row, 60, below the till it serves.
            plan.printers.append(
                planNetworkPrinter(target, "receipt", QStringLiteral("Receipt printer"), brand,
                                   stored->trimmed(), port, kPlanLeftX, till.y + kPlanRow / 2));
        }
        till.receiptPrinterId = target;
        return;
    }
}

} // namespace

// Sorted by kind and then by code, both as plain text, so "kds" comes before "waiter".
// assemblePlan lays the pieces out in this order, so the order fixes where they appear on the
// canvas.
MockRows planRegisteredDevices(MockDb &db, const QString &branchId)
{
    MockRows rows = db.table(QStringLiteral("devices")).where([&](const json::object &row) {
        return planText(row, "branch_id") == branchId && mockUnset(row, "retired_at");
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const QString kindA = planText(*a, "kind").value_or(QString());
        const QString kindB = planText(*b, "kind").value_or(QString());
        if (kindA != kindB)
            return kindA < kindB;
        return planText(*a, "code").value_or(QString()) < planText(*b, "code").value_or(QString());
    });
    return rows;
}

MockRows planCategories(MockDb &db, const QString &orgId, bool active)
{
    MockRows rows = db.table(QStringLiteral("categories")).where([&](const json::object &row) {
        if (planOrgOf(row) != orgId || !mockUnset(row, "deleted_at"))
            return false;
        const json::value *isActive = row.if_contains("is_active");
        // Only an explicit false makes a category inactive; a missing or non-boolean value counts
        // as active. With active set to false, this test lets both sorts through.
        return !active || !(isActive && isActive->is_bool() && !isActive->get_bool());
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const std::optional<double> orderA = planReal(*a, "display_order");
        const std::optional<double> orderB = planReal(*b, "display_order");
        // Categories with a display order come before those without one. Equal orders, and two
        // missing ones, are decided by the name without regard to case.
        if (orderA.has_value() != orderB.has_value())
            return orderA.has_value();
        if (orderA && *orderA != *orderB)
            return *orderA < *orderB;
        return planText(*a, "name").value_or(QString()).toLower()
               < planText(*b, "name").value_or(QString()).toLower();
    });
    return rows;
}

// Ordered by "sort_order" and then by name. The position in this list becomes the index of the
// section in the plan, which loadSavedPlan relies on when it folds printers in.
MockRows planLiveStations(MockDb &db, const QString &branchId)
{
    MockRows rows
        = db.table(QStringLiteral("kitchen_stations")).where([&](const json::object &row) {
              return planText(row, "branch_id") == branchId && planIsTrue(row, "is_active")
                     && mockUnset(row, "deleted_at");
          });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const double orderA = planReal(*a, "sort_order").value_or(0);
        const double orderB = planReal(*b, "sort_order").value_or(0);
        if (orderA != orderB)
            return orderA < orderB;
        return planText(*a, "name").value_or(QString()).toLower()
               < planText(*b, "name").value_or(QString()).toLower();
    });
    return rows;
}

std::map<QString, QList<QString>> planRoutes(MockDb &db, const QString &branchId,
                                             const QString &orgId)
{
    const MockRows routes
        = planRowsOfBranch(db, QStringLiteral("category_station_routes"), branchId);
    std::map<QString, QList<QString>> byStation;
    // Walking the categories on the outside gives each station its categories in display order,
    // whatever the order of the route rows. Routes to deleted categories or to those of another
    // organisation drop out. Inactive categories are included, so switching one off does not take
    // it out of its section.
    for (const MockRow &category : planCategories(db, orgId, false)) {
        const std::optional<QString> categoryId = planText(*category, "id");
        if (!categoryId)
            continue;
        for (const MockRow &route : routes) {
            if (planText(*route, "category_id") != categoryId)
                continue;
            if (const std::optional<QString> station = planText(*route, "station_id"))
                byStation[*station].append(*categoryId);
        }
    }
    return byStation;
}

// Derives a plan for a branch that has not saved one, so the builder has something to start from.
// Sections get no screens here, only the printer named in their station row.
BuilderPlan assemblePlan(MockDb &db, const QString &branchId, const json::object &branchRow)
{
    BuilderPlan plan;
    // The id is settled before the devices are built, because the tills refer to the printer and
    // it is appended only after them.
    std::optional<QString> receiptId;
    if (planText(branchRow, "printer_ip"))
        receiptId = planStableId(branchId, QStringLiteral("receipt-printer"));

    // Each counts the rows used in its column. The right one is shared by kitchen screens and
    // station printers: two screens take 0 and 120, and the first station printer goes to 240.
    int left = 0;
    int right = 0;
    for (const MockRow &device : planRegisteredDevices(db, branchId)) {
        const QString kind = planText(*device, "kind").value_or(QString());
        const QString deviceId = planText(*device, "id").value_or(QString());
        BuilderDevice slot;
        // Device rows and plans use different words: "kds" becomes "kitchen", and any kind other
        // than "kds" and "waiter" becomes "pos".
        slot.kind = kind == QLatin1String("kds")      ? QStringLiteral("kitchen")
                    : kind == QLatin1String("waiter") ? QStringLiteral("waiter")
                                                      : QStringLiteral("pos");
        slot.id = planStableId(branchId, QStringLiteral("device:") + deviceId);
        const QString label = planText(*device, "label").value_or(QString());
        // A label of blanks counts as missing, because serverCheck would refuse it as a name. The
        // device code is used in its place.
        slot.name
            = label.trimmed().isEmpty() ? planText(*device, "code").value_or(QString()) : label;
        slot.deviceId = deviceId;
        if (slot.kind == QLatin1String("kitchen")) {
            slot.x = kPlanRightX;
            slot.y = kPlanRow * right++;
        } else {
            slot.receiptPrinterId = receiptId;
            slot.x = kPlanLeftX;
            slot.y = kPlanRow * left++;
        }
        plan.devices.append(slot);
    }

    // The printer goes below the last device on the left with half a row between: after three
    // devices it is at 120 * 3 + 60 = 420.
    if (receiptId) {
        plan.printers.append(planNetworkPrinter(
            *receiptId, "receipt", QStringLiteral("Receipt printer"),
            planText(branchRow, "printer_brand"), *planText(branchRow, "printer_ip"),
            planInteger(branchRow, "printer_port").value_or(kPlanDefaultPort), kPlanLeftX,
            kPlanRow * left + kPlanRow / 2));
    }

    const std::map<QString, QList<QString>> routes = planRoutes(db, branchId, planOrgOf(branchRow));
    const MockRows stations = planLiveStations(db, branchId);
    for (std::size_t j = 0; j < stations.size(); ++j) {
        const json::object &station = *stations[j];
        BuilderSection section = planSectionOf(station, qsizetype(j), routes);
        const std::optional<QString> ip = planText(station, "printer_ip");
        if (ip && !ip->trimmed().isEmpty()) {
            // The id depends on the section, so two sections that name the same address still get
            // a printer each.
            const QString printerId
                = planStableId(branchId, QStringLiteral("station-printer:") + section.id);
            plan.printers.append(
                planNetworkPrinter(printerId, "kitchen", section.name + QStringLiteral(" printer"),
                                   planText(station, "printer_brand"), *ip,
                                   planInteger(station, "printer_port").value_or(kPlanDefaultPort),
                                   kPlanRightX, kPlanRow * right++));
            section.printerIds = {printerId};
        }
        plan.sections.append(section);
    }
    // serverCheck wants one section to take the unclaimed items. When no station is marked for
    // that, the first in order takes the role, so the plan does not fail that check when it is
    // sent back.
    const bool anyDefault = std::any_of(plan.sections.cbegin(), plan.sections.cend(),
                                        [](const BuilderSection &s) { return s.isDefault; });
    if (!plan.sections.isEmpty() && !anyDefault)
        plan.sections.first().isDefault = true;

    const MockRows modes = planRowsOfBranch(db, QStringLiteral("kitchen_routing_modes"), branchId);
    // Without a stored mode the till prints for the kitchen. With one, only "till" and "both" do
    // so. Only the first row of the branch is read.
    if (modes.empty() || mockUnset(*modes.front(), "mode")) {
        plan.tillPrintsKitchen = true;
    } else {
        const std::optional<QString> mode = planText(*modes.front(), "mode");
        plan.tillPrintsKitchen = mode == QStringLiteral("till") || mode == QStringLiteral("both");
    }
    return plan;
}

// Slots and printers come from their own tables, but sections come from the live stations, so a
// change on the station page shows up here without a save. The plans kept in the version history
// are not read.
BuilderPlan loadSavedPlan(MockDb &db, const QString &branchId, const json::object &branchRow)
{
    BuilderPlan plan;
    MockRows slotRows = planRowsOfBranch(db, QStringLiteral("branch_device_slots"), branchId);
    MockRows printers = planRowsOfBranch(db, QStringLiteral("branch_printers"), branchId);
    planSortByOrder(slotRows);
    planSortByOrder(printers);
    // The ids are gathered in display order, as planLinked needs them to sort the screens and
    // printers of a section.
    QList<QString> slotOrder;
    QList<QString> printerOrder;
    for (const MockRow &row : slotRows) {
        BuilderDevice slot;
        slot.id = planText(*row, "id").value_or(QString());
        slot.kind = planText(*row, "kind").value_or(QString());
        slot.name = planText(*row, "name").value_or(QString());
        slot.receiptPrinterId = planText(*row, "receipt_printer_id");
        slot.deviceId = planText(*row, "device_id");
        slot.x = planReal(*row, "canvas_x").value_or(0);
        slot.y = planReal(*row, "canvas_y").value_or(0);
        slotOrder.append(slot.id);
        plan.devices.append(slot);
    }
    for (const MockRow &row : printers) {
        // The row is handed over whole, so its columns must carry the names that fromJson reads.
        plan.printers.append(BuilderPrinter::fromJson(*row));
        printerOrder.append(plan.printers.last().id);
    }

    const std::map<QString, QList<QString>> routes = planRoutes(db, branchId, planOrgOf(branchRow));
    const MockRows stations = planLiveStations(db, branchId);
    for (std::size_t l = 0; l < stations.size(); ++l) {
        BuilderSection section = planSectionOf(*stations[l], qsizetype(l), routes);
        section.screenIds = planLinked(db, QStringLiteral("kitchen_station_screens"), "slot_id",
                                       section.id, slotOrder);
        section.printerIds = planLinked(db, QStringLiteral("kitchen_station_printers"),
                                        "printer_id", section.id, printerOrder);
        plan.sections.append(section);
    }
    // The folds wait until the sections and printers are complete, because they search the whole
    // printer list. Stations and sections were built in the same order and share an index. A
    // printer added for one section can be found again by a later section with the same address,
    // port and brand.
    for (std::size_t i = 0; i < stations.size(); ++i)
        planFoldStationPrinter(plan, branchId, qsizetype(i), *stations[i]);
    planFoldReceiptPrinter(plan, branchId, branchRow);
    // A saved plan keeps this switch in the branch row, whereas assemblePlan works it out from the
    // routing mode.
    plan.tillPrintsKitchen = planIsTrue(branchRow, "till_prints_kitchen");
    return plan;
}

// An item is open while its status is "firing" and it has been neither closed, bumped nor voided.
// Stations without open items have no entry, so callers must read a missing one as zero. Items
// without a station are not counted.
PlanSectionCounts openItemsAt(MockDb &db, const QString &branchId)
{
    PlanSectionCounts counts;
    for (const MockRow &row : db.table(QStringLiteral("kitchen_ticket_items")).rows()) {
        const std::optional<QString> station = planText(*row, "station_id");
        if (!station || planText(*row, "branch_id") != branchId
            || planText(*row, "status") != QStringLiteral("firing") || !mockUnset(*row, "closed_at")
            || !mockUnset(*row, "bumped_at") || !mockUnset(*row, "voided_at"))
            continue;
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [&](const auto &entry) { return entry.first == *station; });
        if (found == counts.end())
            counts.emplace_back(*station, 1);
        else
            ++found->second;
    }
    return counts;
}

// A stored mode wins. Without one, a single live station is enough for "kds", and a branch with
// none falls back to "till".
QString effectiveRoutingMode(MockDb &db, const QString &branchId)
{
    const MockRows modes = planRowsOfBranch(db, QStringLiteral("kitchen_routing_modes"), branchId);
    if (!modes.empty()) {
        if (const std::optional<QString> mode = planText(*modes.front(), "mode"))
            return *mode;
    }
    const MockRow live
        = db.table(QStringLiteral("kitchen_stations")).firstWhere([&](const json::object &row) {
              return planText(row, "branch_id") == branchId && planIsTrue(row, "is_active")
                     && mockUnset(row, "deleted_at");
          });
    return live ? QStringLiteral("kds") : QStringLiteral("till");
}

namespace {

json::array planCountsJson(const PlanSectionCounts &counts)
{
    json::array out;
    for (const auto &[station, count] : counts)
        out.push_back(
            json::object{{"section_id", jsonString(station)}, {"count", std::int64_t(count)}});
    return out;
}

json::value planCopied(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

} // namespace

json::object planView(MockDb &db, const QString &branchId)
{
    const json::object &branch = db.table(QStringLiteral("branches")).get(branchId);
    const QString orgId = planOrgOf(branch);
    const qint64 version = planInteger(branch, "hardware_plan_version").value_or(0);
    // A missing version counts as 0 and leads to the assembled plan. The first save raises it to
    // 1, and from then on the stored pieces are read.
    const BuilderPlan plan
        = version < 1 ? assemblePlan(db, branchId, branch) : loadSavedPlan(db, branchId, branch);

    // Counts the menu item routes for each station, in the order the stations first appear. Rows
    // without a station are skipped.
    PlanSectionCounts overrides;
    for (const MockRow &row :
         planRowsOfBranch(db, QStringLiteral("menu_item_station_routes"), branchId)) {
        const std::optional<QString> station = planText(*row, "station_id");
        if (!station)
            continue;
        const auto found = std::find_if(overrides.begin(), overrides.end(),
                                        [&](const auto &entry) { return entry.first == *station; });
        if (found == overrides.end())
            overrides.emplace_back(*station, 1);
        else
            ++found->second;
    }

    json::array devices;
    for (const MockRow &row : planRegisteredDevices(db, branchId)) {
        // The keys are fixed, so other columns of the row do not reach the client. A column the
        // row lacks is sent to the view model as null.
        json::object device;
        for (const char *key :
             {"id", "code", "label", "kind", "platform", "app_version", "last_seen_at"})
            device[key] = planCopied(*row, key);
        devices.push_back(std::move(device));
    }
    json::array categories;
    for (const MockRow &row : planCategories(db, orgId)) {
        json::object category;
        for (const char *key : {"id", "name", "name_translations"})
            category[key] = planCopied(*row, key);
        categories.push_back(std::move(category));
    }

    json::object view;
    view["branch_id"] = jsonString(branchId);
    // This is the number a client has to send back as the expected version. For an assembled plan
    // it is 0 and "saved" is false.
    view["version"] = std::int64_t(version);
    view["saved"] = version > 0;
    view["plan"] = plan.toJson();
    view["routing_mode"] = jsonString(effectiveRoutingMode(db, branchId));
    view["devices"] = std::move(devices);
    view["categories"] = std::move(categories);
    view["open_items"] = planCountsJson(openItemsAt(db, branchId));
    view["item_overrides"] = planCountsJson(overrides);
    // Through the view's model, so the answer holds exactly its keys and leaves out absent ones.
    return api::BranchPlanView::fromJson(view).toJson();
}

} // namespace velto::mock::admin
