// The legal report's seeded table: a fixed story from September to early October 2026 of
// attendance records managers edited. The seed reads no table. The payroll deductions and the
// loyalty adjustments the trail lists are the payroll's and the loyalty ledger's own.
#include "mock/reports/legal.h"

#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <string>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

// A wall-clock time in Cairo without its year: {9, 15, 10, 0} is 15 September at 10:00.
struct LegalWhen
{
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// The year is fixed here alone, so the whole story moves with this one number.
qint64 legalCairoMs(LegalWhen when)
{
    return MockClock::fromCairoMs(2026, when.month, when.day, when.hour, when.minute);
}

json::value legalIso(LegalWhen when)
{
    return jsonString(isoMillis(legalCairoMs(when)));
}

// The text must end in a zero, since no length is passed. A null pointer becomes JSON null, which
// the attendance audit counts under "unspecified".
json::value legalTextOrNull(const char16_t *text)
{
    return text ? json::value(jsonString(QString::fromUtf16(text))) : json::value(nullptr);
}

// An empty id becomes null rather than an empty string. As "edited_by", that null keeps the record
// out of the attendance audit.
json::value legalIdOrNull(const QString &id)
{
    return id.isEmpty() ? json::value(nullptr) : json::value(jsonString(id));
}

// For the first attendance row the parts are "legal:", "attendance", ":" and "1".
QString legalSeedId(QStringView prefix, QStringView key)
{
    return idOf({u"legal:", prefix, u":", key});
}

// The people of the demo seed the story names: the owners and branch managers by their users,
// the staff by their employee records.
enum class LegalUser { None, U1, U2, U3, U4, U5, U6, U7 };

// None gives an empty id, which legalIdOrNull then writes as null. There is no default case, so a
// compiler can warn when a new enumerator is not handled.
QString legalUserId(LegalUser user)
{
    switch (user) {
    case LegalUser::None:
        return {};
    case LegalUser::U1:
        return SeedIds::owner();
    case LegalUser::U2:
        return SeedIds::manager();
    case LegalUser::U3:
        return SeedIds::user(u"omar");
    case LegalUser::U4:
        return SeedIds::user(u"dina");
    case LegalUser::U5:
        return SeedIds::user(u"rana");
    case LegalUser::U6:
        return SeedIds::limited();
    case LegalUser::U7:
        return SeedIds::sulvaneOwner();
    }
    return {};
}

// E1 … E16: each a person of the stated organisation, role and branch.
constexpr const char16_t *kLegalStaff[] = {
    u"salma",  u"youssef", u"yasmin", u"amr", u"sherif", u"nada", u"ali",   u"hassan",
    u"mariam", u"mostafa", u"heba",   u"aya", u"sayed",  u"noha", u"tamer", u"eman",
};

// Labels start at 1: label 1 reads element 0 and label 16 element 15. Nothing checks the range, so
// a seed row must stay within 1 to 16.
QString legalEmployeeId(int label)
{
    return SeedIds::employee(kLegalStaff[label - 1]);
}

enum class LegalBranch { None, Zamalek, Maadi, NewCairo, Heliopolis, Dokki, NasrCity };

// The caller writes this id without legalIdOrNull, so None would be stored as an empty string, not
// as null.
QString legalBranchId(LegalBranch branch)
{
    switch (branch) {
    case LegalBranch::None:
        return {};
    case LegalBranch::Zamalek:
        return SeedIds::zamalek();
    case LegalBranch::Maadi:
        return SeedIds::maadi();
    case LegalBranch::NewCairo:
        return SeedIds::newCairo();
    case LegalBranch::Heliopolis:
        return SeedIds::heliopolis();
    case LegalBranch::Dokki:
        return SeedIds::dokki();
    case LegalBranch::NasrCity:
        return SeedIds::nasrCity();
    }
    return {};
}

// Hands back a reference, so both ids must be objects that outlive the call.
const QString &legalOrgOf(bool oakrun)
{
    return oakrun ? SeedIds::oakrunOrg() : SeedIds::quarrowOrg();
}

// The rows below fill these members by position, so reordering them changes what the table means.
// The branch and the employee have to belong to the organisation `oakrun` picks; nothing checks
// that.
struct LegalAttendanceSeed
{
    bool oakrun;
    LegalBranch branch;
    int employee;
    LegalUser editedBy;
    // Null stands for an edit that gave no reason.
    const char16_t *reason;
    LegalWhen updated;
};

// Rows that share a text are counted as one reason. The first two texts must also match
// legalAttendanceCode in legal_staff.cpp letter for letter, or their rows lose the code; the third
// has none there.
constexpr const char16_t *kPunchCorrection = u"Approved punch correction request";
constexpr const char16_t *kAutoClosed = u"Auto-closed: no checkout recorded";
constexpr const char16_t *kBatteryDied = u"Phone battery died at check-in";

// A row's position gives its id, so inserting one in the middle shifts the ids after it; add new
// rows at the end. Of the 12 rows with `true`, the one edited by None is not audited. With all
// four of their branches in scope and no period, 11 count: 3 under kPunchCorrection, 2 under
// kAutoClosed and 2 under kBatteryDied among them.
const LegalAttendanceSeed kLegalAttendance[] = {
    {true,
     LegalBranch::Zamalek,
     1,
     LegalUser::U2,
     u"Forgot to clock out after closing",
     {9, 15, 10, 0}},
    {true, LegalBranch::Zamalek, 2, LegalUser::U2, kPunchCorrection, {9, 23, 9, 30}},
    {true, LegalBranch::Zamalek, 3, LegalUser::U2, kAutoClosed, {9, 29, 11, 0}},
    {true, LegalBranch::Zamalek, 4, LegalUser::U2, nullptr, {10, 2, 15, 0}},
    {true,
     LegalBranch::Zamalek,
     5,
     LegalUser::U2,
     u"Written by an approved punch correction",
     {10, 6, 12, 20}},
    {true, LegalBranch::Maadi, 6, LegalUser::U3, kPunchCorrection, {9, 17, 10, 10}},
    {true, LegalBranch::Maadi, 7, LegalUser::U3, kBatteryDied, {10, 1, 9, 5}},
    {true,
     LegalBranch::NewCairo,
     8,
     LegalUser::U4,
     u"Marked automatically: no check-in",
     {9, 21, 16, 0}},
    {true, LegalBranch::NewCairo, 9, LegalUser::U4, kAutoClosed, {10, 5, 8, 50}},
    {true, LegalBranch::Heliopolis, 10, LegalUser::U5, kBatteryDied, {9, 26, 7, 55}},
    {true, LegalBranch::Heliopolis, 11, LegalUser::U5, kPunchCorrection, {10, 7, 18, 0}},
    {true, LegalBranch::Maadi, 7, LegalUser::None, kAutoClosed, {9, 30, 3, 0}},
    {false, LegalBranch::Dokki, 12, LegalUser::U7, kPunchCorrection, {9, 20, 9, 0}},
    {false,
     LegalBranch::NasrCity,
     13,
     LegalUser::U7,
     u"Bakery door sensor was down",
     {10, 4, 7, 30}},
    {false, LegalBranch::NasrCity, 14, LegalUser::U7, kAutoClosed, {9, 30, 10, 0}},
};

} // namespace

std::vector<json::object> legalAttendanceRows()
{
    std::vector<json::object> rows;
    int number = 0;
    for (const LegalAttendanceSeed &seed : kLegalAttendance) {
        json::object row;
        // Incremented before use, so the numbers run from 1 to 15 and start again on the next
        // call.
        row["id"] = jsonString(legalSeedId(u"attendance", QString::number(++number)));
        row["org_id"] = jsonString(legalOrgOf(seed.oakrun));
        row["branch_id"] = jsonString(legalBranchId(seed.branch));
        row["employee_id"] = jsonString(legalEmployeeId(seed.employee));
        row["edited_by"] = legalIdOrNull(legalUserId(seed.editedBy));
        row["edit_reason"] = legalTextOrNull(seed.reason);
        row["updated_at"] = legalIso(seed.updated);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velto::mock::reports
