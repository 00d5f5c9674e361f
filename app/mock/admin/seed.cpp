/*
 * Builds the administration area's demo rows from constant tables and hand-written objects, and
 * loads them once per database. The structs near the top hold compact entries that name people and
 * branches by short keys; the AdminSeed functions turn them into JSON rows, taking an id from the
 * same helper wherever it is needed, so references between tables agree. Ages count back from the
 * mock clock's default time, not the real one. A value that an entry lacks is left out of its row,
 * not written as null.
 */
#include "mock/admin/seed.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <initializer_list>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

constexpr qint64 kSeedNow = MockClock::kDefaultNowMs;

json::string seedIso(qint64 ms)
{
    return jsonString(isoMillis(ms));
}

// The three parts add up: seedAgo(1, 2) is 26 hours before kSeedNow and seedAgo(0, 1, 20) is 80
// minutes before it. Counted from a constant, the result is the same on each run.
constexpr qint64 seedAgo(qint64 days, qint64 hours = 0, qint64 minutes = 0)
{
    return kSeedNow - days * kMillisPerDay - hours * kMillisPerHour - minutes * kMillisPerMinute;
}

// Joins the parts with nothing between them, so callers pass the colons themselves.
QString seedIdOf(std::initializer_list<QStringView> parts)
{
    QString text;
    for (const QStringView part : parts)
        text += part;
    return mockUuid(text);
}

QString seedBranchId(const char *key)
{
    return MockSeed::branchIdOf(QString::fromLatin1(key));
}

// A key that no seeded branch has comes back as the name.
QString seedBranchName(const char *key)
{
    for (const seed::SeedBranch &branch : seed::branches()) {
        if (branch.key == key)
            return seedText(branch.name);
    }
    return QString::fromLatin1(key);
}

QString seedUser(const char *personKey)
{
    return SeedIds::user(QString::fromLatin1(personKey));
}

QString seedFullName(const char *personKey)
{
    const seed::SeedPerson *person = seed::personByKey(personKey);
    return person ? seedText(person->fullName) : QString::fromLatin1(personKey);
}

struct SeedDevice
{
    const char *branch;
    const char *code;
    const char *idCode; // the code in the id, when it differs
    const char *version;
    qint64 firstSeen;
    const char *kind;
    const char *label;
    qint64 lastSeen;
    const char *platform;
    // Set on both devices that share a code in a branch, as with the two T2 entries of new-cairo.
    bool conflict;
    qint64 retired; // 0: in use
};

// kSeedCodes points into this table by position, counted from 0, so new entries belong at the end.
// One placed earlier would shift the devices that positions 2, 6 and 9 stand for: the maadi T1,
// the second new-cairo T2 and the zamalek K1.
const SeedDevice kSeedDevices[] = {
    {"heliopolis", "T1", nullptr, "0.12.4", utcMillis(2025, 12, 6, 8), "pos", "Counter 1",
     seedAgo(0, 0, 12), "android", false, 0},
    {"heliopolis", "K1", nullptr, "0.4.2", utcMillis(2026, 2, 2, 8), "kds", "Kitchen screen",
     seedAgo(0, 0, 3), "linux", false, 0},
    {"maadi", "T1", nullptr, "0.13.0", utcMillis(2026, 8, 20, 7), "pos", "Counter 1",
     seedAgo(0, 0, 8), "ios", false, 0},
    {"maadi", "T9", nullptr, "0.9.1", utcMillis(2026, 1, 15, 7), "pos", "Old counter iPad",
     utcMillis(2026, 8, 19, 18, 40), "ios", false, utcMillis(2026, 8, 20, 6, 55)},
    {"new-cairo", "T1", nullptr, "0.13.0", utcMillis(2026, 3, 2, 8), "pos", "Counter 1",
     seedAgo(0, 0, 5), "ios", false, 0},
    {"new-cairo", "T2", nullptr, "0.12.4", utcMillis(2026, 5, 11, 8), "pos", "Drive-through",
     seedAgo(0, 1, 20), "android", true, 0},
    {"new-cairo", "T2", "T2-b", "0.13.0", utcMillis(2026, 10, 6, 9), "pos", "Counter 2",
     seedAgo(0, 0, 40), "android", true, 0},
    {"zamalek", "T1", nullptr, "0.13.0", utcMillis(2026, 3, 1, 8), "pos", "Counter 1",
     seedAgo(0, 0, 2), "ios", false, 0},
    {"zamalek", "T2", nullptr, "0.13.0", utcMillis(2026, 4, 12, 8), "pos", "Counter 2",
     seedAgo(0, 0, 26), "android", false, 0},
    {"zamalek", "K1", nullptr, "0.4.2", utcMillis(2026, 3, 2, 9), "kds", "Kitchen screen",
     seedAgo(0, 0, 1), "linux", false, 0},
    {"zamalek", "W1", nullptr, "0.13.0", utcMillis(2026, 4, 1, 8), "waiter", "Floor tablet",
     seedAgo(0, 0, 15), "android", false, 0},
    {"zamalek", "W2", nullptr, "0.12.4", utcMillis(2026, 6, 10, 8), "waiter", "Terrace tablet",
     seedAgo(1, 2), "ios", false, 0},
};

