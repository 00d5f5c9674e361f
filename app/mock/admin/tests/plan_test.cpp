/*
 * Drives the mock server's branch plan calls through the dashboard client and compares the answers
 * with the rows behind them. PlanService supplies a seeded service, and many tests then edit rows
 * directly to set up a state before the next read or save. A save carries the version it is based
 * on and is refused unless that is the stored one, so saves within a test must count up:
 * Heliopolis starts at 2, and Zamalek, which has no saved plan, at 0. Views of unsaved branches
 * are put together from devices, stations and routes, while saved plans are read from their own
 * tables. The seed tests register the mocks on a bare server to control what exists beforehand.
 */
#include "test_support.h"

#include "api/client/branch_plan.h"
#include "api/client/devices.h"
#include "mock/admin/base_rows.h"
#include "mock/admin/plan_mock.h"
#include "mock/admin/plan_rows.h"
#include "mock/admin/seed.h"
#include "mock/branch_plan.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "state/branch_plan/wire.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

QString category(QStringView key)
{
    return MockSeed::categoryId(key);
}

QString station(QStringView branch, QStringView key)
{
    return BranchPlanSeed::stationId(branch, key);
}

// The menu seed's categories of the first tenant that the plans route, in display order.
void putCategories(MockDb &db)
{
    // The position in this list becomes display_order, from 0 for hot to 5 for breakfast. The
    // Zamalek test expects a section's categories in this order, so moving a key here changes its
    // result.
    const char16_t *keys[] = {u"hot", u"iced", u"tea", u"juice", u"bakery", u"breakfast"};
    MockTable &table = db.table(QStringLiteral("categories"));
    std::int64_t order = 0;
    for (const char16_t *key : keys) {
        const QString text = QString::fromUtf16(key);
        table.put(json::object{{"id", jsonString(category(text))},
                               {"org_id", jsonString(SeedIds::oakrunOrg())},
                               {"name", jsonString(text)},
                               {"name_translations", json::object()},
                               {"display_order", order++},
                               {"is_active", true}});
    }
}

// Adds the categories to the seeded administration service and shortens the plan calls. Its
// methods are const although a save changes the store, because the tests hold the service as a
// const object and the data lives behind it.
struct PlanService : AdminService
{
    explicit PlanService(Persona persona = Persona::Owner)
        : AdminService(persona)
    {
        // The Heliopolis view is expected to hold exactly these six categories, and the edge test
        // on a saved plan counts down from them.
        putCategories(db());
    }

    [[nodiscard]] api::BranchPlanView view(const QString &branchId) const
    {
        return answerOf(api.branchPlan().getPlan(branchId));
    }
    // The expected number is the version the plan was read at, 0 for a branch without a saved
    // plan. The answer is the view after the save, whose version is one higher.
    [[nodiscard]] api::BranchPlanView save(const QString &branchId, qint64 expected,
                                           const api::BranchPlan &plan) const
    {
        return answerOf(api.branchPlan().savePlan({branchId, expected, plan}));
    }
    // Sends the same request as save, for cases in which the server must refuse. The exception is
    // returned so that a test can check status, code and message separately.
    [[nodiscard]] api::ApiException refusal(const QString &branchId, qint64 expected,
                                            const api::BranchPlan &plan) const
    {
        return failureOf(api.branchPlan().savePlan({branchId, expected, plan}));
    }
    // Gives the row itself and not a copy, so assigning to a field or erasing one changes what the
    // next request reads.
    [[nodiscard]] json::object &branch(const QString &id) const
    {
        return db().table(QStringLiteral("branches")).get(id);
    }
    // Counts the versions of all branches together. The seed holds two, both of Heliopolis, so a
    // refused save must leave 2.
    [[nodiscard]] qint64 versionRows() const
    {
        return qint64(db().table(QStringLiteral("branch_plan_versions")).length());
    }
};

// The realtime stream of one branch, as the app opens it.
api::ApiStream planChannel(const AdminService &service, const QString &branchId)
{
    api::ApiRequest opening = request("GET", QStringLiteral("/realtime/stream"));
    opening.query.set(QStringLiteral("branch_id"), {branchId});
    return service.server->stream(std::move(opening));
}

// Wraps the stream's awaiter in a task, the form that answerOf can wait for. The stream is used
// through a pointer and must outlive the task; the awaiter is a local of the coroutine and so
// survives the suspension.
QCoro::Task<std::optional<QString>> planNextEvent(api::ApiStream *stream)
{
    auto awaiter = stream->next();
    co_return co_await awaiter;
}

// Works for any list whose elements have an id, here devices and printers. It keeps the order, so
// comparing two results also checks the sequence of the pieces.
QStringList idsOf(const auto &pieces)
{
    QStringList ids;
    for (const auto &piece : pieces)
        ids << piece.id;
    return ids;
}

// Writes the counts as one text such as "a=1 b=2", in the order of the answer. A branch without
// counts gives an empty text.
QString countsOf(const QList<api::SectionCount> &counts)
{
    QStringList out;
    for (const api::SectionCount &entry : counts)
        out << entry.sectionId + QLatin1Char('=') + QString::number(entry.count);
    return out.join(QLatin1Char(' '));
}

