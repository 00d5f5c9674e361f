/*
 * Exercises the device part of the demo administration: listing and editing a branch's devices,
 * issuing and revoking activation codes, and reading which client versions were seen. Calls go
 * either through the typed client in service.api, with answerOf taking the result and failureOf
 * the error, or through hand-built requests whose status and raw body are compared. Where an
 * answer cannot show what was stored, the tests read or write the tables in service.db() directly.
 * A service keeps its rows and clock between calls, so the steps of a test build on one another
 * and their order matters.
 */
#include "test_support.h"

#include "api/client/devices.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// Keeps the order of the list, so one comparison checks sorting and flags together. The clash mark
// comes before the retired mark: a retired device that still clashes reads "T2!~".
QStringList codesOf(const QList<api::Device> &devices)
{
    QStringList codes;
    for (const api::Device &device : devices)
        codes << device.code + (device.codeConflict ? QStringLiteral("!") : QString())
                     + (device.retiredAt ? QStringLiteral("~") : QString());
    return codes;
}

// The id comes from the seeded branch and code, not from the code the device has now. A path made
// for W2 therefore still reaches that device after its code has been edited.
QString devicePath(QStringView branchKey, QStringView code)
{
    return QStringLiteral("/devices/") + AdminSeed::deviceId(branchKey, code);
}

QString codeId(const char *code)
{
    return AdminSeed::activationCodeId(QString::fromLatin1(code));
}

TEST(AdminDevicesTest, ListsLiveDevicesByCodeThenRetiredOnes)
{
    const AdminService service(Persona::Owner);
    // ! marks a code clash, ~ a retired device.
    EXPECT_EQ(codesOf(answerOf(service.api.devices().listDevices(SeedIds::zamalek()))),
              (QStringList{"K1", "T1", "T2", "W1", "W2"}));
    // Both holders of the shared code carry the mark, not just the later one.
    EXPECT_EQ(codesOf(answerOf(service.api.devices().listDevices(SeedIds::newCairo()))),
              (QStringList{"T1", "T2!", "T2!"}));
    EXPECT_EQ(codesOf(answerOf(service.api.devices().listDevices(SeedIds::maadi()))),
              (QStringList{"T1", "T9~"}));

    // Retiring one of the two clears the clash of the other; the retired one still shows it.
    ASSERT_EQ(
        service.respond(request("PATCH", devicePath(u"new-cairo", u"T2"), {{"retired", true}}))
            .status,
        200);
    EXPECT_EQ(codesOf(answerOf(service.api.devices().listDevices(SeedIds::newCairo()))),
              (QStringList{"T1", "T2", "T2!~"}));
}

