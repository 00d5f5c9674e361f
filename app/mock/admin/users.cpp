/*
 * Answers requests about people over the tables of a MockDb: users, user_pins, user_branches,
 * role_assignments and roles. The handlers that change people first require a capability, then
 * find the person or branch, then check organisation, seniority, branches and uniqueness, and
 * write only after that, so a refused request changes no row. Tables are tied by id: a PIN row
 * carries its user's id, and a branch link has an id made from person and branch. The seed is
 * loaded before the handlers are bound, because they read those tables. A deleted person stays in
 * users with deleted_at set, so lookups have to leave such rows out.
 */
#include "mock/admin/users.h"

#include "api/client/authz.h"
#include "api/client/users.h"
#include "mock/admin/access.h"
#include "mock/admin/access_changes.h"
#include "mock/admin/access_explain.h"
#include "mock/admin/base_rows.h"
#include "mock/admin/roles_mock.h"
#include "mock/admin/seed.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <map>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// A null row means the table has no such id; it counts as gone, and so does a row that has the
// deleted_at key, whatever its value. is_active plays no part: a deactivated person is still live,
// can be edited back to active and keeps their PIN and e-mail taken.
bool isLiveUser(const MockRow &row)
{
    return row && !row->contains("deleted_at");
}

// A row without an organisation belongs to the first demo tenant.
QString userOrgOf(const json::object &row)
{
    // A missing org_id, a null and a value of another type all take the fallback. Branch and role
    // rows go through here too, not just people.
    const json::value *org = row.if_contains("org_id");
    return org && org->is_string() ? mockTextOf(org) : SeedIds::oakrunOrg();
}

// Scans the whole link table. An unknown id and a person without branches both give an empty list,
// so callers cannot tell the two apart.
QStringList branchesOf(MockDb &db, const QString &userId)
{
    QStringList branches;
    for (const MockRow &row : db.table(QStringLiteral("user_branches")).rows()) {
        if (mockTextOf(row->if_contains("user_id")) == userId)
            branches << mockTextOf(row->if_contains("branch_id"));
    }
    return branches;
}

// True when the lists have at least one branch id in common: {A, B} and {B, C} meet at B. A person
// without links shares nothing, not even with themselves, which is why callers deal with the
// caller's own id before they ask.
bool shareABranch(MockDb &db, const QString &first, const QString &second)
{
    const QStringList theirs = branchesOf(db, second);
    for (const QString &branch : branchesOf(db, first)) {
        if (theirs.contains(branch))
            return true;
    }
    return false;
}

// Managers are held to narrower rules than other personas: the handlers ask this first and then
// compare branches through user_branches.
bool isManager(const MockRequest &request)
{
    return personaRole(request.persona()) == QLatin1String("branch_manager");
}

// createUser asks these kinds for a PIN and a name unique among them, and asks any other kind, an
// unknown one included, for a password and an e-mail.
bool isStaffKind(const QString &kind)
{
    return kind == QLatin1String("teller") || kind == QLatin1String("waiter")
           || kind == QLatin1String("kitchen");
}

// The live person of the id, in an organisation the caller may reach.
json::object &userIn(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(QStringLiteral("users")).find(id);
    // notFound has to leave the function here, since the next line dereferences a row that may be
    // null. The handlers rely on fail, badRequest and conflict in the same way.
    if (!isLiveUser(row))
        request.notFound(QStringLiteral("User not found"));
    request.requireSameOrg(userOrgOf(*row));
    return *row;
}

} // namespace

// Unlike userIn, this holds the person to the organisation the request has chosen, not to what the
// caller may reach. Someone of another organisation gets the same 404 as an unknown id, so the
// answer does not tell that the id exists elsewhere. It stands outside the unnamed namespaces
// because the header declares it.
json::object &targetIn(const MockRequest &request, const QString &id)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
    const MockRow row = request.db().table(QStringLiteral("users")).find(id);
    if (!isLiveUser(row) || userOrgOf(*row) != org)
        request.notFound(QStringLiteral("User not found"));
    return *row;
}