TEST(BranchPlanViewTest, SeededHeliopolisPlanIsReadBackFromItsTables)
{
    const PlanService service;
    const api::BranchPlanView view = service.view(SeedIds::heliopolis());
    // The seed stores two versions of this plan, and the live tables hold the second.
    EXPECT_EQ(view.version, 2);
    EXPECT_TRUE(view.saved);
    // Till printing is on and Bar shows on a screen, which together give "both". A later test
    // takes the screen away and the mode becomes "till".
    EXPECT_EQ(view.routingMode, QStringLiteral("both"));
    const api::BranchPlan &plan = view.plan;
    EXPECT_EQ(plan.tillPrintsKitchen, true);

    // The assertion stops the test before the indexed reads below could go past the end of the
    // list.
    ASSERT_EQ(plan.devices->size(), 2);
    const api::PlanDevice &counter = plan.devices->at(0);
    EXPECT_EQ(counter.id, BranchPlanSeed::slotId(u"counter"));
    EXPECT_EQ(counter.receiptPrinterId, BranchPlanSeed::printerId(u"receipt"));
    EXPECT_EQ(counter.deviceId, AdminSeed::deviceId(u"heliopolis", u"T1"));
    EXPECT_EQ(plan.devices->at(1).id, BranchPlanSeed::slotId(u"screen"));
    EXPECT_EQ(plan.devices->at(1).x, 680);
    EXPECT_EQ(idsOf(*plan.printers),
              (QStringList{BranchPlanSeed::printerId(u"receipt"), BranchPlanSeed::printerId(u"bar"),
                           BranchPlanSeed::printerId(u"kitchen")}));
    EXPECT_EQ(plan.printers->at(0).ip, QStringLiteral("192.168.1.40"));
    EXPECT_EQ(plan.printers->at(2).port, 9100);

    ASSERT_EQ(plan.sections->size(), 2);
    const api::PlanSection &bar = plan.sections->at(0);
    EXPECT_EQ(bar.id, station(u"heliopolis", u"bar"));
    EXPECT_TRUE(bar.isDefault);
    EXPECT_EQ(bar.categoryIds, (QList<QString>{category(u"hot"), category(u"iced")}));
    EXPECT_EQ(bar.screenIds, QList<QString>{BranchPlanSeed::slotId(u"screen")});
    EXPECT_EQ(bar.printerIds, QList<QString>{BranchPlanSeed::printerId(u"bar")});
    const api::PlanSection &kitchen = plan.sections->at(1);
    EXPECT_FALSE(kitchen.isDefault);
    EXPECT_EQ(kitchen.categoryIds, QList<QString>{category(u"breakfast")});
    EXPECT_EQ(kitchen.screenIds, QList<QString>{});
    EXPECT_EQ(kitchen.y, 180);

    // The Kitchen section has nothing open and is left out of the counts; it does not appear with
    // a 0.
    EXPECT_EQ(countsOf(view.openItems), station(u"heliopolis", u"bar") + QStringLiteral("=3"));
    EXPECT_TRUE(view.itemOverrides.isEmpty());
    QStringList codes;
    for (const api::PlanRegisteredDevice &device : view.devices)
        codes << device.code;
    EXPECT_EQ(codes, (QStringList{"K1", "T1"})); // by kind: "kds" before "pos"
    EXPECT_EQ(view.categories.size(), 6);

    // Absent optional values are left out of the answer, not sent as null.
    api::ApiRequest raw = request("GET", QStringLiteral("/branch-plan"));
    // The request is sent raw because the typed view reads a null and an absent field into the
    // same empty optional. Only the JSON body can tell them apart.
    raw.query.add(QStringLiteral("branch_id"), SeedIds::heliopolis());
    const json::object body = bodyOf(service.respond(raw));
    const json::object &screen = body.at("plan").at("devices").as_array()[1].as_object();
    EXPECT_FALSE(screen.contains("receipt_printer_id"));
}

TEST(BranchPlanViewTest, OnlyFiringUnfinishedTicketItemsCountAsOpen)
{
    const PlanService service;
    MockTable &items = service.db().table(QStringLiteral("kitchen_ticket_items"));
    const QString bar = station(u"heliopolis", u"bar");
    // Builds a row that would count as open for Bar, then sets a single field. Each call below
    // therefore tests one reason for not counting, and a rule that stopped working would raise the
    // total above 3.
    const auto item = [&](const char *key, json::value value) {
        json::object row{{"branch_id", jsonString(SeedIds::heliopolis())},
                         {"station_id", jsonString(bar)},
                         {"status", "firing"}};
        // Adds the timestamp keys, which the base row lacks, and overwrites status or station_id,
        // which it has.
        row[key] = std::move(value);
        items.insert(row, false);
    };
    item("bumped_at", "2026-10-08T06:00:00.000Z");
    item("closed_at", "2026-10-08T06:00:00.000Z");
    item("voided_at", "2026-10-08T06:00:00.000Z");
    item("status", "ready");
    item("station_id", nullptr);
    // The three seeded items are still the whole count after five more rows, and the row without a
    // station creates no entry of its own.
    EXPECT_EQ(countsOf(service.view(SeedIds::heliopolis()).openItems), bar + QStringLiteral("=3"));
}

TEST(BranchPlanViewTest, NeverSavedZamalekIsAssembledFromDevicesStationsAndRoutes)
{
    const PlanService service;
    const QString zamalek = SeedIds::zamalek();
    const api::BranchPlanView view = service.view(zamalek);
    // Version 0 together with saved false marks a proposed plan. It is also the number that a
    // first save has to send as its expected version.
    EXPECT_EQ(view.version, 0);
    EXPECT_FALSE(view.saved);
    EXPECT_EQ(view.routingMode, QStringLiteral("kds")); // no mode row, but live stations
    const api::BranchPlan &plan = view.plan;
    EXPECT_EQ(plan.tillPrintsKitchen, true);

    // Slots in kind and code order: the screen on the right, tills and tablets on the left.
    QStringList slotLines;
    // Folds each slot into one line of name, kind, position and whether it has a receipt printer,
    // so that a single comparison covers the whole layout and a failure prints it readably.
    for (const api::PlanDevice &slot : *plan.devices)
        slotLines << QStringLiteral("%1 %2 %3,%4 %5")
                         .arg(slot.name, slot.kind)
                         .arg(slot.x)
                         .arg(slot.y)
                         .arg(slot.receiptPrinterId ? QStringLiteral("receipt")
                                                    : QStringLiteral("-"));
    // Slots in the left column are 120 apart: 0, 120, 240 and 360. The kitchen screen starts the
    // right column at x 680 and has no receipt printer, unlike the tills and tablets.
    EXPECT_EQ(slotLines,
              (QStringList{"Kitchen screen kitchen 680,0 -", "Counter 1 pos 0,0 receipt",
                           "Counter 2 pos 0,120 receipt", "Floor tablet waiter 0,240 receipt",
                           "Terrace tablet waiter 0,360 receipt"}));
    // The id is derived from the branch and a fixed text, so equal input gives an equal id. That
    // is what lets a proposed plan refer to a printer for which no row exists yet.
    const QString receiptId = planStableId(zamalek, QStringLiteral("receipt-printer"));
    EXPECT_EQ(plan.devices->at(1).receiptPrinterId, receiptId);
    EXPECT_EQ(
        plan.devices->at(0).id,
        planStableId(zamalek, QStringLiteral("device:") + AdminSeed::deviceId(u"zamalek", u"K1")));

    QStringList printers;
    for (const api::PlanPrinter &printer : *plan.printers)
        printers << QStringLiteral("%1 %2 %3 %4,%5")
                        .arg(printer.name, printer.role, printer.ip.value_or(QString()))
                        .arg(printer.x)
                        .arg(printer.y);
    // The receipt printer comes from the branch row and the other two from the stations' own
    // addresses. The kitchen printers continue the right column below the screen, at 120 and 240.
    EXPECT_EQ(printers, (QStringList{"Receipt printer receipt 192.168.1.43 0,540",
                                     "Bar printer kitchen 192.168.10.21 680,120",
                                     "Kitchen printer kitchen 192.168.10.22 680,240"}));
    EXPECT_EQ(plan.printers->at(0).id, receiptId);

    // The inactive Pastry station is no section; category routes follow the display order.
    ASSERT_EQ(plan.sections->size(), 2);
    EXPECT_EQ(plan.sections->at(0).id, station(u"zamalek", u"bar"));
    EXPECT_TRUE(plan.sections->at(0).isDefault);
    EXPECT_EQ(plan.sections->at(0).categoryIds,
              (QList<QString>{category(u"hot"), category(u"iced"), category(u"tea"),
                              category(u"juice")}));
    EXPECT_EQ(plan.sections->at(1).categoryIds, QList<QString>{category(u"breakfast")});
    EXPECT_EQ(plan.sections->at(1).y, 180);
    // A station's printer id is built from the station id, so it can be worked out here without
    // looking the printer up in the list.
    EXPECT_EQ(plan.sections->at(1).printerIds,
              QList<QString>{planStableId(zamalek, QStringLiteral("station-printer:")
                                                       + station(u"zamalek", u"kitchen"))});

    EXPECT_EQ(countsOf(view.openItems), station(u"zamalek", u"kitchen") + QStringLiteral("=2"));
    // Pastry is inactive and has no section in the plan, yet its per-item route is still counted.
    // The entries of this list can therefore name a station that the plan does not show.
    EXPECT_EQ(countsOf(view.itemOverrides), station(u"zamalek", u"kitchen") + QStringLiteral("=1 ")
                                                + station(u"zamalek", u"pastry")
                                                + QStringLiteral("=1"));
    // Nothing is stored: the next read proposes the same ids.
    EXPECT_EQ(idsOf(*service.view(zamalek).plan.devices), idsOf(*plan.devices));
}

