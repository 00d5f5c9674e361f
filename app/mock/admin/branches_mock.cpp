/*
 * Answers the create, edit and delete operations on branches from rows held in the mock database.
 * Each handler tests the capability first, then the organisation, then the values sent, and
 * touches the table after the last check, so a refused request leaves the branch as it was. A
 * refusal raised through the request ends the handler, and the lines after it rely on that.
 * Creation and edit share the checks on time zone, printer address, name and warehouse limit, and
 * both answer through branchAnswer. Edits write straight into the stored row and may publish an
 * event, which is why the update handler alone needs the server.
 */
#include "mock/admin/branches_mock.h"

#include "api/client/branches.h"
#include "mock/admin/orgs_mock.h"
#include "mock/request.h"
#include "mock/server.h"

#include <QRegularExpression>

#include <boost/json/serialize.hpp>

#include <cmath>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// Names a JSON value the way the edit refusals word it, for example: string "abc" or boolean
// `true`. The caller has already let numbers and nulls pass, so what reaches the last return is an
// object.
QString branchTypeName(const json::value &value)
{
    if (value.is_string())
        return QStringLiteral("string \"") + mockTextOf(&value) + QLatin1Char('"');
    if (value.is_bool())
        return QStringLiteral("boolean `") + mockValueText(value) + QLatin1Char('`');
    if (value.is_array())
        return QStringLiteral("sequence");
    return QStringLiteral("map");
}

// A whole number within the signed 32-bit range, as a number.
bool isInt32(const json::value &value)
{
    if (!value.is_number())
        return false;
    // The comparison is made on the value and not on how it was written, so 150.0 counts as whole
    // while 150.5 does not. 2147483647 is the largest value accepted; 2147483648 fails the upper
    // bound.
    const double number = value.to_number<double>();
    return number == std::round(number) && number >= -2147483648.0 && number <= 2147483647.0;
}

// The rows of a table that belong to a branch; a table that does not exist counts as empty and
// is not created.
MockRows branchRowsAt(MockDb &db, const char *table, const QString &branchId)
{
    const QString name = QString::fromLatin1(table);
    if (!db.hasTable(name))
        return {};
    return db.table(name).where([&](const json::object &row) {
        return mockTextOf(row.if_contains("branch_id")) == branchId;
    });
}

void checkTimezone(const MockRequest &request, const QString &zone)
{
    if (!knownZone(zone))
        request.badRequest(QStringLiteral("Unknown timezone '") + zone + QStringLiteral("'"));
}

bool isInetAddress(const QString &address)
{
    static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f:.]+(/[0-9]{1,3})?$"));
    static const QRegularExpression v4(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1[0-"
                       "9][0-9]|[1-9]?[0-9])){3}"
                       "(/[0-9]{1,2})?$"));
    if (address.contains(QLatin1Char(':')))
        return v6.match(address).hasMatch();
    return v4.match(address).hasMatch();
}

void checkInetAddress(const MockRequest &request, const QString &address)
{
    // The service's own words and code, never its database's.
    if (!isInetAddress(address))
        request.badRequest(QStringLiteral("Printer address '") + address
                               + QStringLiteral("' is not an IP address"),
                           QStringLiteral("INVALID_PRINTER_IP"));
}

// Names are compared exactly, case included, and within one organisation, so two organisations may
// use the same branch name. Pass the branch's own id as exceptId when editing, or the branch would
// collide with itself; creation passes an empty id because there is no row to leave out yet.
void checkUniqueBranchName(const MockRequest &request, const QString &orgId, const QString &name,
                           const QString &exceptId)
{
    const bool taken = static_cast<bool>(
        request.db().table(QStringLiteral("branches")).firstWhere([&](const json::object &row) {
            return mockTextOf(row.if_contains("org_id")) == orgId
                   && mockTextOf(row.if_contains("name")) == name
                   && mockTextOf(row.if_contains("id")) != exceptId;
        }));
    if (taken)
        request.conflict(QStringLiteral("A branch with this name already exists"),
                         QStringLiteral("BRANCH_NAME_TAKEN"));
}

