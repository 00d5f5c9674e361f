/*
 * Turns the constant seed tables into JSON records for two organisations, and can run the seed's
 * build ahead on a thread of its own. The builders run from reference() in an order that matters:
 * the organisation before its branches, and the branches before the people who work at them. A
 * reader on any thread either builds these records or waits for the thread that does.
 * buildInBackground() merely calls the same getters early, and the destructor waits for it. Ids
 * are worked out from table keys by static functions, which need no built seed.
 */
#include "mock/seed.h"

#include "mock/response.h"
#include "mock/seed_history.h"
#include "mock/seed_ids.h"
#include "mock/trace.h"

#include <QRegularExpression>

#include <stdexcept>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace velto::mock {

namespace json = boost::json;
using namespace seed;

namespace {

// Fixed instants instead of the current time, so the stamps derived from them are the same on
// every run.
constexpr qint64 kOrgCreated = utcMillis(2025, 12, 1, 9);
constexpr qint64 kMenuCreated = utcMillis(2026, 1, 10, 9);
constexpr qint64 kConfigUpdated = utcMillis(2026, 9, 1, 9);

json::string js(Text text)
{
    return json::string(text);
}
json::string iso(qint64 ms)
{
    return jsonString(isoMillis(ms));
}

// Fills with zeros on the left: 7 at width 3 gives 007. A number longer than the width is kept
// whole.
QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

json::object buildOrg()
{
    json::object org;
    org["id"] = jsonString(SeedIds::oakrunOrg());
    org["name"] = "Oakrun Coffee";
    org["slug"] = "oakrun-coffee";
    org["brand_accent"] = "#C2410C";
    org["brand_background"] = "#FFF7ED";
    org["brand_foreground"] = "#431407";
    org["brand_logo_is_mark"] = true;
    org["custom_branding"] = true;
    org["currency_code"] = "EGP";
    org["is_active"] = true;
    org["modules"] = json::array{"pos", "sulvane"};
    org["receipt_footer"] = "Thank you for stopping by. See you tomorrow morning!";
    org["require_table_for_orders"] = false;
    org["service_charge_rate"] = 0;
    org["service_charge_taxable"] = true;
    org["tax_inclusive"] = true;
    org["tax_rate"] = 0.14;
    org["timezone"] = "Africa/Cairo";
    org["social_links"] = json::object{{"instagram", "https://instagram.com/oakruncoffee"},
                                       {"facebook", "https://facebook.com/oakruncoffee"},
                                       {"whatsapp", "https://wa.me/201001234500"}};
    return org;
}

json::array buildBranches(const json::object &org)
{
    json::array out;
    const auto rows = seed::branches();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SeedBranch &row = rows[i];
        json::object b;
        b["id"] = jsonString(MockSeed::branchIdOf(seedText(row.key)));
        b["org_id"] = jsonString(SeedIds::oakrunOrg());
        b["name"] = js(row.name);
        b["code"] = js(row.code);
        b["address"] = js(row.address);
        b["latitude"] = row.latitude;
        b["longitude"] = row.longitude;
        b["phone"] = js(row.phone);
        // Spreads the openings 40 days apart in table order: the first branch is created on 4
        // December 2025, the second on 13 January 2026. Reordering the table therefore changes the
        // dates.
        b["created_at"] = iso(kOrgCreated + static_cast<qint64>(i * 40 + 3) * kMillisPerDay);
        b["updated_at"] = iso(kConfigUpdated);
        b["is_active"] = true;
        b["kind"] = "branch";
        b["geo_radius_meters"] = 200;
        b["old_bill_hours"] = 3;
        // Copied from the finished organisation, so buildOrg has to set this key: at() throws when
        // it is missing.
        b["org_receipt_footer"] = org.at("receipt_footer");
        b["printer_brand"] = "epson";
        b["printer_ip"] = jsonString(QStringLiteral("192.168.1.") + QString::number(40 + i));
        b["printer_port"] = 9100;
        b["require_table_for_orders"] = false;
        b["service_charge_rate"] = 0.0;
        b["service_charge_taxable"] = true;
        b["standard_float"] = 100000;
        b["tax_inclusive"] = true;
        b["tax_rate"] = 0.14;
        b["timezone"] = "Africa/Cairo";
        out.push_back(std::move(b));
    }
    return out;
}