// Covers the fallbacks used when a branch has no saved plan and parts of its older rows are blank
// or absent.
TEST(BranchPlanViewTest, AssembledPlanEdges)
{
    const PlanService service;
    MockDb &db = service.db();
    // Maadi without a receipt printer, its till labelled with spaces; no stations, no mode row.
    service.branch(SeedIds::maadi()).erase("printer_ip");
    // A label of spaces counts as no label, and the slot takes the device's code, T1, as its name.
    db.table(QStringLiteral("devices"))
        .update(AdminSeed::deviceId(u"maadi", u"T1"), json::object{{"label", "   "}});
    const api::BranchPlanView maadi = service.view(SeedIds::maadi());
    // With neither stations nor a mode row the routing falls back to "till"; Zamalek, which has
    // stations but no mode row either, gives "kds".
    EXPECT_EQ(maadi.routingMode, QStringLiteral("till"));
    EXPECT_TRUE(maadi.plan.printers->isEmpty());
    ASSERT_EQ(maadi.plan.devices->size(), 1); // the retired T9 is left out
    EXPECT_EQ(maadi.plan.devices->at(0).name, QStringLiteral("T1"));
    // Without a receipt printer address no printer piece is made, so the till must not refer to
    // one.
    EXPECT_FALSE(maadi.plan.devices->at(0).receiptPrinterId.has_value());

    // New Cairo's mode row decides, whatever its stations.
    EXPECT_EQ(service.view(SeedIds::newCairo()).routingMode, QStringLiteral("off"));
    // The till switch of a proposed plan follows the mode: off here, while the "kds" of Zamalek
    // leaves it on.
    EXPECT_EQ(service.view(SeedIds::newCairo()).plan.tillPrintsKitchen, false);

    // Stations that are all non-default: the first listed becomes the default; a blank station
    // address gives no printer.
    MockTable &stations = db.table(QStringLiteral("kitchen_stations"));
    stations.update(station(u"zamalek", u"bar"), json::object{{"is_default", false}});
    // The address consists of spaces, so the check has to trim it before deciding whether there is
    // a printer.
    stations.update(station(u"zamalek", u"kitchen"), json::object{{"printer_ip", "  "}});
    const api::BranchPlan zamalek = service.view(SeedIds::zamalek()).plan;
    const QList<api::PlanSection> sections = zamalek.sections.value_or(QList<api::PlanSection>());
    ASSERT_EQ(sections.size(), 2);
    EXPECT_TRUE(sections[0].isDefault);
    EXPECT_EQ(sections[1].printerIds, QList<QString>());
    // The receipt printer and the one of Bar remain, out of the three that this branch gives when
    // Kitchen has an address.
    EXPECT_EQ(zamalek.printers.value_or(QList<api::PlanPrinter>()).size(), 2);
}

// A saved plan is checked against the printer addresses on the station and branch rows when it is
// read. An address that the linked printers don't have is added to the answer as a further
// printer.
TEST(BranchPlanViewTest, SavedPlanFoldsInPrinterAddressesChangedElsewhere)
{
    const PlanService service;
    const QString heliopolis = SeedIds::heliopolis();
    MockTable &stations = service.db().table(QStringLiteral("kitchen_stations"));
    const QString bar = station(u"heliopolis", u"bar");
    // The spaces around the address are part of the test: the printer in the answer, and the id
    // made from its address, have none.
    stations.update(bar, json::object{{"printer_ip", " 192.168.1.70 "}});
    // The Kitchen station moves to the same address and brand: it shares Bar's new printer.
    stations.update(station(u"heliopolis", u"kitchen"),
                    json::object{{"printer_ip", "192.168.1.70"}, {"printer_brand", "epson"}});
    service.branch(heliopolis)["printer_ip"] = "192.168.1.90";

    const api::BranchPlan plan = service.view(heliopolis).plan;
    // The id of an added printer includes the address and port, unlike that of a proposed plan, so
    // a second move would give another id. It also names Bar, the first station with this address,
    // and Kitchen reuses it.
    const QString moved = planStableId(heliopolis, QStringLiteral("station-printer:") + bar
                                                       + QStringLiteral(":192.168.1.70:9100"));
    const QString receipt
        = planStableId(heliopolis, QStringLiteral("receipt-printer:192.168.1.90:9100"));
    // The saved printers keep their places, followed by the one added for the stations and then
    // the one for the branch row.
    EXPECT_EQ(idsOf(*plan.printers),
              (QStringList{BranchPlanSeed::printerId(u"receipt"), BranchPlanSeed::printerId(u"bar"),
                           BranchPlanSeed::printerId(u"kitchen"), moved, receipt}));
    const api::PlanPrinter &added = plan.printers->at(3);
    EXPECT_EQ(added.name, QStringLiteral("Bar printer"));
    EXPECT_EQ(added.ip, QStringLiteral("192.168.1.70"));
    EXPECT_EQ(added.x, 680);
    EXPECT_EQ(added.y, 0);
    // The added printer is put in front of the saved link and does not replace it. Both sections
    // list the same new id because they share one address and brand.
    EXPECT_EQ(plan.sections->at(0).printerIds,
              (QList<QString>{moved, BranchPlanSeed::printerId(u"bar")}));
    EXPECT_EQ(plan.sections->at(1).printerIds,
              (QList<QString>{moved, BranchPlanSeed::printerId(u"kitchen")}));
    // The till has a single receipt printer, so here the new id takes the place of the saved one.
    EXPECT_EQ(plan.devices->at(0).receiptPrinterId, receipt);
    EXPECT_EQ(plan.printers->at(4).y, 60);
    // Nothing was written.
    EXPECT_EQ(service.db().table(QStringLiteral("branch_printers")).length(), 3u);
}