// Has to run before the new warehouse is written, since it compares the warehouses already stored
// with the limit. With a limit of 2, one existing warehouse lets the request through and two
// refuse it; a limit of 0 refuses the first one.
void checkWarehouseLimit(const MockRequest &request, const QString &orgId)
{
    MockDb &db = request.db();
    const MockRow org = db.table(QStringLiteral("orgs")).find(orgId);
    const json::value *limit = org ? org->if_contains("max_warehouses") : nullptr;
    // An organisation that is not found, or whose limit is absent or not a number, is treated as
    // having no limit.
    if (!limit || !limit->is_number())
        return;
    const qint64 allowed = limit->to_number<qint64>();
    // Switched-off warehouses count too, as is_active is not looked at.
    const qint64 count = static_cast<qint64>(
        db.table(QStringLiteral("branches"))
            .where([&](const json::object &row) {
                return mockTextOf(row.if_contains("org_id")) == orgId
                       && mockTextOf(row.if_contains("kind")) == QLatin1String("warehouse");
            })
            .size());
    if (count >= allowed)
        request.conflict(QStringLiteral("This organization can have %1 warehouse(s), and has %2.")
                             .arg(allowed)
                             .arg(count),
                         QStringLiteral("WAREHOUSE_LIMIT"));
}

// Derives a short code from the name and falls back to the id when the name gives nothing usable.
// "Nasr City 2" becomes NASRCI: the spaces go, the letters are raised to capitals and the first
// six characters stay. Call it before the new row is inserted, or the row could find its own code
// taken.
QString branchCode(MockDb &db, const QString &orgId, const QString &id, const QString &name)
{
    QString code;
    // Characters outside ASCII are dropped, so a name written wholly in Arabic leaves the code
    // empty.
    for (const QChar c : name) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            code += c.toUpper();
    }
    code = code.left(6);
    const bool taken = static_cast<bool>(
        db.table(QStringLiteral("branches")).firstWhere([&](const json::object &row) {
            return mockTextOf(row.if_contains("org_id")) == orgId
                   && mockTextOf(row.if_contains("code")) == code;
        }));
    // The emptiness test is needed beside the search, as an empty code must not be handed out even
    // when no other branch has one.
    if (!code.isEmpty() && !taken)
        return code;
    // An id starting 3f2a9c1e gives B3F2A9: the hyphens are removed, five characters are kept and
    // the letters are raised to capitals.
    return QStringLiteral("B") + QString(id).remove(QLatin1Char('-')).left(5).toUpper();
}