// Two devices in new-cairo both show T2. Their ids differ because the second one uses T2-b, its
// idCode, in place of the code.
QString seedDeviceId(const SeedDevice &device)
{
    return AdminSeed::deviceId(QString::fromLatin1(device.branch),
                               QString::fromLatin1(device.idCode ? device.idCode : device.code));
}

// The state is written out and not worked out from the times, so an entry must be made consistent
// by hand: a free code needs a created time less than a day old, a used one a time and a device, a
// revoked one a revoked time.
struct SeedCode
{
    const char *branch;
    const char *kind;
    const char *state;
    qint64 created;
    const char *label; // nullptr: none
    const char *code;
    qint64 used;      // 0: not used
    int usedByDevice; // index into kSeedDevices; -1: none
    qint64 revoked;   // 0: not revoked
};

// The time of each used code equals the firstSeen of the device it points to, 20 or 30 minutes
// after the code was made, so the two have to be changed together.
const SeedCode kSeedCodes[] = {
    {"zamalek", "waiter", "free", seedAgo(0, 0, 35), "Terrace tablet 2", "48213790", 0, -1, 0},
    {"zamalek", "kds", "used", utcMillis(2026, 3, 2, 8, 40), "Kitchen screen", "73051846",
     utcMillis(2026, 3, 2, 9), 9, 0},
    {"zamalek", "pos", "expired", utcMillis(2026, 9, 30, 8), nullptr, "19460327", 0, -1, 0},
    {"zamalek", "pos", "revoked", utcMillis(2026, 9, 20, 7, 10), "Front counter", "65938102", 0, -1,
     utcMillis(2026, 9, 20, 7, 45)},
    {"new-cairo", "pos", "free", seedAgo(0, 3), "Counter 3", "30718265", 0, -1, 0},
    {"new-cairo", "pos", "used", utcMillis(2026, 10, 6, 8, 30), "Counter 2", "82647019",
     utcMillis(2026, 10, 6, 9), 6, 0},
    {"maadi", "pos", "used", utcMillis(2026, 8, 20, 6, 30), "Counter 1", "57102938",
     utcMillis(2026, 8, 20, 7), 2, 0},
    {"heliopolis", "kds", "expired", utcMillis(2026, 9, 14, 9), nullptr, "91826354", 0, -1, 0},
};

// occurred is when the action took place; offlineMinutes is how long it then waited, and flags()
// adds the two for created_at.
struct SeedFlag
{
    const char *author;
    const char *branch;
    const char *capability;
    const char *op;
    const char *reason;
    qint64 occurred;
    qint64 offlineMinutes;
    qint64 reviewed;      // 0: open
    const char *reviewer; // person key
};