namespace {

// Takes the same two steps as userIn, for a branch. assignBranch and unassignBranch call it just
// for its refusals and drop the result.
json::object &branchFor(const MockRequest &request, const QString &branchId)
{
    json::object &branch = request.db()
                               .table(QStringLiteral("branches"))
                               .get(branchId, QStringLiteral("Branch not found"));
    request.requireSameOrg(userOrgOf(branch));
    return branch;
}

// Decides whether the caller may act on an existing person. Platform passes at once; for others
// the person's role must rank strictly below the caller's, so a branch_manager (2) may manage a
// teller (1) but not another branch_manager, as 2 < 2 is false. The same comparison would refuse a
// manager's own row, so callers handle their own id separately.
void requireDominance(const MockRequest &request, const json::object &person)
{
    if (request.persona() == Persona::Platform)
        return;
    const QString kind = mockField(person, "role");
    // Owners may manage one another, which the strict comparison below would refuse at equal rank.
    if (kind == QLatin1String("org_admin") && isOwnerPersona(request))
        return;
    if (roleSeniority(kind) < roleSeniority(personaRole(request.persona())))
        return;
    request.fail(
        MockResponse::forbidden(QStringLiteral("You cannot manage a user with this role")));
}

// Judges the role about to be given, where requireDominance judges the role a person already has.
// updateUser needs both, or a caller could raise someone they manage above their own rank.
// super_admin is left to Platform; an owner may give any other role, a branch_manager just those
// of rank 1.
void requireCanCreate(const MockRequest &request, const QString &kind)
{
    if (request.persona() == Persona::Platform)
        return;
    if (kind != QLatin1String("super_admin")
        && (isOwnerPersona(request)
            || roleSeniority(kind) < roleSeniority(personaRole(request.persona()))))
        return;
    request.fail(
        MockResponse::forbidden(QStringLiteral("You cannot manage a user with this role")));
}

// Takes exactly six characters, each from 0 to 9. The comparison is with the ASCII digits, so
// digits of other scripts are refused, which QChar::isDigit would accept. PINs are text and keep
// leading zeros: 012345 passes, 12345 fails on length and 12a456 on its third character.
void checkNewPin(const MockRequest &request, const QString &pin)
{
    bool digits = pin.size() == 6;
    for (const QChar c : pin)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        request.badRequest(QStringLiteral("A new PIN must be 6 digits"));
}

// Looks for a live person of the organisation who holds the PIN; two organisations may use the
// same one. The id of a user_pins row is the id of its user. updateUser passes the edited person
// as except, so sending their present PIN again is no conflict.
bool pinTaken(MockDb &db, const QString &orgId, const QString &pin, const QString &except = {})
{
    MockTable &users = db.table(QStringLiteral("users"));
    for (const MockRow &row : db.table(QStringLiteral("user_pins")).rows()) {
        const QString id = mockField(*row, "id");
        if (mockField(*row, "pin") != pin || id == except)
            continue;
        // The holder may be missing, deleted or in another organisation. The scan then goes on,
        // since a later row can hold the same PIN.
        const MockRow user = users.find(id);
        if (isLiveUser(user) && userOrgOf(*user) == orgId)
            return true;
    }
    return false;
}

// E-mail addresses are unique across all organisations, unlike PINs: no organisation is compared
// here. The wanted address is trimmed and lowered first, the form in which createUser and
// updateUser store it.
bool emailTaken(MockDb &db, const QString &email, const QString &except = {})
{
    const QString wanted = email.trimmed().toLower();
    for (const MockRow &row : db.table(QStringLiteral("users")).rows()) {
        if (isLiveUser(row) && mockField(*row, "id") != except
            && mockField(*row, "email").toLower() == wanted)
            return true;
    }
    return false;
}

// A missing key, a null and a value that is not a string all give nullopt, so the handlers treat
// null as not given. An empty string does come back as a value.
std::optional<QString> optionalText(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return mockTextOf(value);
}

MockResponse listUsers(const MockRequest &request)
{
    request.requireCap("staff.users.read");
    std::optional<QString> orgId;
    if (request.persona() == Persona::Platform) {
        // Platform names the organisation in the query, and without one no organisation filter is
        // set. For the other personas the parameter is not read and their own organisation
        // applies.
        orgId = request.q(QStringLiteral("org_id"));
    } else {
        orgId = personaOrgId(request.persona());
        if (!orgId)
            request.fail(MockResponse::forbidden(QStringLiteral("No org assigned")));
    }
    MockDb &db = request.db();
    const QString self = personaUserId(request.persona());
    const bool manager = isManager(request);
    MockRowQuery query;
    if (orgId)
        query.filters["org_id"] = jsonString(*orgId);
    query.sort = QStringLiteral("name");
    // Captures locals by reference, which holds because the query runs before this function
    // returns. The caller's own id is tested before the shared branches, so a manager without any
    // branch still sees their own row.
    query.where = [&](const json::object &row) {
        if (row.contains("deleted_at"))
            return false;
        const QString id = mockTextOf(row.if_contains("id"));
        return !manager || id == self || shareABranch(db, self, id);
    };
    return MockResponse::ok(jsonArrayOf(db.table(QStringLiteral("users")).query(query)));
}

// The checks run from who may ask to what is asked: capability, body, organisation, role,
// branches, PIN, password and e-mail, then the name. The first failure decides the answer, so
// moving a check changes what a request with two mistakes gets. Writing starts after the last one,
// with users first and the tables that refer to the new id after it.
MockResponse createUser(const MockRequest &request)
{
    request.requireCap("staff.users.create");
    (void)request.bodyAs(
        [](const json::object &object) { return api::CreateUserRequest::fromJson(object); });
    // The typed request parsed above is dropped: parsing serves to refuse a malformed body, and
    // the fields are then read from the raw object.
    const json::object body = request.json();
    MockDb &db = request.db();
    const QString orgId = mockField(body, "org_id");
    const QString kind = mockField(body, "role");
    QStringList branchIds;
    // A missing or null list leaves branchIds empty, and the assignment written at the end then
    // covers all branches.
    if (const json::value *list = body.if_contains("branch_ids"); list && list->is_array()) {
        for (const json::value &value : list->get_array())
            branchIds << mockTextOf(&value);
    }
    const std::optional<QString> email = optionalText(body, "email");
    const std::optional<QString> phone = optionalText(body, "phone");
    const std::optional<QString> pin = optionalText(body, "pin");
    // Just the presence of a password is checked; its text goes into no row.
    const bool password = optionalText(body, "password").has_value();

    request.requireSameOrg(orgId);
    requireCanCreate(request, kind);
    // A manager may hand out just the branches they are linked to. This runs before the branch
    // lookup, so a manager who names an unknown branch gets this 403 and not the 400 below.
    if (isManager(request)) {
        const QStringList mine = branchesOf(db, personaUserId(request.persona()));
        for (const QString &branch : branchIds) {
            if (!mine.contains(branch))
                request.fail(MockResponse::forbidden(
                    QStringLiteral("You cannot assign a user to branch ") + branch
                    + QStringLiteral(" because it is not assigned to you")));
        }
    }
    MockTable &branches = db.table(QStringLiteral("branches"));
    for (const QString &branch : branchIds) {
        const MockRow row = branches.find(branch);
        // The branch is compared with the organisation named in the body, the one the new person
        // will belong to.
        if (!row || userOrgOf(*row) != orgId)
            request.badRequest(
                QStringLiteral("Every branch must belong to the user's organization"));
    }
    const bool staff = isStaffKind(kind);
    // A PIN is required of staff and optional for the rest, but whoever sends one gets the same
    // checks of form and uniqueness.
    if (staff && !pin)
        request.badRequest(QStringLiteral("Tellers, waiters and kitchen users require a PIN"));
    if (pin) {
        checkNewPin(request, *pin);
        if (pinTaken(db, orgId, *pin))
            request.conflict(QStringLiteral("Someone in this organization already uses that PIN"));
    }
    if (!staff) {
        if (!password)
            request.badRequest(QStringLiteral("Admins and managers require a password"));
        if (!email)
            request.badRequest(QStringLiteral("Admins and managers require an email"));
    }
    if (email && emailTaken(db, *email))
        request.conflict(QStringLiteral("Email already in use"));
    MockTable &users = db.table(QStringLiteral("users"));
    // Staff names are unique within an organisation, ignoring case and across the three kinds: a
    // waiter "Bar One" blocks a teller "bar one", while a manager of that name does not. A deleted
    // person's name is free again.
    if (staff) {
        const QString name = mockField(body, "name").toLower();
        for (const MockRow &row : users.rows()) {
            if (isLiveUser(row) && userOrgOf(*row) == orgId && isStaffKind(mockField(*row, "role"))
                && mockField(*row, "name").toLower() == name)
                request.conflict(QStringLiteral("A teller, waiter or kitchen user with this name "
                                                "already exists in this organization"));
        }
    }

    const QString id = db.newId(QStringLiteral("users"));
    json::object row;
    if (email)
        row["email"] = jsonString(email->trimmed().toLower());
    row["id"] = jsonString(id);
    row["is_active"] = true;
    row["name"] = body.at("name");
    row["org_id"] = jsonString(orgId);
    if (phone)
        row["phone"] = jsonString(*phone);
    row["role"] = jsonString(kind);
    // The stored users row becomes the answer. The PIN goes to its own table, so the answer does
    // not carry it.
    const json::object stored = users.insert(row, false);
    if (pin)
        db.table(QStringLiteral("user_pins"))
            .put(json::object{{"id", jsonString(id)}, {"pin", jsonString(*pin)}});
    // The link's id is made from the person and the branch. unassignBranch builds the same id to
    // remove the link, so both have to keep using assignmentId.
    MockTable &memberships = db.table(QStringLiteral("user_branches"));
    json::array covered;
    for (const QString &branch : branchIds) {
        memberships.put(json::object{{"id", jsonString(AdminSeed::assignmentId(id, branch))},
                                     {"user_id", jsonString(id)},
                                     {"branch_id", jsonString(branch)}});
        covered.push_back(jsonString(branch));
    }
    // An org_admin covers all branches, and so does a person created with no branch named.
    // branch_ids holds whatever was sent, for an org_admin too.
    db.table(QStringLiteral("role_assignments"))
        .insert(json::object{{"user_id", jsonString(id)},
                             {"role_id", jsonString(systemRoleId(kind))},
                             {"kind", jsonString(kind)},
                             {"all_branches",
                              kind == QLatin1String("org_admin") || branchIds.isEmpty()},
                             {"branch_ids", covered}},
                false);
    return MockResponse::created(json::object{{"user", stored}});
}

// Walks from a fixed start to the first PIN that nobody live in the organisation holds. Nothing is
// reserved: the same value is suggested until someone takes it, and createUser checks it again.
MockResponse pinSuggestion(const MockRequest &request)
{
    request.requireCap("staff.users.create");
    const QString orgId = request.orgId();
    if (orgId.isEmpty())
        request.badRequest(QStringLiteral("Choose an organization first"));
    // A step prime to the modulus walks every six-digit value once before repeating.
    qint64 candidate = 518376;
    // Pads to six places, so 42 becomes 000042 and has the length checkNewPin asks for.
    const auto textOf
        = [](qint64 value) { return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0')); };
    // If 518376 is taken, the next candidate is 518376 + 104729 = 623105. The fifth step goes past
    // the top: 937292 + 104729 = 1042021, which wraps to 42021 and is shown as 042021. A step that
    // is even or ends in 5 would share a factor with 1000000 and skip values. The count of tries
    // ends the loop even when every value is taken.
    for (int tries = 0; tries < 1000000 && pinTaken(request.db(), orgId, textOf(candidate));
         ++tries)
        candidate = (candidate + 104729) % 1000000;
    return MockResponse::ok(json::object{{"pin", jsonString(textOf(candidate))}});
}

MockResponse getUser(const MockRequest &request)
{
    request.requireCap("staff.users.read");
    return MockResponse::ok(userIn(request, request.param(QStringLiteral("id"))));
}

// Changes just the fields that were sent; the others never enter the patch. The checks compare the
// request with the stored role, state and organisation, so they all have to come before the
// update.
MockResponse updateUser(const MockRequest &request)
{
    request.requireCap("staff.users.edit");
    const QString id = request.param(QStringLiteral("id"));
    json::object &person = userIn(request, id);
    (void)request.bodyAs(
        [](const json::object &object) { return api::UpdateUserRequest::fromJson(object); });
    const json::object body = request.json();
    MockDb &db = request.db();
    const std::optional<QString> role = optionalText(body, "role");
    const json::value *active = body.if_contains("is_active");
    // True just for an explicit false. A missing or null is_active does not ask for deactivation.
    const bool deactivating = active && active->is_bool() && !active->get_bool();
    const QString self = personaUserId(request.persona());
    // For someone else, the caller must outrank them, be entitled to give the new role and, as a
    // manager, share a branch with them. People editing themselves skip these checks; they may
    // send their present role again, but not a different one.
    if (id != self) {
        requireDominance(request, person);
        if (role)
            requireCanCreate(request, *role);
        if (isManager(request) && !shareABranch(db, self, id))
            request.fail(
                MockResponse::forbidden(QStringLiteral("You do not have access to this user")));
    } else if ((role && *role != mockField(person, "role")) || deactivating) {
        request.fail(MockResponse::forbidden(
            QStringLiteral("You cannot change your own role or deactivate yourself")));
    }
    const json::value *wasActive = person.if_contains("is_active");
    // Guards an organisation's last owner. It applies when the person is an active org_admin now
    // and the edit would end that, by another role or by deactivation, so changing an owner's name
    // does not reach the scan. A row without is_active does not count as active, here or in the
    // scan.
    if (mockField(person, "role") == QLatin1String("org_admin") && wasActive && wasActive->is_bool()
        && wasActive->get_bool()
        && ((role && *role != QLatin1String("org_admin")) || deactivating)) {
        const QString org = userOrgOf(person);
        bool another = false;
        for (const MockRow &row : db.table(QStringLiteral("users")).rows()) {
            const json::value *rowActive = row->if_contains("is_active");
            // The edited person is left out by id; otherwise they would count as their own
            // replacement and the conflict would never arise.
            another = another
                      || (isLiveUser(row) && mockField(*row, "id") != id && userOrgOf(*row) == org
                          && mockField(*row, "role") == QLatin1String("org_admin") && rowActive
                          && rowActive->is_bool() && rowActive->get_bool());
        }
        if (!another)
            request.conflict(QStringLiteral(
                "This is the organization's last active owner. Add another owner first."));
    }
    const std::optional<QString> pin = optionalText(body, "pin");
    if (pin) {
        checkNewPin(request, *pin);
        if (pinTaken(db, userOrgOf(person), *pin, id))
            request.conflict(QStringLiteral("Someone in this organization already uses that PIN"));
    }
    const std::optional<QString> email = optionalText(body, "email");
    if (email && emailTaken(db, *email, id))
        request.conflict(QStringLiteral("Email already in use"));

    json::object patch;
    if (const auto name = optionalText(body, "name"))
        patch["name"] = jsonString(*name);
    if (email)
        patch["email"] = jsonString(email->trimmed().toLower());
    if (const auto phone = optionalText(body, "phone"))
        patch["phone"] = jsonString(*phone);
    if (role)
        patch["role"] = jsonString(*role);
    if (active && active->is_bool())
        patch["is_active"] = active->get_bool();
    // The answer is the updated users row. A new PIN is written to its own table and is not part
    // of it.
    const json::object updated = db.table(QStringLiteral("users")).update(id, patch);
    if (pin)
        db.table(QStringLiteral("user_pins"))
            .put(json::object{{"id", jsonString(id)}, {"pin", jsonString(*pin)}});
    return MockResponse::ok(updated);
}

// Marks the person as deleted and keeps the row, while the PIN and the branch links are removed
// outright. A second delete of the same id ends in userIn's 404.
MockResponse deleteUser(const MockRequest &request)
{
    request.requireCap("staff.users.delete");
    const QString id = request.param(QStringLiteral("id"));
    json::object &person = userIn(request, id);
    const QString self = personaUserId(request.persona());
    if (id == self)
        request.fail(MockResponse::forbidden(QStringLiteral("You cannot delete yourself")));
    requireDominance(request, person);
    MockDb &db = request.db();
    // Has to run before the links are removed below, as it reads them to find a shared branch.
    if (isManager(request) && !shareABranch(db, self, id))
        request.fail(MockResponse::forbidden(
            QStringLiteral("You can only delete users assigned to your branches")));
    db.table(QStringLiteral("users"))
        .update(id, json::object{{"deleted_at", jsonString(db.nowIso())}, {"is_active", false}});
    db.table(QStringLiteral("user_pins")).remove(id);
    db.table(QStringLiteral("user_branches")).removeWhere([&](const json::object &row) {
        return mockField(row, "user_id") == id;
    });
    return MockResponse::empty();
}

MockResponse listUserBranches(const MockRequest &request)
{
    request.requireCap("staff.users.read");
    const QString id = request.param(QStringLiteral("id"));
    MockDb &db = request.db();
    const QString self = personaUserId(request.persona());
    // Managers may ask about themselves even without a branch; for anyone else they need a shared
    // one.
    if (isManager(request) && id != self && !shareABranch(db, self, id))
        request.fail(
            MockResponse::forbidden(QStringLiteral("You do not have access to this user")));
    MockTable &branches = db.table(QStringLiteral("branches"));
    json::array answer;
    for (const QString &branchId : branchesOf(db, id)) {
        // A link whose branch row no longer exists is left out of the answer.
        if (const MockRow branch = branches.find(branchId))
            answer.push_back(json::object{{"branch_id", jsonString(branchId)},
                                          {"branch_name", (*branch)["name"]}});
    }
    return MockResponse::ok(answer);
}

MockResponse assignBranch(const MockRequest &request)
{
    request.requireCap("staff.permissions.edit");
    const QString id = request.param(QStringLiteral("id"));
    json::object &person = userIn(request, id);
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::AssignBranchRequest::fromJson(object); });
    branchFor(request, body.branchId);
    const QString self = personaUserId(request.persona());
    if (id != self)
        requireDominance(request, person);
    // Someone assigning themselves has skipped the seniority check, so for a manager this is the
    // test that stops them from adding a new branch to their own list.
    if (isManager(request) && !branchesOf(request.db(), self).contains(body.branchId))
        request.fail(MockResponse::forbidden(
            QStringLiteral("You cannot assign a user to a branch you are not assigned to")));
    request.db()
        .table(QStringLiteral("user_branches"))
        .put(json::object{{"id", jsonString(AdminSeed::assignmentId(id, body.branchId))},
                          {"user_id", jsonString(id)},
                          {"branch_id", jsonString(body.branchId)}});
    return MockResponse::empty();
}

