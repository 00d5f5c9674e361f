/*
 * Answers the delivery settings and zone operations from two tables of the request's database, so
 * what one call stores the next one reads; the handlers keep no state of their own. Each handler
 * checks the capability first, then the branch, then what was sent, and writes only after that.
 * The checks end a request through its refusal methods, and the code after such a call relies on
 * it not returning. Settings are one row per branch, replaced whole by a put; zones are many rows
 * per branch, told apart by distance.
 */
#include "mock/settings/delivery_mock.h"

#include "api/client/delivery.h"
#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// Boost.JSON holds whole numbers as signed or unsigned, so both are read. A missing key, null,
// text or a floating-point number gives 0, which sorts a zone without a distance first.
qint64 integerOf(const json::value *value)
{
    if (value && value->is_int64())
        return value->get_int64();
    if (value && value->is_uint64())
        return qint64(value->get_uint64());
    return 0;
}

// The settings of a branch that has no row: getSettings answers them without storing them, and the
// seed rows and putSettings start from them. What is not set here keeps the value the struct
// itself starts with.
api::BranchDeliverySettings defaultsOf(const QString &branchId)
{
    api::BranchDeliverySettings s;
    s.branchId = branchId;
    s.inMallRequireLocation = true;
    s.otpRequired = true;
    s.prepTimeMinutes = 20;
    s.inMallOverride = s.outsideOverride = s.pickupOverride = s.umbrellaOverride
        = QStringLiteral("auto");
    return s;
}

// A pair left as {} is null in both places, which timeOr turns into no time rather than an empty
// text.
struct SeedTimes
{
    const char *open = nullptr;
    const char *close = nullptr;
};

std::optional<QString> timeOr(const char *text)
{
    return text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt;
}

json::object seededSettings(const QString &branch, bool inMall, qint64 inMallFee, SeedTimes mall,
                            std::optional<qint64> distance, bool otp, bool outside,
                            SeedTimes outsideTimes, SeedTimes pickup, qint64 prep)
{
    api::BranchDeliverySettings s = defaultsOf(branch);
    s.inMallEnabled = inMall;
    s.inMallFee = api::Piastres(inMallFee);
    s.inMallOpenTime = timeOr(mall.open);
    s.inMallCloseTime = timeOr(mall.close);
    s.maxRoadDistanceMeters = distance;
    s.otpRequired = otp;
    s.outsideEnabled = outside;
    s.outsideOpenTime = timeOr(outsideTimes.open);
    s.outsideCloseTime = timeOr(outsideTimes.close);
    s.pickupEnabled = true;
    s.pickupOpenTime = timeOr(pickup.open);
    s.pickupCloseTime = timeOr(pickup.close);
    s.prepTimeMinutes = prep;
    return s.toJson();
}

// Each distance equals that of the branch's farthest zone in zonesSeed, such as 6000 for
// Heliopolis, so change the two together. Zamalek has outside delivery off, no distance and no
// zones.
std::vector<json::object> settingsSeed()
{
    return {seededSettings(SeedIds::heliopolis(), false, 0, {}, 6000, true, true,
                           {"08:00:00", "23:00:00"}, {"07:30:00", "23:30:00"}, 15),
            seededSettings(SeedIds::maadi(), false, 0, {}, 5000, true, true,
                           {"08:00:00", "00:00:00"}, {"07:00:00", "00:00:00"}, 12),
            seededSettings(SeedIds::newCairo(), true, 1500, {"10:00:00", "22:00:00"}, 8000, false,
                           true, {"10:00:00", "23:00:00"}, {"10:00:00", "23:00:00"}, 20),
            seededSettings(SeedIds::zamalek(), false, 0, {}, std::nullopt, true, false, {},
                           {"08:00:00", "22:00:00"}, 10)};
}

// The id is made from the branch key and the band, for example delivery-zone:maadi:2, so a band
// must not repeat within a branch. A key other than the three tested here gets Zamalek's branch
// id.
json::object zoneRow(const char *branchKey, int band, const char *name, qint64 meters, qint64 fee,
                     bool active)
{
    const QString key = QString::fromLatin1(branchKey);
    const QString branch = key == u"heliopolis"  ? SeedIds::heliopolis()
                           : key == u"maadi"     ? SeedIds::maadi()
                           : key == u"new-cairo" ? SeedIds::newCairo()
                                                 : SeedIds::zamalek();
    return {{"id", jsonString(mockUuid(QStringLiteral("delivery-zone:") + key + QLatin1Char(':')
                                       + QString::number(band)))},
            {"branch_id", jsonString(branch)},
            {"name", jsonString(QString::fromUtf8(name))},
            {"name_translations", json::object()},
            {"max_road_distance_meters", meters},
            {"fee", fee},
            {"is_active", active}};
}