TEST(AdminDevicesTest, ListRefusals)
{
    // One refused listing: who asks, with which query, and the status and text expected.
    struct Row
    {
        const char *name;
        Persona persona;
        api::ApiQuery query;
        int status;
        const char *error;
    };
    const auto branch = [](const QString &id) {
        api::ApiQuery query;
        query.set(QStringLiteral("branch_id"), {id});
        return query;
    };
    // The rows cover different grounds of refusal: a query that cannot be read (400), a branch
    // outside the persona's tenant or assignment (403), and a branch that does not exist (404).
    // For the last one mockUuid supplies a well-formed id, so the request gets past parsing and
    // fails at the lookup instead.
    const Row rows[] = {
        {"no branch",
         Persona::Owner,
         {},
         400,
         "Bad request: Query deserialize error: missing field `branch_id`"},
        {"not an id", Persona::Owner, branch(QStringLiteral("zamalek")), 400,
         "Bad request: Query deserialize error: branch_id: UUID parsing failed: invalid character"},
        {"another tenant's branch", Persona::SulvaneOnly, branch(SeedIds::zamalek()), 403,
         "Forbidden: Branch belongs to a different org"},
        {"a branch the manager does not run", Persona::Manager, branch(SeedIds::maadi()), 403,
         "Forbidden: Not assigned to this branch"},
        {"a branch nobody has", Persona::Owner, branch(mockUuid(u"branch:nowhere")), 404,
         "Not found: Branch not found"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AdminService service(row.persona);
        // Built by hand so that the query can stay empty or hold something that is not an id, as
        // in the first two rows.
        api::ApiRequest list = request("GET", QStringLiteral("/devices"));
        list.query = row.query;
        const MockResponse response = service.respond(list);
        EXPECT_EQ(response.status, row.status);
        // The whole object is compared, so an extra member such as an error code would fail the
        // row.
        EXPECT_EQ(bodyOf(response), (json::object{{"error", row.error}}));
    }
}

TEST(AdminDevicesTest, EditingADevice)
{
    const AdminService service(Persona::Owner);
    // One path serves the whole test, although the first row already changes the device's code to
    // T9.
    const QString path = devicePath(u"zamalek", u"W2");
    // After the request, the column named by key must hold stored. For a refused edit that is the
    // value an earlier row left there.
    struct Row
    {
        const char *name;
        json::object body;
        int status;
        const char *key;
        json::value stored;
    };
    const QString seventy(70, QLatin1Char('x'));
    // The rows run in order on one device. " t9 " is trimmed and put in upper case as T9, and the
    // two refused codes at the end expect that T9 to be still there. An overlong label is cut,
    // here from 70 characters to 60, while an overlong code such as the seven letters of TERRACE
    // is refused.
    const Row rows[] = {
        {"code in lower case with blanks", {{"code", " t9 "}}, 200, "code", "T9"},
        {"empty label clears it", {{"label", ""}}, 200, "label", nullptr},
        {"long label is cut",
         {{"label", jsonString(seventy)}},
         200,
         "label",
         jsonString(seventy.left(60))},
        {"code too long", {{"code", "TERRACE"}}, 400, "code", "T9"},
        {"code of a live device there", {{"code", "T1"}}, 409, "code", "T9"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(service.respond(request("PATCH", path, row.body)).status, row.status);
        // Read from the table and not from the answer, which shows that a refused edit wrote
        // nothing.
        EXPECT_EQ(service.db()
                      .table(QStringLiteral("devices"))
                      .find(AdminSeed::deviceId(u"zamalek", u"W2"))
                      ->at(row.key),
                  row.stored);
    }
    // The loop looked at the status alone; this repeats the clash to check its body, which carries
    // an error code next to the text.
    const MockResponse clash = service.respond(request("PATCH", path, {{"code", "T1"}}));
    EXPECT_EQ(bodyOf(clash),
              (json::object{{"error", "Another device at this branch uses that code"},
                            {"code", "DEVICE_CODE_TAKEN"}}));

    // Retiring twice keeps the first time; null leaves it; false brings the device back.
    ASSERT_EQ(service.respond(request("PATCH", path, {{"retired", true}})).status, 200);
    // A copy of the value, not a reference into the row, so the later requests cannot change what
    // they are compared with.
    const json::value first = service.db()
                                  .table(QStringLiteral("devices"))
                                  .find(AdminSeed::deviceId(u"zamalek", u"W2"))
                                  ->at("retired_at");
    // Moves the clock on by an hour. Without this a second retirement would write the same time
    // again, and the check below could not tell it from a kept one.
    service.server->context().clock().setNowMs(service.server->context().clock().nowMs()
                                               + kMillisPerHour);
    ASSERT_EQ(service.respond(request("PATCH", path, {{"retired", true}})).status, 200);
    ASSERT_EQ(service.respond(request("PATCH", path, {{"retired", nullptr}})).status, 200);
    EXPECT_EQ(service.db()
                  .table(QStringLiteral("devices"))
                  .find(AdminSeed::deviceId(u"zamalek", u"W2"))
                  ->at("retired_at"),
              first);
    ASSERT_EQ(service.respond(request("PATCH", path, {{"retired", false}})).status, 200);
    // Bringing the device back stores null under the key; at() would throw if the key had been
    // removed.
    EXPECT_TRUE(service.db()
                    .table(QStringLiteral("devices"))
                    .find(AdminSeed::deviceId(u"zamalek", u"W2"))
                    ->at("retired_at")
                    .is_null());

    // Moving a device to another tenant's branch is refused before anything changes.
    const MockResponse moved
        = service.respond(request("PATCH", path, {{"branch_id", jsonString(SeedIds::dokki())}}));
    EXPECT_EQ(moved.status, 403);
    EXPECT_EQ(service.db()
                  .table(QStringLiteral("devices"))
                  .find(AdminSeed::deviceId(u"zamalek", u"W2"))
                  ->at("branch_id"),
              jsonString(SeedIds::zamalek()));
}

TEST(AdminDevicesTest, IssuingActivationCodes)
{
    const AdminService service(Persona::Owner);
    // The codes still open before a new one is issued, which the new code must not repeat. Used,
    // revoked and expired codes are left out of the comparison.
    std::set<QString> free;
    for (const api::ActivationCode &code :
         answerOf(service.api.devices().listCodes(SeedIds::zamalek()))) {
        if (code.state == std::string_view("free"))
            free.insert(code.code);
    }
    // Names the branch and nothing else, so the checks on the answer show the default kind, pos.
    // The later requests are copies of this one with single fields changed.
    api::CreateActivationCodeRequest plain;
    plain.branchId = SeedIds::zamalek();
    const api::ActivationCode issued = answerOf(service.api.devices().createCode(plain));
    EXPECT_EQ(issued.kind, std::string_view("pos"));
    EXPECT_EQ(issued.state, std::string_view("free"));
    EXPECT_EQ(issued.code.size(), 8);
    EXPECT_EQ(free.count(issued.code), 0u);
    EXPECT_EQ(issued.expiresAt - issued.createdAt, std::chrono::hours(24));
    // Newest first.
    EXPECT_EQ(answerOf(service.api.devices().listCodes(SeedIds::zamalek())).front().id, issued.id);

    // A kitchen slot gives a screen code named after the slot, whatever kind the body names.
    service.db()
        .table(QStringLiteral("branch_device_slots"))
        .insert(json::object{{"id", "slot-1"},
                             {"branch_id", jsonString(SeedIds::zamalek())},
                             {"kind", "kitchen"},
                             {"name", "Hot line screen"}},
                false);
    api::CreateActivationCodeRequest forSlot = plain;
    forSlot.slotId = QStringLiteral("slot-1");
    // Contradicts the slot on purpose: the kitchen slot must win and give kds.
    forSlot.kind = api::DeviceKind(QStringLiteral("pos"));
    const api::ActivationCode screen = answerOf(service.api.devices().createCode(forSlot));
    EXPECT_EQ(screen.kind, std::string_view("kds"));
    EXPECT_EQ(screen.label, QStringLiteral("Hot line screen"));
    EXPECT_NE(screen.code, issued.code);

    // The slot exists, but it is looked for in the plan of the requested branch, so a foreign slot
    // is answered as not found.
    forSlot.branchId = SeedIds::heliopolis();
    const api::ApiException elsewhere = failureOf(service.api.devices().createCode(forSlot));
    EXPECT_EQ(elsewhere.message(),
              QStringLiteral("Not found: That slot is not in this branch's plan"));
    // Starts from the request without a slot, because with a slot the kind in the body would be
    // overruled and not refused.
    api::CreateActivationCodeRequest printer = plain;
    printer.kind = api::DeviceKind(QStringLiteral("printer"));
    EXPECT_EQ(failureOf(service.api.devices().createCode(printer)).message(),
              QStringLiteral("Bad request: kind must be pos, kds or waiter"));
    // Comes last because the calls above need the owner's rights; from here on the same service
    // answers a persona who lacks them.
    service.actAs(Persona::Limited);
    EXPECT_EQ(failureOf(service.api.devices().createCode(plain)).status(), 403);
}

TEST(AdminDevicesTest, RevokingActivationCodes)
{
    const AdminService service(Persona::Owner);
    // Seeded code 3 has expired; revoking it still works and sticks to the first time.
    const api::ActivationCode revoked
        = answerOf(service.api.devices().revokeCode(codeId("19460327")));
    // Revoked takes precedence over expired in the state shown.
    EXPECT_EQ(revoked.state, std::string_view("revoked"));
    // An hour passes so that a second revocation, if it overwrote the time, would show a different
    // one.
    service.server->context().clock().setNowMs(service.server->context().clock().nowMs()
                                               + kMillisPerHour);
    EXPECT_EQ(answerOf(service.api.devices().revokeCode(codeId("19460327"))).revokedAt,
              revoked.revokedAt);

    const api::ApiException used = failureOf(service.api.devices().revokeCode(codeId("73051846")));
    EXPECT_EQ(used.status(), 409);
    EXPECT_EQ(used.code(), QStringLiteral("ACTIVATION_CODE_USED"));
    EXPECT_EQ(used.message(),
              QStringLiteral("This code was already used; deactivate the device instead"));
    // An id of any shape is simply looked up here, unlike the branch_id of the device list, where
    // text that is no UUID is a bad request.
    EXPECT_EQ(failureOf(service.api.devices().revokeCode(QStringLiteral("nope"))).message(),
              QStringLiteral("Not found: No such activation code"));
}

TEST(AdminDevicesTest, ClientVersionsByLegacyUseAndWindow)
{
    const AdminService service(Persona::Owner);
    // Legacy use in the last 14 days: the three devices still on 0.12.4, latest first.
    QStringList legacy;
    // Device code and branch name are both optional. An empty text stands in for a missing one, so
    // a client without a place would show up as a bare "@" in the list.
    for (const api::ClientSeen &client :
         answerOf(service.api.devices().listClientVersions(std::nullopt, 14, true)))
        legacy << client.deviceCode.value_or(QString()) + QLatin1Char('@')
                      + client.branchName.value_or(QString());
    EXPECT_EQ(legacy, (QStringList{"T1@Heliopolis", "T2@New Cairo", "W2@Zamalek"}));

    // Seen at all in the window: eleven devices and the client nobody could place, which
    // belongs to the first tenant.
    const QList<api::ClientSeen> seen
        = answerOf(service.api.devices().listClientVersions(std::nullopt, 14, false));
    EXPECT_EQ(seen.size(), 12);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const api::ClientSeen &c) { return !c.branchId && !c.deviceId; }));
    // Over 60 days the client last seen 41 days ago joins the legacy list.
    EXPECT_EQ(answerOf(service.api.devices().listClientVersions(std::nullopt, 60, true)).size(), 4);
    // The same 60 days narrowed to one branch leave W2, which was already in the 14-day list; the
    // client that joined belongs elsewhere.
    EXPECT_EQ(
        answerOf(service.api.devices().listClientVersions(SeedIds::zamalek(), 60, true)).size(), 1);

    // The nearest values outside the range on either side; the call after the loop uses 365, the
    // largest one accepted.
    for (const int days : {0, 366}) {
        const api::ApiException refused
            = failureOf(service.api.devices().listClientVersions(std::nullopt, days, true));
        EXPECT_EQ(refused.message(), QStringLiteral("Bad request: days must be between 1 and 365"));
    }
    // The widest window without the legacy filter still gives the second tenant nothing, so the
    // list is empty because of the tenant and not because of a filter. The unplaced client is not
    // shown to it either.
    service.actAs(Persona::SulvaneOnly);
    EXPECT_TRUE(
        answerOf(service.api.devices().listClientVersions(std::nullopt, 365, false)).isEmpty());
}

// The client versions are read with the right to edit branches, which a branch manager lacks
// although the devices of the branch are theirs to see.
TEST(AdminDevicesTest, ClientVersionsAskTheRightToEditBranches)
{
    const struct
    {
        const char *name;
        Persona persona;
        int status;
    } cases[] = {{"the owner", Persona::Owner, 200}, {"a branch manager", Persona::Manager, 403}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AdminService service(c.persona);
        // Sent as a raw request so that the 200 and the 403 can be read in the same way.
        api::ApiRequest clients = request("GET", QStringLiteral("/devices/client-versions"));
        clients.query.set(QStringLiteral("days"), {QStringLiteral("14")});
        clients.query.set(QStringLiteral("legacy_only"), {QStringLiteral("false")});
        const MockResponse response = service.respond(clients);
        EXPECT_EQ(response.status, c.status);
        // The same persona can list the branch's devices, so the 403 above comes from the missing
        // right and not from the branch.
        EXPECT_FALSE(answerOf(service.api.devices().listDevices(SeedIds::zamalek())).isEmpty());
    }
}

} // namespace
} // namespace velto::mock::admin