json::array buildSulvaneBranches()
{
    json::array out;
    for (const SeedSulvaneBranch &row : seed::sulvaneBranches()) {
        json::object b;
        b["id"] = jsonString(MockSeed::branchIdOf(seedText(row.key)));
        b["org_id"] = jsonString(SeedIds::quarrowOrg());
        b["name"] = js(row.name);
        b["address"] = js(row.address);
        b["latitude"] = row.latitude;
        b["longitude"] = row.longitude;
        // Any key other than dokki gets NS, so a further row in this table needs a case of its own
        // to have a distinct code.
        b["code"] = row.key == "dokki" ? "DK" : "NS";
        b["created_at"] = iso(kOrgCreated + 20 * kMillisPerDay);
        b["updated_at"] = iso(kConfigUpdated);
        b["is_active"] = true;
        b["kind"] = "branch";
        b["geo_radius_meters"] = 150;
        b["old_bill_hours"] = 3;
        b["timezone"] = "Africa/Cairo";
        out.push_back(std::move(b));
    }
    return out;
}

json::array buildCategories()
{
    json::array out;
    const auto rows = seed::categories();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json::object c;
        c["id"] = jsonString(MockSeed::categoryId(seedText(rows[i].key)));
        c["org_id"] = jsonString(SeedIds::oakrunOrg());
        c["name"] = js(rows[i].name);
        c["name_translations"] = MockSeed::tr(seedText(rows[i].name), seedText(rows[i].nameAr));
        // The table's order is the display order, counted from 0.
        c["display_order"] = static_cast<std::int64_t>(i);
        c["is_active"] = true;
        c["created_at"] = iso(kMenuCreated);
        c["updated_at"] = iso(kConfigUpdated);
        out.push_back(std::move(c));
    }
    return out;
}

json::array buildMenuItems()
{
    json::array out;
    const auto rows = seed::items();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SeedItem &row = rows[i];
        json::object m;
        m["id"] = jsonString(MockSeed::menuItemId(seedText(row.key)));
        m["org_id"] = jsonString(SeedIds::oakrunOrg());
        m["category_id"] = jsonString(MockSeed::categoryId(seedText(row.category)));
        m["name"] = js(row.name);
        m["name_translations"] = MockSeed::tr(seedText(row.name), seedText(row.nameAr));
        // Both keys are written either way: without a description the text is null and the
        // translations are an empty object, not null.
        if (row.description.empty()) {
            m["description"] = nullptr;
            m["description_translations"] = json::object();
        } else {
            m["description"] = js(row.description);
            m["description_translations"] = json::object{{"en", js(row.description)}};
        }
        // The first size listed sets the base price, so each item needs at least one size and
        // their order matters. A table price of 85 is written as 8500.
        m["base_price"] = static_cast<std::int64_t>(row.sizes.front().price) * 100;
        m["kind"] = "item";
        m["is_active"] = true;
        // One minute apart, so sorting by creation time gives the table's order: the third item is
        // stamped 09:02 UTC.
        m["created_at"] = iso(kMenuCreated + static_cast<qint64>(i) * kMillisPerMinute);
        m["updated_at"] = iso(kConfigUpdated);
        out.push_back(std::move(m));
    }
    return out;
}

