/*
 * Builds the pay rows of the team seed in memory when constructed and copies them into a database
 * on request. The constructor fills periods, advances and expense advances independently, then the
 * adjustments. Those are made in a fixed order: late penalties from attendance, corrections to the
 * first two of them, manual lines, and last the recorded deductions. Each correction changes its
 * adjustment and also leaves an entry in m_history. Amounts are whole piastres, with 100 to the
 * pound, and instants are written as ISO text.
 */
#include "mock/team/seed_pay.h"

#include "mock/team/payroll.h"
#include "mock/team/reads.h"
#include "mock/team/seed.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "state/ports/sulvane.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// The monthly base salary in piastres; none when the person has none.
std::optional<std::int64_t> salaryOf(const json::object &person)
{
    const json::value *salary = person.if_contains("base_salary_piastres");
    if (!salary || !salary->is_number())
        return std::nullopt;
    // A fractional salary loses its fraction here, so all later sums work on whole piastres.
    return std::int64_t(salary->to_number<double>());
}

json::string isoInstant(qint64 ms)
{
    return jsonString(isoMillis(ms));
}

} // namespace

// The seed must already hold its roster, staff and attendance, since everything is derived here at
// once and seed is not kept. pay is used only to price late penalties.
TeamPaySeed::TeamPaySeed(const TeamSeed &seed, state::SulvanePort &pay)
{
    buildPeriods(seed);
    buildAdvances(seed);
    buildExpenseAdvances(seed);
    buildAdjustments(seed, pay);
}

// Writes one row per organisation and month. The total is the plain sum of base salaries:
// advances, penalties and bonuses do not enter it.
void TeamPaySeed::buildPeriods(const TeamSeed &seed)
{
    struct Month
    {
        const char *key;
        const char *name;
        const char *start;
        const char *end;
        const char *status;
        qint64 created;
        qint64 generated;
        qint64 paid;
        // Empty while a month is paid but not yet closed; the row then has no closed_at field at
        // all.
        std::optional<qint64> closed;
        qint64 updated;
    };
    const Month months[] = {
        {"2026-08", "August 2026", "2026-08-01", "2026-08-31", "closed", utcMillis(2026, 8, 1, 6),
         utcMillis(2026, 9, 1, 8), utcMillis(2026, 9, 2, 10), utcMillis(2026, 9, 10, 9),
         utcMillis(2026, 9, 10, 9)},
        {"2026-09", "September 2026", "2026-09-01", "2026-09-30", "paid", utcMillis(2026, 9, 1, 6),
         utcMillis(2026, 10, 1, 8), utcMillis(2026, 10, 2, 10), std::nullopt,
         utcMillis(2026, 10, 2, 10)},
    };
    // Pairs each organisation with the owner recorded as having generated its payroll.
    const std::pair<const QString &, const QString &> orgs[] = {
        {SeedIds::oakrunOrg(), SeedIds::owner()}, {SeedIds::quarrowOrg(), SeedIds::sulvaneOwner()}};
    for (const auto &[orgId, owner] : orgs) {
        const QString orgKey = teamOrgKey(orgId);
        for (const Month &month : months) {
            // Owners and anyone off payroll are not on the roster, so they never count.
            const QString end = QString::fromLatin1(month.end);
            std::int64_t headcount = 0;
            std::int64_t payroll = 0;
            // A person counts in a month when hired on or before its last day. Someone hired on
            // 2026-09-01 is missing from August and counted in full for September. A person
            // without a salary raises the headcount but adds 0 to the total.
            for (const TeamRosterSlot &slot : seed.roster()) {
                if (teamText(*slot.employee, "org_id") != orgId
                    || teamText(*slot.employee, "hire_date") > end)
                    continue;
                ++headcount;
                payroll += salaryOf(*slot.employee).value_or(0);
            }
            // The id is derived from the organisation key and the month, so each pair has its own
            // and a rebuild gives the same one.
            json::object row{
                {"id", jsonString(mockUuid(QStringLiteral("payroll-period:") + orgKey
                                           + QLatin1Char(':') + QLatin1String(month.key)))},
                {"org_id", jsonString(orgId)},
                {"name", month.name},
                {"start_date", month.start},
                {"end_date", month.end},
                {"status", month.status},
                {"employee_count", headcount},
                {"total_net_piastres", payroll},
                {"created_at", isoInstant(month.created)},
                {"generated_at", isoInstant(month.generated)},
                {"generated_by", jsonString(owner)},
                {"paid_at", isoInstant(month.paid)},
            };
            if (month.closed)
                row["closed_at"] = isoInstant(*month.closed);
            row["updated_at"] = isoInstant(month.updated);
            m_periods.push_back(std::move(row));
        }
    }
}