// The rows need not be in order: Heliopolis is given as 4000, 2000, 6000 and listZones answers
// 2000, 4000, 6000. Within a branch the distances must differ, the rule that unique holds later
// zones to.
std::vector<json::object> zonesSeed()
{
    return {zoneRow("heliopolis", 2, "Zone 2", 4000, 2500, true),
            zoneRow("heliopolis", 1, "Zone 1", 2000, 1500, true),
            zoneRow("heliopolis", 3, "Korba & Merghany", 6000, 3500, true),
            zoneRow("maadi", 1, "Zone 1", 1500, 1000, true),
            zoneRow("maadi", 2, "Zone 2", 3000, 2000, true),
            zoneRow("maadi", 3, "Degla & Zahraa", 5000, 3000, false),
            zoneRow("new-cairo", 1, "Zone 1", 3000, 2000, true),
            zoneRow("new-cairo", 2, "Fifth Settlement", 5500, 3000, true),
            zoneRow("new-cairo", 3, "Zone 3", 8000, 4500, true)};
}

MockTable &settingsTable(const MockRequest &request)
{
    return request.db().table(QString::fromLatin1(kDeliverySettingsTable));
}

MockTable &zonesTable(const MockRequest &request)
{
    return request.db().table(QString::fromLatin1(kDeliveryZonesTable));
}

// Passes a live branch of the caller's organisation that requireBranch also accepts; the platform
// persona goes through before any lookup. The order decides the answer: a missing or deleted
// branch is not found, one of another organisation is forbidden.
void branchAccess(const MockRequest &request, const QString &branchId)
{
    if (request.persona() == Persona::Platform)
        return;
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    const json::value *deleted = branch ? branch->if_contains("deleted_at") : nullptr;
    if (!branch || (deleted && !deleted->is_null()))
        request.notFound(QStringLiteral("Branch not found"));
    if (mockTextOf(branch->if_contains("org_id")) != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    request.requireBranch(branchId);
}

QString branchQuery(const MockRequest &request)
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch || branch->isEmpty())
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    return *branch;
}

// Searches by the branch_id field, not by the row's own id. The result is empty when the branch
// has no row; otherwise it leads to the stored row itself, which putSettings writes through.
MockRow settingsRow(const MockRequest &request, const QString &branchId)
{
    return settingsTable(request).firstWhere([&](const json::object &row) {
        return mockTextOf(row.if_contains("branch_id")) == branchId;
    });
}

// The stored row without the table's own keys.
json::object settingsWire(const json::object &row)
{
    json::object answer = row;
    for (const char *own : {"id", "created_at", "updated_at"})
        answer.erase(own);
    return answer;
}

// Picks the keys to answer instead of removing some, so anything else stored in the row stays out,
// and a key the row lacks is answered as null.
json::object zoneWire(const json::object &row)
{
    json::object answer;
    for (const char *key : {"id", "branch_id", "name", "name_translations",
                            "max_road_distance_meters", "fee", "is_active"})
        answer[key] = row.contains(key) ? row.at(key) : json::value();
    return answer;
}

MockResponse getSettings(const MockRequest &request)
{
    request.requireAnyCap({"delivery.settings.read", "delivery.orders.read"});
    const QString branch = branchQuery(request);
    branchAccess(request, branch);
    if (const MockRow row = settingsRow(request, branch))
        return MockResponse::ok(settingsWire(*row));
    return MockResponse::ok(defaultsOf(branch).toJson());
}

// An absent time passes, as the opening and closing times are optional. 08:00 and 23:59:59 match;
// 8:00 and 24:00 do not, since hours need two digits and end at 23.
bool naiveTime(const std::optional<QString> &time)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d(:[0-5]\\d)?$"));
    return !time || pattern.match(*time).hasMatch();
}

// No id means no discount and passes. A discount that is missing, of another organisation or
// without is_active set to true gets one and the same refusal.
void checkDiscount(const MockRequest &request, const std::optional<QString> &id)
{
    if (!id)
        return;
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No org in token")));
    const MockRow row = request.db().table(QStringLiteral("discounts")).find(*id);
    const json::value *active = row ? row->if_contains("is_active") : nullptr;
    if (!row || mockTextOf(row->if_contains("org_id")) != org || !active || !active->is_bool()
        || !active->get_bool())
        request.badRequest(QStringLiteral("Discount not found or inactive"));
}