MockResponse createBranch(const MockRequest &request)
{
    request.requireCap("branches.create");
    const api::CreateBranchRequest typed = request.bodyAs(
        [](const json::object &object) { return api::CreateBranchRequest::fromJson(object); });
    // The raw body is kept beside the typed one because the optional columns below are copied from
    // it as the JSON values that were sent, with null for those left out.
    const json::object body = request.json();
    // Comes before the organisation is looked up, so a caller from elsewhere is turned away
    // without learning whether that id exists.
    request.requireSameOrg(typed.orgId);
    MockDb &db = request.db();
    const json::object &org = db.table(QStringLiteral("orgs"))
                                  .get(typed.orgId, QStringLiteral("Organization not found"));
    // An empty time zone is not an error here; it means the same as none and is filled in further
    // down.
    if (typed.timezone && !typed.timezone->isEmpty())
        checkTimezone(request, *typed.timezone);
    if (typed.printerIp)
        checkInetAddress(request, *typed.printerIp);
    checkUniqueBranchName(request, typed.orgId, typed.name, QString());
    const json::value *kindValue = body.if_contains("kind");
    // A kind that is missing or not text makes an ordinary branch, and so skips the warehouse
    // limit.
    const QString kind
        = kindValue && kindValue->is_string() ? mockTextOf(kindValue) : QStringLiteral("branch");
    if (kind == QLatin1String("warehouse"))
        checkWarehouseLimit(request, typed.orgId);

    // The id is taken once the checks have passed, and is needed before the row is built because
    // the branch code may be cut from it.
    const QString id = db.newId(QStringLiteral("branches"));
    // The zone is the one sent, else the organisation's, else Africa/Cairo, so a branch created
    // here is stored with a zone filled in.
    QString zone = typed.timezone.value_or(QString());
    if (zone.isEmpty())
        zone = mockTextOf(org.if_contains("timezone"));
    if (zone.isEmpty())
        zone = QStringLiteral("Africa/Cairo");
    const QString now = db.nowIso();
    json::object row;
    row["id"] = jsonString(id);
    row["org_id"] = jsonString(typed.orgId);
    row["code"] = jsonString(branchCode(db, typed.orgId, id, typed.name));
    row["name"] = jsonString(typed.name);
    row["address"] = mockValueOrNull(body, "address");
    row["phone"] = mockValueOrNull(body, "phone");
    row["timezone"] = jsonString(zone);
    row["printer_brand"] = mockValueOrNull(body, "printer_brand");
    row["printer_ip"] = mockValueOrNull(body, "printer_ip");
    const json::value *port = body.if_contains("printer_port");
    // Both a missing port and an explicit null become 9100, unlike the other printer fields, which
    // stay null.
    row["printer_port"] = port && !port->is_null() ? *port : json::value(9100);
    row["is_active"] = true;
    row["latitude"] = mockValueOrNull(body, "latitude");
    row["longitude"] = mockValueOrNull(body, "longitude");
    row["geo_radius_meters"] = mockValueOrNull(body, "geo_radius_meters");
    row["old_bill_hours"] = 3;
    row["kind"] = jsonString(kind);
    row["created_at"] = jsonString(now);
    row["updated_at"] = jsonString(now);
    const json::object &stored = db.table(QStringLiteral("branches")).insert(row, false);
    return MockResponse::created(branchAnswer(db, stored));
}

