/*
 * Checks the mock branch service from creation to deletion: the code and defaults a new branch
 * receives, the bounds on edits, the settings event, the warehouse limit and what keeps a branch
 * from being removed. Typed client calls are used where the body fits the request type, and raw
 * PATCH requests where a null or a value of the wrong type must be sent. Outcomes are read from
 * the answer, the mock tables or the branch's event stream, which is opened before the changes it
 * should report.
 */
#include "test_support.h"

#include "api/client/branches.h"
#include "mock/admin/branches_mock.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// Leaves out everything but the name and the organisation, so what else the created branch has was
// filled in by the service.
api::CreateBranchRequest newBranch(const QString &name, const QString &orgId = SeedIds::oakrunOrg())
{
    api::CreateBranchRequest request;
    request.name = name;
    request.orgId = orgId;
    return request;
}

QString zamalekPath()
{
    return QStringLiteral("/branches/") + SeedIds::zamalek();
}

// The realtime stream of one branch, as the app opens it.
api::ApiStream branchChannel(const AdminService &service, const QString &branchId)
{
    api::ApiRequest opening = request("GET", QStringLiteral("/realtime/stream"));
    opening.query.set(QStringLiteral("branch_id"), {branchId});
    return service.server->stream(std::move(opening));
}

// Takes a pointer, so the stream has to stay alive until the task has finished.
QCoro::Task<std::optional<QString>> nextEvent(api::ApiStream *stream)
{
    auto awaiter = stream->next();
    co_return co_await awaiter;
}

TEST(AdminBranchesTest, CreatingGivesCodesAndDefaults)
{
    const AdminService service(Persona::Owner);
    const api::Branch first
        = answerOf(service.api.branches().createBranch(newBranch(QStringLiteral("Heliopolis 2"))));
    // The first six letters in capitals: Heliopolis 2 gives HELIOP. Heliopolis-3 below would give
    // the same, which is why it ends up with the fallback.
    EXPECT_EQ(first.code, QStringLiteral("HELIOP"));
    EXPECT_EQ(first.printerPort, 9100);
    EXPECT_EQ(first.oldBillHours, 3);
    EXPECT_EQ(first.timezone, QStringLiteral("Africa/Cairo"));
    EXPECT_TRUE(first.isActive);

    // The same letters again, and a name without Latin letters, fall back to B + the id.
    const api::Branch second
        = answerOf(service.api.branches().createBranch(newBranch(QStringLiteral("Heliopolis-3"))));
    const api::Branch arabic
        = answerOf(service.api.branches().createBranch(newBranch(QStringLiteral("الزمالك ٢"))));
    for (const api::Branch &branch : {second, arabic}) {
        // The id is copied because remove edits the string in place. An id that starts 3f2a9c1b-
        // gives B3F2A9: dashes out, five characters, capitals, with the B in front.
        const QString expected
            = QStringLiteral("B") + QString(branch.id).remove(QLatin1Char('-')).left(5).toUpper();
        EXPECT_EQ(branch.code, expected);
    }
}

