/*
 * Answers the operations on the devices of a branch, on the activation codes that pair them and on
 * the client versions seen. Device and code requests pass through requireDeviceBranchAccess, which
 * ties a branch to the caller, while the version report filters by the caller's organisation.
 * Facts that depend on other rows or on the time, such as a code's state or a clash of device
 * codes, are worked out for each answer on a copy and are not stored. Issuing a code reads the
 * codes already there, both to avoid a live duplicate and to choose where its number sequence
 * starts.
 */
#include "mock/admin/devices_mock.h"

#include "api/client/devices.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <QRegularExpression>

#include <boost/json/array.hpp>

#include <algorithm>
#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// Activation codes are derived from this text and a running number.
const QString kActivationCodeSeed = QStringLiteral("velto-activation");
constexpr qint64 kActivationCodeLifetimeMs = 24 * kMillisPerHour;
// Counted in Unicode code points by cutToLength, not in the 16-bit units of QString.
constexpr qsizetype kDeviceLabelLimit = 60;

bool isText(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string();
}

// Unlike isText, accepts a value of any type but null. This is the test for "has happened" on
// stamps such as retired_at and revoked_at, which are stored as null until then.
bool isSet(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && !value->is_null();
}

// Milliseconds of an ISO-8601 stamp; nullopt when the key holds none.
std::optional<qint64> stampOf(const json::object &row, const char *key)
{
    if (!isText(row, key))
        return std::nullopt;
    const QDateTime time
        = QDateTime::fromString(mockTextOf(row.if_contains(key)), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

// Cuts by code point so that a character stored as two 16-bit units, such as an emoji, counts once
// and is not split in half. A text of 61 code points keeps its first 60.
QString cutToLength(const QString &text, qsizetype codePoints)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= codePoints)
        return text;
    // The cast is between two 32-bit unsigned types; fromUcs4 takes char32_t while toUcs4 delivers
    // uint.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), codePoints);
}

// Returns the text unchanged once it has the 8-4-4-4-12 hexadecimal form; otherwise the request
// ends with a bad-request answer that names the parameter.
QString uuidParameter(const MockRequest &request, const QString &value, const QString &name)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (!uuid.match(value).hasMatch())
        request.badRequest(QStringLiteral("Query deserialize error: ") + name
                           + QStringLiteral(": UUID parsing failed: invalid character"));
    return value;
}

QString requiredBranch(const MockRequest &request)
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    return uuidParameter(request, *branch, QStringLiteral("branch_id"));
}