// The first rule broken decides the answer; the discounts come last, the only check here that
// reads the database. Zero is accepted for fees and preparation time but not for the distance or
// the auto-reject minutes, which may be left out instead.
void checkSettings(const MockRequest &request, const api::BranchSettingsInput &in)
{
    for (const auto *time :
         {&in.inMallOpenTime, &in.inMallCloseTime, &in.outsideOpenTime, &in.outsideCloseTime,
          &in.umbrellaOpenTime, &in.umbrellaCloseTime, &in.pickupOpenTime, &in.pickupCloseTime})
        if (!naiveTime(*time))
            request.badRequest(
                QStringLiteral("Json deserialize error: input contains invalid characters"));
    if (in.inMallFee.isNegative() || in.umbrellaFee.value_or(api::Piastres()).isNegative()
        || in.pickupFee.value_or(api::Piastres()).isNegative())
        request.badRequest(QStringLiteral("channel fees must be >= 0"));
    if (in.prepTimeMinutes < 0)
        request.badRequest(QStringLiteral("prep_time_minutes must be >= 0"));
    if (in.maxRoadDistanceMeters && *in.maxRoadDistanceMeters < 1)
        request.badRequest(QStringLiteral("max_road_distance_meters must be > 0"));
    if (in.autoRejectMinutes && *in.autoRejectMinutes < 1)
        request.badRequest(
            QStringLiteral("auto_reject_minutes must be > 0, or null to never auto-reject"));
    for (const auto *id : {&in.inMallDiscountId, &in.outsideDiscountId, &in.umbrellaDiscountId,
                           &in.pickupDiscountId})
        checkDiscount(request, *id);
}

MockResponse putSettings(const MockRequest &request)
{
    request.requireCap("delivery.settings.edit");
    const api::BranchSettingsInput in = request.bodyAs(
        [](const json::object &object) { return api::BranchSettingsInput::fromJson(object); });
    branchAccess(request, in.branchId);
    checkSettings(request, in);
    const MockRow stored = settingsRow(request, in.branchId);
    const api::BranchDeliverySettings base
        = stored ? api::BranchDeliverySettings::fromJson(*stored) : defaultsOf(in.branchId);
    // Built from the defaults, not from the stored row, so a field left out of the body does not
    // keep its old value: a branch with pickup on that is put without that field ends with it off.
    // Only the four overrides are carried over from base.
    api::BranchDeliverySettings next = defaultsOf(in.branchId);
    next.inMallOverride = base.inMallOverride;
    next.outsideOverride = base.outsideOverride;
    next.pickupOverride = base.pickupOverride;
    next.umbrellaOverride = base.umbrellaOverride;
    next.autoRejectMinutes = in.autoRejectMinutes;
    next.inMallCloseTime = in.inMallCloseTime;
    next.inMallDiscountId = in.inMallDiscountId;
    next.inMallEnabled = in.inMallEnabled;
    next.inMallFee = in.inMallFee;
    next.inMallOpenTime = in.inMallOpenTime;
    next.inMallRequireLocation = in.inMallRequireLocation.value_or(true);
    next.maxRoadDistanceMeters = in.maxRoadDistanceMeters;
    next.otpRequired = in.otpRequired.value_or(true);
    next.outsideCloseTime = in.outsideCloseTime;
    next.outsideDiscountId = in.outsideDiscountId;
    next.outsideEnabled = in.outsideEnabled;
    next.outsideOpenTime = in.outsideOpenTime;
    next.pickupCloseTime = in.pickupCloseTime;
    next.pickupDiscountId = in.pickupDiscountId;
    next.pickupEnabled = in.pickupEnabled.value_or(false);
    next.pickupFee = in.pickupFee.value_or(api::Piastres());
    next.pickupOpenTime = in.pickupOpenTime;
    next.prepTimeMinutes = in.prepTimeMinutes;
    next.umbrellaCloseTime = in.umbrellaCloseTime;
    next.umbrellaDiscountId = in.umbrellaDiscountId;
    next.umbrellaEnabled = in.umbrellaEnabled.value_or(false);
    next.umbrellaFee = in.umbrellaFee.value_or(api::Piastres());
    next.umbrellaOpenTime = in.umbrellaOpenTime;
    json::object row = next.toJson();
    if (!stored) {
        settingsTable(request).insert(row, false);
        return MockResponse::ok(row);
    }
    // Rewritten in place, keeping the table's own id, so keys now absent disappear.
    const json::value id = stored->contains("id") ? stored->at("id") : json::value();
    *stored = row;
    if (!id.is_null())
        (*stored)["id"] = id;
    // The row was overwritten directly, not through the table's update, so the table has to be
    // told.
    settingsTable(request).changed();
    return MockResponse::ok(row);
}

