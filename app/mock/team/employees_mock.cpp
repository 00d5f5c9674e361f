/*
 * Answers the demo server's employee and department operations from rows held in the mock
 * database. Registration seeds the data first, then ties each operation name to a handler. A
 * handler checks the caller's capability, then the branches or organisation concerned, then the
 * body, and writes last, because the rows it gets are the stored ones and nothing here rolls a
 * change back. Employee reads pass through one function that adds derived fields and blanks pay
 * for callers who may not see it. Phone numbers are compared in the canonical form given by the
 * port passed in at registration.
 */
#include "mock/team/employees_mock.h"

#include "mock/admin/base_rows.h"
#include "mock/admin/seed.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/team/reads.h"
#include "state/ports/till.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kEmployees = QStringLiteral("employees");
const QString kDepartments = QStringLiteral("departments");
const QString kUsers = QStringLiteral("users");

// A body value's trimmed text; not text or blank counts as absent.
std::optional<QString> trimmedText(const json::object &body, std::string_view key)
{
    // The lookup covers a missing key, null, numbers and arrays alike: they all end as absent, so
    // callers can't tell a missing field from one of the wrong type.
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    // The length is passed along with the data, so text holding a zero character isn't cut short
    // there.
    const QString text = QString::fromUtf8(value->get_string().data(),
                                           static_cast<qsizetype>(value->get_string().size()))
                             .trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Turns an absent value into an explicit JSON null, so the key still appears in the row or answer.
json::value textOrNull(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

// A missing key and an explicit null mean the same here. Code that must tell them apart, as the
// gender update does, asks contains() instead.
bool isNullField(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return !value || value->is_null();
}

// The branch ids stored on an employee row. A missing or non-array field gives an empty list and
// entries that aren't text are skipped, so a malformed row reads as someone with no branch.
std::vector<QString> employeeBranchesOf(const json::object &row)
{
    std::vector<QString> out;
    const json::value *ids = row.if_contains("branch_ids");
    if (ids && ids->is_array()) {
        for (const json::value &id : ids->get_array()) {
            if (id.is_string())
                out.push_back(QString::fromUtf8(id.get_string().c_str()));
        }
    }
    return out;
}

// The kind is worked out on each read and isn't stored. A linked user wins over app access: a row
// with both a user_id and app_access true is "linked", one with app_access alone is "app", and one
// with neither is "manual".
QString employeeKindOf(const json::object &row)
{
    if (!isNullField(row, "user_id"))
        return QStringLiteral("linked");
    return mockTrue(row, "app_access") ? QStringLiteral("app") : QStringLiteral("manual");
}

// One shared branch is enough: a persona limited to branches A and B sees an employee of B and C.
// No branch list at all means no limit, while an employee without branches stays hidden from a
// limited persona.
bool personaSees(Persona persona, const std::vector<QString> &branches)
{
    const auto seen = personaBranchIds(persona);
    if (!seen)
        return true;
    return std::any_of(branches.begin(), branches.end(), [&](const QString &branch) {
        return std::find(seen->begin(), seen->end(), branch) != seen->end();
    });
}

// Needs both the capability and a persona with no branch limit. It guards what belongs to the
// whole organisation, such as departments and stored pay.
bool heldEverywhere(const MockRequest &request, std::string_view capability)
{
    return personaCan(request.persona(), capability) && !personaBranchIds(request.persona());
}

void requireHeldEverywhere(const MockRequest &request, std::string_view capability)
{
    if (!heldEverywhere(request, capability))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
}

// Keeps the first occurrence of each id and the order given, so B, A, B becomes B, A.
std::vector<QString> withoutRepeats(const std::vector<QString> &ids)
{
    std::vector<QString> out;
    for (const QString &id : ids) {
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    }
    return out;
}

// These three values are the full set that the filters and updates accept. The match is exact, so
// "Active" is refused.
void validateEmployeeStatus(const MockRequest &request, const QString &status)
{
    if (status != u"active" && status != u"suspended" && status != u"terminated")
        request.badRequest(QStringLiteral("Unknown employment status '") + status
                           + QStringLiteral("' — expected active, suspended, or terminated"));
}

// A branch of another organisation is answered as not found, not as denied. Run this before the
// capability check, so that check sees ids of the caller's own organisation.
void checkEmployeeBranches(const MockRequest &request, const std::vector<QString> &ids)
{
    for (const QString &id : ids) {
        if (teamOrgOfBranch(request.db(), id) != request.orgId())
            request.notFound(QStringLiteral("Branch not found"));
    }
}

// The capability has to hold at each listed branch, so one branch outside the caller's reach
// refuses the whole request. An empty list asks for nothing and passes.
void requireEmployeeCapAt(const MockRequest &request, std::string_view capability,
                          const std::vector<QString> &ids)
{
    for (const QString &id : ids)
        request.requireCap(capability, id);
}

// The department's name, or none for no department; refuses one of another organisation.
std::optional<QString> departmentNameIn(const MockRequest &request,
                                        const std::optional<QString> &departmentId)
{
    if (!departmentId)
        return std::nullopt;
    // The lines below use the row without a further check, so they rely on notFound not returning.
    const MockRow row = request.db().table(kDepartments).find(*departmentId);
    if (!row || teamText(*row, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Department not found"));
    return teamText(*row, "name");
}

// Text exactly as sent, for ids and dates. Unlike trimmedText, empty text still counts as given: a
// department_id of "" is looked up, while null means no department.
std::optional<QString> idText(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromUtf8(value->get_string().c_str());
}

// The phone from the body as a plus sign followed by its canonical form, which is how it is
// stored. A missing or blank phone gives none, but text the phone rule can't read is refused.
std::optional<QString> cleanPhone(const MockRequest &request, const json::object &body,
                                  state::TillPort &phones)
{
    const auto text = trimmedText(body, "phone");
    if (!text)
        return std::nullopt;
    const auto canonical = phones.phoneCanonical(*text);
    if (!canonical)
        request.badRequest(QStringLiteral("phone number looks invalid"));
    return QLatin1Char('+') + *canonical;
}

// Refuses a phone already used by someone with app access in the same organisation. Suspended
// people still hold their number; terminated people and those without app access don't. Pass
// exceptId when updating, or the employee's own row would count as the clash.
void refuseTakenPhone(const MockRequest &request, const QString &phone,
                      const std::optional<QString> &exceptId, state::TillPort &phones)
{
    const auto wanted = phones.phoneCanonical(phone);
    const bool taken
        = static_cast<bool>(request.db().table(kEmployees).firstWhere([&](const json::object &row) {
              if (teamText(row, "org_id") != request.orgId()
                  || (exceptId && teamText(row, "id") == *exceptId) || !mockTrue(row, "app_access")
                  || teamText(row, "employment_status") == u"terminated")
                  return false;
              // Stored phones are put through the canonical rule again, so a seeded row written in
              // another style still matches the wanted number.
              const json::value *stored = row.if_contains("phone");
              return stored && stored->is_string()
                     && phones.phoneCanonical(teamText(row, "phone")) == wanted;
          }));
    if (taken)
        request.fail(MockResponse::error(
            409, QStringLiteral("Someone here already signs in with ") + phone + QLatin1Char('.'),
            QStringLiteral("PHONE_TAKEN"), std::nullopt, std::nullopt,
            json::object{{"phone", jsonString(phone)}}));
}

// Clears the three device fields together, since they describe one signed-in device. It writes
// straight into the row it is given and does no harm when they are already null.
void revokeEmployeeDevices(json::object &row)
{
    row["device_model"] = nullptr;
    row["device_since"] = nullptr;
    row["device_last_seen"] = nullptr;
}

// Lower case makes the order ignore capitals. A row without a name sorts as the text "null", so
// after Nadia and before Omar.
QString employeeNameKey(const json::object &row)
{
    const json::value *value = row.if_contains("name");
    return (value && !value->is_null() ? mockValueText(*value) : QStringLiteral("null")).toLower();
}

// Needs nothing but a name field, so the user and department lists are sorted with it too.
constexpr auto byEmployeeName
    = [](const MockRow &a, const MockRow &b) { return employeeNameKey(*a) < employeeNameKey(*b); };

// The row as a caller may read it. Handlers returning an employee go through here, so pay is
// hidden in one place; returning a stored row directly would skip that.
json::object employeeAnswer(const MockRequest &request, const json::object &row)
{
    // A copy, because the nulls set below would otherwise wipe the stored salary and cap.
    json::object read = row;
    read["kind"] = jsonString(employeeKindOf(row));
    // Taken from the stored row before pay is blanked, so a caller who may not see the amount
    // still learns whether a salary exists.
    read["salary_set"] = !isNullField(row, "base_salary_piastres");
    const bool seesPay = personaCan(request.persona(), "hr.payroll.read")
                         && personaSees(request.persona(), employeeBranchesOf(row));
    if (!seesPay) {
        read["base_salary_piastres"] = nullptr;
        read["advance_cap_piastres"] = nullptr;
    }
    return read;
}

// Finds the employee named in the path and returns the stored row itself, so writes through the
// reference change the table at once. It checks organisation and branch visibility but not whether
// the persona holds the capability; the name is used for the refusal alone. Callers must therefore
// run requireCap first.
json::object &employeeSubject(const MockRequest &request, std::string_view capability)
{
    const MockRow row = request.db().table(kEmployees).find(request.param("employee_id"));
    if (!row || teamText(*row, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Employee not found"));
    if (!personaSees(request.persona(), employeeBranchesOf(*row)))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
    return *row;
}

// A salary given in the body: refused below 0; the whole piastres toward zero.
std::optional<std::int64_t> salaryPiastres(const MockRequest &request, const json::object &body)
{
    // A missing, null or non-number salary counts as not given, so an update leaves the stored
    // amount alone and can't clear it with null.
    const json::value *value = body.if_contains("base_salary_piastres");
    if (!value || !value->is_number())
        return std::nullopt;
    const double amount = value->to_number<double>();
    if (amount < 0)
        request.badRequest(QStringLiteral("Salary cannot be negative"));
    // A salary past what a JSON number carries exactly is no salary the service could store.
    if (!(amount < 9007199254740992.0))
        request.badRequest(QStringLiteral("Salary is too large"));
    // 1250.9 becomes 1250. The range checks have to come first, because converting a double that
    // doesn't fit the integer type is undefined.
    return static_cast<std::int64_t>(std::trunc(amount));
}

// Counts members who aren't terminated, so suspended people are included. An empty orgId switches
// the organisation test off.
std::int64_t departmentMembers(MockDb &db, const QString &orgId, const QString &departmentId)
{
    std::int64_t count = 0;
    for (const MockRow &row : db.table(kEmployees).rows()) {
        if ((orgId.isEmpty() || teamText(*row, "org_id") == orgId)
            && teamText(*row, "department_id") == departmentId
            && teamText(*row, "employment_status") != u"terminated")
            ++count;
    }
    return count;
}

// The department with its manager's name and member count worked out at read time, so neither
// depends on what the stored row last held.
json::object departmentAsRead(MockDb &db, const json::object &row)
{
    json::object read = row;
    // The user's current name replaces the stored manager_name. Without a manager, or when the
    // user can't be found or has no name, the copy keeps whatever the row held.
    if (const auto managerId = idText(row, "manager_user_id")) {
        const MockRow manager = db.table(kUsers).find(*managerId);
        if (manager && !isNullField(*manager, "name"))
            read["manager_name"] = manager->at("name");
    }
    read["employee_count"] = departmentMembers(db, QString(), teamText(row, "id"));
    return read;
}

QString nowIso(const MockRequest &request)
{
    return request.db().nowIso();
}

MockResponse listEmployees(const MockRequest &request)
{
    // The same branch id scopes the capability check and, further down, filters the rows. Without
    // one, the persona's own branches still limit the result.
    const auto branchId = request.q(QStringLiteral("branch_id"));
    request.requireCap("hr.staff.read", branchId);
    const auto status = request.q(QStringLiteral("employment_status"));
    if (status)
        validateEmployeeStatus(request, *status);
    const auto kind = request.q(QStringLiteral("kind"));
    if (kind && *kind != u"linked" && *kind != u"app" && *kind != u"manual")
        request.badRequest(QStringLiteral("kind is linked, app or manual"));
    MockRowQuery query;
    query.filters["org_id"] = jsonString(request.orgId());
    query.filters["employment_status"] = textOrNull(status);
    query.filters["department_id"] = textOrNull(request.q(QStringLiteral("department_id")));
    query.search = request.q(QStringLiteral("search"));
    query.searchFields = {"name", "employee_code", "job_title"};
    // Branch, kind and visibility are tested in code: branches are a list on the row and the kind
    // is derived, so neither is a plain field to compare. A branch filter matches when the
    // employee works there among other places.
    query.where = [&](const json::object &row) {
        const std::vector<QString> branches = employeeBranchesOf(row);
        if (branchId && std::find(branches.begin(), branches.end(), *branchId) == branches.end())
            return false;
        if (kind && employeeKindOf(row) != *kind)
            return false;
        return personaSees(request.persona(), branches);
    };
    MockRows rows = request.db().table(kEmployees).query(query);
    // Sorted after the query; the sort is stable, so people with the same name keep the order the
    // query gave them.
    sortRowsStably(rows, byEmployeeName);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(employeeAnswer(request, *row));
    return MockResponse::ok(out);
}

// Users who could still be turned into employees: active, not deleted, not super admins, in the
// caller's organisation and branches, and not yet tied to an employee row.
MockResponse listLinkableEmployees(const MockRequest &request)
{
    request.requireCap("hr.staff.create");
    // Terminated employees are collected as well, so archiving someone doesn't put their user back
    // on this list. createEmployee applies the same rule with its ALREADY_EMPLOYEE refusal.
    std::vector<QString> taken;
    for (const MockRow &row : request.db().table(kEmployees).rows()) {
        if (const auto userId = idText(*row, "user_id"))
            taken.push_back(*userId);
    }
    const auto seen = personaBranchIds(request.persona());
    MockRows users = request.db().table(kUsers).where([&](const json::object &row) {
        if (teamText(row, "org_id") != request.orgId() || !mockTrue(row, "is_active")
            || !isNullField(row, "deleted_at") || teamText(row, "role") == u"super_admin")
            return false;
        if (std::find(taken.begin(), taken.end(), teamText(row, "id")) != taken.end())
            return false;
        // A user has a single branch_id here, unlike an employee's list. A persona without a
        // branch limit skips this test.
        return !seen
               || std::find(seen->begin(), seen->end(), teamText(row, "branch_id")) != seen->end();
    });
    sortRowsStably(users, byEmployeeName);
    json::array out;
    for (const MockRow &user : users) {
        // A key the user row lacks comes out as null, so the entries share the same five keys.
        const auto field = [&](std::string_view key) {
            const json::value *value = user->if_contains(key);
            return value ? *value : json::value(nullptr);
        };
        out.push_back(json::object{{"user_id", field("id")},
                                   {"name", field("name")},
                                   {"role", field("role")},
                                   {"phone", field("phone")},
                                   {"email", field("email")}});
    }
    return MockResponse::ok(out);
}

// Checks the request completely, then inserts one row. With a user_id, the linked user fills gaps
// in the body: the name and phone are used when the body gives none, and role and email are copied
// from the user.
MockResponse createEmployee(const MockRequest &request, state::TillPort &phones)
{
    request.requireCap("hr.staff.create");
    const json::object body = request.json();
    // The single branch_id goes in front of branch_ids and repeats are dropped: branch_id A with
    // branch_ids B, A gives A, B. Either field alone is enough.
    std::vector<QString> branches;
    if (const auto first = idText(body, "branch_id"))
        branches.push_back(*first);
    if (const json::value *ids = body.if_contains("branch_ids"); ids && ids->is_array()) {
        for (const json::value &id : ids->get_array()) {
            if (id.is_string())
                branches.push_back(QString::fromUtf8(id.get_string().c_str()));
        }
    }
    branches = withoutRepeats(branches);
    if (branches.empty())
        request.badRequest(QStringLiteral("Pick the branch they work at"));
    // The capability was asked for without a branch at the start; now that the branches are known
    // it is asked for again at each of them.
    checkEmployeeBranches(request, branches);
    requireEmployeeCapAt(request, "hr.staff.create", branches);

    const auto userId = idText(body, "user_id");
    MockRow user;
    if (userId) {
        user = request.db().table(kUsers).find(*userId);
        if (!user || teamText(*user, "org_id") != request.orgId()
            || !isNullField(*user, "deleted_at") || teamText(*user, "role") == u"super_admin")
            request.notFound(QStringLiteral("User not found"));
        const bool already = static_cast<bool>(
            request.db().table(kEmployees).firstWhere([&](const json::object &row) {
                // Both sides are optional, but userId is set inside this block, so employees
                // without a linked user never match.
                return idText(row, "user_id") == userId;
            }));
        if (already)
            request.fail(MockResponse::error(409,
                                             QStringLiteral("That user is already an employee."),
                                             QStringLiteral("ALREADY_EMPLOYEE")));
    }
    // The trimmed body name comes first, then the user's name. A blank body name counts as none,
    // so for a linked user it falls back and isn't refused.
    auto name = trimmedText(body, "name");
    if (!name && user)
        name = trimmedText(*user, "name");
    if (!name)
        request.badRequest(QStringLiteral("name is required"));

    std::optional<QString> phone = cleanPhone(request, body, phones);
    if (!phone && user) {
        const json::value *userPhone = user->if_contains("phone");
        if (userPhone && userPhone->is_string()) {
            // A user's phone that the rule can't read is passed over, whereas a bad phone in the
            // body is refused: the caller typed one and not the other.
            if (const auto canonical = phones.phoneCanonical(teamText(*user, "phone")))
                phone = QLatin1Char('+') + *canonical;
        }
    }
    const json::value *appValue = body.if_contains("app_access");
    // Without a true or false in the body, app access follows the phone: someone with a number
    // gets it, someone without doesn't. Asking for it outright with no number is refused next.
    const bool appAccess
        = appValue && appValue->is_bool() ? appValue->get_bool() : phone.has_value();
    if (appAccess && !phone)
        request.badRequest(QStringLiteral("The staff app needs their WhatsApp number."));
    // Uniqueness matters for people who sign in with the phone, so an employee without app access
    // may share a number.
    if (appAccess)
        refuseTakenPhone(request, *phone, std::nullopt, phones);

    // The amount is checked before the right to store it, so a negative salary refuses the request
    // even for a caller whose figure would be dropped.
    const auto salary = salaryPiastres(request, body);
    // Only a persona that edits pay everywhere stores a salary.
    const json::value storedSalary = salary && heldEverywhere(request, "hr.payroll.edit")
                                         ? json::value(*salary)
                                         : json::value(nullptr);
    const auto departmentId = idText(body, "department_id");
    const auto departmentName = departmentNameIn(request, departmentId);

    json::array branchIds;
    for (const QString &branch : branches)
        branchIds.push_back(jsonString(branch));
    // Read once, so that created_at and updated_at are identical on a new row.
    const QString now = nowIso(request);
    // Copies a field from the linked user, or null when there is no user or no such key. The value
    // is stored on the employee row as it stands now.
    const auto userField = [&](std::string_view key) {
        if (!user)
            return json::value(nullptr);
        const json::value *value = user->if_contains(key);
        return value ? *value : json::value(nullptr);
    };
    // An absent hire date becomes today by the mock's clock, which keeps it in line with the rest
    // of the demo's dates.
    const auto hireDate = idText(body, "hire_date");
    json::object row{
        {"id", jsonString(request.db().newId(kEmployees))},
        {"org_id", jsonString(request.orgId())},
        {"user_id", textOrNull(userId)},
        {"name", jsonString(*name)},
        {"phone", textOrNull(phone)},
        {"app_access", appAccess},
        {"role", userField("role")},
        {"email", userField("email")},
        {"department_id", textOrNull(departmentId)},
        {"department_name", textOrNull(departmentName)},
        {"employee_code", textOrNull(trimmedText(body, "employee_code"))},
        {"job_title", textOrNull(trimmedText(body, "job_title"))},
        {"hire_date", jsonString(hireDate.value_or(request.context().clock().today()))},
        {"termination_date", nullptr},
        {"employment_status", "active"},
        {"base_salary_piastres", storedSalary},
        {"salary_set", !storedSalary.is_null()},
        {"national_id", nullptr},
        {"photo_url", nullptr},
        {"emergency_contact_name", nullptr},
        {"emergency_contact_phone", nullptr},
        {"notes", nullptr},
        {"gender", textOrNull(trimmedText(body, "gender"))},
        {"pay_method", "cash"},
        {"pay_account", nullptr},
        {"on_payroll", true},
        {"advance_cap_piastres", nullptr},
        {"advance_within_cap", true},
        {"pref_time", nullptr},
        {"cant_work_days", json::array()},
        {"branch_ids", std::move(branchIds)},
        {"device_model", nullptr},
        {"device_since", nullptr},
        {"device_last_seen", nullptr},
        {"created_at", jsonString(now)},
        {"updated_at", jsonString(now)},
    };
    const json::object &stored = request.db().table(kEmployees).insert(row, false);
    // The answer goes through the pay filter too, so a creator without payroll rights doesn't get
    // the salary back.
    return MockResponse::created(employeeAnswer(request, stored));
}

// Replaces an employee's record from the body. Many optional fields are cleared when left out,
// while name, phone, app access, branches, pay and gender keep their stored values. The row is
// live from the second step on, so keep new checks above the writes, or a refused request would
// leave it half changed.
MockResponse updateEmployee(const MockRequest &request, state::TillPort &phones)
{
    request.requireCap("hr.staff.edit");
    json::object &row = employeeSubject(request, "hr.staff.edit");
    const json::object body = request.json();

    // A body without a status counts as active, so a caller has to send the current status to keep
    // someone suspended or terminated.
    const QString status = idText(body, "employment_status").value_or(QStringLiteral("active"));
    validateEmployeeStatus(request, status);
    // Status and termination date must agree both ways: terminated needs a date, and the other
    // statuses may not carry one.
    const auto terminationDate = idText(body, "termination_date");
    if (status == u"terminated" && !terminationDate)
        request.badRequest(QStringLiteral("A terminated employee needs a termination date"));
    if (status != u"terminated" && terminationDate)
        request.badRequest(
            QStringLiteral("Only a terminated employee may carry a termination date"));
    const auto departmentId = idText(body, "department_id");
    const auto departmentName = departmentNameIn(request, departmentId);

    // The old number and app access are captured now, because the comparison that decides on
    // revoking the device needs the values from before the writes.
    const json::value *storedPhone = row.if_contains("phone");
    const std::optional<QString> oldCanonical = storedPhone && storedPhone->is_string()
                                                    ? phones.phoneCanonical(teamText(row, "phone"))
                                                    : std::nullopt;
    const bool oldApp = mockTrue(row, "app_access");

    // A missing or null phone keeps the stored one. A blank phone counts as given and clears it,
    // since cleanPhone then returns none.
    const bool bodyHasPhone = !isNullField(body, "phone");
    std::optional<QString> newPhone;
    std::optional<QString> newCanonical = oldCanonical;
    if (bodyHasPhone) {
        newPhone = cleanPhone(request, body, phones);
        // Dropping the leading plus gives back the canonical form without asking the port again:
        // "+201001234517" becomes "201001234517", which compares directly with oldCanonical.
        newCanonical = newPhone ? std::optional<QString>(newPhone->mid(1)) : std::nullopt;
    }
    const json::value *appValue = body.if_contains("app_access");
    // An absent flag keeps the current access. Termination overrides both the flag and the stored
    // value, so a terminated employee always ends up without the app.
    const bool wantsApp = appValue && appValue->is_bool() ? appValue->get_bool() : oldApp;
    const bool newApp = wantsApp && status != u"terminated";
    if (newApp && !newCanonical)
        request.badRequest(QStringLiteral("The staff app needs their WhatsApp number."));
    // Comparing canonical forms means that writing the same number in another style doesn't sign
    // the device out. A changed number, or app access turned on or off, does.
    const bool revoke = newCanonical != oldCanonical || newApp != oldApp;
    if (newApp && newPhone)
        refuseTakenPhone(request, *newPhone, teamText(row, "id"), phones);

    // Stays empty when branch_ids is missing or null, which leaves the stored branches alone. An
    // empty array, or a value that isn't an array, yields an empty list and is refused.
    std::optional<std::vector<QString>> newBranches;
    if (const json::value *ids = body.if_contains("branch_ids"); ids && !ids->is_null()) {
        std::vector<QString> list;
        if (ids->is_array()) {
            for (const json::value &id : ids->get_array()) {
                if (id.is_string())
                    list.push_back(QString::fromUtf8(id.get_string().c_str()));
            }
        }
        list = withoutRepeats(list);
        if (list.empty())
            request.badRequest(QStringLiteral("An employee works at one branch at least"));
        checkEmployeeBranches(request, list);
        const std::vector<QString> old = employeeBranchesOf(row);
        // Collects branches added and removed, since either needs the edit right there. Going from
        // A, B to B, C checks C and A but not B, so a manager can edit someone who also works at a
        // branch outside their reach, as long as that branch stays.
        std::vector<QString> changed;
        for (const QString &id : list) {
            if (std::find(old.begin(), old.end(), id) == old.end())
                changed.push_back(id);
        }
        for (const QString &id : old) {
            if (std::find(list.begin(), list.end(), id) == list.end())
                changed.push_back(id);
        }
        requireEmployeeCapAt(request, "hr.staff.edit", changed);
        newBranches = std::move(list);
    }
    const auto salary = salaryPiastres(request, body);
    // A missing or null name keeps the stored one, but a name that is given and turns out blank is
    // refused.
    if (!isNullField(body, "name") && !trimmedText(body, "name"))
        request.badRequest(QStringLiteral("name is required"));

    // Every check passed: the writes.
    if (const auto name = trimmedText(body, "name"))
        row["name"] = jsonString(*name);
    if (bodyHasPhone)
        row["phone"] = textOrNull(newPhone);
    // Stores the result after the termination rule, not the flag as the caller sent it.
    row["app_access"] = newApp;
    row["department_id"] = textOrNull(departmentId);
    row["department_name"] = textOrNull(departmentName);
    // These are overwritten each time: a field left out, blank or not text becomes null, so a
    // caller must send back the values it wants to keep.
    for (const char *key : {"employee_code", "job_title", "national_id", "photo_url",
                            "emergency_contact_name", "emergency_contact_phone", "notes"})
        row[key] = textOrNull(trimmedText(body, key));
    row["hire_date"] = textOrNull(idText(body, "hire_date"));
    row["termination_date"] = textOrNull(terminationDate);
    row["employment_status"] = jsonString(status);
    if (const auto payMethod = trimmedText(body, "pay_method"))
        row["pay_method"] = jsonString(*payMethod);
    row["updated_at"] = jsonString(nowIso(request));
    // For a caller without the pay right across all branches, the salary and payroll flag are
    // ignored without an error, and the rest of the update still goes through.
    if (heldEverywhere(request, "hr.payroll.edit")) {
        if (salary)
            row["base_salary_piastres"] = *salary;
        if (const json::value *onPayroll = body.if_contains("on_payroll");
            onPayroll && onPayroll->is_bool())
            row["on_payroll"] = onPayroll->get_bool();
    }
    // Worked out again from the stored salary, after the possible write above, so the flag can't
    // drift from the amount.
    row["salary_set"] = !isNullField(row, "base_salary_piastres");
    // Here a missing key and null differ: leaving gender out keeps it, sending null or blank text
    // clears it.
    if (body.contains("gender"))
        row["gender"] = textOrNull(trimmedText(body, "gender"));
    // Runs after pay_method is written, because the new method decides. Cash has no account, so
    // switching to cash drops the stored one even if the body sends another.
    if (teamText(row, "pay_method") == u"cash")
        row["pay_account"] = nullptr;
    else if (body.contains("pay_account"))
        row["pay_account"] = textOrNull(trimmedText(body, "pay_account"));
    if (newBranches) {
        json::array ids;
        for (const QString &id : *newBranches)
            ids.push_back(jsonString(id));
        row["branch_ids"] = std::move(ids);
    }
    // Suspension and termination sign the device out as well, even when the phone and app access
    // are unchanged.
    if (revoke || status != u"active")
        revokeEmployeeDevices(row);
    return MockResponse::ok(employeeAnswer(request, row));
}

// Deleting keeps the row and marks it terminated, so the person still exists for later reads. A
// repeated call leaves the first termination date and update time as they were.
MockResponse archiveEmployee(const MockRequest &request)
{
    request.requireCap("hr.staff.delete");
    json::object &row = employeeSubject(request, "hr.staff.delete");
    if (teamText(row, "employment_status") != u"terminated") {
        const QString today = request.context().clock().today();
        const json::value *hire = row.if_contains("hire_date");
        // Someone whose hire date is still ahead ends on that date, so the termination never falls
        // before the hire: hired 2026-11-01 and archived on 2026-10-08 gives 2026-11-01. The dates
        // are compared as text, which orders correctly for year-month-day form.
        const bool hiredLater = hire && hire->is_string() && teamText(row, "hire_date") > today;
        row["employment_status"] = "terminated";
        row["app_access"] = false;
        row["termination_date"] = jsonString(hiredLater ? teamText(row, "hire_date") : today);
        row["updated_at"] = jsonString(nowIso(request));
    }
    // Outside the condition, so a device left on an already terminated row is cleared too.
    revokeEmployeeDevices(row);
    return MockResponse::empty();
}

// Checks the parts of a department body that creating and updating share, the name and the
// manager, and returns the trimmed name. An update passes its own id as self, so that a department
// may keep its name or change just its capitals.
QString departmentNameOf(const MockRequest &request, const json::object &body,
                         const QString &self = {})
{
    const auto name = trimmedText(body, "name");
    if (!name)
        request.badRequest(QStringLiteral("Department name is required"));
    // One name one department: "bar" beside "Bar" is the same department named twice.
    for (const MockRow &row : request.db().table(kDepartments).rows())
        if (teamText(*row, "org_id") == request.orgId() && teamText(*row, "id") != self
            && teamText(*row, "name").trimmed().compare(*name, Qt::CaseInsensitive) == 0)
            teamRefuse(request, 409, "DEPARTMENT_NAME_TAKEN",
                       QStringLiteral("A department named ") + teamText(*row, "name")
                           + QStringLiteral(" already exists."));
    // The manager must be a user of the same organisation. No manager, or null, is fine and leaves
    // the department without one.
    if (const auto managerId = idText(body, "manager_user_id")) {
        const MockRow manager = request.db().table(kUsers).find(*managerId);
        if (!manager || teamText(*manager, "org_id") != request.orgId())
            request.notFound(QStringLiteral("User not found"));
    }
    return *name;
}

// The answer to a create or update, with the manager name and count at fixed values. The
// worked-out ones come from departmentAsRead through the list.
json::object departmentAnswer(const json::object &row)
{
    json::object answer = row;
    answer["manager_name"] = nullptr;
    answer["employee_count"] = 0;
    return answer;
}

void loadEmployeesSeed(MockDb &db)
{
    // The presence of this marker table means the seed has run. A second run would put back
    // devices that were revoked since.
    if (db.hasTable(QStringLiteral("_employees_seed")))
        return;
    (void)db.table(QStringLiteral("_employees_seed"));
    // The key is the short seed name from which the employee id is derived; model and since are
    // copied to the row as they are.
    struct Device
    {
        const char16_t *key;
        const char *model;
        const char *since;
    };
    const Device devices[] = {
        {u"salma", "Samsung Galaxy A54", "2026-09-02T07:41:00Z"},
        {u"mostafa", "iPhone 13", "2026-08-20T06:55:00Z"},
        {u"aya", "OPPO A78", "2026-09-14T05:30:00Z"},
        {u"tamer", "Redmi Note 12", "2026-07-30T04:12:00Z"},
        {u"ali", "Samsung Galaxy A15", "2026-09-21T06:10:00Z"},
    };
    MockTable &employees = db.table(kEmployees);
    for (const Device &device : devices) {
        const MockRow row = employees.find(SeedIds::employee(QStringView(device.key)));
        // An employee missing from the base data is skipped, so this list can't create half-filled
        // rows.
        if (!row)
            continue;
        (*row)["device_model"] = device.model;
        (*row)["device_since"] = device.since;
        (*row)["device_last_seen"] = "2026-10-08T06:58:00Z";
    }
    // Users with no employee row added here, which gives the linkable list something to offer. One
    // has a phone and one doesn't, so both ways of filling the phone on linking can be tried.
    const json::object linkable[] = {
        {{"id", jsonString(mockUuid(u"user:mona-hamdy"))},
         {"org_id", jsonString(SeedIds::oakrunOrg())},
         {"name", "Mona Hamdy"},
         {"role", "teller"},
         {"phone", "+201001234517"},
         {"email", "mona@oakrun.test"},
         {"branch_id", jsonString(SeedIds::heliopolis())},
         {"is_active", true}},
        {{"id", jsonString(mockUuid(u"user:khaled-ezz"))},
         {"org_id", jsonString(SeedIds::oakrunOrg())},
         {"name", "Khaled Ezz"},
         {"role", "waiter"},
         {"phone", nullptr},
         {"email", "khaled@oakrun.test"},
         {"branch_id", jsonString(SeedIds::zamalek())},
         {"is_active", true}},
    };
    MockTable &users = db.table(kUsers);
    for (const json::object &user : linkable) {
        // A user already in the table is left alone, along with their branch and role assignments.
        if (users.find(teamText(user, "id")))
            continue;
        users.insert(user, false);
        // Their role and branch as the people dialog records them: without an assignment the
        // roles' member counts left them out while the users list counted them.
        const QString id = teamText(user, "id");
        const QString kind = teamText(user, "role");
        const QString branch = teamText(user, "branch_id");
        db.table(QStringLiteral("user_branches"))
            .put(json::object{{"id", jsonString(admin::AdminSeed::assignmentId(id, branch))},
                              {"user_id", jsonString(id)},
                              {"branch_id", jsonString(branch)}});
        db.table(QStringLiteral("role_assignments"))
            .insert(json::object{{"id", jsonString(mockUuid(QStringLiteral("assignment:") + id))},
                                 {"user_id", jsonString(id)},
                                 {"role_id", jsonString(admin::systemRoleId(kind))},
                                 {"kind", jsonString(kind)},
                                 {"all_branches", false},
                                 {"branch_ids", json::array{jsonString(branch)}}},
                    false);
    }
}

} // namespace

// Call this once the base rows are loaded, since the seed looks up existing employees to give them
// devices. The handlers reach the database through the request; db is used here for seeding.
void registerEmployeesMocks(MockServer &server, MockDb &db, std::shared_ptr<state::TillPort> phones)
{
    // Refused at start-up, because the create and update handlers dereference the port without
    // checking it.
    if (!phones)
        throw std::invalid_argument("the employee answers need the phone rule");
    loadEmployeesSeed(db);
    server.onOperation("list_employees", listEmployees);
    server.onOperation("linkable_users", listLinkableEmployees);
    server.onOperation("get_employee", [](const MockRequest &request) {
        request.requireCap("hr.staff.read");
        return MockResponse::ok(employeeAnswer(request, employeeSubject(request, "hr.staff.read")));
    });
    // The shared pointer is captured by value, so the phone rule lives as long as the handler
    // does.
    server.onOperation("create_employee", [phones](const MockRequest &request) {
        return createEmployee(request, *phones);
    });
    server.onOperation("put_employee", [phones](const MockRequest &request) {
        return updateEmployee(request, *phones);
    });
    server.onOperation("delete_employee", archiveEmployee);
    // Signs the device out without touching app access or the phone, so the person keeps the right
    // to sign in.
    server.onOperation("revoke_device", [](const MockRequest &request) {
        request.requireCap("hr.staff.edit");
        revokeEmployeeDevices(employeeSubject(request, "hr.staff.edit"));
        return MockResponse::empty();
    });
    server.onOperation("list_departments", [](const MockRequest &request) {
        request.requireCap("hr.staff.read");
        // Departments carry no branch, so the list is limited by organisation and not by the
        // persona's branches.
        MockRows rows = request.db().table(kDepartments).where([&](const json::object &row) {
            return teamText(row, "org_id") == request.orgId();
        });
        sortRowsStably(rows, byEmployeeName);
        json::array out;
        for (const MockRow &row : rows)
            out.push_back(departmentAsRead(request.db(), *row));
        return MockResponse::ok(out);
    });
    server.onOperation("create_department", [](const MockRequest &request) {
        // A department spans the organisation, so a persona limited to some branches can't create
        // one even if it holds the capability there.
        requireHeldEverywhere(request, "hr.staff.create");
        const QString name = departmentNameOf(request, request.json());
        const QString now = nowIso(request);
        const json::object &stored
            = request.db()
                  .table(kDepartments)
                  .insert(json::object{{"id", jsonString(request.db().newId(kDepartments))},
                                       {"org_id", jsonString(request.orgId())},
                                       {"name", jsonString(name)},
                                       {"manager_user_id",
                                        textOrNull(idText(request.json(), "manager_user_id"))},
                                       {"manager_name", nullptr},
                                       {"employee_count", 0},
                                       {"created_at", jsonString(now)},
                                       {"updated_at", jsonString(now)}},
                          false);
        return MockResponse::created(departmentAnswer(stored));
    });
    server.onOperation("update_department", [](const MockRequest &request) {
        requireHeldEverywhere(request, "hr.staff.edit");
        const json::object body = request.json();
        // The name and manager are checked before the department itself is looked up, so a taken
        // name is reported first when the id is unknown as well.
        const QString name = departmentNameOf(request, body, request.param("id"));
        const MockRow row = request.db().table(kDepartments).find(request.param("id"));
        if (!row || teamText(*row, "org_id") != request.orgId())
            request.notFound(QStringLiteral("Department not found"));
        (*row)["name"] = jsonString(name);
        (*row)["manager_user_id"] = textOrNull(idText(body, "manager_user_id"));
        (*row)["updated_at"] = jsonString(nowIso(request));
        const QString id = teamText(*row, "id");
        // Employee rows hold their own copy of the department name, so a rename has to reach each
        // of them, terminated ones included; otherwise they would go on showing the old name.
        for (const MockRow &employee : request.db().table(kEmployees).rows()) {
            if (teamText(*employee, "department_id") == id)
                (*employee)["department_name"] = jsonString(name);
        }
        return MockResponse::ok(departmentAnswer(*row));
    });
    server.onOperation("delete_department", [](const MockRequest &request) {
        requireHeldEverywhere(request, "hr.staff.delete");
        const QString id = request.param("id");
        // People who still work here block the removal, terminated ones don't. The count is
        // limited to the caller's organisation, so another organisation's department ends in not
        // found without revealing its members.
        const std::int64_t members = departmentMembers(request.db(), request.orgId(), id);
        if (members > 0)
            request.badRequest(
                QString::number(members)
                + QStringLiteral(" employee(s) are still in this department — move them first"));
        const MockRow row = request.db().table(kDepartments).find(id);
        if (!row || teamText(*row, "org_id") != request.orgId())
            request.notFound(QStringLiteral("Department not found"));
        request.db().table(kDepartments).remove(id);
        return MockResponse::empty();
    });
}

} // namespace velto::mock::team