// Runs each refusal against both the plan and the versions call, which share the same texts except
// for the platform persona. The table covers malformed ids first, then rights, then branches that
// can't be found.
TEST(BranchPlanViewTest, ReadRefusals)
{
    const PlanService service;
    // Kept out of the table, because an upper-case id passes the format check and fails later,
    // with a different text.
    const QString upper = SeedIds::zamalek().toUpper();
    struct Case
    {
        const char *name;
        Persona persona;
        QString branch;
        const char *error;
    };
    const char *uuidText
        = "Bad request: Query deserialize error: branch_id: UUID parsing failed: invalid character";
    // All four malformed forms must give the same text. The cut to 23 characters keeps the groups
    // of 8, 4, 4 and 4 digits with their three hyphens and drops the last hyphen with its 12
    // digits.
    const Case cases[] = {
        {"braces", Persona::Owner, QLatin1Char('{') + SeedIds::zamalek() + QLatin1Char('}'),
         uuidText},
        {"surrounding space", Persona::Owner, QLatin1Char(' ') + SeedIds::zamalek(), uuidText},
        {"missing group", Persona::Owner, SeedIds::zamalek().left(23), uuidText},
        {"empty", Persona::Owner, QString(), uuidText},
        {"no capability", Persona::Limited, SeedIds::maadi(),
         "Forbidden: Permission denied: read kitchen_stations"},
        {"another tenant", Persona::SulvaneOnly, SeedIds::zamalek(),
         "Forbidden: Branch belongs to a different org"},
        {"not assigned", Persona::Manager, SeedIds::heliopolis(),
         "Forbidden: Not assigned to this branch"},
        {"no such branch", Persona::Owner, mockUuid(u"branch:nowhere"),
         "Not found: Branch not found"},
        {"platform reads the table", Persona::Platform, mockUuid(u"branch:nowhere"),
         "Not found: Branche"}, // the table's own 404: "branches" less one "s"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One service serves all cases, since these calls are reads and change no rows; the
        // persona is the one thing that differs between them.
        service.actAs(c.persona);
        EXPECT_EQ(failureOf(service.api.branchPlan().getPlan(c.branch)).message(),
                  QString::fromUtf8(c.error));
        // The versions list reads no branch row: the platform persona gets an empty list.
        if (c.persona != Persona::Platform) {
            EXPECT_EQ(failureOf(service.api.branchPlan().listVersions(c.branch)).message(),
                      QString::fromUtf8(c.error));
        }
    }
    // The typed call takes a branch id as its argument, so leaving the parameter out takes a raw
    // request. Its text differs from that of an empty id, which counts as malformed.
    const MockResponse missing = service.respond(request("GET", QStringLiteral("/branch-plan")));
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(bodyOf(missing).at("error"),
              "Bad request: Query deserialize error: missing field `branch_id`");

    // Upper-case digits pass the form check and name no branch; the platform persona reads even
    // a deleted branch.
    service.actAs(Persona::Owner);
    EXPECT_EQ(failureOf(service.api.branchPlan().getPlan(upper)).message(),
              QStringLiteral("Not found: Branch not found"));
    // Written straight into the row, so the branch is still in the table but marked as deleted.
    // The same id then gives a 404 to the owner and a plan to the platform persona.
    service.branch(SeedIds::maadi())["deleted_at"] = "2026-10-01T00:00:00.000Z";
    EXPECT_EQ(failureOf(service.api.branchPlan().getPlan(SeedIds::maadi())).status(), 404);
    service.actAs(Persona::Platform);
    EXPECT_EQ(service.view(SeedIds::maadi()).branchId, SeedIds::maadi());
}

// Reads a saved plan whose categories, links and printers were changed behind it. Several changes
// are made before a single read, so the expected lists below show their combined effect.
TEST(BranchPlanViewTest, SavedPlanReadEdges)
{
    const PlanService service;
    const QString heliopolis = SeedIds::heliopolis();
    MockDb &db = service.db();
    const QString bar = station(u"heliopolis", u"bar");
    // A deleted category leaves Bar's routes, a switched-off one stays.
    MockTable &categories = db.table(QStringLiteral("categories"));
    categories.update(category(u"hot"), json::object{{"deleted_at", "2026-10-01T00:00:00Z"}});
    categories.update(category(u"iced"), json::object{{"is_active", false}});
    // A printer link to a printer the plan no longer holds keeps its id, listed first.
    const QString gone = mockUuid(u"gone printer");
    db.table(QStringLiteral("kitchen_station_printers"))
        .put(json::object{{"id", jsonString(mockUuid(u"link"))},
                          {"station_id", jsonString(bar)},
                          {"printer_id", jsonString(gone)}});
    // The receipt printer loses its brand: it still matches the branch row's printer; Bar's
    // printer loses its brand: it no longer matches Bar's station, which has one.
    MockTable &printers = db.table(QStringLiteral("branch_printers"));
    // The two updates are alike, but the outcome depends on the other side of the comparison, as
    // the receipt printer and the printer of Bar show further down.
    printers.update(BranchPlanSeed::printerId(u"receipt"), json::object{{"brand", nullptr}});
    printers.update(BranchPlanSeed::printerId(u"bar"), json::object{{"brand", nullptr}});

    const api::BranchPlanView view = service.view(heliopolis);
    const api::PlanSection &section = view.plan.sections->at(0);
    EXPECT_EQ(section.categoryIds, QList<QString>{category(u"iced")});
    const QString rebranded = planStableId(heliopolis, QStringLiteral("station-printer:") + bar
                                                           + QStringLiteral(":192.168.1.60:9100"));
    EXPECT_EQ(section.printerIds,
              (QList<QString>{rebranded, gone, BranchPlanSeed::printerId(u"bar")}));
    EXPECT_EQ(view.plan.devices->at(0).receiptPrinterId, BranchPlanSeed::printerId(u"receipt"));
    // Three saved printers plus the one added for Bar. The dangling link stays in the section's
    // list but brings no printer piece with it.
    EXPECT_EQ(view.plan.printers->size(), 4);
    // The view's categories are the active ones only.
    EXPECT_EQ(view.categories.size(), 4);
}