MockResponse listZones(const MockRequest &request)
{
    request.requireCap("delivery.settings.read");
    const QString branch = branchQuery(request);
    branchAccess(request, branch);
    MockRows rows = zonesTable(request).where([&](const json::object &row) {
        return mockTextOf(row.if_contains("branch_id")) == branch;
    });
    // Nearest first; zones of equal distance keep the order they were found in.
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return integerOf(a->if_contains("max_road_distance_meters"))
               < integerOf(b->if_contains("max_road_distance_meters"));
    });
    json::array answer;
    for (const MockRow &row : rows)
        answer.push_back(zoneWire(*row));
    return MockResponse::ok(answer);
}

// The shared start of create and update: the body names the branch, so it must be read before
// access can be checked. A fee of 0 is allowed, a distance of 0 is not.
api::ZoneInput zoneBody(const MockRequest &request)
{
    const api::ZoneInput in = request.bodyAs(
        [](const json::object &object) { return api::ZoneInput::fromJson(object); });
    branchAccess(request, in.branchId);
    if (in.maxRoadDistanceMeters < 1)
        request.badRequest(QStringLiteral("max_road_distance_meters must be > 0"));
    if (in.fee.isNegative())
        request.badRequest(QStringLiteral("fee must be >= 0"));
    return in;
}

// A branch may not have two zones at one distance, active or not: a new Maadi zone at 5000 clashes
// with the inactive Degla & Zahraa, while Heliopolis could take 5000. On an update, except is the
// zone's own id, so saving it with its distance unchanged does not clash with itself.
void unique(const MockRequest &request, const api::ZoneInput &in, const QString &except)
{
    const MockRow clash = zonesTable(request).firstWhere([&](const json::object &row) {
        return mockTextOf(row.if_contains("branch_id")) == in.branchId
               && mockTextOf(row.if_contains("id")) != except
               && integerOf(row.if_contains("max_road_distance_meters"))
                      == in.maxRoadDistanceMeters;
    });
    if (clash)
        request.conflict(QStringLiteral("A zone with this distance already exists for the branch"));
}

// The translations come from the raw body and are stored as sent. An update writes these fields
// too, so leaving out is_active turns the zone on and leaving out the translations empties them.
json::object zoneFields(const MockRequest &request, const api::ZoneInput &in)
{
    const json::object &body = request.json();
    return {{"branch_id", jsonString(in.branchId)},
            {"name", jsonString(in.name)},
            {"name_translations",
             body.contains("name_translations") ? body.at("name_translations") : json::object()},
            {"max_road_distance_meters", in.maxRoadDistanceMeters},
            {"fee", in.fee.value()},
            {"is_active", in.isActive.value_or(true)}};
}

// The zone must belong to the branch whose access was checked, as that check says nothing about
// other branches' zones. An update therefore cannot move a zone: naming a different branch in the
// body gives not found.
QString zoneOf(const MockRequest &request, const QString &branchId)
{
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = zonesTable(request).find(id);
    if (!row || mockTextOf(row->if_contains("branch_id")) != branchId)
        request.notFound(QStringLiteral("Zone not found"));
    return id;
}

MockResponse createZone(const MockRequest &request)
{
    request.requireCap("delivery.settings.create");
    const api::ZoneInput in = zoneBody(request);
    unique(request, in, {});
    return MockResponse::created(zoneWire(zonesTable(request).insert(zoneFields(request, in))));
}

MockResponse updateZone(const MockRequest &request)
{
    request.requireCap("delivery.settings.edit");
    const api::ZoneInput in = zoneBody(request);
    const QString id = zoneOf(request, in.branchId);
    unique(request, in, id);
    return MockResponse::ok(zoneWire(zonesTable(request).update(id, zoneFields(request, in))));
}

MockResponse deleteZone(const MockRequest &request)
{
    request.requireCap("delivery.settings.delete");
    const QString branch = branchQuery(request);
    branchAccess(request, branch);
    zonesTable(request).remove(zoneOf(request, branch));
    return MockResponse::empty();
}

} // namespace

json::object deliveryDefaults(const QString &branchId)
{
    return defaultsOf(branchId).toJson();
}

// The table names must be the constants that settingsTable and zonesTable use, or the handlers
// would not reach these seeds. The seeds are handed over as functions, not as rows built here.
void registerDeliveryMocks(MockServer &server, MockDb &db)
{
    db.lazyTable(QString::fromLatin1(kDeliverySettingsTable), [] { return settingsSeed(); });
    db.lazyTable(QString::fromLatin1(kDeliveryZonesTable), [] { return zonesSeed(); });
    server.onOperation("get_branch_settings", getSettings);
    server.onOperation("put_branch_settings", putSettings);
    server.onOperation("list_zones", listZones);
    server.onOperation("create_zone", createZone);
    server.onOperation("update_zone", updateZone);
    server.onOperation("delete_zone", deleteZone);
}

} // namespace velto::mock::settings
