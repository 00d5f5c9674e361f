// The legal report's four seeded tables: a fixed story from late August to early October 2026 of
// attendance records managers edited, manual loyalty adjustments, payroll deductions (manual and
// automatic, some waived or overridden) and the log of those waivers and overrides. The seeds read
// no table, so no table's rows depend on which one is read first.
#include "mock/reports/legal.h"

#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <string>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

struct LegalWhen
{
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

qint64 legalCairoMs(LegalWhen when)
{
    return MockClock::fromCairoMs(2026, when.month, when.day, when.hour, when.minute);
}

json::value legalIso(LegalWhen when)
{
    return jsonString(isoMillis(legalCairoMs(when)));
}

json::value legalTextOrNull(const char16_t *text)
{
    return text ? json::value(jsonString(QString::fromUtf16(text))) : json::value(nullptr);
}

json::value legalIdOrNull(const QString &id)
{
    return id.isEmpty() ? json::value(nullptr) : json::value(jsonString(id));
}

QString legalSeedId(QStringView prefix, QStringView key)
{
    return idOf({u"legal:", prefix, u":", key});
}

// The people of the demo seed the story names: the owners and branch managers by their users,
// the staff by their employee records.
enum class LegalUser { None, U1, U2, U3, U4, U5, U6, U7 };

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

QString legalEmployeeId(int label)
{
    return SeedIds::employee(kLegalStaff[label - 1]);
}

enum class LegalBranch { None, Zamalek, Maadi, NewCairo, Heliopolis, Dokki, NasrCity };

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

const QString &legalOrgOf(bool oakrun)
{
    return oakrun ? SeedIds::oakrunOrg() : SeedIds::quarrowOrg();
}

struct LegalAttendanceSeed
{
    bool oakrun;
    LegalBranch branch;
    int employee;
    LegalUser editedBy;
    const char16_t *reason;
    LegalWhen updated;
};

constexpr const char16_t *kPunchCorrection = u"Approved punch correction request";
constexpr const char16_t *kAutoClosed = u"Auto-closed: no checkout recorded";
constexpr const char16_t *kBatteryDied = u"Phone battery died at check-in";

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

struct LegalLoyaltySeed
{
    LegalBranch branch;
    qint64 points;
    LegalWhen created;
    LegalUser createdBy;
    const char *kind;
    const char *source;
    int customer;
};

const LegalLoyaltySeed kLegalLoyalty[] = {
    {LegalBranch::Zamalek, 50, {9, 12, 18, 30}, LegalUser::U2, "adjust", "manual", 3},
    {LegalBranch::Zamalek, 30, {9, 27, 11, 5}, LegalUser::U2, "adjust", "manual", 12},
    {LegalBranch::Maadi, -40, {9, 19, 20, 10}, LegalUser::U3, "reverse_adjust", "manual", 7},
    {LegalBranch::Heliopolis, 25, {10, 3, 9, 40}, LegalUser::U5, "adjust", "manual", 21},
    {LegalBranch::NewCairo, 60, {9, 30, 17, 15}, LegalUser::U4, "adjust", "manual", 5},
    {LegalBranch::None, 100, {9, 16, 13, 0}, LegalUser::U1, "adjust", "manual", 0},
    {LegalBranch::Zamalek, 20, {10, 7, 19, 45}, LegalUser::U2, "adjust", "manual", 30},
    {LegalBranch::Heliopolis, 50, {9, 24, 8, 0}, LegalUser::U1, "adjust", "birthday", 9},
    {LegalBranch::Maadi, 12, {9, 25, 9, 0}, LegalUser::U6, "earn", "pos", 2},
    {LegalBranch::Maadi, 20, {8, 30, 12, 0}, LegalUser::U3, "adjust", "manual", 14},
};

struct LegalManualSeed
{
    const char16_t *key;
    bool oakrun;
    int employee;
    std::optional<qint64> amount;
    LegalWhen created;
    const char16_t *reason;
};

constexpr const char16_t *kGlassware = u"Broken glassware";
constexpr const char16_t *kCashShort = u"Cash shortage at close";

const LegalManualSeed kLegalManual[] = {
    {u"m1", true, 2, 7500, {9, 14, 16, 20}, kGlassware},
    {u"m2", true, 7, 12000, {9, 22, 23, 40}, kCashShort},
    {u"m3", true, 8, 4500, {10, 1, 23, 25}, kCashShort},
    {u"m4", true, 11, 25000, {9, 29, 12, 0}, u"Uniform not returned"},
    {u"m5", true, 4, std::nullopt, {10, 4, 10, 15}, u"Late for opening, third time this month"},
    {u"m6", true, 1, 5000, {10, 6, 18, 5}, kGlassware},
    {u"m7", true, 10, 6000, {8, 25, 23, 10}, kCashShort},
    {u"m8", false, 13, 15000, {9, 18, 14, 0}, u"Damaged baking trays"},
    {u"m9", false, 12, 3500, {10, 3, 21, 30}, kCashShort},
};

enum class LegalChange { Neither, Waived, Overridden };

struct LegalAutoSeed
{
    const char16_t *key;
    bool oakrun;
    int employee;
    qint64 amount;
    qint64 charged;
    const char *source;
    const char *reasonCode;
    const char16_t *reason;
    int month;
    int day;
    LegalChange change;
    LegalWhen changed;
};

const LegalAutoSeed kLegalAuto[] = {
    {u"a1",
     true,
     2,
     5000,
     5000,
     "late_penalty",
     "late",
     u"Late check-in (25 min)",
     9,
     18,
     LegalChange::Neither,
     {}},
    {u"a2",
     true,
     1,
     10000,
     20000,
     "absence",
     "absent_no_punch",
     u"Absent, no check-in",
     9,
     19,
     LegalChange::Overridden,
     {9, 21, 12, 0}},
    {u"a3",
     true,
     10,
     3000,
     3000,
     "late_penalty",
     "late",
     u"Late check-in (15 min)",
     10,
     1,
     LegalChange::Waived,
     {10, 2, 11, 30}},
    {u"a4",
     true,
     9,
     15000,
     30000,
     "absence",
     "absent_no_punch",
     u"Absent, no check-in",
     9,
     27,
     LegalChange::Overridden,
     {9, 28, 16, 0}},
    {u"a5",
     true,
     8,
     4000,
     4000,
     "late_penalty",
     "late",
     u"Late check-in (20 min)",
     10,
     4,
     LegalChange::Waived,
     {10, 5, 9, 45}},
    {u"a6",
     true,
     6,
     1000,
     2500,
     "late_penalty",
     "late",
     u"Late check-in (20 min)",
     10,
     6,
     LegalChange::Overridden,
     {10, 7, 13, 10}},
    {u"a7",
     false,
     15,
     4000,
     4000,
     "late_penalty",
     "late",
     u"Late check-in (30 min)",
     9,
     24,
     LegalChange::Waived,
     {9, 25, 10, 0}},
    {u"a8",
     false,
     16,
     9000,
     18000,
     "absence",
     "absent_no_punch",
     u"Absent, no check-in",
     10,
     1,
     LegalChange::Overridden,
     {10, 2, 15, 0}},
};

struct LegalLogSeed
{
    bool oakrun;
    const char16_t *deduction;
    int employee;
    const char *verb;
    LegalWhen created;
    const char16_t *reason;
    // The waived or unwaived amount, or the override's two amounts.
    qint64 first;
    std::optional<qint64> second;
};

const LegalLogSeed kLegalLog[] = {
    {true, u"a1", 2, "waive", {9, 20, 9, 0}, u"Traffic accident on the ring road", 5000, {}},
    {true,
     u"a1",
     2,
     "unwaive",
     {9, 22, 10, 0},
     u"Waived by mistake: he was late on another day",
     5000,
     {}},
    {true,
     u"a2",
     1,
     "override",
     {9, 21, 12, 0},
     u"Half of it: she called in sick late",
     20000,
     10000},
    {true,
     u"a4",
     9,
     "override",
     {9, 28, 16, 0},
     u"Doctor's note for the second half of the shift",
     30000,
     15000},
    {true, u"a3", 10, "waive", {10, 2, 11, 30}, u"Metro outage on line 3", 3000, {}},
    {true,
     u"a5",
     8,
     "waive",
     {10, 5, 9, 45},
     u"Covered a colleague's closing the night before",
     4000,
     {}},
    {true,
     u"a6",
     6,
     "override",
     {10, 7, 13, 10},
     u"Five minutes late, not twenty: the clock was fast",
     2500,
     1000},
    {false, u"a7", 15, "waive", {9, 25, 10, 0}, u"Power cut in Dokki that morning", 4000, {}},
    {false, u"a8", 16, "override", {10, 2, 15, 0}, u"Left at noon with permission", 18000, 9000},
};

// What every deduction row holds, in its keys' order; waived and overridden are set after.
struct LegalDeductionFields
{
    QString key;
    bool oakrun = true;
    int employee = 0;
    json::value source;
    json::value reason;
    json::value reasonCode;
    json::value amount;
    json::value charged;
    json::value createdAt;
    json::value effectiveDate;
};

json::object legalDeduction(const LegalDeductionFields &fields)
{
    json::object row;
    row["id"] = jsonString(legalDeductionId(fields.key));
    row["org_id"] = jsonString(legalOrgOf(fields.oakrun));
    row["employee_id"] = jsonString(legalEmployeeId(fields.employee));
    row["source"] = fields.source;
    row["reason"] = fields.reason;
    row["reason_code"] = fields.reasonCode;
    row["amount_piastres"] = fields.amount;
    row["original_amount_piastres"] = fields.charged;
    row["created_by"] = jsonString(legalUserId(fields.oakrun ? LegalUser::U1 : LegalUser::U7));
    row["created_at"] = fields.createdAt;
    row["effective_date"] = fields.effectiveDate;
    for (const char *unset : {"waived_at", "waived_by", "overridden_at", "overridden_by"})
        row[unset] = nullptr;
    return row;
}

} // namespace