TEST(AdminBranchesTest, CreationRefusals)
{
    struct Row
    {
        const char *name;
        // The persona matters for which check answers: an owner is stopped at another tenant with
        // 403, so the platform is used to reach the 404 for an organisation that does not exist.
        Persona persona;
        api::CreateBranchRequest body;
        int status;
        // Matched as the beginning of the message, so the teller's case can stop before the part
        // that follows the colon.
        const char *error;
        // nullopt is compared too: those refusals must come without a code.
        std::optional<QString> code;
    };
    api::CreateBranchRequest badIp = newBranch(QStringLiteral("Garden"));
    // 256 is one above the largest value a part of an IPv4 address can have.
    badIp.printerIp = QStringLiteral("192.168.1.256");
    api::CreateBranchRequest leadingZero = newBranch(QStringLiteral("Garden"));
    leadingZero.printerIp = QStringLiteral("01.2.3.4");
    api::CreateBranchRequest badZone = newBranch(QStringLiteral("Garden"));
    badZone.timezone = QStringLiteral("Mars/Olympus");
    const Row rows[] = {
        {"a teller", Persona::Limited, newBranch(QStringLiteral("Garden")), 403,
         "Forbidden: You don't have permission to do this: ", std::nullopt},
        {"another tenant", Persona::Owner,
         newBranch(QStringLiteral("Garden"), SeedIds::quarrowOrg()), 403,
         "Forbidden: Access to this org is not allowed", std::nullopt},
        // Refused in the service's own words with its code, never the database's.
        {"a name the tenant has", Persona::Owner, newBranch(QStringLiteral("Zamalek")), 409,
         "A branch with this name already exists", QStringLiteral("BRANCH_NAME_TAKEN")},
        {"an address out of range", Persona::Owner, badIp, 400,
         "Printer address '192.168.1.256' is not an IP address",
         QStringLiteral("INVALID_PRINTER_IP")},
        {"an address with a leading zero", Persona::Owner, leadingZero, 400,
         "Printer address '01.2.3.4' is not an IP address", QStringLiteral("INVALID_PRINTER_IP")},
        {"an unknown zone", Persona::Owner, badZone, 400,
         "Bad request: Unknown timezone 'Mars/Olympus'", std::nullopt},
        {"an organisation that does not exist", Persona::Platform,
         newBranch(QStringLiteral("Garden"), QStringLiteral("x")), 404,
         "Not found: Organization not found", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AdminService service(row.persona);
        const std::size_t before = service.db().table(QStringLiteral("branches")).length();
        const api::ApiException failure = failureOf(service.api.branches().createBranch(row.body));
        EXPECT_EQ(failure.status(), row.status);
        EXPECT_TRUE(failure.message().startsWith(QString::fromUtf8(row.error)))
            << failure.message().toStdString();
        EXPECT_EQ(failure.code(), row.code);
        // The count shows that a refusal added no branch, the rejected duplicate name included.
        EXPECT_EQ(service.db().table(QStringLiteral("branches")).length(), before);
    }

    // The same name in another tenant is fine, and so is an address with a prefix length.
    const AdminService service(Persona::SulvaneOnly);
    // Oakrun already has a Zamalek, so names need to be unique within one organisation and not
    // across them.
    EXPECT_NO_THROW(answerOf(service.api.branches().createBranch(
        newBranch(QStringLiteral("Zamalek"), SeedIds::quarrowOrg()))));
    api::CreateBranchRequest withPrefix
        = newBranch(QStringLiteral("Mohandessin"), SeedIds::quarrowOrg());
    withPrefix.printerIp = QStringLiteral("10.0.0.5/24");
    EXPECT_EQ(answerOf(service.api.branches().createBranch(withPrefix)).printerIp,
              QStringLiteral("10.0.0.5/24"));
}

TEST(AdminBranchesTest, EditBoundsAndClearing)
{
    const AdminService service(Persona::Owner);
    struct Row
    {
        const char *name;
        // Raw JSON, so that a number can stand in for a text and a null can be sent explicitly.
        json::object body;
        int status;
    };
    const Row rows[] = {
        {"no old bills kept", {{"old_bill_hours", 0}}, 400},
        {"one hour", {{"old_bill_hours", 1}}, 200},
        {"a week", {{"old_bill_hours", 168}}, 200},
        {"more than a week", {{"old_bill_hours", 169}}, 400},
        {"a negative float", {{"standard_float", -1}}, 400},
        {"tax as a percentage", {{"tax_rate", 14}}, 400},
        {"a number where a text belongs", {{"name", 5}}, 400},
        // Null clears the printer address without the address check.
        {"clearing the printer", {{"printer_ip", nullptr}}, 200},
    };
    // The rows share one service and run in order, so accepted edits add up: 1, then 168, and the
    // refused 169 leaves 168 for the check after the loop.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(service.respond(request("PATCH", zamalekPath(), row.body)).status, row.status);
    }
    const MockRow zamalek = service.db().table(QStringLiteral("branches")).find(SeedIds::zamalek());
    EXPECT_TRUE(zamalek->at("printer_ip").is_null());
    EXPECT_EQ(zamalek->at("old_bill_hours").as_int64(), 168);

    const MockResponse old
        = service.respond(request("PATCH", zamalekPath(), {{"old_bill_hours", 0}}));
    // Compared as a whole object, so the refusal must not carry a code field.
    EXPECT_EQ(bodyOf(old),
              (json::object{{"error", "Bad request: old_bill_hours must be between 1 and 168"}}));
    // The capability comes first: a teller is refused even for a branch that does not exist.
    service.actAs(Persona::Limited);
    EXPECT_EQ(
        service.respond(request("PATCH", QStringLiteral("/branches/missing"), {{"name", "x"}}))
            .status,
        403);
}