// Checks in a fixed order: the branch exists, it belongs to the caller's organisation, and the
// caller may use this branch. The platform persona passes before any of this, so for it the branch
// need not even exist.
void requireDeviceBranchAccess(const MockRequest &request, const QString &branchId)
{
    if (request.persona() == Persona::Platform)
        return;
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    // The presence of the key deleted_at is enough to hide the branch, whatever its value.
    if (!branch || branch->contains("deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
    if (mockTextOf(branch->if_contains("org_id")) != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    request.requireBranch(branchId);
}

// Activation codes need the edit capability at the branch itself, on top of access to it; listing
// codes asks for as much as issuing one.
void requireCodesAccess(const MockRequest &request, const QString &branchId)
{
    requireDeviceBranchAccess(request, branchId);
    request.requireCap("branches.edit", branchId);
}

json::object deviceAnswer(MockDb &db, const json::object &row)
{
    json::object out = row;
    const QString id = mockTextOf(row.if_contains("id"));
    const QString branch = mockTextOf(row.if_contains("branch_id"));
    const QString code = mockTextOf(row.if_contains("code"));
    // True when another device of the branch that is not retired has the same code. Retired
    // devices cause no conflict, but a retired device still shows one if a live device has since
    // taken its code. Excluding the own id keeps a device from clashing with itself.
    out["code_conflict"] = static_cast<bool>(
        db.table(QStringLiteral("devices")).firstWhere([&](const json::object &other) {
            return mockTextOf(other.if_contains("id")) != id
                   && mockTextOf(other.if_contains("branch_id")) == branch
                   && mockTextOf(other.if_contains("code")) == code && !isSet(other, "retired_at");
        }));
    return out;
}

// Gives the state of an activation code. Revoked outranks used, and both outrank the clock, so a
// used code stays "used" after its expiry.
QString deviceState(const json::object &row, qint64 nowMs)
{
    if (isSet(row, "revoked_at"))
        return QStringLiteral("revoked");
    if (isSet(row, "used_at"))
        return QStringLiteral("used");
    const auto expires = stampOf(row, "expires_at");
    // The expiry is exclusive: a code that expires at 1000 is free at 999 and expired at 1000.
    // Without a readable expiry it counts as expired.
    return expires && *expires > nowMs ? QStringLiteral("free") : QStringLiteral("expired");
}

json::object codeAnswer(const json::object &row, qint64 nowMs)
{
    json::object out = row;
    out["state"] = jsonString(deviceState(row, nowMs));
    return out;
}

MockResponse listDevices(const MockRequest &request)
{
    const QString branch = requiredBranch(request);
    request.requireCap("branches.read");
    requireDeviceBranchAccess(request, branch);
    MockDb &db = request.db();
    MockRows rows = db.table(QStringLiteral("devices")).where([&](const json::object &row) {
        return mockTextOf(row.if_contains("branch_id")) == branch;
    });
    // Live devices come first, ordered by code. Retired ones follow by retirement time, the
    // earliest first, and by code where the times are equal.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const auto retiredA = stampOf(*a, "retired_at");
        const auto retiredB = stampOf(*b, "retired_at");
        const bool liveA = !isSet(*a, "retired_at");
        const bool liveB = !isSet(*b, "retired_at");
        if (liveA != liveB)
            return liveA;
        if (!liveA && retiredA != retiredB)
            return retiredA.value_or(0) < retiredB.value_or(0);
        return mockTextOf(a->if_contains("code")) < mockTextOf(b->if_contains("code"));
    });
    json::array answer;
    for (const MockRow &row : rows)
        answer.push_back(deviceAnswer(db, *row));
    return MockResponse::ok(answer);
}

// Edits code, branch, label and retirement of a device. All checks run on values gathered
// beforehand, and the change goes to the table as one patch at the end, so a refusal leaves the
// device untouched.
MockResponse patchDevice(const MockRequest &request)
{
    request.requireCap("branches.edit");
    MockDb &db = request.db();
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = db.table(QStringLiteral("devices")).find(id);
    if (!row)
        request.notFound(QStringLiteral("Device not found"));
    const json::object body = request.json();
    const json::value *bodyBranch = body.if_contains("branch_id");
    // The branch the device will belong to afterwards: the one sent, or the present one when the
    // key is missing or null. A null therefore does not detach a device.
    const json::value target
        = bodyBranch && !bodyBranch->is_null()
              ? *bodyBranch
              : (row->contains("branch_id") ? row->at("branch_id") : json::value(nullptr));
    // A move needs access at both ends. The present branch is checked first, so a caller cannot
    // pull a device out of a branch that is closed to them.
    if (isText(*row, "branch_id"))
        requireDeviceBranchAccess(request, mockTextOf(row->if_contains("branch_id")));
    if (target.is_string() && mockTextOf(&target) != mockTextOf(row->if_contains("branch_id")))
        requireDeviceBranchAccess(request, mockTextOf(&target));

    QString code = mockTextOf(row->if_contains("code"));
    const json::value *bodyCode = body.if_contains("code");
    if (bodyCode && bodyCode->is_string()) {
        static const QRegularExpression deviceCode(QStringLiteral("^[A-Z0-9]{1,6}$"));
        // Trimmed and raised to capitals before the pattern is applied, so " t1 " is accepted and
        // stored as T1, while seven characters or a hyphen are refused.
        code = mockTextOf(bodyCode).trimmed().toUpper();
        if (!deviceCode.match(code).hasMatch())
            request.badRequest(QStringLiteral("Device code must be 1-6 letters or digits"));
    }
    // A move alone can cause a clash as well, since the unchanged code may be in use at the new
    // branch; hence the search runs when either field is sent. The comparison uses the code and
    // branch as they will be after the edit.
    if ((bodyCode && !bodyCode->is_null()) || (bodyBranch && !bodyBranch->is_null())) {
        const QString targetText = mockTextOf(&target);
        const bool taken = static_cast<bool>(
            db.table(QStringLiteral("devices")).firstWhere([&](const json::object &other) {
                return mockTextOf(other.if_contains("id")) != id
                       && mockTextOf(other.if_contains("branch_id")) == targetText
                       && mockTextOf(other.if_contains("code")) == code
                       && !isSet(other, "retired_at");
            }));
        if (taken)
            request.conflict(QStringLiteral("Another device at this branch uses that code"),
                             QStringLiteral("DEVICE_CODE_TAKEN"));
    }

    json::object patch{{"code", jsonString(code)}, {"branch_id", target}};
    // A label left out stays as it is, and one that is blank after trimming is cleared to null.
    if (const json::value *label = body.if_contains("label")) {
        const QString trimmed = mockTextOf(label).trimmed();
        patch["label"] = trimmed.isEmpty()
                             ? json::value(nullptr)
                             : json::value(jsonString(cutToLength(trimmed, kDeviceLabelLimit)));
    }
    if (const json::value *retired = body.if_contains("retired"); retired && retired->is_bool()) {
        // Retiring a device again keeps the first stamp, so a repeated request does not shift the
        // retirement date. Sending false clears the stamp and brings the device back.
        if (retired->get_bool())
            patch["retired_at"] = isSet(*row, "retired_at")
                                      ? row->at("retired_at")
                                      : json::value(jsonString(isoMillis(request.nowMs())));
        else
            patch["retired_at"] = nullptr;
    }
    return MockResponse::ok(
        deviceAnswer(db, db.table(QStringLiteral("devices")).update(id, patch)));
}

MockResponse listCodes(const MockRequest &request)
{
    const QString branch = requiredBranch(request);
    requireCodesAccess(request, branch);
    MockRows rows = request.db()
                        .table(QStringLiteral("activation_codes"))
                        .where([&](const json::object &row) {
                            return mockTextOf(row.if_contains("branch_id")) == branch;
                        });
    // Newest first. This has to happen before the cut at 200 below, so that the entries dropped
    // are the oldest ones.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return stampOf(*a, "created_at").value_or(0) > stampOf(*b, "created_at").value_or(0);
    });
    json::array answer;
    for (const MockRow &row : rows) {
        if (answer.size() == 200)
            break;
        answer.push_back(codeAnswer(*row, request.nowMs()));
    }
    return MockResponse::ok(answer);
}