QString legalDeductionId(const QString &key)
{
    return legalSeedId(u"deduction", key);
}

std::vector<json::object> legalAttendanceRows()
{
    std::vector<json::object> rows;
    int number = 0;
    for (const LegalAttendanceSeed &seed : kLegalAttendance) {
        json::object row;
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

std::vector<json::object> legalLoyaltyRows()
{
    std::vector<json::object> rows;
    int number = 0;
    for (const LegalLoyaltySeed &seed : kLegalLoyalty) {
        json::object row;
        row["id"] = jsonString(legalSeedId(u"loyalty", QString::number(++number)));
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["branch_id"] = legalIdOrNull(legalBranchId(seed.branch));
        row["customer_id"] = jsonString(MockSeed::customerId(seed.customer));
        row["kind"] = seed.kind;
        row["source"] = seed.source;
        row["points"] = seed.points;
        row["created_by"] = jsonString(legalUserId(seed.createdBy));
        row["created_at"] = legalIso(seed.created);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<json::object> legalDeductionRows()
{
    std::vector<json::object> rows;
    for (const LegalManualSeed &seed : kLegalManual) {
        const qint64 created = legalCairoMs(seed.created);
        const json::value amount = seed.amount ? json::value(*seed.amount) : json::value(nullptr);
        rows.push_back(legalDeduction({QString::fromUtf16(seed.key), seed.oakrun, seed.employee,
                                       "manual", jsonString(QString::fromUtf16(seed.reason)),
                                       nullptr, amount, amount, jsonString(isoMillis(created)),
                                       jsonString(MockClock::cairoDate(created))}));
    }
    for (const LegalAutoSeed &seed : kLegalAuto) {
        const QString effective = QStringLiteral("2026-%1-%2")
                                      .arg(seed.month, 2, 10, QLatin1Char('0'))
                                      .arg(seed.day, 2, 10, QLatin1Char('0'));
        json::object row = legalDeduction(
            {QString::fromUtf16(seed.key), seed.oakrun, seed.employee, seed.source,
             jsonString(QString::fromUtf16(seed.reason)), seed.reasonCode, seed.amount,
             seed.charged, legalIso({seed.month, seed.day, 23, 59}), jsonString(effective)});
        const QString changedBy = legalUserId(seed.oakrun ? LegalUser::U1 : LegalUser::U7);
        if (seed.change == LegalChange::Waived) {
            row["waived_at"] = legalIso(seed.changed);
            row["waived_by"] = jsonString(changedBy);
        } else if (seed.change == LegalChange::Overridden) {
            row["overridden_at"] = legalIso(seed.changed);
            row["overridden_by"] = jsonString(changedBy);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<json::object> legalPayrollLogRows()
{
    std::vector<json::object> rows;
    int number = 0;
    for (const LegalLogSeed &seed : kLegalLog) {
        json::object details;
        if (seed.second) {
            details["from_piastres"] = seed.first;
            details["to_piastres"] = *seed.second;
        } else {
            details["amount_piastres"] = seed.first;
        }
        json::object row;
        row["id"] = jsonString(legalSeedId(u"payroll-log", QString::number(++number)));
        row["org_id"] = jsonString(legalOrgOf(seed.oakrun));
        row["entity"] = "payroll_deductions";
        row["entity_id"] = jsonString(legalDeductionId(QString::fromUtf16(seed.deduction)));
        row["employee_id"] = jsonString(legalEmployeeId(seed.employee));
        row["action"] = std::string("deduction.") + seed.verb;
        row["actor_id"] = jsonString(legalUserId(seed.oakrun ? LegalUser::U1 : LegalUser::U7));
        row["created_at"] = legalIso(seed.created);
        row["reason"] = jsonString(QString::fromUtf16(seed.reason));
        row["details"] = std::move(details);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velto::mock::reports