// Edits a branch in three stages: check the body against the stored row, write the fields, then
// announce a change of settings. Keep new checks above the first assignment to the row, because an
// assignment changes stored data at once and nothing here undoes it.
MockResponse updateBranch(const MockRequest &request, MockServer &server)
{
    request.requireCap("branches.edit");
    const QString id = request.param(QStringLiteral("id"));
    MockDb &db = request.db();
    // This is a reference into the table and not a copy; the assignments further down are
    // themselves the save.
    json::object &row
        = db.table(QStringLiteral("branches")).get(id, QStringLiteral("Branch not found"));
    const QString orgId = mockTextOf(row.if_contains("org_id"));
    request.requireSameOrg(orgId);
    const json::object body = request.json();
    // The geofence the team set-up saves, checked before the typed reading so that its refusals
    // name the value: numeric coordinates and a radius the service reads as a signed 32-bit
    // whole number.
    for (const char *key : {"latitude", "longitude"}) {
        // Null passes, because for a coordinate it means clearing the stored value.
        const json::value *value = body.if_contains(key);
        if (value && !value->is_null() && !value->is_number())
            request.badRequest(QStringLiteral("Json deserialize error: invalid type: ")
                               + branchTypeName(*value) + QStringLiteral(", expected f64"));
    }
    const json::value *radius = body.if_contains("geo_radius_meters");
    if (radius && !radius->is_null() && !isInt32(*radius))
        request.badRequest(QStringLiteral("Json deserialize error: invalid type: ")
                           + mockValueText(*radius) + QStringLiteral(", expected i32"));
    (void)request.bodyAs(
        [](const json::object &object) { return api::UpdateBranchRequest::fromJson(object); });

    const json::value *zone = body.if_contains("timezone");
    // An empty zone counts as not sent: it is neither checked here nor written below, and the
    // stored zone stays.
    const bool zoneGiven = zone && zone->is_string() && !zone->get_string().empty();
    if (zoneGiven)
        checkTimezone(request, mockTextOf(zone));
    for (const char *key : {"tax_rate", "service_charge_rate"}) {
        const json::value *value = body.if_contains(key);
        // Both ends are allowed, so 0 and 1 pass while 14, sent for 14%, is refused.
        if (value && value->is_number()
            && (value->to_number<double>() < 0 || value->to_number<double>() > 1))
            request.badRequest(
                QString::fromLatin1(key)
                + QStringLiteral(
                    " is a fraction between 0 and 1, not a percentage — 0.14 means 14%"));
    }
    // Both ends are allowed; 168 hours is one week.
    const json::value *hours = body.if_contains("old_bill_hours");
    if (hours && hours->is_number()
        && (hours->to_number<double>() < 1 || hours->to_number<double>() > 168))
        request.badRequest(QStringLiteral("old_bill_hours must be between 1 and 168"));
    const json::value *floatValue = body.if_contains("standard_float");
    if (floatValue && floatValue->is_number() && floatValue->to_number<double>() < 0)
        request.badRequest(QStringLiteral("standard_float must be zero or more (minor units)"));
    const json::value *ip = body.if_contains("printer_ip");
    if (ip && ip->is_string())
        checkInetAddress(request, mockTextOf(ip));
    const json::value *name = body.if_contains("name");
    // The search is skipped when the name is the stored one, so a form that sends back unchanged
    // fields is not checked again.
    if (name && name->is_string() && mockTextOf(name) != mockTextOf(row.if_contains("name")))
        checkUniqueBranchName(request, orgId, mockTextOf(name), id);
    const json::value *kind = body.if_contains("kind");
    // These checks apply to the change into a warehouse and not to a branch that already is one. A
    // warehouse that sends its kind again at the limit would otherwise be refused, as it is itself
    // among those counted.
    if (kind && kind->is_string() && mockTextOf(kind) == QLatin1String("warehouse")
        && mockTextOf(row.if_contains("kind")) != QLatin1String("warehouse")) {
        checkWarehouseLimit(request, orgId);
        const QStringList selling = stillSelling(db, id);
        if (!selling.isEmpty())
            request.conflict(QStringLiteral("To make this a warehouse, first ")
                                 + selling.join(QStringLiteral(", ")) + QStringLiteral("."),
                             QStringLiteral("BRANCH_STILL_SELLING"));
    }

    // Every check passed: write.
    if (kind && kind->is_string())
        row["kind"] = *kind;
    // Copies taken before the loops below overwrite the row in place; without them there would be
    // nothing left to compare for the event.
    const json::value oldHours = mockValueOrNull(row, "old_bill_hours");
    const json::value oldFloat = mockValueOrNull(row, "standard_float");
    // For these fields a null means "leave as it is", so none of them can be cleared through an
    // edit. Fields for which null has a meaning belong in the second loop.
    for (const char *key : {"name", "address", "phone", "timezone", "is_active",
                            "geo_radius_meters", "old_bill_hours"}) {
        const json::value *value = body.if_contains(key);
        if (!value || value->is_null())
            continue;
        if (std::string_view(key) == "timezone" && !zoneGiven)
            continue;
        // The radius may arrive as 150.0; the cast stores it as the integer 150. The earlier
        // whole-number check ensures that the cast loses nothing.
        row[key] = std::string_view(key) == "geo_radius_meters"
                       ? json::value(static_cast<std::int64_t>(value->to_number<double>()))
                       : *value;
    }
    // Here a null that was sent is written, which clears the setting; a key that was not sent
    // leaves the stored value untouched.
    for (const char *key :
         {"printer_brand", "printer_ip", "printer_port", "latitude", "longitude", "tax_rate",
          "tax_inclusive", "service_charge_rate", "service_charge_taxable",
          "require_table_for_orders", "standard_float"}) {
        if (const json::value *value = body.if_contains(key))
            row[key] = *value;
    }
    row["updated_at"] = jsonString(db.nowIso());
    const json::value newHours = mockValueOrNull(row, "old_bill_hours");
    // Compares values and not the presence of keys, so sending the same hours and float again
    // publishes nothing. A change of the float alone also triggers the event, which carries just
    // the hours.
    if (newHours != oldHours || mockValueOrNull(row, "standard_float") != oldFloat) {
        const json::object event{
            {"event", "branch.settings_changed"},
            {"data", json::object{{"branch_id", jsonString(id)}, {"old_bill_hours", newHours}}}};
        server.publish(realtimeChannel(id), QString::fromStdString(json::serialize(event)));
    }
    return MockResponse::ok(branchAnswer(db, row));
}