// Issues a new code for a branch, optionally for a slot of its device plan. The body is read
// before the access check because it names the branch to be checked.
MockResponse issueCode(const MockRequest &request)
{
    const api::CreateActivationCodeRequest body = request.bodyAs([](const json::object &object) {
        return api::CreateActivationCodeRequest::fromJson(object);
    });
    requireCodesAccess(request, body.branchId);
    MockDb &db = request.db();
    MockRow slot;
    if (body.slotId) {
        slot = db.table(QStringLiteral("branch_device_slots"))
                   .firstWhere([&](const json::object &row) {
                       // Both conditions matter: the caller was checked for this branch alone, so
                       // a slot of another branch has to look as if it did not exist.
                       return mockTextOf(row.if_contains("id")) == *body.slotId
                              && mockTextOf(row.if_contains("branch_id")) == body.branchId;
                   });
        if (!slot)
            request.notFound(QStringLiteral("That slot is not in this branch's plan"));
    }
    const json::object raw = request.json();
    QString kind;
    // A slot decides the kind and one sent in the body is then ignored. The plan says "kitchen"
    // where codes say "kds", hence the translation. Without a slot the sent kind applies, or pos
    // when there is none.
    if (slot) {
        const QString slotKind = mockTextOf(slot->if_contains("kind"));
        kind = slotKind == QLatin1String("kitchen") ? QStringLiteral("kds") : slotKind;
    } else {
        kind = isText(raw, "kind") ? mockTextOf(raw.if_contains("kind")) : QStringLiteral("pos");
    }
    // Applies to a kind taken from a slot as well, so a slot of any other kind cannot be given a
    // code.
    if (kind != QLatin1String("pos") && kind != QLatin1String("kds")
        && kind != QLatin1String("waiter"))
        request.badRequest(QStringLiteral("kind must be pos, kds or waiter"));
    // The label is the one sent, else the slot's name, else null; a label of nothing but spaces
    // counts as not sent.
    json::value label(nullptr);
    const QString sent = body.label.value_or(QString()).trimmed();
    if (!sent.isEmpty())
        label = jsonString(cutToLength(sent, kDeviceLabelLimit));
    else if (slot && isText(*slot, "name"))
        label = jsonString(cutToLength(mockTextOf(slot->if_contains("name")), kDeviceLabelLimit));

    MockTable &codes = db.table(QStringLiteral("activation_codes"));
    const qint64 now = request.nowMs();
    // Only free codes block a number. The digits of a used, revoked or expired code may come up
    // again, so a code text identifies one row at most among the free ones.
    std::set<QString> taken;
    for (const MockRow &row : codes.rows()) {
        if (deviceState(*row, now) == QLatin1String("free"))
            taken.insert(mockTextOf(row->if_contains("code")));
    }
    // Starting from the number of stored codes makes the sequence repeatable: with 5 rows the
    // first candidate is derived from 6. If that one is taken, the loop goes on to 7.
    qint64 n = static_cast<qint64>(codes.length());
    QString code;
    do {
        ++n;
        // Twelve hexadecimal digits are 48 bits and fit the 64-bit conversion. The remainder has
        // at most eight decimal digits and is padded with zeros, so 4217 becomes 00004217.
        const QString hex
            = mockUuid(kActivationCodeSeed + QString::number(n)).remove(QLatin1Char('-')).left(12);
        code = QStringLiteral("%1").arg(hex.toULongLong(nullptr, 16) % 100000000ULL, 8, 10,
                                        QLatin1Char('0'));
    } while (taken.count(code) > 0);

    json::object row;
    row["id"] = jsonString(db.newId(QStringLiteral("activation_codes")));
    row["branch_id"] = jsonString(body.branchId);
    row["code"] = jsonString(code);
    row["label"] = label;
    row["kind"] = jsonString(kind);
    row["created_at"] = jsonString(isoMillis(now));
    // Derived from the same reading of the clock as created_at, so the two stamps lie exactly 24
    // hours apart.
    row["expires_at"] = jsonString(isoMillis(now + kActivationCodeLifetimeMs));
    row["used_at"] = nullptr;
    row["used_by_device"] = nullptr;
    row["revoked_at"] = nullptr;
    row["slot_id"] = body.slotId ? json::value(jsonString(*body.slotId)) : json::value(nullptr);
    return MockResponse::created(codeAnswer(codes.insert(row, false), now));
}