// Follows station rows through two saves: the first brings a deleted station back under its old
// id, the second retires the stations again. The rows are reused both times, so fields that a plan
// doesn't carry can survive.
TEST(BranchPlanSaveTest, SectionWritesRestoreStationsAndFollowPrinters)
{
    const PlanService service;
    const QString heliopolis = SeedIds::heliopolis();
    MockDb &db = service.db();
    MockTable &stations = db.table(QStringLiteral("kitchen_stations"));
    const QString kitchen = station(u"heliopolis", u"kitchen");
    // A station deleted earlier comes back when a plan lists its id again.
    stations.update(kitchen, json::object{{"deleted_at", "2026-09-30T00:00:00.000Z"},
                                          {"is_active", false},
                                          {"name_translations", json::object{{"ar", "مطبخ"}}}});
    api::BranchPlan plan = service.view(heliopolis).plan;
    QList<api::PlanSection> sections = plan.sections.value_or(QList<api::PlanSection>());
    QList<api::PlanPrinter> printers = plan.printers.value_or(QList<api::PlanPrinter>());
    // The deleted Kitchen is not part of the view, which leaves Bar alone, while its printer is
    // still among the three.
    ASSERT_EQ(sections.size(), 1);
    ASSERT_EQ(printers.size(), 3);
    // Starts as a copy of Bar, so whatever must differ is set below. A second default, or Bar's
    // categories listed again, would be refused by the plan check before a row was written.
    api::PlanSection back = sections[0];
    back.id = kitchen;
    back.name = QStringLiteral(" Grill ");
    back.isDefault = false;
    back.categoryIds = QList<QString>{category(u"breakfast")};
    back.screenIds = QList<QString>{};
    // Its only printer is plugged into the counter: no printer fields on the station.
    api::PlanPrinter usb = printers[1];
    // A new id is needed, since the copied one is still in use by Bar's printer. The copy also
    // keeps that printer's address, but the connection decides, and the station must end up
    // without one.
    usb.id = mockUuid(u"grill usb");
    usb.connection = QStringLiteral("usb");
    // The host has to be a slot of this same plan; the plan check refuses a plugged-in printer
    // otherwise.
    usb.hostDeviceId = BranchPlanSeed::slotId(u"counter");
    printers.append(usb);
    back.printerIds = QList<QString>{usb.id};
    sections.append(back);
    plan.sections = sections;
    plan.printers = printers;
    (void)service.save(heliopolis, 2, plan);

    const json::object &row = stations.get(kitchen);
    EXPECT_TRUE(row.at("deleted_at").is_null());
    EXPECT_EQ(row.at("is_active"), true);
    // The name is stored trimmed, from " Grill " to "Grill".
    EXPECT_EQ(row.at("name"), "Grill");
    // The position in the plan's section list, counted from 0: Bar is 0 and the section appended
    // after it is 1.
    EXPECT_EQ(row.at("sort_order"), 1);
    // A section of the plan has no translations to send, so the stored ones must be left as they
    // are. Together with the unchanged created_at this shows that the old row was updated and not
    // replaced.
    EXPECT_EQ(row.at("name_translations"), (json::object{{"ar", "مطبخ"}}));
    EXPECT_EQ(row.at("created_at"), "2026-03-02T08:00:00.000Z");
    EXPECT_TRUE(row.at("printer_ip").is_null());
    EXPECT_TRUE(row.at("printer_port").is_null());

    // No sections and no till printing: the kitchen is off; dropping the live Bar and Grill
    // retires them (Bar is still cooking, so its items are finished first).
    db.table(QStringLiteral("kitchen_ticket_items")).removeWhere([](const json::object &) {
        return true;
    });
    // Read again because the first save raised the version to 3, and the next save must be based
    // on that plan and number.
    plan = service.view(heliopolis).plan;
    plan.sections = QList<api::PlanSection>{};
    plan.tillPrintsKitchen = false;
    const api::BranchPlanView off = service.save(heliopolis, 3, plan);
    EXPECT_EQ(off.routingMode, QStringLiteral("off"));
    EXPECT_TRUE(off.plan.sections->isEmpty());
    // The row is still found by its id after the section was dropped: retiring sets deleted_at and
    // keeps the row.
    const json::object &retired = stations.get(station(u"heliopolis", u"bar"));
    // The comparison holds because the mock's clock gives the same time for the save and for this
    // check.
    EXPECT_EQ(retired.at("deleted_at"), jsonString(service.db().nowIso()));
    EXPECT_EQ(retired.at("is_default"), false);
}

// Registers the mocks three times over one set of tables: without the Heliopolis branch, with it,
// and once more when the plan is already there. This shows what the seeding depends on at each
// step.
TEST(BranchPlanSeedTest, KitchenTablesAndTheHeliopolisPlanAreSeededOnlyWhenAbsent)
{
    // Built by hand, without the usual test service, so that tables and branch rows can be changed
    // before the first registration.
    auto context = std::make_shared<MockContext>();
    MockServer server(context);
    MockDb &db = context->db();
    loadBaseTenantRows(db);
    loadAdminSeed(db);
    // Asking for a table creates it. The seeding goes by whether a table exists and not by whether
    // it is empty, so this one must still have no rows after registering.
    db.table(QStringLiteral("kitchen_stations")); // another area made it first, empty
    MockTable &branches = db.table(QStringLiteral("branches"));
    // Taken by value, because the row is removed right after and the copy is put back later.
    const json::object heliopolis = branches.get(SeedIds::heliopolis());
    branches.remove(SeedIds::heliopolis());

    registerBranchSetupMocks(server, db);
    EXPECT_EQ(db.table(QStringLiteral("kitchen_stations")).length(), 0u);
    // Three items of Bar in Heliopolis and two of Kitchen in Zamalek. They are seeded although the
    // station table was left empty and one of the two branches is absent.
    EXPECT_EQ(db.table(QStringLiteral("kitchen_ticket_items")).length(), 5u);
    // Uses hasTable because table() would create the very table whose absence is being checked.
    EXPECT_FALSE(db.hasTable(QStringLiteral("branch_plan_versions")));
    EXPECT_EQ(db.table(QStringLiteral("branch_device_slots")).length(), 0u);

    // The branch is back, without a receipt printer address: the next registration seeds the
    // plan with the default address and leaves the row's own address absent.
    json::object without = heliopolis;
    without.erase("printer_ip");
    branches.put(without);
    // Each registration on a server of its own: an operation has one owner per server.
    MockServer second(context);
    registerBranchSetupMocks(second, db);
    EXPECT_EQ(db.table(QStringLiteral("branch_plan_versions")).length(), 2u);
    const MockRow receipt
        = db.table(QStringLiteral("branch_printers")).find(BranchPlanSeed::printerId(u"receipt"));
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->at("ip"), "192.168.1.40");
    const json::object &row = branches.get(SeedIds::heliopolis());
    EXPECT_FALSE(row.contains("printer_ip"));
    EXPECT_EQ(row.at("hardware_plan_version"), 2);
    // One screen link, from Bar to the kitchen screen, and two printer links, one each for Bar and
    // Kitchen.
    EXPECT_EQ(db.table(QStringLiteral("kitchen_station_screens")).length(), 1u);
    EXPECT_EQ(db.table(QStringLiteral("kitchen_station_printers")).length(), 2u);

    // Once seeded, registering again seeds nothing more.
    MockServer third(context);
    // The new server shares the context and so the same tables; a seed that ran again would show
    // as doubled counts.
    registerBranchSetupMocks(third, db);
    EXPECT_EQ(db.table(QStringLiteral("branch_plan_versions")).length(), 2u);
    EXPECT_EQ(db.table(QStringLiteral("kitchen_station_printers")).length(), 2u);
}

