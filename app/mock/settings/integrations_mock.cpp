/*
 * Keeps partner credentials as rows of one mock table and answers the list, create, rotate and
 * revoke operations over them. Each handler checks the caller's permission first, then takes the
 * organisation from scopeOrg and works on that organisation's rows. List, create and rotate all
 * answer through summary, which picks the fields that leave the table and adds a secret when the
 * caller hands one in. Code after request.fail, badRequest and the require calls relies on them
 * not returning, because it uses the values just checked.
 */
#include "mock/settings/integrations_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

constexpr qint64 kHourMs = 3600LL * 1000;
// 64-bit on purpose: 41 * kDayMs is 3,542,400,000, which is past the 2,147,483,647 limit of a
// 32-bit int.
constexpr qint64 kDayMs = 24 * kHourMs;

// A missing key, a null and a non-string all read as an empty text, so callers compare directly
// without testing the type first.
QString textAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// An empty optional becomes a JSON null, so seeded rows carry the same keys as created ones even
// when the event never happened.
json::value isoOrNull(std::optional<qint64> ms)
{
    return ms ? json::value(jsonString(isoMillis(*ms))) : json::value(nullptr);
}

void seedCredentials(MockDb &db)
{
    MockTable &table = db.table(QString::fromLatin1(kCredentialsTable));
    // A table that already has rows is left alone, so a second registration neither duplicates the
    // seeds nor undoes later changes.
    if (!table.isEmpty())
        return;
    // Seed times count back from a constant, not from db.nowIso(), so their dates do not move with
    // the clock.
    const qint64 now = MockClock::kDefaultNowMs;
    struct Seed
    {
        const char *key;
        const QString &branch;
        const char *name;
        const char *username;
        qint64 created;
        std::optional<qint64> used;
        std::optional<qint64> revoked;
    };
    // The rows cover a live credential in use, one never used and a revoked one. In the last, the
    // offsets run 96, 58, 52 days, which keeps creation, last use and revocation in time order.
    const Seed seeds[] = {
        {"rue", SeedIds::zamalek(), "Rue — One Ninety", "rue-one-ninety-k7m2xq", now - 41 * kDayMs,
         now - 2 * kHourMs, std::nullopt},
        {"talabat", SeedIds::heliopolis(), "Talabat Insights", "talabat-insights-9fh3wd",
         now - 12 * kDayMs, std::nullopt, std::nullopt},
        {"cairo-analytics", SeedIds::maadi(), "Cairo Analytics Co.", "cairo-analytics-co-p4n8tz",
         now - 96 * kDayMs, now - 58 * kDayMs, now - 52 * kDayMs},
    };
    std::vector<json::object> rows;
    for (const Seed &seed : seeds) {
        // The id is derived from the key, so credentialSeedId finds the row again. The name is
        // decoded as UTF-8 because one holds an em dash, which Latin-1 would turn into three wrong
        // characters.
        rows.push_back({{"id", jsonString(credentialSeedId(QString::fromLatin1(seed.key)))},
                        {"org_id", jsonString(SeedIds::oakrunOrg())},
                        {"branch_id", jsonString(seed.branch)},
                        {"name", jsonString(QString::fromUtf8(seed.name))},
                        {"username", jsonString(QString::fromLatin1(seed.username))},
                        {"created_at", jsonString(isoMillis(seed.created))},
                        {"last_used_at", isoOrNull(seed.used)},
                        {"revoked_at", isoOrNull(seed.revoked)}});
    }
    table.insertAll(std::move(rows));
}

// Callers get a non-empty id; an empty one ends the request, so it can never match rows whose
// org_id is missing.
QString scopeOrg(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.badRequest(QStringLiteral("No organization in scope"));
    return org;
}

// An unknown branch, one of another organisation and a deleted one all give null. Deletion is read
// from the presence of the key, so a live branch must not carry deleted_at, even as null.
MockRow liveBranch(MockDb &db, const QString &org, const QString &branchId)
{
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (textAt(*row, "id") == branchId && textAt(*row, "org_id") == org
            && !row->contains("deleted_at"))
            return row;
    }
    return nullptr;
}

QString newSecret(MockDb &db)
{
    // One draw feeds both halves, and the different prefixes keep them from being the same text.
    // Two UUIDs of the usual 36 characters lose four dashes each, which leaves 64 characters.
    const QString draw = db.newId(QStringLiteral("credential_secrets"));
    QString secret = mockUuid(QStringLiteral("credential-secret-a:") + draw)
                     + mockUuid(QStringLiteral("credential-secret-b:") + draw);
    return secret.remove(QLatin1Char('-'));
}

json::object summary(MockDb &db, const json::object &row, const std::optional<QString> &secret)
{
    // The branch name is looked up for each answer instead of being kept on the credential, so a
    // renamed branch shows its new name; a branch that is not found gives null.
    const MockRow branch = db.table(QStringLiteral("branches")).find(textAt(row, "branch_id"));
    json::object out;
    for (const char *key : {"id", "name", "username", "branch_id"})
        out[key] = row.contains(key) ? row.at(key) : json::value(nullptr);
    out["branch_name"]
        = branch && branch->contains("name") ? branch->at("name") : json::value(nullptr);
    for (const char *key : {"created_at", "last_used_at", "revoked_at"})
        out[key] = row.contains(key) ? row.at(key) : json::value(nullptr);
    // Without a secret the key is left out altogether, not sent as null.
    if (secret)
        out["secret"] = jsonString(*secret);
    return out;
}