// The capability is tested before the lookup, and access to the branch after it, because only the
// row tells which branch the code belongs to.
MockResponse revokeCode(const MockRequest &request)
{
    request.requireCap("branches.edit");
    MockTable &codes = request.db().table(QStringLiteral("activation_codes"));
    const MockRow row = codes.find(request.param(QStringLiteral("id")));
    if (!row)
        request.notFound(QStringLiteral("No such activation code"));
    requireCodesAccess(request, mockTextOf(row->if_contains("branch_id")));
    // Comes before the write, as revoking a used code would hide its use: deviceState reports
    // revoked ahead of used.
    if (isSet(*row, "used_at"))
        request.conflict(
            QStringLiteral("This code was already used; deactivate the device instead"),
            QStringLiteral("ACTIVATION_CODE_USED"));
    // Written straight into the stored row. A second revocation changes nothing and answers with
    // the first stamp.
    if (!isSet(*row, "revoked_at"))
        (*row)["revoked_at"] = jsonString(isoMillis(request.nowMs()));
    return MockResponse::ok(codeAnswer(*row, request.nowMs()));
}

// Finds the organisation of a client version row: its own org_id, else that of its branch, else
// that of its device. The first key that holds text decides, so a row whose branch is not found
// yields nothing even if it also names a device.
std::optional<QString> deviceOrgOf(MockDb &db, const json::object &row)
{
    if (isText(row, "org_id"))
        return mockTextOf(row.if_contains("org_id"));
    const auto orgOfRow = [&](const char *table, const char *key) -> std::optional<QString> {
        const MockRow found
            = db.table(QString::fromLatin1(table)).find(mockTextOf(row.if_contains(key)));
        if (!found)
            return std::nullopt;
        return mockTextOf(found->if_contains("org_id"));
    };
    if (isText(row, "branch_id"))
        return orgOfRow("branches", "branch_id");
    if (isText(row, "device_id"))
        return orgOfRow("devices", "device_id");
    // Rows that name neither organisation, branch nor device are counted as Oakrun's.
    return SeedIds::oakrunOrg();
}