// Adds one organisation's people to the end of the list, so it can be called once for each
// organisation. Positions count from the start of the given people, not of the list, which is why
// the employee codes begin at 001 again and the prefix has to tell the organisations apart.
void appendEmployees(json::array &out, std::span<const SeedPerson> people, const QString &orgId,
                     Text prefix, const json::array &orgBranches)
{
    for (std::size_t i = 0; i < people.size(); ++i) {
        const SeedPerson &p = people[i];
        const QString key = seedText(p.key);
        // The role column also carries two markers that are not roles. A manual person has no app
        // access and no user; an app person has access but no user id or role here; anyone else is
        // linked to a user and keeps the role.
        const bool manual = p.role == "manual";
        const bool linked = !manual && p.role != "app";
        json::object e;
        e["id"] = jsonString(SeedIds::employee(key));
        e["org_id"] = jsonString(orgId);
        e["name"] = js(p.fullName);
        e["phone"] = js(p.mobile);
        // Both sides are made a json::value because the conditional needs one common type for null
        // and text.
        e["email"] = p.email.empty() ? json::value(nullptr) : json::value(js(p.email));
        e["gender"] = js(p.gender);
        e["job_title"] = js(p.jobTitle);
        e["hire_date"] = js(p.hireDate);
        e["employee_code"]
            = jsonString(seedText(prefix) + QLatin1Char('-') + padded(static_cast<int>(i + 1), 3));
        // A marker doubles as the kind, so manual and app are written as they stand, while a real
        // role such as branch_manager becomes linked.
        e["kind"] = linked ? json::string("linked") : js(p.role);
        if (linked) {
            e["user_id"] = jsonString(SeedIds::user(key));
            e["role"] = js(p.role);
        }
        e["app_access"] = !manual;
        e["on_payroll"] = p.role != "org_admin";
        e["pay_method"] = p.role == "branch_manager" ? "bank" : "cash";
        // Preferences and days off follow from the position, for variety without a random draw:
        // the second and fourth people prefer evenings, and the third, eighth and thirteenth have
        // a day they cannot work.
        e["pref_time"] = i % 2 == 1 ? "evening" : "morning";
        e["cant_work_days"] = i % 5 == 2 ? json::array{5} : json::array();
        // A salary of 0 in the table means none is set and gives null, not a zero amount.
        // Otherwise pounds become piastres: 9000 is written as 900000.
        if (p.salary > 0) {
            e["base_salary_piastres"] = static_cast<std::int64_t>(p.salary) * 100;
            e["salary_set"] = true;
        } else {
            e["base_salary_piastres"] = nullptr;
            e["salary_set"] = false;
        }
        json::array branchIds;
        // A person without a branch in the table belongs to every branch of the organisation, so
        // the caller passes that organisation's finished branches only.
        if (!p.branch.empty()) {
            branchIds.push_back(jsonString(MockSeed::branchIdOf(seedText(p.branch))));
        } else {
            for (const json::value &b : orgBranches)
                branchIds.push_back(b.at("id"));
        }
        e["branch_ids"] = std::move(branchIds);
        e["employment_status"] = "active";
        e["advance_within_cap"] = true;
        e["created_at"] = iso(kOrgCreated + static_cast<qint64>(i + 5) * kMillisPerDay);
        e["updated_at"] = iso(kConfigUpdated);
        out.push_back(std::move(e));
    }
}

} // namespace