// Position gives the id, counted from 1: the first six flags are open, and 7 and 8 are reviewed. A
// reviewed entry needs both a time and a reviewer key, since flags() reads the reviewer whenever
// the time is not 0.
const SeedFlag kSeedFlags[] = {
    {"nada", "maadi", "orders.void", "VoidOrder", "unauthorized_offline", seedAgo(0, 1, 20), 20, 0,
     nullptr},
    {"salma", "zamalek", "orders.staff_drink.record:comp_mismatch", "CreateOrder", "stale_snapshot",
     seedAgo(1, 3), 20, 0, nullptr},
    {"youssef", "zamalek", "orders.void", "VoidOrder", "stale_snapshot", seedAgo(1, 5), 120, 0,
     nullptr},
    {"ali", "heliopolis", "pos:sign_in", "PinSignIn", "pin_wrong_branch", seedAgo(2, 1), 0, 0,
     nullptr},
    {"mostafa", "heliopolis", "orders.staff_drink.record:overspent", "CreateOrder",
     "stale_snapshot", seedAgo(3, 4), 20, 0, nullptr},
    {"hassan", "new-cairo", "orders.discount.manual_percent", "CreateOrder", "unauthorized_offline",
     seedAgo(4, 2), 70, 0, nullptr},
    {"heba", "heliopolis", "refunds.create", "RefundOrder", "stale_snapshot",
     utcMillis(2026, 9, 27, 15, 30), 20, utcMillis(2026, 9, 28, 8, 5), "rana"},
    {"mariam", "new-cairo", "till.operate", "CashMovement", "unauthorized_offline",
     utcMillis(2026, 10, 2, 17, 10), 20, utcMillis(2026, 10, 3, 7, 30), "layla"},
};

// Person key and the branches the person works in, in the seed's order.
struct SeedMembership
{
    const char *person;
    std::vector<const char *> branches;
};

// The authors in kSeedFlags are listed here for the branch their flag names, except for the
// pin_wrong_branch flag at heliopolis, whose author is listed for maadi only. Adding heliopolis
// for that person would make the flag contradict its reason.
const std::vector<SeedMembership> &seedMemberships()
{
    static const std::vector<SeedMembership> rows = {
        {"karim", {"zamalek"}},      {"dina", {"new-cairo", "maadi"}},
        {"omar", {"maadi"}},         {"rana", {"heliopolis"}},
        {"salma", {"zamalek"}},      {"youssef", {"zamalek"}},
        {"mariam", {"new-cairo"}},   {"hassan", {"new-cairo", "heliopolis"}},
        {"nada", {"maadi"}},         {"ali", {"maadi"}},
        {"mostafa", {"heliopolis"}}, {"heba", {"heliopolis"}},
        {"yasmin", {"zamalek"}},     {"amr", {"zamalek"}},
        {"sherif", {"zamalek"}},
    };
    return rows;
}

const QString kShiftsPathPrefix = QStringLiteral("/shifts/branches/");

} // namespace