TEST(BranchPlanSaveTest, SavingTheSeededPlanAgainAndAStaleSave)
{
    const PlanService service;
    const QString heliopolis = SeedIds::heliopolis();
    const api::BranchPlanView before = service.view(heliopolis);
    // The stream is opened before the save so that the event sent by the save has a listener. It
    // must also stay alive until that event is read.
    api::ApiStream channel = planChannel(service, heliopolis);
    const api::BranchPlanView after = service.save(heliopolis, 2, before.plan);
    const std::optional<QString> event = answerOf(planNextEvent(&channel));
    ASSERT_TRUE(event.has_value());
    // Both sides are compared as JSON values, so the order of the keys in the event's text doesn't
    // matter.
    EXPECT_EQ(boost::json::parse(event->toStdString()),
              (json::object{
                  {"event", "branch.plan_changed"},
                  {"data", json::object{{"branch_id", jsonString(heliopolis)}, {"version", 3}}}}));
    EXPECT_EQ(after.version, 3);
    // Saving what was read must give the same pieces back, with ids, order and positions
    // unchanged, although the version rises from 2 to 3.
    EXPECT_EQ(after.plan.toJson(), before.plan.toJson());
    EXPECT_EQ(after.routingMode, QStringLiteral("both"));
    EXPECT_EQ(service.branch(heliopolis).at("hardware_plan_version"), 3);

    // The number that was right a moment ago is now one behind the stored 3, and the refusal has
    // to be the kind the client recognises as a changed plan.
    const api::ApiException stale = service.refusal(heliopolis, 2, before.plan);
    EXPECT_TRUE(api::isPlanChangedConflict(stale));
    EXPECT_EQ(stale.message(), QStringLiteral("Someone saved this branch's plan while you were "
                                              "editing. Reload to see their version."));

    const QList<api::PlanVersionView> versions
        = answerOf(service.api.branchPlan().listVersions(heliopolis));
    // The newest comes first, here 3, 2 and 1: the two seeded versions and the save above. The
    // saver's name is looked up from the user who made the request.
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(versions[0].version, 3);
    EXPECT_EQ(versions[2].version, 1);
    EXPECT_EQ(versions[0].savedByName, service.db()
                                           .table(QStringLiteral("users"))
                                           .get(SeedIds::owner())
                                           .at("name")
                                           .as_string()
                                           .c_str());
    EXPECT_EQ(versions[2].plan.devices->size(), 1); // the first version had only the counter
    // A branch that has not been saved gives an empty list and no error, and the versions of other
    // branches do not show up in it.
    EXPECT_TRUE(answerOf(service.api.branchPlan().listVersions(SeedIds::zamalek())).isEmpty());
}

// Takes the proposed plan of Zamalek and saves it unchanged, which turns derived pieces into
// stored rows.
TEST(BranchPlanSaveTest, FirstSaveOfANeverSavedBranchStoresItsPieces)
{
    const PlanService service;
    const QString zamalek = SeedIds::zamalek();
    MockDb &db = service.db();
    const api::BranchPlanView proposed = service.view(zamalek);
    // The stored version is 0, so 1 is too high. An expected number ahead of the stored one is
    // refused just like one behind it.
    EXPECT_TRUE(api::isPlanChangedConflict(service.refusal(zamalek, 1, proposed.plan)));

    const api::BranchPlanView saved = service.save(zamalek, 0, proposed.plan);
    EXPECT_EQ(saved.version, 1);
    EXPECT_TRUE(saved.saved);
    // The proposed ids become the stored ids. The client can therefore save a proposal without
    // matching its pieces to new ones afterwards.
    EXPECT_EQ(saved.plan.toJson(), proposed.plan.toJson());
    // The view before the save gave "kds", taken from the stations; saving works the mode out from
    // the plan and changes it.
    EXPECT_EQ(saved.routingMode, QStringLiteral("till")); // sections without screens
    // Filtered by branch because the slots of Heliopolis are in the same table. The five are the
    // screen, two counters and two tablets of the proposal.
    EXPECT_EQ(
        db.table(QStringLiteral("branch_device_slots"))
            .where([&](const json::object &row) { return planText(row, "branch_id") == zamalek; })
            .size(),
        5u);

    // The inactive Pastry station needs no delete right and stays, without its links and
    // category routes, with its per-item route.
    const MockRow pastry
        = db.table(QStringLiteral("kitchen_stations")).find(station(u"zamalek", u"pastry"));
    ASSERT_TRUE(pastry);
    EXPECT_TRUE(mockUnset(*pastry, "deleted_at"));
    const QString pastryId = station(u"zamalek", u"pastry");
    // Routes by category are part of a plan and are rewritten by a save, while the per-item route
    // checked next is left as it was.
    EXPECT_FALSE(db.table(QStringLiteral("category_station_routes"))
                     .firstWhere([&](const json::object &row) {
                         return planText(row, "station_id") == pastryId;
                     }));
    EXPECT_TRUE(db.table(QStringLiteral("menu_item_station_routes"))
                    .firstWhere([&](const json::object &row) {
                        return planText(row, "station_id") == pastryId;
                    }));
    const json::object &branch = service.branch(zamalek);
    // The receipt printer is on the network, so its address is written to the branch row as well
    // as to the printer's own row.
    EXPECT_EQ(branch.at("printer_ip"), "192.168.1.43");
    EXPECT_EQ(branch.at("till_prints_kitchen"), true);
}