MockResponse listClientVersions(const MockRequest &request)
{
    request.requireCap("branches.edit");
    const QString orgId = request.orgId();
    if (orgId.isEmpty())
        request.badRequest(QStringLiteral("A token with an organization is required"));
    const qint64 days = request.qInt(QStringLiteral("days")).value_or(14);
    // Checked before the multiplication below, which keeps the period between one day and one
    // year.
    if (days < 1 || days > 365)
        request.badRequest(QStringLiteral("days must be between 1 and 365"));
    const bool legacyOnly = request.qBool(QStringLiteral("legacy_only")).value_or(true);
    std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch)
        uuidParameter(request, *branch, QStringLiteral("branch_id"));
    const qint64 since = request.nowMs() - days * kMillisPerDay;
    MockDb &db = request.db();
    // The stamp that the period is measured against also decides who is listed: by default,
    // clients without a last_legacy_at are left out altogether.
    const char *stampKey = legacyOnly ? "last_legacy_at" : "last_seen_at";
    MockRows kept;
    for (const MockRow &row : db.table(QStringLiteral("client_versions")).rows()) {
        const auto stamp = stampOf(*row, stampKey);
        // A row without a known organisation fails the first comparison and is skipped. A stamp
        // exactly at the start of the period is kept, and the test for a missing stamp has to
        // stand before the one that reads it.
        if (deviceOrgOf(db, *row) != orgId
            || (branch && mockTextOf(row->if_contains("branch_id")) != *branch) || !stamp
            || *stamp < since)
            continue;
        kept.push_back(row);
    }
    // Clients with a legacy stamp come first, the latest on top; equal or missing legacy stamps
    // are ordered by when the client was last seen, latest first.
    sortRowsStably(kept, [](const MockRow &a, const MockRow &b) {
        const auto legacyA = stampOf(*a, "last_legacy_at");
        const auto legacyB = stampOf(*b, "last_legacy_at");
        if (legacyA.has_value() != legacyB.has_value())
            return legacyA.has_value();
        if (legacyA && *legacyA != *legacyB)
            return *legacyA > *legacyB;
        return stampOf(*a, "last_seen_at").value_or(0) > stampOf(*b, "last_seen_at").value_or(0);
    });
    json::array answer;
    for (const MockRow &row : kept) {
        json::object out = *row;
        json::value branchName(nullptr);
        if (isText(*row, "branch_id")) {
            if (const MockRow found = db.table(QStringLiteral("branches"))
                                          .find(mockTextOf(row->if_contains("branch_id"))))
                branchName = found->contains("name") ? found->at("name") : json::value(nullptr);
        }
        out["branch_name"] = branchName;
        json::value deviceCode(nullptr);
        if (isText(*row, "device_id")) {
            const MockRow device = db.table(QStringLiteral("devices"))
                                       .find(mockTextOf(row->if_contains("device_id")));
            // The device's own org_id has to match the caller's, so a version row that points at a
            // device of another organisation gets a null code instead of that device's.
            if (device && mockTextOf(device->if_contains("org_id")) == orgId
                && device->contains("code"))
                deviceCode = device->at("code");
        }
        out["device_code"] = deviceCode;
        // Removed from the copy alone; the organisation served for filtering and is not part of
        // the answer.
        out.erase("org_id");
        answer.push_back(std::move(out));
    }
    return MockResponse::ok(answer);
}

} // namespace

// Makes the issuing of codes callable from other areas, with the same checks as the create_code
// operation, since issueCode itself is local to this unit.
MockResponse issueActivationCode(const MockRequest &request)
{
    return issueCode(request);
}

void registerDevicesMocks(MockServer &server, MockDb &db)
{
    (void)db;
    server.onOperation("list_devices", listDevices);
    server.onOperation("update_device", patchDevice);
    server.onOperation("list_codes", listCodes);
    server.onOperation("create_code", issueCode);
    server.onOperation("revoke_code", revokeCode);
    server.onOperation("list_client_versions", listClientVersions);
}

} // namespace velto::mock::admin
