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
const QString kDevCodeSeedPrefix = QStringLiteral("velto-activation");
constexpr qint64 kDevCodeLifetimeMs = 24 * kMillisPerHour;
constexpr qsizetype kDevLabelLimit = 60;

QString devText(const json::value *value)
{
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

bool devIsText(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string();
}

bool devSet(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && !value->is_null();
}

// Milliseconds of an ISO-8601 stamp; nullopt when the key holds none.
std::optional<qint64> devStamp(const json::object &row, const char *key)
{
    if (!devIsText(row, key))
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(devText(row.if_contains(key)), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

QString devCut(const QString &text, qsizetype codePoints)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= codePoints)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), codePoints);
}

QString devUuidParam(const MockRequest &request, const QString &value, const QString &name)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (!uuid.match(value).hasMatch())
        request.badRequest(QStringLiteral("Query deserialize error: ") + name
                           + QStringLiteral(": UUID parsing failed: invalid character"));
    return value;
}

QString devRequiredBranch(const MockRequest &request)
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    return devUuidParam(request, *branch, QStringLiteral("branch_id"));
}

void devBranchAccess(const MockRequest &request, const QString &branchId)
{
    if (request.persona() == Persona::Platform)
        return;
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || branch->contains("deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
    if (devText(branch->if_contains("org_id")) != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    request.requireBranch(branchId);
}

void devCodesGate(const MockRequest &request, const QString &branchId)
{
    devBranchAccess(request, branchId);
    request.requireCap("branches.edit", branchId);
}

json::object devDeviceOut(MockDb &db, const json::object &row)
{
    json::object out = row;
    const QString id = devText(row.if_contains("id"));
    const QString branch = devText(row.if_contains("branch_id"));
    const QString code = devText(row.if_contains("code"));
    out["code_conflict"] = static_cast<bool>(
        db.table(QStringLiteral("devices")).firstWhere([&](const json::object &other) {
            return devText(other.if_contains("id")) != id
                   && devText(other.if_contains("branch_id")) == branch
                   && devText(other.if_contains("code")) == code && !devSet(other, "retired_at");
        }));
    return out;
}

QString devState(const json::object &row, qint64 nowMs)
{
    if (devSet(row, "revoked_at"))
        return QStringLiteral("revoked");
    if (devSet(row, "used_at"))
        return QStringLiteral("used");
    const auto expires = devStamp(row, "expires_at");
    return expires && *expires > nowMs ? QStringLiteral("free") : QStringLiteral("expired");
}

json::object devCodeOut(const json::object &row, qint64 nowMs)
{
    json::object out = row;
    out["state"] = jsonString(devState(row, nowMs));
    return out;
}

MockResponse devList(const MockRequest &request)
{
    const QString branch = devRequiredBranch(request);
    request.requireCap("branches.read");
    devBranchAccess(request, branch);
    MockDb &db = request.db();
    MockRows rows = db.table(QStringLiteral("devices")).where([&](const json::object &row) {
        return devText(row.if_contains("branch_id")) == branch;
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const auto retiredA = devStamp(*a, "retired_at");
        const auto retiredB = devStamp(*b, "retired_at");
        const bool liveA = !devSet(*a, "retired_at");
        const bool liveB = !devSet(*b, "retired_at");
        if (liveA != liveB)
            return liveA;
        if (!liveA && retiredA != retiredB)
            return retiredA.value_or(0) < retiredB.value_or(0);
        return devText(a->if_contains("code")) < devText(b->if_contains("code"));
    });
    json::array answer;
    for (const MockRow &row : rows)
        answer.push_back(devDeviceOut(db, *row));
    return MockResponse::ok(answer);
}

MockResponse devPatch(const MockRequest &request)
{
    request.requireCap("branches.edit");
    MockDb &db = request.db();
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = db.table(QStringLiteral("devices")).find(id);
    if (!row)
        request.notFound(QStringLiteral("Device not found"));
    const json::object body = request.json();
    const json::value *bodyBranch = body.if_contains("branch_id");
    const json::value target
        = bodyBranch && !bodyBranch->is_null()
              ? *bodyBranch
              : (row->contains("branch_id") ? row->at("branch_id") : json::value(nullptr));
    if (devIsText(*row, "branch_id"))
        devBranchAccess(request, devText(row->if_contains("branch_id")));
    if (target.is_string() && devText(&target) != devText(row->if_contains("branch_id")))
        devBranchAccess(request, devText(&target));

    QString code = devText(row->if_contains("code"));
    const json::value *bodyCode = body.if_contains("code");
    if (bodyCode && bodyCode->is_string()) {
        static const QRegularExpression deviceCode(QStringLiteral("^[A-Z0-9]{1,6}$"));
        code = devText(bodyCode).trimmed().toUpper();
        if (!deviceCode.match(code).hasMatch())
            request.badRequest(QStringLiteral("Device code must be 1-6 letters or digits"));
    }
    if ((bodyCode && !bodyCode->is_null()) || (bodyBranch && !bodyBranch->is_null())) {
        const QString targetText = devText(&target);
        const bool taken = static_cast<bool>(
            db.table(QStringLiteral("devices")).firstWhere([&](const json::object &other) {
                return devText(other.if_contains("id")) != id
                       && devText(other.if_contains("branch_id")) == targetText
                       && devText(other.if_contains("code")) == code
                       && !devSet(other, "retired_at");
            }));
        if (taken)
            request.conflict(QStringLiteral("Another device at this branch uses that code"),
                             QStringLiteral("DEVICE_CODE_TAKEN"));
    }

    json::object patch{{"code", jsonString(code)}, {"branch_id", target}};
    if (const json::value *label = body.if_contains("label")) {
        const QString trimmed = devText(label).trimmed();
        patch["label"] = trimmed.isEmpty()
                             ? json::value(nullptr)
                             : json::value(jsonString(devCut(trimmed, kDevLabelLimit)));
    }
    if (const json::value *retired = body.if_contains("retired"); retired && retired->is_bool()) {
        if (retired->get_bool())
            patch["retired_at"] = devSet(*row, "retired_at")
                                      ? row->at("retired_at")
                                      : json::value(jsonString(isoMillis(request.nowMs())));
        else
            patch["retired_at"] = nullptr;
    }
    return MockResponse::ok(
        devDeviceOut(db, db.table(QStringLiteral("devices")).update(id, patch)));
}

MockResponse devCodes(const MockRequest &request)
{
    const QString branch = devRequiredBranch(request);
    devCodesGate(request, branch);
    MockRows rows = request.db()
                        .table(QStringLiteral("activation_codes"))
                        .where([&](const json::object &row) {
                            return devText(row.if_contains("branch_id")) == branch;
                        });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return devStamp(*a, "created_at").value_or(0) > devStamp(*b, "created_at").value_or(0);
    });
    json::array answer;
    for (const MockRow &row : rows) {
        if (answer.size() == 200)
            break;
        answer.push_back(devCodeOut(*row, request.nowMs()));
    }
    return MockResponse::ok(answer);
}