// A member that must be a text when present: another JSON type is refused.
QString bodyText(const MockRequest &request, std::string_view key)
{
    const json::value *value = request.json().if_contains(key);
    // Absent and null both become an empty text, so whether a member is required is up to the
    // caller: createCredential refuses an empty name itself and an empty username by its length.
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        request.badRequest(QStringLiteral("`")
                           + QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral("` must be a string"));
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

// One 404 covers an unknown id, another organisation's credential and, when live is set, a revoked
// one, so the caller cannot tell them apart.
MockRow ownCredential(const MockRequest &request, const QString &org, bool live)
{
    const MockRow row = request.db()
                            .table(QString::fromLatin1(kCredentialsTable))
                            .find(request.param(QStringLiteral("id")));
    if (!row || textAt(*row, "org_id") != org
        || (live && row->contains("revoked_at") && !row->at("revoked_at").is_null()))
        request.fail(MockResponse::error(404, QStringLiteral("Credential not found")));
    return row;
}

MockResponse listCredentials(const MockRequest &request)
{
    request.requireCap("integrations.read");
    const QString org = scopeOrg(request);
    MockDb &db = request.db();
    MockRows rows;
    for (const MockRow &row : db.table(QString::fromLatin1(kCredentialsTable)).rows()) {
        if (textAt(*row, "org_id") == org)
            rows.push_back(row);
    }
    // Newest first. Comparing the texts works as long as the stamps share one fixed-width ISO
    // form; equal stamps keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return textAt(*a, "created_at") > textAt(*b, "created_at");
    });
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(summary(db, *row, std::nullopt));
    return MockResponse::ok(out);
}

MockResponse createCredential(const MockRequest &request)
{
    request.requirePlatform();
    const QString org = scopeOrg(request);
    const QString name = bodyText(request, "name");
    const QString username = bodyText(request, "username");
    const QString branchId = bodyText(request, "branch_id");
    if (name.isEmpty())
        request.badRequest(QStringLiteral("`name` is required"));
    // Both bounds are allowed, and the length is taken after trimming, so two letters padded with
    // spaces are still refused.
    if (username.size() < 3 || username.size() > 64)
        request.badRequest(QStringLiteral("`username` must be 3–64 characters"));
    MockDb &db = request.db();
    const MockRow branch = liveBranch(db, org, branchId);
    if (!branch)
        request.fail(MockResponse::error(404, QStringLiteral("Branch not found")));
    MockTable &table = db.table(QString::fromLatin1(kCredentialsTable));
    // The search spans the whole table, including other organisations and revoked rows, so
    // revoking does not free a username. Case is ignored: "Partner-A" clashes with "partner-a".
    for (const MockRow &row : table.rows()) {
        if (textAt(*row, "username").compare(username, Qt::CaseInsensitive) == 0)
            request.fail(
                MockResponse::error(409, QStringLiteral("That username is already taken")));
    }
    const json::object &row = table.insert({{"org_id", jsonString(org)},
                                            {"branch_id", branch->at("id")},
                                            {"name", jsonString(name)},
                                            {"username", jsonString(username)},
                                            {"created_at", jsonString(db.nowIso())},
                                            {"last_used_at", nullptr},
                                            {"revoked_at", nullptr}},
                                           false);
    return MockResponse::created(summary(db, row, newSecret(db)));
}

MockResponse rotateCredential(const MockRequest &request)
{
    request.requirePlatform();
    const MockRow row = ownCredential(request, scopeOrg(request), true);
    // The credential row itself is not updated; the new secret exists only in this answer.
    return MockResponse::ok(summary(request.db(), *row, newSecret(request.db())));
}

MockResponse revokeCredential(const MockRequest &request)
{
    request.requirePlatform();
    const MockRow row = ownCredential(request, scopeOrg(request), false);
    // Only the first revocation writes a time. Repeating the call keeps that time and still gets
    // the empty success answer, which is why ownCredential is asked without live.
    if (!row->contains("revoked_at") || row->at("revoked_at").is_null())
        request.db()
            .table(QString::fromLatin1(kCredentialsTable))
            .update(textAt(*row, "id"), {{"revoked_at", jsonString(request.db().nowIso())}});
    return MockResponse::empty();
}

} // namespace

QString credentialSeedId(const QString &key)
{
    return mockUuid(QStringLiteral("integration-credential:") + key);
}

void registerIntegrationsMocks(MockServer &server, MockDb &db)
{
    seedCredentials(db);
    server.onOperation("list_credentials", listCredentials);
    server.onOperation("create_credential", createCredential);
    server.onOperation("rotate_credential", rotateCredential);
    server.onOperation("revoke_credential", revokeCredential);
}

} // namespace velto::mock::settings
