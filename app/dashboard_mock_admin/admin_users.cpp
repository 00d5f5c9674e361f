/*
 * Serves the people and roles lists of the demo service and seeds the rows that belong to users.
 * Registration loads the seed first and then binds two GET handlers, which check capabilities
 * before reading a table. The people list is narrowed by org and then, for a branch manager, by
 * shared branches found in user_branches. The database holds the state, and the presence of one
 * table in it tells whether the seed has already run.
 */
#include "dashboard_mock_admin/admin_users.h"

#include "dashboard_mock/mock_request.h"
#include "dashboard_mock/mock_seed.h"
#include "dashboard_mock/mock_server.h"
#include "dashboard_mock_admin/admin_base_rows.h"
#include "dashboard_mock_admin/admin_seed.h"

#include <boost/json/array.hpp>

#include <map>

namespace velto::mock {

namespace json = boost::json;

namespace {

// A null pointer and a non-string value both give an empty string, so the result of if_contains
// can be passed in unchecked.
QString usrText(const json::value *value)
{
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

QStringList usrBranchesOf(MockDb &db, const QString &userId)
{
    QStringList branches;
    for (const MockRow &row : db.table(QStringLiteral("user_branches")).rows()) {
        if (usrText(row->if_contains("user_id")) == userId)
            branches << usrText(row->if_contains("branch_id"));
    }
    return branches;
}

// Builds the second user's branch list and stops at the first match in it. A user with no rows in
// user_branches shares a branch with nobody, not even with themselves.
bool usrShareABranch(MockDb &db, const QString &first, const QString &second)
{
    const QStringList theirs = usrBranchesOf(db, second);
    for (const QString &branch : usrBranchesOf(db, first)) {
        if (theirs.contains(branch))
            return true;
    }
    return false;
}

MockResponse usrList(const MockRequest &request)
{
    request.requireCap("staff.users.read");
    std::optional<QString> orgId;
    // Only the platform persona picks the org through the query. Other personas get the org tied
    // to them, and org_id in their query is not read.
    if (request.persona() == Persona::Platform) {
        orgId = request.q(QStringLiteral("org_id"));
    } else {
        orgId = personaOrgId(request.persona());
        if (!orgId)
            request.fail(MockResponse::forbidden(QStringLiteral("No org assigned")));
    }
    MockDb &db = request.db();
    const QString self = personaUserId(request.persona());
    const bool manager = personaRole(request.persona()) == QLatin1String("branch_manager");
    MockRowQuery query;
    if (orgId)
        query.filters["org_id"] = jsonString(*orgId);
    query.sort = QStringLiteral("name");
    query.where = [&](const json::object &row) {
        if (row.contains("deleted_at"))
            return false;
        const QString id = usrText(row.if_contains("id"));
        // The id == self test keeps a manager without branches in their own list. A manager of
        // branches A and B sees a colleague in B, but not one who is only in C.
        return !manager || id == self || usrShareABranch(db, self, id);
    };
    return MockResponse::ok(jsonArrayOf(db.table(QStringLiteral("users")).query(query)));
}

MockResponse usrRoles(const MockRequest &request)
{
    request.requireAnyCap({"staff.permissions.read", "staff.roles.manage"});
    const QString orgId = request.orgId();
    json::array answer;
    for (const MockRow &row : request.db().table(QStringLiteral("roles")).rows()) {
        const json::value *owner = row->if_contains("org_id");
        // A role whose org_id is missing or not a string counts as belonging to oakrunOrg(), so a
        // request for another org does not list it.
        const QString rowOrg = owner && owner->is_string() ? usrText(owner) : SeedIds::oakrunOrg();
        if (rowOrg == orgId)
            answer.push_back(*row);
    }
    return MockResponse::ok(answer);
}

} // namespace

// Matching is exact and case-sensitive, so an unknown or empty kind ranks 1 instead of failing.
int roleSeniority(QStringView kind)
{
    if (kind == QLatin1String("super_admin"))
        return 4;
    if (kind == QLatin1String("org_admin"))
        return 3;
    if (kind == QLatin1String("branch_manager"))
        return 2;
    return 1;
}

void loadUsersSeed(MockDb &db)
{
    // This table marks the whole load as done, so a second call adds no duplicate pins,
    // assignments or overrides.
    if (db.hasTable(QStringLiteral("user_pins")))
        return;
    loadAdminSeed(db);
    MockTable &pins = db.table(QStringLiteral("user_pins"));
    for (const seed::SeedPerson &person : seed::oakrunPeople()) {
        if (!person.pin.empty())
            pins.insertAll({json::object{{"id", jsonString(SeedIds::user(seedText(person.key)))},
                                         {"pin", jsonString(seedText(person.pin))}}});
    }
    std::map<QString, json::array> branchesByUser;
    for (const MockRow &row : db.table(QStringLiteral("user_branches")).rows())
        branchesByUser[usrText(row->if_contains("user_id"))].push_back(row->at("branch_id"));
    MockTable &assignments = db.table(QStringLiteral("role_assignments"));
    for (const seed::SeedPerson &person : seed::oakrunPeople()) {
        const QString key = seedText(person.key);
        const QString userId = SeedIds::user(key);
        const QString kind = seedText(person.role);
        const bool everywhere = kind == QLatin1String("org_admin");
        json::object row;
        row["id"] = jsonString(mockUuid(QStringLiteral("assignment:") + key));
        row["user_id"] = jsonString(userId);
        row["role_id"] = jsonString(systemRoleId(kind));
        row["kind"] = jsonString(kind);
        row["all_branches"] = everywhere;
        // An org_admin gets all_branches true with an empty list, so a reader has to check the
        // flag before the list. For others, operator[] yields an empty array when no branch link
        // exists.
        row["branch_ids"] = everywhere ? json::array() : branchesByUser[userId];
        assignments.insertAll({row});
    }
    // The id is built from person and capability together, so one person can hold overrides for
    // several capabilities without sharing an id.
    const auto overrideId = [](const char *person, const char *capability) {
        return jsonString(mockUuid(QStringLiteral("override:") + QString::fromLatin1(person) + QLatin1Char(':')
                                   + QString::fromLatin1(capability)));
    };
    db.table(QStringLiteral("user_overrides"))
        .insertAll({json::object{{"id", overrideId("hassan", "refunds.create")},
                                 {"user_id", jsonString(SeedIds::user(u"hassan"))},
                                 {"capability", "refunds.create"},
                                 {"effect", "allow"},
                                 {"branch_id", nullptr},
                                 {"limits", json::object{{"max_amount", 50000}}},
                                 {"reason", "Covers the evening refunds at New Cairo"}},
                    json::object{{"id", overrideId("youssef", "orders.void")},
                                 {"user_id", jsonString(SeedIds::user(u"youssef"))},
                                 {"capability", "orders.void"},
                                 {"effect", "deny"},
                                 {"branch_id", jsonString(SeedIds::zamalek())},
                                 {"limits", nullptr},
                                 {"reason", nullptr}}});
}

void registerUsersMocks(MockServer &server, MockDb &db)
{
    loadUsersSeed(db);
    server.on(QStringLiteral("GET"), QStringLiteral("/users"), usrList);
    server.on(QStringLiteral("GET"), QStringLiteral("/authz/roles"), usrRoles);
}

} // namespace velto::mock