MockResponse devIssue(const MockRequest &request)
{
    const api::CreateActivationCodeRequest body = request.bodyAs([](const json::object &object) {
        return api::CreateActivationCodeRequest::fromJson(object);
    });
    devCodesGate(request, body.branchId);
    MockDb &db = request.db();
    MockRow slot;
    if (body.slotId) {
        slot = db.table(QStringLiteral("branch_device_slots"))
                   .firstWhere([&](const json::object &row) {
                       return devText(row.if_contains("id")) == *body.slotId
                              && devText(row.if_contains("branch_id")) == body.branchId;
                   });
        if (!slot)
            request.notFound(QStringLiteral("That slot is not in this branch's plan"));
    }
    const json::object raw = request.json();
    QString kind;
    if (slot) {
        const QString slotKind = devText(slot->if_contains("kind"));
        kind = slotKind == QLatin1String("kitchen") ? QStringLiteral("kds") : slotKind;
    } else {
        kind = devIsText(raw, "kind") ? devText(raw.if_contains("kind")) : QStringLiteral("pos");
    }
    if (kind != QLatin1String("pos") && kind != QLatin1String("kds")
        && kind != QLatin1String("waiter"))
        request.badRequest(QStringLiteral("kind must be pos, kds or waiter"));
    json::value label(nullptr);
    const QString sent = body.label.value_or(QString()).trimmed();
    if (!sent.isEmpty())
        label = jsonString(devCut(sent, kDevLabelLimit));
    else if (slot && devIsText(*slot, "name"))
        label = jsonString(devCut(devText(slot->if_contains("name")), kDevLabelLimit));

    MockTable &codes = db.table(QStringLiteral("activation_codes"));
    const qint64 now = request.nowMs();
    std::set<QString> taken;
    for (const MockRow &row : codes.rows()) {
        if (devState(*row, now) == QLatin1String("free"))
            taken.insert(devText(row->if_contains("code")));
    }
    qint64 n = static_cast<qint64>(codes.length());
    QString code;
    do {
        ++n;
        const QString hex
            = mockUuid(kDevCodeSeedPrefix + QString::number(n)).remove(QLatin1Char('-')).left(12);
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
    row["expires_at"] = jsonString(isoMillis(now + kDevCodeLifetimeMs));
    row["used_at"] = nullptr;
    row["used_by_device"] = nullptr;
    row["revoked_at"] = nullptr;
    row["slot_id"] = body.slotId ? json::value(jsonString(*body.slotId)) : json::value(nullptr);
    return MockResponse::created(devCodeOut(codes.insert(row, false), now));
}

MockResponse devRevoke(const MockRequest &request)
{
    request.requireCap("branches.edit");
    MockTable &codes = request.db().table(QStringLiteral("activation_codes"));
    const MockRow row = codes.find(request.param(QStringLiteral("id")));
    if (!row)
        request.notFound(QStringLiteral("No such activation code"));
    devCodesGate(request, devText(row->if_contains("branch_id")));
    if (devSet(*row, "used_at"))
        request.conflict(
            QStringLiteral("This code was already used; deactivate the device instead"),
            QStringLiteral("ACTIVATION_CODE_USED"));
    if (!devSet(*row, "revoked_at"))
        (*row)["revoked_at"] = jsonString(isoMillis(request.nowMs()));
    return MockResponse::ok(devCodeOut(*row, request.nowMs()));
}

std::optional<QString> devOrgOf(MockDb &db, const json::object &row)
{
    if (devIsText(row, "org_id"))
        return devText(row.if_contains("org_id"));
    const auto orgOfRow = [&](const char *table, const char *key) -> std::optional<QString> {
        const MockRow found
            = db.table(QString::fromLatin1(table)).find(devText(row.if_contains(key)));
        if (!found)
            return std::nullopt;
        return devText(found->if_contains("org_id"));
    };
    if (devIsText(row, "branch_id"))
        return orgOfRow("branches", "branch_id");
    if (devIsText(row, "device_id"))
        return orgOfRow("devices", "device_id");
    return SeedIds::oakrunOrg();
}

MockResponse devClients(const MockRequest &request)
{
    request.requireCap("branches.edit");
    const QString orgId = request.orgId();
    if (orgId.isEmpty())
        request.badRequest(QStringLiteral("A token with an organization is required"));
    const qint64 days = request.qInt(QStringLiteral("days")).value_or(14);
    if (days < 1 || days > 365)
        request.badRequest(QStringLiteral("days must be between 1 and 365"));
    const bool legacyOnly = request.qBool(QStringLiteral("legacy_only")).value_or(true);
    std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch)
        devUuidParam(request, *branch, QStringLiteral("branch_id"));
    const qint64 since = request.nowMs() - days * kMillisPerDay;
    MockDb &db = request.db();
    const char *stampKey = legacyOnly ? "last_legacy_at" : "last_seen_at";
    MockRows kept;
    for (const MockRow &row : db.table(QStringLiteral("client_versions")).rows()) {
        const auto stamp = devStamp(*row, stampKey);
        if (devOrgOf(db, *row) != orgId
            || (branch && devText(row->if_contains("branch_id")) != *branch) || !stamp
            || *stamp < since)
            continue;
        kept.push_back(row);
    }
    sortRowsStably(kept, [](const MockRow &a, const MockRow &b) {
        const auto legacyA = devStamp(*a, "last_legacy_at");
        const auto legacyB = devStamp(*b, "last_legacy_at");
        if (legacyA.has_value() != legacyB.has_value())
            return legacyA.has_value();
        if (legacyA && *legacyA != *legacyB)
            return *legacyA > *legacyB;
        return devStamp(*a, "last_seen_at").value_or(0) > devStamp(*b, "last_seen_at").value_or(0);
    });
    json::array answer;
    for (const MockRow &row : kept) {
        json::object out = *row;
        json::value branchName(nullptr);
        if (devIsText(*row, "branch_id")) {
            if (const MockRow found
                = db.table(QStringLiteral("branches")).find(devText(row->if_contains("branch_id"))))
                branchName = found->contains("name") ? found->at("name") : json::value(nullptr);
        }
        out["branch_name"] = branchName;
        json::value deviceCode(nullptr);
        if (devIsText(*row, "device_id")) {
            const MockRow device
                = db.table(QStringLiteral("devices")).find(devText(row->if_contains("device_id")));
            if (device && devText(device->if_contains("org_id")) == orgId
                && device->contains("code"))
                deviceCode = device->at("code");
        }
        out["device_code"] = deviceCode;
        out.erase("org_id");
        answer.push_back(std::move(out));
    }
    return MockResponse::ok(answer);
}

} // namespace

MockResponse issueActivationCode(const MockRequest &request)
{
    return devIssue(request);
}

void registerDevicesMocks(MockServer &server, MockDb &db)
{
    (void)db;
    server.onOperation("list_devices", devList);
    server.onOperation("update_device", devPatch);
    server.onOperation("list_codes", devCodes);
    server.onOperation("create_code", devIssue);
    server.onOperation("revoke_code", devRevoke);
    server.onOperation("list_client_versions", devClients);
}

} // namespace velto::mock::admin