// Turns the short table below into full advance rows. The status, more than the installment count,
// decides what is still owed.
void TeamPaySeed::buildAdvances(const TeamSeed &seed)
{
    struct Advance
    {
        const char16_t *label;
        std::int64_t pounds;
        std::int64_t installments;
        const char *status;
        std::int64_t paidInstallments;
        const char *reason;
        int daysAgo;
    };
    // Amounts here are in pounds and become piastres in the loop. paidInstallments matters only
    // for an approved advance.
    static constexpr Advance kAdvances[] = {
        {u"O9", 3000, 3, "pending", 0, "My mother's eye operation.", 1},
        {u"O11", 6000, 6, "pending", 0, "Deposit on a new flat.", 2},
        {u"O6", 4000, 4, "approved", 1, "School fees.", 40},
        {u"O12", 2000, 2, "settled", 0, "Laptop repair.", 75},
        {u"Q4", 1500, 3, "pending", 0, "Wedding gift for my brother.", 1},
    };
    for (const Advance &advance : kAdvances) {
        const json::object &person = seed.employee(QStringView(advance.label));
        const std::string_view status = advance.status;
        const std::int64_t amount = advance.pounds * 100;
        // Integer division, so an amount should divide evenly by its installments, as each one
        // here does; otherwise the installments would add up to less than the advance.
        const std::int64_t monthly = amount / advance.installments;
        // The approved 4000 pounds over 4 installments with 1 paid gives 400000 - 100000 = 300000
        // left. A settled advance has nothing left, and a pending one still shows its full amount.
        const std::int64_t remaining = status == "approved"
                                           ? amount - advance.paidInstallments * monthly
                                           : (status == "settled" ? 0 : amount);
        // Only approved money has been handed out, so a pending request owes nothing yet.
        const std::int64_t outstanding = status == "approved" ? remaining : 0;
        // The cap is half the monthly salary, or 0 for someone without one. A pending request is
        // tested with its own amount added, so 300000 piastres needs a salary of at least 600000
        // to be within it.
        const std::int64_t cap = salaryOf(person).value_or(0) * 50 / 100;
        const bool pending = status == "pending";
        // The extra two hours leave room for the decision four hours after creation only when
        // daysAgo is at least 1; with 0 it would fall after the default now.
        const qint64 created
            = MockClock::kDefaultNowMs - advance.daysAgo * kMillisPerDay - 2 * kMillisPerHour;
        json::object row{
            {"id", jsonString(TeamSeedIds::advance(teamPersonKey(QStringView(advance.label))))},
            {"org_id", person.at("org_id")},
            {"employee_id", person.at("id")},
            {"employee_name", person.at("name")},
            {"amount_piastres", amount},
            {"installments", advance.installments},
            {"monthly_installment_piastres", monthly},
            {"remaining_piastres", remaining},
            {"outstanding_piastres", outstanding},
            {"cap_piastres", cap},
            {"within_cap", cap >= outstanding + (pending ? amount : 0)},
            {"status", advance.status},
            {"reason", advance.reason},
            {"created_at", isoInstant(created)},
            {"updated_at", isoInstant(created)},
        };
        // A pending advance has no decision, so both fields are absent rather than empty.
        if (!pending) {
            row["decided_at"] = isoInstant(created + 4 * kMillisPerHour);
            row["decided_by"] = jsonString(SeedIds::owner());
        }
        m_advances.push_back(std::move(row));
    }
}