MockResponse deleteBranch(const MockRequest &request)
{
    request.requireCap("branches.delete");
    const QString id = request.param(QStringLiteral("id"));
    MockDb &db = request.db();
    const json::object &row
        = db.table(QStringLiteral("branches")).get(id, QStringLiteral("Branch not found"));
    request.requireSameOrg(mockTextOf(row.if_contains("org_id")));
    // Passes the request's own time, so that whether a booking is still to come is judged by the
    // same clock as the rest of the request.
    const QStringList live = liveAtBranch(db, id, request.now());
    if (!live.isEmpty())
        request.conflict(
            QStringLiteral("This branch still has ") + joinWithAnd(live)
            + QStringLiteral(
                ". Close or clear them first — or switch the branch off instead, which keeps "
                "its history and stops it being used."));
    db.table(QStringLiteral("branches")).remove(id);
    return MockResponse::empty();
}

QString countedBranchName(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

// Works on a copy, so the zone filled in and the two organisation fields go out with the answer
// and are not stored in the branch row. When the organisation is not found, both of its fields are
// null and the zone falls through to Cairo.
json::object branchAnswer(MockDb &db, const json::object &row)
{
    json::object answer = row;
    const MockRow org
        = db.table(QStringLiteral("orgs")).find(mockTextOf(row.if_contains("org_id")));
    QString zone = mockTextOf(row.if_contains("timezone"));
    if (zone.isEmpty() && org)
        zone = mockTextOf(org->if_contains("timezone"));
    answer["timezone"] = jsonString(zone.isEmpty() ? QStringLiteral("Africa/Cairo") : zone);
    answer["org_logo_url"] = org ? mockValueOrNull(*org, "logo_url") : json::value(nullptr);
    answer["org_receipt_footer"]
        = org ? mockValueOrNull(*org, "receipt_footer") : json::value(nullptr);
    return answer;
}

// Counts four kinds of activity and then words those that are not zero; an empty list means the
// branch may be deleted. Tables that do not exist add nothing, since branchRowsAt returns no rows
// for them.
QStringList liveAtBranch(MockDb &db, const QString &branchId, const QDateTime &now)
{
    QStringList phrases;
    qsizetype tills = 0;
    for (const MockRow &row : branchRowsAt(db, "tills", branchId))
        tills += mockUnset(*row, "closed_at") ? 1 : 0;
    qsizetype tickets = 0;
    for (const MockRow &row : branchRowsAt(db, "open_tickets", branchId)) {
        const QString status = mockTextOf(row->if_contains("status"));
        // Counted by exclusion: a ticket with an unfamiliar or empty status is held to be live,
        // and so blocks the deletion.
        tickets += status != QLatin1String("settled") && status != QLatin1String("voided") ? 1 : 0;
    }
    qsizetype tables = 0;
    // Tables in use may be kept under either name; the two counts are added into one phrase.
    for (const char *table : {"floor_tables", "branch_tables"}) {
        for (const MockRow &row : branchRowsAt(db, table, branchId)) {
            const QString status = mockTextOf(row->if_contains("status"));
            // The opposite default to tickets: a table without a status is taken as free.
            tables += !status.isEmpty() && status != QLatin1String("free") ? 1 : 0;
        }
    }
    qsizetype bookings = 0;
    for (const MockRow &row : branchRowsAt(db, "bookings", branchId)) {
        const QString status = mockTextOf(row->if_contains("status"));
        const QDateTime starts
            = QDateTime::fromString(mockTextOf(row->if_contains("starts_at")), Qt::ISODateWithMs);
        // A booking counts while it is confirmed or seated and its start lies strictly after now.
        // One that starts exactly now, or whose start cannot be read, is not counted, and a seated
        // party whose start has passed is left to the other counts.
        bookings += (status == QLatin1String("confirmed") || status == QLatin1String("seated"))
                            && starts.isValid() && starts > now
                        ? 1
                        : 0;
    }
    if (tills)
        phrases << countedBranchName(tills, "open shift", "open shifts");
    if (tickets)
        phrases << countedBranchName(tickets, "unsettled ticket", "unsettled tickets");
    if (tables)
        phrases << countedBranchName(tables, "table in use", "tables in use");
    if (bookings)
        phrases << countedBranchName(bookings, "upcoming booking", "upcoming bookings");
    return phrases;
}

// Looks for at least one hindrance of each sort and does not count them. The tests differ from
// those of liveAtBranch, for example a ticket matters here when its status is "open", so a change
// to one list does not carry over to the other.
QStringList stillSelling(MockDb &db, const QString &branchId)
{
    const auto any = [&](const char *table, const std::function<bool(const json::object &)> &test) {
        const QString name = QString::fromLatin1(table);
        // The existence test has to come first, so that a missing table is not asked for; it
        // counts as no hindrance.
        return db.hasTable(name) && db.table(name).firstWhere([&](const json::object &row) {
            return mockTextOf(row.if_contains("branch_id")) == branchId && test(row);
        }) != nullptr;
    };
    const auto statusIn
        = [](const json::object &row, std::initializer_list<const char *> statuses) {
              const QString status = mockTextOf(row.if_contains("status"));
              for (const char *wanted : statuses) {
                  if (status == QLatin1String(wanted))
                      return true;
              }
              return false;
          };
    QStringList steps;
    if (any("tills", [&](const json::object &row) { return statusIn(row, {"open"}); }))
        steps << QStringLiteral("close its open tills");
    if (any("orders", [&](const json::object &row) {
            return statusIn(row, {"pending", "preparing", "ready"});
        }))
        steps << QStringLiteral("finish its open orders");
    if (any("open_tickets", [&](const json::object &row) { return statusIn(row, {"open"}); }))
        steps << QStringLiteral("settle its open bills");
    if (any("devices", [](const json::object &row) { return mockUnset(row, "retired_at"); }))
        steps << QStringLiteral("unpair its devices");
    if (any("integration_credentials",
            [](const json::object &row) { return mockUnset(row, "revoked_at"); }))
        steps << QStringLiteral("disconnect its delivery-app integrations");
    // Any one of the four switches is enough, and they share a single instruction.
    if (any("delivery_settings", [](const json::object &row) {
            return mockTrue(row, "in_mall_enabled") || mockTrue(row, "outside_enabled")
                   || mockTrue(row, "umbrella_enabled") || mockTrue(row, "pickup_enabled");
        }))
        steps << QStringLiteral("turn off its delivery and pickup");
    if (any("booking_settings", [](const json::object &row) { return mockTrue(row, "enabled"); }))
        steps << QStringLiteral("turn off its bookings");
    return steps;
}

QString joinWithAnd(const QStringList &phrases)
{
    // For an empty list, value(0) gives an empty string, where last() below would need an element.
    if (phrases.size() <= 1)
        return phrases.value(0);
    return phrases.mid(0, phrases.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + phrases.last();
}

void registerBranchesMocks(MockServer &server, MockDb &db)
{
    (void)db;
    // The update handler keeps this pointer for as long as it is registered, so the server has to
    // outlive its handlers.
    MockServer *publisher = &server;
    const MockHandler update
        = [publisher](const MockRequest &request) { return updateBranch(request, *publisher); };
    server.onOperation("create_branch", createBranch);
    // Both operations run the same handler, so update_branch is a partial edit too: fields left
    // out of the body keep their stored values.
    server.onOperation("patch_branch", update);
    server.onOperation("update_branch", update);
    server.onOperation("delete_branch", deleteBranch);
}

} // namespace velto::mock::admin