// The team set-up saves the geofence through this update: a radius the service reads as a signed
// 32-bit whole number is stored as one, and anything else is refused before a field changes.
TEST(AdminBranchesTest, GeofenceRadiusIsAWholeI32AndCoordinatesAreNumbers)
{
    AdminService service;
    struct Row
    {
        const char *name;
        json::object body;
        // Null where the status alone is checked, as for 5e9, which is above 2147483647, the
        // largest signed 32-bit number.
        const char *error;
    };
    const Row rows[] = {
        {"half a metre",
         {{"geo_radius_meters", 12.5}},
         "Bad request: Json deserialize error: invalid type: 12.5, expected i32"},
        {"past 32 bits", {{"geo_radius_meters", 5e9}}, nullptr},
        {"a text radius", {{"geo_radius_meters", "150"}}, nullptr},
        {"a text latitude",
         {{"latitude", "30.1"}},
         "Bad request: Json deserialize error: invalid type: string \"30.1\", expected f64"},
    };
    // The row handle is kept through the test and shows later changes, since the saved values are
    // read through it at the end; before is therefore a copy.
    const MockRow zamalek = service.db().table(QStringLiteral("branches")).find(SeedIds::zamalek());
    const json::object before = *zamalek;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer = service.respond(request("PATCH", zamalekPath(), row.body));
        EXPECT_EQ(answer.status, 400);
        if (row.error) {
            EXPECT_EQ(std::string_view(bodyOf(answer).at("error").as_string()), row.error);
        }
        EXPECT_EQ(*zamalek, before);
    }
    const MockResponse saved = service.respond(
        request("PATCH", zamalekPath(),
                {{"latitude", 30.06}, {"longitude", 31.22}, {"geo_radius_meters", 150.0}}));
    ASSERT_EQ(saved.status, 200);
    // 150.0 arrives as a floating-point number, and because it is whole it is stored as an
    // integer; 12.5 above is refused rather than rounded.
    EXPECT_TRUE(zamalek->at("geo_radius_meters").is_int64());
    EXPECT_EQ(zamalek->at("geo_radius_meters").as_int64(), 150);
    EXPECT_EQ(zamalek->at("latitude").as_double(), 30.06);
    EXPECT_EQ(zamalek->at("name"), before.at("name"));
}

TEST(AdminBranchesTest, SettingsChangesAreAnnouncedOnce)
{
    const AdminService service(Persona::Owner);
    // Opened before the first update, so that an event sent too early would be the first one read.
    api::ApiStream channel = branchChannel(service, SeedIds::zamalek());
    // The seeded values again: nothing to announce.
    ASSERT_EQ(service
                  .respond(request("PATCH", zamalekPath(),
                                   {{"standard_float", 100000}, {"old_bill_hours", 3}}))
                  .status,
              200);
    ASSERT_EQ(service.respond(request("PATCH", zamalekPath(), {{"old_bill_hours", 5}})).status,
              200);
    // A change of the float alone carries the hours as they are.
    ASSERT_EQ(service.respond(request("PATCH", zamalekPath(), {{"standard_float", 250000}})).status,
              200);
    // Two events with the same hours: one from 3 to 5, one from the float going from 100000 to
    // 250000. Had the repeated seeded values been announced, the first event would carry 3 and
    // fail the comparison.
    for (const int hours : {5, 5}) {
        const std::optional<QString> text = answerOf(nextEvent(&channel));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(boost::json::parse(text->toStdString()),
                  (json::object{{"event", "branch.settings_changed"},
                                {"data", json::object{{"branch_id", jsonString(SeedIds::zamalek())},
                                                      {"old_bill_hours", hours}}}}));
    }
}