// Writes money handed to staff for purchases. These rows are kept apart from salary advances and
// have no installments or status.
void TeamPaySeed::buildExpenseAdvances(const TeamSeed &seed)
{
    // piastres is already in the stored unit, unlike the pounds of the other tables. handedBy
    // supplies the id and handedByLabel the name, so both must point to the same person.
    struct Expense
    {
        const char16_t *label;
        const char *suffix;
        const QString &branch;
        std::int64_t piastres;
        int daysAgo;
        const QString &handedBy;
        const char16_t *handedByLabel;
        int hoursAgo;
        const char *purpose;
        const char *via;
    };
    // daysAgo sets the given_on date and hoursAgo the created_at time, so they have to agree: 2
    // days goes with 50 hours, 5 with 121 and 3 with 76.
    const Expense expenses[] = {
        {u"O2", "-milk", SeedIds::zamalek(), 120000, 2, SeedIds::owner(), u"O1", 50,
         "Milk and ice from the market (supplier late)", "till"},
        {u"O3", "-plumber", SeedIds::newCairo(), 65000, 5, SeedIds::owner(), u"O1", 121,
         "Plumber for the bar sink", "safe"},
        {u"Q7", "-flour", SeedIds::nasrCity(), 90000, 3, SeedIds::sulvaneOwner(), u"Q1", 76,
         "Two sacks of flour when the delivery was short", "bank"},
    };
    for (const Expense &expense : expenses) {
        const json::object &person = seed.employee(QStringView(expense.label));
        m_expenseAdvances.push_back(json::object{
            {"id", jsonString(TeamSeedIds::expenseAdvance(teamPersonKey(QStringView(expense.label))
                                                          + QLatin1String(expense.suffix)))},
            {"employee_id", person.at("id")},
            {"employee_name", person.at("name")},
            {"branch_id", jsonString(expense.branch)},
            {"amount_piastres", expense.piastres},
            {"given_on", jsonString(teamAddDays(TeamSeed::today(), -expense.daysAgo))},
            {"handed_by", jsonString(expense.handedBy)},
            {"handed_by_name", seed.employee(QStringView(expense.handedByLabel)).at("name")},
            {"purpose", expense.purpose},
            {"via", expense.via},
            {"created_at",
             isoInstant(MockClock::kDefaultNowMs - expense.hoursAgo * kMillisPerHour)},
        });
    }
}

// Fills m_adjustments in stages. Amounts are positive for bonuses and deductions alike, and kind
// tells which way the money goes.
void TeamPaySeed::buildAdjustments(const TeamSeed &seed, state::SulvanePort &pay)
{
    const QString today = TeamSeed::today();
    // Looked up once per attendance row below. People without a salary are left out, which also
    // keeps them from being penalised, as there is nothing to price from.
    QHash<QString, std::int64_t> salaries;
    for (const TeamRosterSlot &slot : seed.roster()) {
        if (const auto salary = salaryOf(*slot.employee))
            salaries.insert(slot.employeeId(), *salary);
    }
    // Only late days of the first organisation from October on are priced. Today is skipped
    // because its row has no check-out yet.
    for (const json::object &record : seed.attendance()) {
        const QString date = teamText(record, "business_date");
        const auto salary = salaries.constFind(teamText(record, "employee_id"));
        if (teamText(record, "status") != u"late"
            || teamText(record, "org_id") != SeedIds::oakrunOrg() || date < u"2026-10-01"
            || date == today || salary == salaries.cend())
            continue;
        const json::value *lateValue = record.if_contains("late_minutes");
        const std::int64_t minutes = lateValue && lateValue->is_number()
                                         ? std::llround(lateValue->to_number<double>())
                                         : 0;
        // The first 14 minutes are free, so minute 15 is the first that can cost anything.
        if (minutes <= 14)
            continue;
        // Late minutes fall into three bands: 15 to 30 are charged as 30 minutes, 31 to 60 as a
        // quarter of a day, and more as half a day. A 30-minute delay thus uses the minutes rule
        // and a 31-minute one the day fraction.
        const bool byMinutes = minutes <= 30;
        const double value = byMinutes ? 30 : (minutes <= 60 ? 0.25 : 0.5);
        // The last two arguments are the 26 working days and 480 minutes a day that the attendance
        // flags also use. When the port gives no amount, the result counts as 0 and no line is
        // written.
        const std::int64_t penalty
            = pay.lateDeductionPiastres(byMinutes ? QStringLiteral("minutes")
                                                  : QStringLiteral("day_fraction"),
                                        value, *salary, 26, 480)
                  .value_or(0);
        if (penalty == 0)
            continue;
        // The penalty is dated from the check-out, with the row's last update as the fallback.
        // buildCorrections parses this text again, so it must stay an ISO instant.
        const json::value *out = record.if_contains("check_out_at");
        m_adjustments.push_back(json::object{
            {"id",
             jsonString(TeamSeedIds::adjustment(QStringLiteral("late:") + teamText(record, "id")))},
            {"employee_id", record.at("employee_id")},
            {"employee_name", jsonString(teamText(record, "employee_name"))},
            {"kind", "deduction"},
            {"amount_piastres", penalty},
            {"value_piastres", penalty},
            {"effective_date", jsonString(date)},
            {"reason", jsonString(QStringLiteral("Late by ") + QString::number(minutes)
                                  + QStringLiteral(" minutes"))},
            {"reason_code", "late"},
            {"reason_vars", json::object{{"minutes", minutes}}},
            {"source", "late_penalty"},
            {"status", "approved"},
            {"recurring", false},
            {"created_at", out && out->is_string() ? *out : record.at("updated_at")},
        });
    }

    // Needs the late penalties above to be in place; the lines added after this point are not late
    // penalties and would not be picked.
    buildCorrections();

    struct Manual
    {
        const char16_t *label;
        const char *suffix;
        const char *kind;
        std::int64_t pounds;
        const char *status;
        const char *source;
        const char *reason;
        int daysAgo;
    };
    // The suffix goes into the id, so one person can have several manual lines as long as their
    // suffixes differ.
    static constexpr Manual kManual[] = {
        {u"O14", "-bonus", "bonus", 1500, "pending", "manual",
         "Kept the kitchen running through the AC repair week.", 1},
        {u"O8", "-bonus", "bonus", 500, "approved", "performance",
         "Best mystery-shopper score in September.", 6},
        {u"O13", "-cups", "deduction", 250, "approved", "manual", "Two broken espresso cups.", 4},
        {u"Q7", "-bonus", "bonus", 800, "pending", "manual", "Trained the two new bakers.", 0},
    };
    for (const Manual &line : kManual) {
        const json::object &person = seed.employee(QStringView(line.label));
        // A line from today is placed one hour before the default now. A decided line needs
        // daysAgo of at least 1, or its decision three hours later would lie in the future; the
        // only 0 here is pending.
        const qint64 created
            = MockClock::kDefaultNowMs - line.daysAgo * kMillisPerDay - kMillisPerHour;
        json::object row{
            {"id", jsonString(TeamSeedIds::adjustment(teamPersonKey(QStringView(line.label))
                                                      + QLatin1String(line.suffix)))},
            {"employee_id", person.at("id")},
            {"employee_name", person.at("name")},
            {"kind", line.kind},
            {"amount_piastres", line.pounds * 100},
            {"value_piastres", line.pounds * 100},
            {"effective_date", "2026-10-01"},
            {"reason", line.reason},
            {"source", line.source},
            {"status", line.status},
            {"recurring", false},
            {"created_at", isoInstant(created)},
            {"created_by", jsonString(SeedIds::manager())},
        };
        if (std::string_view(line.status) != "pending") {
            row["decided_at"] = isoInstant(created + 3 * kMillisPerHour);
            row["decided_by"] = jsonString(SeedIds::owner());
        }
        m_adjustments.push_back(std::move(row));
    }
    buildRecordedDeductions(seed);
}