MockResponse unassignBranch(const MockRequest &request)
{
    request.requireCap("staff.permissions.edit");
    const QString id = request.param(QStringLiteral("id"));
    const QString branchId = request.param(QStringLiteral("branch_id"));
    json::object &person = userIn(request, id);
    const QString self = personaUserId(request.persona());
    if (id != self)
        requireDominance(request, person);
    branchFor(request, branchId);
    if (isManager(request) && !branchesOf(request.db(), self).contains(branchId))
        request.fail(MockResponse::forbidden(
            QStringLiteral("You cannot unassign a user from a branch you are not assigned to")));
    // The id is rebuilt from person and branch, so the links need not be searched.
    request.db()
        .table(QStringLiteral("user_branches"))
        .remove(AdminSeed::assignmentId(id, branchId));
    return MockResponse::empty();
}

// Collects the user ids that employees rows already name, then lists the active people of the
// request's organisation who are not among them. super_admin is left out as well.
MockResponse listLinkable(const MockRequest &request)
{
    request.requireCap("hr.staff.create");
    MockDb &db = request.db();
    QStringList linked;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        if (const QString user = mockField(*row, "user_id"); !user.isEmpty())
            linked << user;
    }
    // Without a value here the persona has no branch limit and each remaining row passes. With
    // one, the row's own branch_id is compared, not the links in user_branches.
    const auto seen = personaBranchIds(request.persona());
    MockRowQuery query;
    query.filters["org_id"] = jsonString(request.orgId());
    query.filters["is_active"] = true;
    query.sort = QStringLiteral("name");
    query.where = [&](const json::object &row) {
        if (row.contains("deleted_at") || mockField(row, "role") == QLatin1String("super_admin")
            || linked.contains(mockField(row, "id")))
            return false;
        return !seen
               || std::find(seen->begin(), seen->end(), mockField(row, "branch_id")) != seen->end();
    };
    json::array answer;
    for (const MockRow &row : db.table(QStringLiteral("users")).query(query)) {
        json::object entry{{"user_id", (*row)["id"]}, {"name", (*row)["name"]}};
        // A missing or null e-mail or phone is left out of the entry, not sent as null.
        for (const std::string_view key : {std::string_view("email"), std::string_view("phone")}) {
            if (const json::value *value = row->if_contains(key); value && !value->is_null())
                entry[key] = *value;
        }
        entry["role"] = (*row)["role"];
        answer.push_back(std::move(entry));
    }
    return MockResponse::ok(answer);
}