// The length is passed along because a table text is a view, which need not end in a zero byte.
QString seedText(Text text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The constant records, filled together and only read afterwards. allBranches holds copies of both
// branch lists, Oakrun's first.
struct MockSeed::Reference
{
    json::object org;
    json::array branches;
    json::array sulvaneBranches;
    json::array allBranches;
    json::array categories;
    json::array menuItems;
    json::array employees;
};

std::shared_ptr<MockSeed> MockSeed::startBuilding()
{
    auto seed = buildLater();
    seed->buildInBackground(BuildPriority::BesideFirstScreen);
    return seed;
}

std::shared_ptr<MockSeed> MockSeed::buildLater()
{
    auto seed = std::make_shared<MockSeed>();
    // Set before the seed is handed to anyone, so no other thread can be reading it yet.
    seed->m_prepareTableRows = true;
    return seed;
}

// The priority is lowered from inside the new thread because on Linux setpriority with id 0 acts
// on the calling thread alone. The thread holds a plain pointer, which the join in the destructor
// keeps valid; a shared pointer could make the thread the last owner and have it join itself.
void MockSeed::buildInBackground(BuildPriority priority)
{
    // A thread that has finished stays joinable until it is joined, so a later call returns here
    // even when the build is long done.
    if (m_builder.joinable())
        return;
    // The thread only reads through the once-guarded getters, which other readers share.
    m_builder = std::thread([raw = this, priority] {
#if defined(__linux__)
        // Built beside the first screen: below the UI thread and the core's opening, so it takes
        // only what they leave. Its draw threads inherit the lower priority.
        if (priority == BuildPriority::BesideFirstScreen)
            (void)setpriority(PRIO_PROCESS, 0, 10);
#else
        (void)priority;
#endif
        demoTrace("seed: building");
        // An exception that left the thread's function would end the program. A getter that failed
        // inside std::call_once leaves its flag unset, which is what lets a reader try again.
        try {
            (void)raw->reference();
            (void)raw->history();
            (void)raw->customerRows();
            (void)raw->sittings();
        } catch (const std::exception &error) {
            // The readers build it again and meet the failure themselves.
            qWarning("demo seed: building failed: %s", error.what());
        }
        demoTrace("seed: built");
    });
}

// Defined here and not in the header, where Reference is only declared: the unique_ptr members
// need complete types to delete what they hold.
MockSeed::MockSeed() = default;

// Waits for a running build to finish, since the thread works on this object and destroying a
// joinable std::thread ends the program.
MockSeed::~MockSeed()
{
    if (m_builder.joinable())
        m_builder.join();
}

const MockSeed::Reference &MockSeed::reference()
{
    // Callers that arrive during the build block here until it is done. The records are filled in
    // a local object and moved into place last, so a builder that throws leaves m_reference empty
    // and the next call starts afresh.
    std::call_once(m_referenceOnce, [this] {
        auto r = std::make_unique<Reference>();
        r->org = buildOrg();
        r->branches = buildBranches(r->org);
        r->sulvaneBranches = buildSulvaneBranches();
        r->allBranches = r->branches;
        for (const json::value &b : r->sulvaneBranches)
            r->allBranches.push_back(b);
        r->categories = buildCategories();
        r->menuItems = buildMenuItems();
        // Each organisation's people get their own branch list, so those without a fixed branch
        // are not spread over the other organisation's branches.
        appendEmployees(r->employees, oakrunPeople(), SeedIds::oakrunOrg(), "OR", r->branches);
        appendEmployees(r->employees, quarrowPeople(), SeedIds::quarrowOrg(), "QW",
                        r->sulvaneBranches);
        m_reference = std::move(r);
    });
    return *m_reference;
}

// The first call to this or any of the plain getters below builds the whole reference set, not
// just the part asked for. The result belongs to the seed and must not be used after it is gone.
const json::object &MockSeed::org()
{
    return reference().org;
}
const json::array &MockSeed::branches()
{
    return reference().branches;
}
const json::array &MockSeed::sulvaneBranches()
{
    return reference().sulvaneBranches;
}
const json::array &MockSeed::allBranches()
{
    return reference().allBranches;
}
const json::array &MockSeed::categories()
{
    return reference().categories;
}
const json::array &MockSeed::menuItems()
{
    return reference().menuItems;
}
const json::array &MockSeed::employees()
{
    return reference().employees;
}

// Looks through the branches of both organisations, so the id alone is enough.
const json::object &MockSeed::branchById(const QString &id)
{
    const json::string wanted = jsonString(id);
    for (const json::value &branch : allBranches()) {
        if (branch.at("id") == wanted)
            return branch.get_object();
    }
    throw std::out_of_range("No branch has the id " + id.toStdString());
}

// The branch and people builders pass their table keys through here, so a new branch needs a case
// too: without one, reference() throws and none of its records can be read.
QString MockSeed::branchIdOf(QStringView key)
{
    if (key == u"heliopolis")
        return SeedIds::heliopolis();
    if (key == u"maadi")
        return SeedIds::maadi();
    if (key == u"new-cairo")
        return SeedIds::newCairo();
    if (key == u"zamalek")
        return SeedIds::zamalek();
    if (key == u"dokki")
        return SeedIds::dokki();
    if (key == u"nasr-city")
        return SeedIds::nasrCity();
    throw MockArgumentError("Unknown branch " + key.toString().toStdString());
}

json::value MockSeed::onboardingCompletedAt(const QString &orgId)
{
    if (orgId == SeedIds::oakrunOrg())
        return iso(utcMillis(2026, 1, 12, 10));
    return nullptr;
}

json::object MockSeed::onboarding(const QString &orgId)
{
    const bool oakrun = orgId == SeedIds::oakrunOrg();
    struct Step
    {
        const char *key;
        std::int64_t count;
        bool required;
    };
    // The category and menu item counts follow their tables; the other counts are written by hand
    // and have to be changed along with the data they describe.
    const Step steps[]
        = {{"branches", 4, true},
           {"categories", static_cast<std::int64_t>(seed::categories().size()), true},
           {"menu_items", static_cast<std::int64_t>(seed::items().size()), true},
           {"staff", 15, true},
           {"payment_methods", 5, false},
           {"recipes", 34, false}};
    json::object status;
    status["org_id"] = jsonString(orgId);
    status["can_complete"] = oakrun;
    status["completed"] = oakrun;
    // For any other organisation the key is left out altogether, although onboardingCompletedAt
    // would give null.
    if (oakrun)
        status["completed_at"] = onboardingCompletedAt(orgId);
    status["recipe_coverage"] = oakrun ? 0.85 : 0.0;
    json::array list;
    for (const Step &step : steps) {
        // Another organisation gets the same steps with a count of 0 and none of them done.
        list.push_back(json::object{{"key", step.key},
                                    {"count", oakrun ? step.count : 0},
                                    {"required", step.required},
                                    {"done", oakrun}});
    }
    status["steps"] = std::move(list);
    return status;
}

json::object MockSeed::tr(const QString &en, const QString &ar)
{
    return json::object{{"en", jsonString(en)}, {"ar", jsonString(ar)}};
}

std::optional<qint64> MockSeed::retiredAtMs(const SeedFloorTable &table)
{
    if (table.retiredAt.empty())
        return std::nullopt;
    // A text such as 2026-08-15 14:30 splits into 2026, 08, 15, 14 and 30. The parts are read as
    // decimal, so 08 gives 8.
    const QStringList parts
        = seedText(table.retiredAt)
              .split(QRegularExpression(QStringLiteral("[- :]")), Qt::SkipEmptyParts);
    // Any other number of parts, such as a date without a time, gives the same answer as a table
    // still in use.
    if (parts.size() != 5)
        return std::nullopt;
    return MockClock::fromCairoMs(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(),
                                  parts[3].toInt(), parts[4].toInt());
}

namespace {
// Joins the parts into one text and derives the id from that alone. The views may point into
// temporaries of the caller, such as the number in customerId, which live until the call is over.
QString idOfParts(std::initializer_list<QStringView> parts)
{
    QString text;
    for (const QStringView part : parts)
        text += part;
    return mockUuid(text);
}
} // namespace

QString MockSeed::categoryId(QStringView key)
{
    return MenuSeedIds::category(key);
}
QString MockSeed::menuItemId(QStringView key)
{
    return MenuSeedIds::item(key);
}
QString MockSeed::groupId(QStringView key)
{
    return MenuSeedIds::group(key);
}
QString MockSeed::optionId(QStringView group, QStringView option)
{
    return MenuSeedIds::option(group, option);
}
QString MockSeed::sizeId(QStringView item, QStringView label)
{
    return MenuSeedIds::size(item, label);
}
QString MockSeed::addonItemId(QStringView group, QStringView option)
{
    // The leading word keeps kinds of record apart, and the colon keeps the parts apart: ab with c
    // and a with bc would otherwise join to the same text.
    return idOfParts({u"addon:", group, u":", option});
}
QString MockSeed::customerId(int index)
{
    return idOfParts({u"customer:", QString::number(index)});
}
QString MockSeed::tillId(QStringView branchKey, QStringView day, QStringView shift)
{
    // For example maadi, 2026-09-01 and morning give till:maadi:2026-09-01:morning. A caller has
    // to spell the day and shift the same way each time to reach the same till.
    return idOfParts({u"till:", branchKey, u":", day, u":", shift});
}
QString MockSeed::floorTableId(QStringView branchKey, QStringView label)
{
    return idOfParts({u"floor-table:", branchKey, u":", label});
}

} // namespace velto::mock