// Manual deductions of the past months, each approved and taken in the pay run of its month; the
// legal report's trail lists them as it lists every manual deduction the payroll holds.
void TeamPaySeed::buildRecordedDeductions(const TeamSeed &seed)
{
    // person is the key taken by SeedIds::employee, not the roster label used by the other tables.
    // oakrun chooses which owner is recorded.
    struct Recorded
    {
        const char16_t *person;
        std::int64_t pounds;
        int month, day, hour, minute; // Cairo time
        const char *reason;
        bool oakrun;
    };
    static constexpr Recorded kRecorded[] = {
        {u"youssef", 75, 9, 14, 16, 20, "Broken glassware", true},
        {u"ali", 120, 9, 22, 23, 40, "Cash shortage at close", true},
        {u"hassan", 45, 10, 1, 23, 25, "Cash shortage at close", true},
        {u"heba", 250, 9, 29, 12, 0, "Uniform not returned", true},
        {u"salma", 50, 10, 6, 18, 5, "Broken glassware", true},
        {u"mostafa", 60, 8, 25, 23, 10, "Cash shortage at close", true},
        {u"sayed", 150, 9, 18, 14, 0, "Damaged baking trays", false},
        {u"aya", 35, 10, 3, 21, 30, "Cash shortage at close", false},
    };
    for (const Recorded &line : kRecorded) {
        const QString id = SeedIds::employee(QStringView(line.person));
        // A key with no matching staff member drops its line quietly, so a mistyped key shows up
        // only as a missing row.
        const json::object *person = nullptr;
        for (const json::object *staff : seed.staff())
            if (teamText(*staff, "id") == id)
                person = staff;
        if (!person)
            continue;
        // The table's times are Cairo local and are converted to an instant here. effective_date
        // is read back in Cairo time too, so 23:25 on 1 October stays on 2026-10-01.
        const qint64 created
            = MockClock::fromCairoMs(2026, line.month, line.day, line.hour, line.minute);
        // The same owner creates and approves the line, at the same instant.
        const json::string owner
            = jsonString(line.oakrun ? SeedIds::owner() : SeedIds::sulvaneOwner());
        // The id depends on the person alone, so a second entry for the same person would get the
        // same id.
        m_adjustments.push_back(json::object{
            {"id", jsonString(TeamSeedIds::adjustment(QStringLiteral("recorded:")
                                                      + QString::fromUtf16(line.person)))},
            {"employee_id", person->at("id")},
            {"employee_name", person->at("name")},
            {"kind", "deduction"},
            {"amount_piastres", line.pounds * 100},
            {"value_piastres", line.pounds * 100},
            {"effective_date", jsonString(MockClock::cairoDate(created))},
            {"reason", line.reason},
            {"source", "manual"},
            {"status", "approved"},
            {"recurring", false},
            {"created_at", isoInstant(created)},
            {"created_by", owner},
            {"decided_at", isoInstant(created)},
            {"decided_by", owner},
        });
    }
}

