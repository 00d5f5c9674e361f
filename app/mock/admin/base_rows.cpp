/*
 * Fills the mock database with the organisations, branches, users, employees and system roles that
 * the access code resolves against. loadBaseTenantRows adds a row only when its id is not in the
 * table yet, so rows already present, edits included, survive another load. That check depends on
 * ids that come out the same each time, which is why role ids are built from the role kind. The
 * grants of the system roles come from the capability catalogue through roleTemplate, so a change
 * to the catalogue's default or core roles changes what newly inserted roles grant.
 */
#include "mock/admin/base_rows.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <span>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

struct BaseRoleName
{
    const char *kind;
    const char *en;
    const char *ar;
};

// Each kind listed here gets a system role row, inserted in this order. A kind added elsewhere but
// not here has no such row and is shown by its raw text.
constexpr BaseRoleName kBaseRoleNames[] = {
    {"super_admin", "Platform admin", "مشرف المنصة"},
    {"org_admin", "Owner", "المالك"},
    {"branch_manager", "Branch manager", "مدير الفرع"},
    {"teller", "Teller", "كاشير"},
    {"waiter", "Waiter", "نادل"},
    {"kitchen", "Kitchen", "المطبخ"},
};

// The stored row wins over the seed row as a whole; fields are not merged. A row without a string
// id cannot be looked up and is put straight away.
void baseInsertMissing(MockTable &table, const json::object &row)
{
    const json::value *id = row.if_contains("id");
    if (id && id->is_string() && table.find(QString::fromUtf8(id->get_string().c_str())))
        return;
    table.put(row);
}

json::object baseQuarrowOrg()
{
    json::object org;
    org["currency_code"] = "EGP";
    org["custom_branding"] = false;
    org["id"] = jsonString(SeedIds::quarrowOrg());
    org["is_active"] = true;
    org["modules"] = json::array{"sulvane"};
    org["name"] = "Quarrow Bakery";
    org["require_table_for_orders"] = false;
    org["service_charge_rate"] = 0.0;
    org["service_charge_taxable"] = true;
    org["slug"] = "quarrow-bakery";
    org["social_links"] = json::object();
    org["tax_inclusive"] = true;
    org["tax_rate"] = 0.14;
    org["timezone"] = "Africa/Cairo";
    return org;
}

// A person without a branch or email gets a row without that key, not one with an empty string.
// Every row starts active and without deleted_at, so a seeded org_admin counts as an owner in the
// last-owner check of answerSetAssignments.
json::object baseUserOf(const seed::SeedPerson &person, const QString &orgId)
{
    json::object row;
    if (!person.branch.empty())
        row["branch_id"] = jsonString(MockSeed::branchIdOf(seedText(person.branch)));
    if (!person.email.empty())
        row["email"] = jsonString(seedText(person.email));
    row["id"] = jsonString(SeedIds::user(seedText(person.key)));
    row["is_active"] = true;
    row["name"] = jsonString(seedText(person.fullName));
    row["org_id"] = jsonString(orgId);
    row["phone"] = jsonString(seedText(person.mobile));
    row["role"] = jsonString(seedText(person.role));
    return row;
}

} // namespace

// For the kind "teller" the id is made from the text "role:oakrun:teller". Changing the prefix
// would give every system role a new id and leave stored role_id values pointing at nothing.
QString systemRoleId(QStringView kind)
{
    return mockUuid(QStringLiteral("role:oakrun:") + kind.toString());
}

QString roleKindName(QStringView kind, bool arabic)
{
    for (const BaseRoleName &name : kBaseRoleNames) {
        if (kind == QLatin1String(name.kind))
            return QString::fromUtf8(arabic ? name.ar : name.en);
    }
    // An unknown kind is returned as it is, so callers do not get an empty name.
    return kind.toString();
}

// Lists the capabilities a system role of this kind grants by default, in catalogue order.
std::vector<std::string> roleTemplate(const std::string &kind)
{
    std::vector<std::string> keys;
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        const bool core = std::find(entry.coreRoles.begin(), entry.coreRoles.end(), kind)
                          != entry.coreRoles.end();
        // Core capabilities are left out because userAccess turns them on by kind without a grant.
        // The rfind from position 0 is a prefix test: a key starting with "platform." is skipped,
        // while one that has it further in is kept.
        if (entry.tier != "legacy" && entry.key.rfind("platform.", 0) != 0
            && entry.hasDefaultRole(kind) && !core)
            keys.push_back(entry.key);
    }
    return keys;
}

void loadBaseTenantRows(MockDb &db)
{
    MockSeed &seed = db.seed();
    MockTable &orgs = db.table(QStringLiteral("orgs"));
    baseInsertMissing(orgs, seed.org());
    baseInsertMissing(orgs, baseQuarrowOrg());

    MockTable &branches = db.table(QStringLiteral("branches"));
    for (const json::value &branch : seed.allBranches())
        baseInsertMissing(branches, branch.as_object());

    MockTable &users = db.table(QStringLiteral("users"));
    for (const seed::SeedPerson &person : seed::oakrunPeople())
        baseInsertMissing(users, baseUserOf(person, SeedIds::oakrunOrg()));
    // Of Quarrow's people only the owner signs in; the others are staff records.
    baseInsertMissing(users, baseUserOf(seed::quarrowPeople().front(), SeedIds::quarrowOrg()));
    // This row has no org_id, so code that falls back to the first demo tenant places it there.
    // Its role is super_admin, so it is not taken for another org_admin when the last owner is
    // checked.
    baseInsertMissing(users, json::object{{"id", jsonString(SeedIds::platform())},
                                          {"is_active", true},
                                          {"name", "Velto Support"},
                                          {"role", "super_admin"}});

    MockTable &employees = db.table(QStringLiteral("employees"));
    for (const json::value &employee : seed.employees())
        baseInsertMissing(employees, employee.as_object());

    MockTable &roles = db.table(QStringLiteral("roles"));
    for (const BaseRoleName &name : kBaseRoleNames) {
        const std::string kind = name.kind;
        json::array grants;
        for (const std::string &key : roleTemplate(kind))
            grants.push_back(json::object{{"capability", json::string(key)},
                                          {"limits", json::object()},
                                          {"source", "system"}});
        // Counts the first tenant's seed people by role, not the users table: three people with
        // the role "waiter" give 3. The other tenant's owner and the support account are not
        // included.
        std::int64_t members = 0;
        for (const seed::SeedPerson &person : seed::oakrunPeople())
            members += person.role == kind ? 1 : 0;
        json::object row;
        // Only the owner roles hold everything and have no grants to edit.
        row["editable"] = kind != "org_admin" && kind != "super_admin";
        row["grants"] = std::move(grants);
        row["id"] = jsonString(systemRoleId(QString::fromLatin1(name.kind)));
        // This flag lets answerSetAssignments accept the role for any organisation, even though
        // org_id names the first tenant.
        row["is_system"] = true;
        row["key"] = name.kind;
        row["kind"] = name.kind;
        row["members"] = members;
        row["name_ar"] = json::string(name.ar);
        row["name_en"] = json::string(name.en);
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        baseInsertMissing(roles, row);
    }
}

} // namespace velto::mock::admin
