/*
 * Fills the mock team data with leave types and a fixed list of employee requests in several
 * states. buildLeaveTypes writes one row per organisation and type from a shared table.
 * buildRequests turns each line of a local table into a JSON row and adds keys according to the
 * kind, status and leave type. Both derive a leave type's id from an organisation key and a type
 * key, which is what ties a request to its type. Creation and decision times count back from the
 * mock clock's default now, while the requested dates are partly fixed and partly relative to
 * other seeded days.
 */
#include "mock/team/seed.h"

#include "mock/team/reads.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace velto::mock::team {

namespace json = boost::json;

namespace {
struct SeedLeaveType
{
    const char16_t *key;
    const char *name;
    int annualDays;
};
// The type of a request in buildRequests must be one of these keys. The name is looked up here,
// and a key that isn't found would leave the row without leave_type_name.
constexpr SeedLeaveType kSeedLeaveTypes[] = {
    {u"annual", "Annual leave", 21},
    {u"sick", "Sick leave", 15},
    {u"casual", "Casual leave", 6},
};
} // namespace

// Two organisations with three types each give six rows, so the same type has a separate id in
// each organisation.
void TeamSeed::buildLeaveTypes()
{
    const std::pair<const QString &, const char16_t *> orgs[]
        = {{SeedIds::oakrunOrg(), u"oakrun"}, {SeedIds::quarrowOrg(), u"quarrow"}};
    for (const auto &[orgId, orgKey] : orgs) {
        for (const SeedLeaveType &type : kSeedLeaveTypes)
            m_leaveTypes.push_back(json::object{
                {"id",
                 jsonString(TeamSeedIds::leaveType(QStringView(orgKey), QStringView(type.key)))},
                {"org_id", jsonString(orgId)},
                {"name", type.name},
                {"annual_days", type.annualDays},
                {"is_paid", true},
                {"is_active", true},
            });
    }
}

void TeamSeed::buildRequests()
{
    // A null pointer or an empty date means the value is absent, and its key is then left out of
    // the row instead of being written as null.
    struct Request
    {
        const char16_t *label;
        const char *suffix;
        const char *kind;
        QString onDate;
        QString endDate;
        const char *from;
        const char *to;
        const char16_t *type;
        const char *status;
        int daysAgo;
        const char *reason;
    };
    const QString day = today();
    const QString leaveDay = seededLeaveDay();
    const Request requests[] = {
        {u"O8", "-leave", "leave", QStringLiteral("2026-10-12"), QStringLiteral("2026-10-13"),
         nullptr, nullptr, u"annual", "pending", 1, "My sister's wedding in Alexandria."},
        {u"O7", "-late", "late_arrival", QStringLiteral("2026-10-09"), QString(), nullptr, "08:30",
         nullptr, "pending", 0, "Renewing my national ID at the civil registry first thing."},
        {u"O4", "-mission", "mission", day, day, "10:00", "13:00", nullptr, "pending", 1,
         "Choosing next month’s coffee beans with the roaster."},
        {u"O15", "-excuse", "excuse", teamAddDays(day, -1), QString(), "12:00", "13:00", nullptr,
         "pending", 2, "Doctor's appointment."},
        {u"O10", "-leave", "leave", leaveDay, leaveDay, nullptr, nullptr, u"annual", "approved", 12,
         "Family visit in Tanta."},
        {u"O9", "-early", "early_departure", workingDayFrom(u"O9", QStringLiteral("2026-09-29")),
         QString(), "13:00", nullptr, nullptr, "rejected", 10, "Football match."},
        {u"O11", "-leave", "leave", QStringLiteral("2026-10-15"), QStringLiteral("2026-10-15"),
         nullptr, nullptr, u"casual", "cancelled", 4, "Moving flats."},
        {u"Q3", "-sick", "leave", QStringLiteral("2026-10-11"), QStringLiteral("2026-10-11"),
         nullptr, nullptr, u"sick", "pending", 0, "Dentist: a wisdom tooth out."},
    };
    const json::object &owner = employee(u"O1");
    for (const Request &request : requests) {
        const json::object &person = employee(QStringView(request.label));
        const QString orgKey = teamOrgKey(teamText(person, "org_id"));
        // Creation lies daysAgo days and three hours before the default now, so a daysAgo of 1
        // means 27 hours earlier.
        const qint64 created
            = MockClock::kDefaultNowMs - request.daysAgo * kMillisPerDay - 3 * kMillisPerHour;
        json::object row{
            {"id", jsonString(TeamSeedIds::request(teamPersonKey(QStringView(request.label))
                                                   + QString::fromLatin1(request.suffix)))},
            {"org_id", person.at("org_id")},
            {"employee_id", person.at("id")},
            {"employee_name", person.at("name")},
            {"kind", request.kind},
            {"status", request.status},
            {"on_date", jsonString(request.onDate)},
        };
        if (!request.endDate.isEmpty())
            row["end_date"] = jsonString(request.endDate);
        if (request.from)
            row["from_time"] = request.from;
        if (request.to)
            row["to_time"] = request.to;
        // The string_view is needed because comparing two char pointers would compare addresses,
        // not text.
        if (std::string_view(request.kind) == "mission") {
            row["title"] = "Supplier visit";
            row["location"] = "El Obour wholesale market";
        }
        row["reason"] = request.reason;
        if (std::string_view(request.status) == "rejected")
            row["decision_note"] = "Two of us are already off that afternoon.";
        // Requests without a leave type, such as a mission or a late arrival, get neither the type
        // keys nor the two paid flags.
        if (request.type) {
            row["leave_type_id"]
                = jsonString(TeamSeedIds::leaveType(orgKey, QStringView(request.type)));
            for (const SeedLeaveType &type : kSeedLeaveTypes) {
                if (QStringView(type.key) == QStringView(request.type))
                    row["leave_type_name"] = type.name;
            }
            row["is_paid"] = true;
            row["paid_default"] = true;
        }
        row["is_half_day"] = false;
        // Dates written year first sort as text in date order, so 2026-09-30 gives true and
        // 2026-10-01 gives false.
        row["month_closed"] = request.onDate < u"2026-10-01";
        row["created_at"] = jsonString(isoMillis(created));
        row["updated_at"] = jsonString(isoMillis(created));
        const std::string_view status = request.status;
        if (status == "approved" || status == "rejected") {
            // The decision falls five hours after creation. With daysAgo 12 that is 11 days and 22
            // hours before now. With daysAgo 0 it would land two hours after now, so a decided
            // request needs a daysAgo of at least 1.
            row["decided_at"] = jsonString(isoMillis(created + 5 * kMillisPerHour));
            row["decided_by"] = jsonString(SeedIds::owner());
            row["decided_by_name"] = owner.at("name");
        } else if (status == "cancelled") {
            row["cancelled_at"] = jsonString(isoMillis(created + 20 * kMillisPerHour));
            // The employee is the one who cancels. The user id is copied when the employee row has
            // one as text, otherwise the key stays out and the name alone tells who it was.
            if (const json::value *user = person.if_contains("user_id"); user && user->is_string())
                row["cancelled_by"] = *user;
            row["cancelled_by_name"] = person.at("name");
        }
        m_requests.push_back(std::move(row));
    }
}

} // namespace velto::mock::team