TEST(AdminBranchesTest, WarehouseChangeNeedsAQuietBranchAndRoom)
{
    const AdminService service(Persona::Owner);
    // The second reason beside the seeded devices, so the refusal has to list both in one message.
    service.db()
        .table(QStringLiteral("tills"))
        .insert(json::object{{"branch_id", jsonString(SeedIds::zamalek())}, {"status", "open"}});
    // Zamalek has live devices from the administration seed.
    const MockResponse selling
        = service.respond(request("PATCH", zamalekPath(), {{"kind", "warehouse"}}));
    EXPECT_EQ(selling.status, 409);
    EXPECT_EQ(
        bodyOf(selling),
        (json::object{{"error", "To make this a warehouse, first close its open tills, unpair its "
                                "devices."},
                      {"code", "BRANCH_STILL_SELLING"}}));

    // Two warehouses allowed: the seeded one and one more.
    service.actAs(Persona::Platform);
    ASSERT_EQ(service
                  .respond(request("PATCH", QStringLiteral("/orgs/") + SeedIds::oakrunOrg(),
                                   {{"max_warehouses", 2}}))
                  .status,
              200);
    api::CreateBranchRequest store = newBranch(QStringLiteral("Central store"));
    store.kind = api::BranchKind(QStringLiteral("warehouse"));
    (void)answerOf(service.api.branches().createBranch(store));
    store.name = QStringLiteral("Second store");
    // The seeded warehouse and Central store make two, which is the limit, so the third is
    // refused.
    const api::ApiException full = failureOf(service.api.branches().createBranch(store));
    EXPECT_EQ(full.status(), 409);
    EXPECT_EQ(full.code(), QStringLiteral("WAREHOUSE_LIMIT"));
    EXPECT_EQ(full.message(),
              QStringLiteral("This organization can have 2 warehouse(s), and has 2."));
    // Turning an existing branch into a warehouse counts against the same limit as creating one.
    const MockResponse convert = service.respond(
        request("PATCH", QStringLiteral("/branches/") + SeedIds::maadi(), {{"kind", "warehouse"}}));
    EXPECT_EQ(bodyOf(convert).at("code"), "WAREHOUSE_LIMIT");
}

TEST(AdminBranchesTest, DeletingABranchInUse)
{
    const AdminService service(Persona::Owner);
    const QString zamalek = SeedIds::zamalek();
    MockDb &db = service.db();
    // A till without a status counts as an open shift.
    db.table(QStringLiteral("tills")).insert(json::object{{"branch_id", jsonString(zamalek)}});
    db.table(QStringLiteral("floor_tables"))
        .insert(json::object{{"branch_id", jsonString(zamalek)}, {"status", "occupied"}});
    db.table(QStringLiteral("branch_tables"))
        .insert(json::object{{"branch_id", jsonString(zamalek)}, {"status", "reserved"}});
    // A table without a status does not count as in use: the occupied floor table and the reserved
    // branch table make the 2 in the message, and this third one is left out.
    db.table(QStringLiteral("floor_tables"))
        .insert(json::object{{"branch_id", jsonString(zamalek)}});
    const api::ApiException busy = failureOf(service.api.branches().deleteBranch(zamalek));
    EXPECT_EQ(busy.status(), 409);
    EXPECT_EQ(
        busy.message(),
        QStringLiteral("Conflict: This branch still has 1 open shift and 2 tables in use. Close or "
                       "clear them first — or switch the branch off instead, which keeps its "
                       "history and stops it being used."));

    // Past bookings do not hold a branch; no table is created by looking.
    const QString maadi = SeedIds::maadi();
    // The booking is confirmed, so its start time is what keeps it from holding the branch.
    db.table(QStringLiteral("bookings"))
        .insert(json::object{{"branch_id", jsonString(maadi)},
                             {"status", "confirmed"},
                             {"starts_at", "2026-10-01T18:00:00.000Z"}});
    answerOf(service.api.branches().deleteBranch(maadi));
    EXPECT_FALSE(db.table(QStringLiteral("branches")).find(maadi));
    EXPECT_FALSE(db.hasTable(QStringLiteral("open_tickets")));

    service.actAs(Persona::Manager);
    // Zamalek is still in use, so a 403 instead of the 409 shows that the right to delete is
    // checked first.
    EXPECT_EQ(failureOf(service.api.branches().deleteBranch(zamalek)).status(), 403);
}

TEST(AdminBranchesTest, JoiningPhrases)
{
    // QString compares a null and an empty text as equal, so this does not tell which of them is
    // returned.
    EXPECT_EQ(joinWithAnd({}), QString());
    EXPECT_EQ(joinWithAnd({"a"}), QStringLiteral("a"));
    EXPECT_EQ(joinWithAnd({"a", "b"}), QStringLiteral("a and b"));
    // The comma joins the earlier parts and "and" stands before the last one alone, with no comma
    // in front of it.
    EXPECT_EQ(joinWithAnd({"a", "b", "c"}), QStringLiteral("a, b and c"));
}

} // namespace
} // namespace velto::mock::admin