MockResponse listUserRoles(const MockRequest &request)
{
    request.requireAnyCap({"staff.permissions.read", "staff.roles.manage"});
    const QString orgId = request.orgId();
    // Members as the assignments are now: a person created, removed or given a role since.
    refreshRoleMembers(request.db());
    json::array answer;
    for (const MockRow &row : request.db().table(QStringLiteral("roles")).rows()) {
        if (userOrgOf(*row) == orgId)
            answer.push_back(*row);
    }
    return MockResponse::ok(answer);
}

} // namespace

// The handlers use the numbers just to compare ranks. An unknown or empty kind gets 1, so a
// branch_manager outranks it and it outranks nobody.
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
    // The user_pins table marks the seed as loaded, so a second call adds nothing. The
    // administration seed has to come before the rest, because the assignments below are built
    // from its user_branches rows.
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
    // Groups the links by person in one pass, so the loop below needs no scan per person.
    for (const MockRow &row : db.table(QStringLiteral("user_branches")).rows())
        branchesByUser[mockTextOf(row->if_contains("user_id"))].push_back(row->at("branch_id"));
    MockTable &assignments = db.table(QStringLiteral("role_assignments"));
    for (const seed::SeedPerson &person : seed::oakrunPeople()) {
        const QString key = seedText(person.key);
        const QString userId = SeedIds::user(key);
        const QString kind = seedText(person.role);
        // Just an org_admin covers all branches here. For a person without links operator[] gives
        // an empty array where at() would throw, so they get all_branches false and no branch,
        // unlike a person whom createUser adds without branches.
        const bool everywhere = kind == QLatin1String("org_admin");
        json::object row;
        row["id"] = jsonString(mockUuid(QStringLiteral("assignment:") + key));
        row["user_id"] = jsonString(userId);
        row["role_id"] = jsonString(systemRoleId(kind));
        row["kind"] = jsonString(kind);
        row["all_branches"] = everywhere;
        row["branch_ids"] = everywhere ? json::array() : branchesByUser[userId];
        assignments.insertAll({row});
    }
    // Builds the id from a text such as override:hassan:refunds.create, so person and capability
    // together tell the rows apart.
    const auto overrideId = [](const char *person, const char *capability) {
        return jsonString(mockUuid(QStringLiteral("override:") + QString::fromLatin1(person)
                                   + QLatin1Char(':') + QString::fromLatin1(capability)));
    };
    // The two rows differ in shape: an allow with limits, a reason and a null branch_id, and a
    // deny tied to one branch with null limits and reason. Code that reads overrides has to take
    // both.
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
    server.onOperation("list_users", listUsers);
    server.onOperation("create_user", createUser);
    server.onOperation("suggest_pin", pinSuggestion);
    server.onOperation("get_user", getUser);
    server.onOperation("update_user", updateUser);
    server.onOperation("delete_user", deleteUser);
    server.onOperation("list_user_branches", listUserBranches);
    server.onOperation("assign_branch", assignBranch);
    server.onOperation("unassign_branch", unassignBranch);
    server.onOperation("list_roles", listUserRoles);
    server.onOperation("user_access", answerUserAccess);
    server.onOperation("set_override", answerSetOverride);
    server.onOperation("set_assignments", answerSetAssignments);
    server.onOperation("explain", answerExplain);
    // This is the one operation registered here with MockRole::Fallback; the others take the
    // default role.
    server.onOperation("linkable_users", listLinkable, MockRole::Fallback);
}

} // namespace velto::mock::admin