// Works through m_adjustments in order and changes at most two rows; with a single late penalty
// there is only the waiver, and with none no history.
void TeamPaySeed::buildCorrections()
{
    // The first late penalty was waived and the second lowered by half, each by the owner a day
    // after it was made, so the payroll and its audits have a correction to show.
    int made = 0;
    for (json::object &row : m_adjustments) {
        if (made == 2)
            break;
        // A line whose created_at cannot be parsed is passed over without counting, as the
        // correction time is worked out from it.
        const QDateTime created
            = QDateTime::fromString(teamText(row, "created_at"), Qt::ISODateWithMs);
        if (teamText(row, "source") != u"late_penalty" || !created.isValid())
            continue;
        const json::string at = isoInstant(created.toMSecsSinceEpoch() + kMillisPerDay);
        // Read before any change, since the second branch overwrites amount_piastres and the
        // history needs the old figure.
        const std::int64_t amount = payInt(row, "amount_piastres");
        // The history id comes from the adjustment's own id, which allows for one entry per
        // adjustment.
        json::object entry{
            {"id",
             jsonString(TeamSeedIds::adjustment(QStringLiteral("history:") + teamText(row, "id")))},
            {"adjustment_id", row.at("id")},
            {"employee_id", row.at("employee_id")},
            {"actor_id", jsonString(SeedIds::owner())},
            {"created_at", at},
        };
        row["original_amount_piastres"] = amount;
        // A waived line keeps its amount and is marked by the waived fields alone, so a reader of
        // the amounts must check waived_at as well.
        if (made == 0) {
            row["waived_at"] = at;
            row["waived_by"] = jsonString(SeedIds::owner());
            row["waive_reason"] = "Traffic closure on the bridge that morning";
            entry["action"] = "waive";
            entry["reason"] = row.at("waive_reason");
            entry["amount_piastres"] = amount;
        } else {
            // Halving drops an odd piastre: 2501 becomes 1250. Both amount fields are lowered
            // together, and original_amount_piastres keeps the 2501.
            const std::int64_t lowered = amount / 2;
            row["amount_piastres"] = lowered;
            row["value_piastres"] = lowered;
            row["overridden_at"] = at;
            row["overridden_by"] = jsonString(SeedIds::owner());
            row["override_reason"] = "First late arrival this month: half the penalty";
            entry["action"] = "override";
            entry["reason"] = row.at("override_reason");
            entry["from_piastres"] = amount;
            entry["to_piastres"] = lowered;
        }
        m_history.push_back(std::move(entry));
        ++made;
    }
}

// Leaves the built rows in this object, so the same seed can fill several databases.
void TeamPaySeed::loadInto(MockDb &db) const
{
    // The marker table is what the next call finds. Below, table() is called only to bring it into
    // being, which is why its result is dropped.
    if (db.hasTable(QStringLiteral("_team_pay_seed")))
        return;
    (void)db.table(QStringLiteral("_team_pay_seed"));
    db.table(QStringLiteral("payroll_periods")).insertAll(m_periods);
    db.table(QStringLiteral("salary_advances")).insertAll(m_advances);
    db.table(QStringLiteral("expense_advances")).insertAll(m_expenseAdvances);
    db.table(QStringLiteral("adjustments")).insertAll(m_adjustments);
    // The history goes in beside the adjustments it refers to through adjustment_id, so the two
    // tables should be loaded together.
    db.table(QStringLiteral("adjustment_history")).insertAll(m_history);
}

} // namespace velto::mock::team