// Spoils the plan, the rows or the persona in one way per case and checks the answer, then that
// the version number, the version rows and the Bar station are unchanged.
TEST(BranchPlanSaveTest, RefusalsWriteNothing)
{
    const QString heliopolis = SeedIds::heliopolis();
    const QString bar = station(u"heliopolis", u"bar");
    struct Case
    {
        const char *name;
        Persona persona;
        qint64 expected;
        // Receives both the plan about to be sent and the database, so that a case can alter
        // either one. It runs after the plan was read.
        std::function<void(api::BranchPlan &, MockDb &)> change;
        int status;
        // Null where the answer carries no code. In this table just the two conflicts with status
        // 409 have one.
        const char *code;
        QString error;
    };
    // Several cases also fix the order of the checks. The limited persona gets 400 for a malformed
    // id and 403 with a well-formed plan, so the ids are parsed before rights are looked at. In
    // the case with two plan problems the printer's text comes before the section's, although the
    // change spoils the section first, and the two are joined by a semicolon.
    const Case cases[] = {
        {"slot id not a uuid", Persona::Limited, 2,
         [](api::BranchPlan &plan, MockDb &) { (*plan.devices)[0].id = QStringLiteral("counter"); },
         400, nullptr,
         QStringLiteral("Bad request: Json deserialize error: UUID parsing failed: invalid "
                        "character")},
        {"no edit right", Persona::Limited, 2, [](api::BranchPlan &, MockDb &) {}, 403, nullptr,
         QStringLiteral("Forbidden: Permission denied: update kitchen_stations")},
        {"another branch's manager", Persona::Manager, 2, [](api::BranchPlan &, MockDb &) {}, 403,
         nullptr, QStringLiteral("Forbidden: Not assigned to this branch")},
        {"plan problems", Persona::Owner, 2,
         [](api::BranchPlan &plan, MockDb &) {
             (*plan.sections)[1].name = QStringLiteral(" ");
             (*plan.printers)[0].paperMm = 57;
         },
         400, nullptr,
         QStringLiteral("Bad request: 'Receipt printer' must use 58 or 80 mm paper; Every section "
                        "needs a name")},
        {"stale version", Persona::Owner, 1, [](api::BranchPlan &, MockDb &) {}, 409,
         "PLAN_CHANGED",
         QStringLiteral("Someone saved this branch's plan while you were editing. Reload to see "
                        "their version.")},
        {"deleted category", Persona::Owner, 2,
         [](api::BranchPlan &, MockDb &db) {
             // The plan read beforehand still lists iced, so the save meets a category that was
             // deleted while the plan was being edited.
             db.table(QStringLiteral("categories"))
                 .update(category(u"iced"), json::object{{"deleted_at", "2026-10-01T00:00:00Z"}});
         },
         400, nullptr,
         QStringLiteral("Bad request: The plan routes a category that doesn't exist")},
        {"device of another branch", Persona::Owner, 2,
         [](api::BranchPlan &plan, MockDb &) {
             (*plan.devices)[0].deviceId = AdminSeed::deviceId(u"zamalek", u"T1");
         },
         400, nullptr,
         QStringLiteral("Bad request: The plan assigns a device that isn't registered at this "
                        "branch")},
        {"dropping a section that is cooking", Persona::Owner, 2,
         [](api::BranchPlan &plan, MockDb &) {
             // The remaining section has to become the default; otherwise the plan check would
             // refuse the save with 400 and the open items would not be reached.
             plan.sections->removeFirst();
             (*plan.sections)[0].isDefault = true;
         },
         409, "SECTION_HAS_OPEN_TICKETS",
         QStringLiteral("Items are still cooking in 'Bar' (3). Finish or move them before "
                        "removing the section.")},
        {"a slot of another branch", Persona::Owner, 2,
         [](api::BranchPlan &plan, MockDb &db) {
             // The id belongs to a stored slot of another branch. Bar's screen list is changed
             // along with the slot, so that the plan itself has no problem and the clash with the
             // stored row is what gets refused.
             const QString foreign = mockUuid(u"zamalek slot");
             db.table(QStringLiteral("branch_device_slots"))
                 .put(json::object{{"id", jsonString(foreign)},
                                   {"branch_id", jsonString(SeedIds::zamalek())},
                                   {"kind", "kitchen"},
                                   {"name", "Zamalek screen"}});
             (*plan.devices)[1].id = foreign;
             (*plan.sections)[0].screenIds = QList<QString>{foreign};
         },
         400, nullptr,
         QStringLiteral("Bad request: Device ") + mockUuid(u"zamalek slot")
             + QStringLiteral(" belongs to another branch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, since some changes edit rows that would otherwise carry
        // over into the next one.
        const PlanService service(Persona::Owner);
        api::BranchPlan plan = service.view(heliopolis).plan;
        c.change(plan, service.db());
        // Switched after the plan was read and changed, because some of the personas here may not
        // read this branch.
        service.actAs(c.persona);
        const api::ApiException failure = service.refusal(heliopolis, c.expected, plan);
        EXPECT_EQ(failure.status(), c.status);
        // A null pointer has to become an empty optional. Converting it to a QString would give an
        // optional that holds an empty text, which is not equal to one without a value.
        EXPECT_EQ(failure.code(),
                  c.code ? std::optional<QString>(QString::fromLatin1(c.code)) : std::nullopt);
        EXPECT_EQ(failure.message(), c.error);
        EXPECT_EQ(service.branch(heliopolis).at("hardware_plan_version"), 2);
        EXPECT_EQ(service.versionRows(), 2);
        EXPECT_EQ(service.db().table(QStringLiteral("kitchen_stations")).get(bar).at("is_active"),
                  true);
    }
}

// Follows what hangs on a dropped slot and on a printer that changes its connection: activation
// codes, screen links, addresses, ports and the receipt printer on the branch row.
TEST(BranchPlanSaveTest, DroppedSlotsTakeTheirCodesAndPrintersTheirAddresses)
{
    const PlanService service;
    const QString heliopolis = SeedIds::heliopolis();
    MockDb &db = service.db();
    const QString screen = BranchPlanSeed::slotId(u"screen");
    api::CreateActivationCodeRequest code;
    code.branchId = heliopolis;
    code.slotId = screen;
    code.kind = api::DeviceKind(QStringLiteral("pos"));
    const api::ActivationCode issued = answerOf(service.api.devices().createCode(code));
    // The request asks for "pos", but the slot is a kitchen screen and decides the kind.
    EXPECT_EQ(issued.kind, std::string_view("kds"));

    // Without the screen; the receipt printer plugged into the counter; a name with spaces.
    api::BranchPlan plan = service.view(heliopolis).plan;
    // Removes the screen, the second of two slots. Bar's screen list is emptied with it, because
    // the plan check would refuse a section that shows on a piece outside the plan.
    plan.devices->removeLast();
    (*plan.devices)[0].name = QStringLiteral(" Counter 1 ");
    (*plan.sections)[0].screenIds = QList<QString>{};
    // A reference into the plan's own list, so the two assignments change the plan that is sent.
    // The address and port are left in place on purpose: the stored row must lose them because of
    // the connection alone.
    api::PlanPrinter &receipt = (*plan.printers)[0];
    receipt.connection = QStringLiteral("usb");
    receipt.hostDeviceId = BranchPlanSeed::slotId(u"counter");
    const api::BranchPlanView saved = service.save(heliopolis, 2, plan);
    EXPECT_EQ(saved.routingMode, QStringLiteral("till"));

    // The code issued above was for the dropped slot and goes with it, without a separate call to
    // delete it.
    EXPECT_FALSE(db.table(QStringLiteral("activation_codes")).find(issued.id));
    EXPECT_EQ(db.table(QStringLiteral("kitchen_station_screens")).length(), 0u);
    const json::object &stored
        = db.table(QStringLiteral("branch_printers")).get(BranchPlanSeed::printerId(u"receipt"));
    EXPECT_TRUE(stored.at("ip").is_null());
    EXPECT_TRUE(stored.at("port").is_null());
    EXPECT_EQ(stored.at("host_device_id"), jsonString(BranchPlanSeed::slotId(u"counter")));
    // Tills printing on usb only leave the branch's receipt printer fields as they were.
    EXPECT_EQ(service.branch(heliopolis).at("printer_ip"), "192.168.1.40");
    // The live slot is trimmed; the version keeps the plan as sent.
    EXPECT_EQ(db.table(QStringLiteral("branch_device_slots"))
                  .get(BranchPlanSeed::slotId(u"counter"))
                  .at("name"),
              "Counter 1");
    const QList<api::PlanVersionView> versions
        = answerOf(service.api.branchPlan().listVersions(heliopolis));
    // The text still has its spaces, so a version records what the client sent and may differ from
    // the live rows.
    EXPECT_EQ(versions[0].plan.devices->at(0).name, QStringLiteral(" Counter 1 "));

    // Back on the network without a port: stored with 9100.
    plan = saved.plan;
    (*plan.printers)[0].connection = QStringLiteral("network");
    (*plan.printers)[0].ip = QStringLiteral("192.168.1.41");
    (*plan.printers)[0].port.reset();
    (void)service.save(heliopolis, 3, plan);
    const json::object &back
        = db.table(QStringLiteral("branch_printers")).get(BranchPlanSeed::printerId(u"receipt"));
    // The port was cleared before the save, so the value comes from the default for network
    // printers.
    EXPECT_EQ(back.at("port"), 9100);
    // Changing back to the network clears the host as changing to usb cleared the address, so a
    // row does not keep the details of both connections.
    EXPECT_TRUE(back.at("host_device_id").is_null());
    // The till prints on a network printer again, so the branch row now follows the plan and takes
    // the new address.
    EXPECT_EQ(service.branch(heliopolis).at("printer_ip"), "192.168.1.41");
}

TEST(BranchPlanSaveTest, VersionListHoldsTheNewestTwenty)
{
    const PlanService service;
    const QString zamalek = SeedIds::zamalek();
    api::BranchPlan plan = service.view(zamalek).plan;
    // The loop counter is the expected version, starting at the 0 of an unsaved branch. A save at
    // n stores n + 1, so 25 rounds give versions 1 to 25, each based on the plan the last one
    // returned.
    for (qint64 version = 0; version < 25; ++version)
        plan = service.save(zamalek, version, plan).plan;
    const QList<api::PlanVersionView> versions
        = answerOf(service.api.branchPlan().listVersions(zamalek));
    ASSERT_EQ(versions.size(), 20);
    EXPECT_EQ(versions.first().version, 25);
    // Newest first and at most 20 entries: from 25 down to 25 - 20 + 1 = 6.
    EXPECT_EQ(versions.last().version, 6);
}

// Activation codes can be issued by the branch setup mocks or by the devices mocks. This checks
// that the first step in when they are registered alone, and that the two do not both hold the
// route.
TEST(BranchPlanCodesTest, SetUpCodesWhereNoDevicesAnswersAreRegistered)
{
    auto context = std::make_shared<MockContext>();
    auto server = std::make_shared<MockServer>(context);
    MockDb &db = context->db();
    loadBaseTenantRows(db);
    loadAdminSeed(db);
    registerBranchSetupMocks(*server, db);
    const api::DashboardApi api(server);

    api::CreateActivationCodeRequest code;
    code.branchId = SeedIds::heliopolis();
    code.slotId = BranchPlanSeed::slotId(u"screen");
    // A label of spaces counts as absent, so the code takes the slot's name, "Kitchen screen". The
    // request sets no kind either, and that too comes from the slot.
    code.label = QStringLiteral("   ");
    const api::ActivationCode issued = answerOf(api.devices().createCode(code));
    EXPECT_EQ(issued.kind, std::string_view("kds"));
    EXPECT_EQ(issued.label, QStringLiteral("Kitchen screen"));
    EXPECT_EQ(issued.slotId, BranchPlanSeed::slotId(u"screen"));

    // Under the administration registrar the devices answers hold the one route.
    const AdminService admin;
    // The usual service registers both groups of mocks, and the route must still be there once.
    EXPECT_EQ(admin.server->routes().count(QStringLiteral("POST /devices/activation-codes")), 1);
}

// The demo service keeps saved plans in the builder's JSON form: a plan read and written again
// must give back the bytes stored, or saving an untouched plan would rewrite the store.
TEST(BranchPlanSeedTest, HeliopolisPlansRoundTripByteForByte)
{
    // The same address that the seed uses for the receipt printer, so the stored plan read through
    // the service at the end can be compared with the plan built here.
    const QString address = QStringLiteral("192.168.1.40");
    for (const json::object &stored :
         {BranchPlanSeed::heliopolisPlan(address), BranchPlanSeed::heliopolisV1(address)}) {
        // Serialized text follows the order in which keys were added, so comparing bytes also
        // catches a changed key order or an optional value written as null, which comparing JSON
        // values would partly miss.
        const std::string bytes = json::serialize(stored);
        const state::BuilderPlan read
            = state::BuilderPlan::fromJson(json::parse(bytes).as_object());
        EXPECT_EQ(json::serialize(read.toJson()), bytes);
        // As the builder receives it from the service and sends it back on a save.
        const state::BuilderPlan received = state::fromWire(api::BranchPlan::fromJson(stored));
        EXPECT_EQ(json::serialize(received.toJson()), bytes);
        // Adds the way back to the wire form, so a loss in either direction of the conversion
        // shows up here.
        EXPECT_EQ(json::serialize(state::fromWire(state::toWire(received)).toJson()), bytes);
    }
    // Ends with the full path: the plan is split into table rows by the seed, put together again
    // by a read and converted to the builder's form, and must still equal the seeded text.
    const PlanService service;
    const api::BranchPlanView view = service.view(SeedIds::heliopolis());
    EXPECT_EQ(json::serialize(state::fromWire(view.plan).toJson()),
              json::serialize(BranchPlanSeed::heliopolisPlan(address)));
}

} // namespace
} // namespace velto::mock::admin