namespace AdminSeed {

// This id and those below are made from fixed texts on first use and then kept. Rows refer to each
// other through these functions, so a branch's org_id matches the id its organisation has in
// orgs().
const QString &teyvoOrg()
{
    static const QString id = mockUuid(u"org:teyvo");
    return id;
}

const QString &ferrantOrg()
{
    static const QString id = mockUuid(u"org:ferrant");
    return id;
}

const QString &gardenCity()
{
    static const QString id = mockUuid(u"branch:teyvo-garden-city");
    return id;
}

const QString &smouha()
{
    static const QString id = mockUuid(u"branch:ferrant-smouha");
    return id;
}

const QString &obourWarehouse()
{
    static const QString id = mockUuid(u"branch:oakrun-obour-warehouse");
    return id;
}

const QString &downtown()
{
    static const QString id = mockUuid(u"branch:oakrun-downtown");
    return id;
}

const QString &teyvoOwner()
{
    static const QString id = SeedIds::user(u"nour");
    return id;
}

const QString &ferrantOwner()
{
    static const QString id = SeedIds::user(u"fady");
    return id;
}

// The pair alone decides the id, so the same person and branch lead to the same row id each time.
// The user comes first; swapped arguments would give another text and so another id.
QString assignmentId(const QString &userId, const QString &branchId)
{
    return seedIdOf({u"user-branch:", userId, u":", branchId});
}

// Made from the digits alone, without the branch, so two seeded codes with equal digits would
// share an id.
QString activationCodeId(QStringView code)
{
    return seedIdOf({u"activation-code:", code});
}

Rows orgs()
{
    json::object teyvo;
    teyvo["currency_code"] = "EGP";
    teyvo["custom_branding"] = false;
    teyvo["id"] = jsonString(teyvoOrg());
    teyvo["is_active"] = true;
    teyvo["modules"] = json::array{"pos", "sulvane"};
    teyvo["name"] = "Teyvo Bistro";
    teyvo["receipt_footer"] = "Shukran — we hope to see you again soon.";
    teyvo["require_table_for_orders"] = true;
    teyvo["service_charge_rate"] = 0.12;
    teyvo["service_charge_taxable"] = true;
    teyvo["slug"] = "teyvo-bistro";
    teyvo["social_links"] = json::object{{"instagram", "https://instagram.com/teyvobistro"}};
    teyvo["tax_inclusive"] = false;
    teyvo["tax_rate"] = 0.14;
    teyvo["timezone"] = "Africa/Cairo";

    // The switched-off tenant: its branch from smouha() and its owner in owners() are inactive
    // too, so none of the rows seeded for it here is active.
    json::object ferrant;
    ferrant["currency_code"] = "EGP";
    ferrant["custom_branding"] = false;
    ferrant["id"] = jsonString(ferrantOrg());
    ferrant["is_active"] = false;
    ferrant["modules"] = json::array{"pos"};
    ferrant["name"] = "Ferrant Corner";
    ferrant["require_table_for_orders"] = false;
    ferrant["service_charge_rate"] = 0.0;
    ferrant["service_charge_taxable"] = true;
    ferrant["slug"] = "ferrant-corner";
    ferrant["social_links"] = json::object();
    ferrant["tax_inclusive"] = true;
    ferrant["tax_rate"] = 0.14;
    ferrant["timezone"] = "Africa/Cairo";
    return {teyvo, ferrant};
}

// Keys are left out where a branch has no value: garden and smouhaRow carry no coordinates or
// radius, and smouhaRow and obour no standard_float. A reader of the table has to cope with the
// missing key.
Rows branches()
{
    json::object garden;
    garden["address"] = "12 Kasr El Nil St, Garden City, Cairo";
    garden["code"] = "GC";
    garden["created_at"] = seedIso(utcMillis(2026, 8, 1, 9));
    garden["id"] = jsonString(gardenCity());
    garden["is_active"] = true;
    garden["kind"] = "branch";
    garden["name"] = "Garden City";
    garden["old_bill_hours"] = 4;
    garden["org_id"] = jsonString(teyvoOrg());
    garden["phone"] = "+20227941234";
    garden["standard_float"] = 150000;
    garden["timezone"] = "Africa/Cairo";
    garden["updated_at"] = seedIso(utcMillis(2026, 8, 1, 9));

    json::object smouhaRow;
    smouhaRow["address"] = "Victor Emmanuel Sq, Smouha, Alexandria";
    smouhaRow["code"] = "SM";
    smouhaRow["created_at"] = seedIso(utcMillis(2026, 3, 1, 9));
    smouhaRow["id"] = jsonString(smouha());
    smouhaRow["is_active"] = false;
    smouhaRow["kind"] = "branch";
    smouhaRow["name"] = "Smouha";
    smouhaRow["old_bill_hours"] = 3;
    smouhaRow["org_id"] = jsonString(ferrantOrg());
    smouhaRow["phone"] = "+2034251234";
    smouhaRow["timezone"] = "Africa/Cairo";
    smouhaRow["updated_at"] = seedIso(utcMillis(2026, 7, 15, 9));

    // Pinned like the selling branches, so every branch of the team's set-up stays located.
    json::object obour;
    obour["address"] = "Industrial Zone 1, Al Obour City";
    obour["code"] = "OW";
    obour["created_at"] = seedIso(utcMillis(2026, 2, 10, 9));
    obour["geo_radius_meters"] = 300;
    obour["id"] = jsonString(obourWarehouse());
    obour["is_active"] = true;
    obour["kind"] = "warehouse";
    obour["latitude"] = 30.2283;
    obour["longitude"] = 31.4797;
    obour["name"] = "Obour warehouse";
    obour["old_bill_hours"] = 3;
    obour["org_id"] = jsonString(SeedIds::oakrunOrg());
    obour["phone"] = "+20244890120";
    obour["timezone"] = "Africa/Cairo";
    obour["updated_at"] = seedIso(utcMillis(2026, 2, 10, 9));

    json::object downtownRow;
    downtownRow["address"] = "Talaat Harb St, Downtown Cairo";
    downtownRow["code"] = "DT";
    downtownRow["created_at"] = seedIso(utcMillis(2025, 11, 4, 9));
    downtownRow["geo_radius_meters"] = 200;
    downtownRow["id"] = jsonString(downtown());
    downtownRow["is_active"] = false;
    downtownRow["kind"] = "branch";
    downtownRow["latitude"] = 30.0500;
    downtownRow["longitude"] = 31.2422;
    downtownRow["name"] = "Downtown";
    downtownRow["old_bill_hours"] = 3;
    downtownRow["org_id"] = jsonString(SeedIds::oakrunOrg());
    downtownRow["phone"] = "+20223930455";
    downtownRow["standard_float"] = 100000;
    downtownRow["timezone"] = "Africa/Cairo";
    downtownRow["updated_at"] = seedIso(utcMillis(2026, 6, 30, 18));
    return {garden, smouhaRow, obour, downtownRow};
}

// Each owner's is_active matches that of the organisation in orgs(): true for Teyvo, false for
// Ferrant.
Rows owners()
{
    json::object nour{{"email", "nour@teyvo.test"},
                      {"id", jsonString(teyvoOwner())},
                      {"is_active", true},
                      {"name", "Nour Hamdy"},
                      {"org_id", jsonString(teyvoOrg())},
                      {"phone", "+201001234701"},
                      {"role", "org_admin"}};
    json::object fady{{"email", "fady@ferrant.test"},
                      {"id", jsonString(ferrantOwner())},
                      {"is_active", false},
                      {"name", "Fady Girgis"},
                      {"org_id", jsonString(ferrantOrg())},
                      {"phone", "+201101234702"},
                      {"role", "org_admin"}};
    return {nour, fady};
}

Rows devices()
{
    Rows rows;
    for (const SeedDevice &device : kSeedDevices) {
        json::object row;
        row["app_version"] = device.version;
        row["branch_id"] = jsonString(seedBranchId(device.branch));
        row["code"] = device.code;
        row["code_conflict"] = device.conflict;
        row["first_seen_at"] = seedIso(device.firstSeen);
        row["id"] = jsonString(seedDeviceId(device));
        row["kind"] = device.kind;
        row["label"] = device.label;
        row["last_seen_at"] = seedIso(device.lastSeen);
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["platform"] = device.platform;
        // Only the maadi T9 has a retired time, so in the other eleven rows the key is missing.
        if (device.retired)
            row["retired_at"] = seedIso(device.retired);
        rows.push_back(std::move(row));
    }
    return rows;
}

Rows activationCodes()
{
    Rows rows;
    for (const SeedCode &code : kSeedCodes) {
        json::object row;
        row["branch_id"] = jsonString(seedBranchId(code.branch));
        row["code"] = code.code;
        row["created_at"] = seedIso(code.created);
        // Every seeded code lasts one day. One made 35 minutes before kSeedNow has 23 hours and 25
        // minutes left at that moment.
        row["expires_at"] = seedIso(code.created + kMillisPerDay);
        row["id"] = jsonString(activationCodeId(QString::fromLatin1(code.code)));
        row["kind"] = code.kind;
        if (code.label)
            row["label"] = code.label;
        if (code.revoked)
            row["revoked_at"] = seedIso(code.revoked);
        row["state"] = code.state;
        if (code.used)
            row["used_at"] = seedIso(code.used);
        // Position 0 is a real device, so the mark for none is -1, and a plain truth test as for
        // the times above would not do.
        if (code.usedByDevice >= 0)
            row["used_by_device"] = jsonString(seedDeviceId(kSeedDevices[code.usedByDevice]));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives 13 rows: one for each of the 11 devices in use, one for an app in heliopolis without a
// device, and one for a client known only by its client text.
Rows clientVersions()
{
    static constexpr const char *kLegacyKinds[] = {"legacy_shifts_route", "replay_shift_id_field"};
    Rows rows;
    for (const SeedDevice &device : kSeedDevices) {
        if (device.retired)
            continue;
        const QString branchId = seedBranchId(device.branch);
        // Three devices in use run 0.12.4 and get the legacy fields; the others get an empty
        // legacy_kinds. QLatin1String compares the characters, where == on two char pointers would
        // compare addresses.
        const bool legacy = QLatin1String(device.version) == QLatin1String("0.12.4");
        json::object row;
        row["app_version"] = device.version;
        row["branch_id"] = jsonString(branchId);
        row["branch_name"] = jsonString(seedBranchName(device.branch));
        // Devices other than kds ones are named velto-pos, waiter tablets too: the zamalek W1
        // gives velto-pos/0.13.0 (android) and the K1 velto-kds/0.4.2 (linux).
        row["client"] = jsonString(
            QString::fromLatin1(QLatin1String(device.kind) == QLatin1String("kds") ? "velto-kds/"
                                                                                   : "velto-pos/")
            + QString::fromLatin1(device.version) + QStringLiteral(" (")
            + QString::fromLatin1(device.platform) + QStringLiteral(")"));
        row["device_code"] = device.code;
        row["device_id"] = jsonString(seedDeviceId(device));
        row["first_seen_at"] = seedIso(device.firstSeen);
        if (legacy) {
            // The last legacy call lies two hours before the device was last seen: for the
            // heliopolis T1, seen 12 minutes before kSeedNow, that is 2 hours and 12 minutes
            // before it.
            row["last_legacy_at"] = seedIso(device.lastSeen - 2 * kMillisPerHour);
            row["last_legacy_kind"] = kLegacyKinds[0];
            // The first legacy kind is always the shifts route here; other kinds replay.
            row["last_legacy_path"]
                = jsonString(kShiftsPathPrefix + branchId + QStringLiteral("/open"));
        }
        row["last_seen_at"] = seedIso(device.lastSeen);
        row["legacy_kinds"]
            = legacy ? json::array{kLegacyKinds[0], kLegacyKinds[1]} : json::array();
        rows.push_back(std::move(row));
    }
    const QString heliopolis = seedBranchId("heliopolis");
    // Has a branch but no device_id or device_code, so a reader cannot rely on a version row
    // leading to a device. Its last legacy call is also the last time it was seen, 41 days back.
    json::object orphan;
    orphan["app_version"] = "0.9.1";
    orphan["branch_id"] = jsonString(heliopolis);
    orphan["branch_name"] = "Heliopolis";
    orphan["client"] = "velto-pos/0.9.1 (android)";
    orphan["first_seen_at"] = seedIso(utcMillis(2026, 6, 2, 8));
    orphan["last_legacy_at"] = seedIso(seedAgo(41));
    orphan["last_legacy_kind"] = "legacy_shifts_route";
    orphan["last_legacy_path"]
        = jsonString(kShiftsPathPrefix + heliopolis + QStringLiteral("/open"));
    orphan["last_seen_at"] = seedIso(seedAgo(41));
    orphan["legacy_kinds"] = json::array{"legacy_shifts_route"};
    rows.push_back(std::move(orphan));

    // The barest row: no branch, version or device, only the client text, the two times and an
    // empty legacy_kinds, a key that every row built here carries.
    json::object unknown;
    unknown["client"] = "python-requests/2.31.0 (CPython 3.11.2)";
    unknown["first_seen_at"] = seedIso(seedAgo(3));
    unknown["last_seen_at"] = seedIso(seedAgo(0, 6));
    unknown["legacy_kinds"] = json::array();
    rows.push_back(std::move(unknown));
    return rows;
}

// The rows carry no org_id, so orgFlags in the review answers counts them as Oakrun's.
Rows flags()
{
    Rows rows;
    // Flag ids are whole numbers from 1 and not texts as in the device and code rows; flagId in
    // the review answers reads them as numbers.
    std::int64_t id = 0;
    for (const SeedFlag &flag : kSeedFlags) {
        json::object row;
        row["author_id"] = jsonString(seedUser(flag.author));
        row["author_name"] = jsonString(seedFullName(flag.author));
        row["branch_id"] = jsonString(seedBranchId(flag.branch));
        row["capability"] = flag.capability;
        // An action at 15:30 that waited 20 minutes is created at 15:50. The review list sorts by
        // this time and not by occurred_at.
        row["created_at"] = seedIso(flag.occurred + flag.offlineMinutes * kMillisPerMinute);
        row["id"] = ++id;
        row["occurred_at"] = seedIso(flag.occurred);
        row["op"] = flag.op;
        row["reason"] = flag.reason;
        if (flag.reviewed) {
            row["reviewed_at"] = seedIso(flag.reviewed);
            row["reviewed_by"] = jsonString(seedUser(flag.reviewer));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Rows templates()
{
    json::object cafe{{"key", "cafe"},
                      {"name_ar", "مقهى"},
                      {"name_en", "Café"},
                      {"roles", json::array{"org_admin", "branch_manager", "teller", "kitchen"}},
                      {"version", 1}};
    // Apart from key and names, only the waiter role sets this template apart from cafe.
    json::object restaurant{
        {"key", "restaurant"},
        {"name_ar", "مطعم"},
        {"name_en", "Restaurant"},
        {"roles", json::array{"org_admin", "branch_manager", "teller", "waiter", "kitchen"}},
        {"version", 1}};
    return {cafe, restaurant};
}

// Writes one row for each approvable capability, so the table also holds the false ones. The three
// keys named here start as true, but only if the catalogue marks them approvable; otherwise they
// get no row at all.
Rows policy()
{
    Rows rows;
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        if (!entry.approvable)
            continue;
        const bool ask = entry.key == "orders.void" || entry.key == "refunds.create"
                         || entry.key == "orders.discount.manual_percent";
        rows.push_back(json::object{{"ask_manager", ask},
                                    {"capability", json::string(entry.key)},
                                    {"org_id", jsonString(SeedIds::oakrunOrg())}});
    }
    return rows;
}

// One row for each pair of person and branch: the 15 people give 17 rows, as two of them work in
// two branches.
Rows userBranches()
{
    Rows rows;
    for (const SeedMembership &membership : seedMemberships()) {
        const QString userId = seedUser(membership.person);
        for (const char *branch : membership.branches) {
            const QString branchId = seedBranchId(branch);
            rows.push_back(json::object{{"id", jsonString(assignmentId(userId, branchId))},
                                        {"user_id", jsonString(userId)},
                                        {"branch_id", jsonString(branchId)}});
        }
    }
    return rows;
}

} // namespace AdminSeed

void loadAdminSeed(MockDb &db)
{
    // "devices" marks a seeded database: nothing else creates it before this seed.
    if (db.hasTable(QStringLiteral("devices")))
        return;
    // orgs, branches and users already hold the demo tenants' rows when registerAdminMocks runs
    // this, and insertAll adds to them. The guard above covers all ten tables with one test, so a
    // repeated call cannot insert the same ids twice.
    db.table(QStringLiteral("orgs")).insertAll(AdminSeed::orgs());
    db.table(QStringLiteral("branches")).insertAll(AdminSeed::branches());
    db.table(QStringLiteral("users")).insertAll(AdminSeed::owners());
    db.table(QStringLiteral("devices")).insertAll(AdminSeed::devices());
    db.table(QStringLiteral("activation_codes")).insertAll(AdminSeed::activationCodes());
    db.table(QStringLiteral("client_versions")).insertAll(AdminSeed::clientVersions());
    db.table(QStringLiteral("replay_flags")).insertAll(AdminSeed::flags());
    db.table(QStringLiteral("org_templates")).insertAll(AdminSeed::templates());
    db.table(QStringLiteral("authz_policy")).insertAll(AdminSeed::policy());
    db.table(QStringLiteral("user_branches")).insertAll(AdminSeed::userBranches());
}

} // namespace velto::mock::admin
