/*
 * Checks a mock staff-payroll service from two sides: the answers it gives to requests, and the
 * rows it leaves in its tables. The tests either rebuild the seed and compare its money rows with
 * rules worked out again here, or insert people, periods and advances straight into the tables and
 * then send requests. The requests run under the persona last set with actAs, which stays in force
 * until it is changed, so the order of persona switches matters. Periods move from draft to
 * generated to paid to closed, and much of what is checked is which step still allows a change.
 * Money is held in whole piastres, and dates are ISO text that sorts in date order.
 */
#include "mock/team/payroll.h"
#include "mock/team/seed.h"
#include "mock/team/seed_pay.h"
#include "test_support.h"

#include "mock/persona.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// Picks the machine-readable refusal code out of an answer's body. Most refusals are checked by
// this code rather than by their wording; errorOf is used where the sentence itself matters.
QString codeOf(const MockResponse &response)
{
    return textAt(jsonOf(response), "code");
}

// GoogleTest builds a new fixture for each test, so each starts with its own TeamService. Within
// one test the rows, the persona and the periods made so far carry over from step to step.
class TeamPayrollTest : public ::testing::Test
{
protected:
    TeamService service;

    MockDb &db() { return service.db(); }
    MockTable &table(const char *name) { return db().table(QString::fromLatin1(name)); }

    // An Oakrun employee at Zamalek, the branch the manager persona sees.
    QString person(const char *id, const char *name, json::value salary, json::object extra = {})
    {
        // The fields below are written over whatever the caller put in extra; employment_status
        // alone keeps the caller's value. Extra keys such as pay_method or user_id pass through
        // untouched.
        extra["id"] = id;
        extra["org_id"] = jsonString(SeedIds::oakrunOrg());
        extra["name"] = name;
        extra["on_payroll"] = true;
        // Lets a test insert someone who has left: "gone" comes in as terminated and must not be
        // turned back into active.
        if (!extra.contains("employment_status"))
            extra["employment_status"] = "active";
        extra["branch_ids"] = json::array{jsonString(SeedIds::zamalek())};
        // The salary is a JSON value rather than a number so that a test can pass null for a
        // missing salary, which payroll treats differently from a salary of 0.
        extra["base_salary_piastres"] = salary;
        table("employees").insert(extra);
        return QString::fromLatin1(id);
    }
    QString period(const char *start, const char *end, const char *status)
    {
        // The row goes in without an id, so the id is read back from the row that insert returns.
        // No check for overlapping periods happens here, which lets a test lay a second month over
        // a seeded one.
        return textAt(
            json::value(table("payroll_periods")
                            .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                                 {"name", "Test"},
                                                 {"start_date", start},
                                                 {"end_date", end},
                                                 {"status", status}})),
            "id");
    }
    // Only the test's own people are paid.
    void onlyOwnPeopleOnPayroll()
    {
        // This clears the flag on the people present at the time of the call, so it has to run
        // before the test adds those it wants paid. Anyone added earlier, such as an employee
        // without a salary, drops out too.
        for (const MockRow &row : table("employees").rows())
            (*row)["on_payroll"] = false;
    }
    MockResponse send(const char *method, const QString &path, const json::value &body = nullptr)
    {
        return service.send(method, path, body);
    }
};

// Rebuilds the seed from the same database seed as the service, then checks that the stored
// figures of periods and advances agree with one another.
TEST_F(TeamPayrollTest, TheSeedsMoneyRows)
{
    const TeamSeed seed(db().seed());
    const TeamPaySeed pay(seed, *service.pay);
    ASSERT_EQ(pay.payrollPeriods().size(), 4u);
    for (const json::object &period : pay.payrollPeriods()) {
        // August is the older month and has gone one step further than the others: it is closed,
        // and alone carries closed_at.
        const bool august = period.at("start_date") == "2026-08-01";
        EXPECT_EQ(period.at("status"), august ? "closed" : "paid");
        EXPECT_EQ(period.contains("closed_at"), august);
        if (august) {
            // Closing comes after paying, so the two stamps must stand in that order. They are
            // compared as text.
            EXPECT_GT(textAt(json::value(period), "closed_at"),
                      textAt(json::value(period), "paid_at"));
        }
        // Owners and people hired later are not counted.
        std::int64_t headcount = 0;
        // Each true condition adds 1. A person hired on the period's last day still counts,
        // because the comparison includes the end date.
        for (const TeamRosterSlot &slot : seed.roster())
            headcount += slot.employee->at("org_id") == period.at("org_id")
                         && teamText(*slot.employee, "hire_date")
                                <= textAt(json::value(period), "end_date");
        EXPECT_EQ(period.at("employee_count"), headcount);
    }

    // The map holds pointers into the list inside pay, so pay has to stay alive for as long as the
    // map is used.
    std::map<QString, const json::object *> advances;
    for (const json::object &advance : pay.advances())
        advances[teamText(advance, "id")] = &advance;
    // at() throws when the advance is not in the map, so a changed seed id fails the test here
    // instead of leading to a null pointer.
    const json::object &approved = *advances.at(TeamSeedIds::advance(teamPersonKey(u"O6")));
    EXPECT_EQ(approved.at("remaining_piastres"), 300000);
    EXPECT_EQ(approved.at("outstanding_piastres"), 300000);
    const json::object &settled = *advances.at(TeamSeedIds::advance(teamPersonKey(u"O12")));
    EXPECT_EQ(settled.at("remaining_piastres"), 0);
    EXPECT_EQ(settled.at("within_cap"), true);
    for (const json::object &advance : pay.advances()) {
        const bool pending = advance.at("status") == "pending";
        EXPECT_EQ(advance.contains("decided_by"), !pending);
        if (pending) {
            // For an undecided advance the flag is a plain comparison of its own cap and amount,
            // and an amount equal to the cap is within it.
            EXPECT_EQ(advance.at("within_cap").as_bool(),
                      advance.at("cap_piastres").as_int64()
                          >= advance.at("amount_piastres").as_int64());
        }
    }
}

// Works out from each late attendance record whether a penalty is due and how large it is, then
// compares that with the penalty lines in the pay seed.
TEST_F(TeamPayrollTest, LatePenaltiesFollowTheSeededLateness)
{
    const TeamSeed seed(db().seed());
    const TeamPaySeed pay(seed, *service.pay);
    std::map<QString, const json::object *> penalties;
    for (const json::object &line : pay.adjustments()) {
        if (line.at("source") == "late_penalty")
            penalties[teamText(line, "id")] = &line;
    }
    int priced = 0;
    for (const json::object &record : seed.attendance()) {
        if (record.at("status") != "late")
            continue;
        const std::int64_t minutes = record.at("late_minutes").to_number<std::int64_t>();
        const QString date = teamText(record, "business_date");
        const json::object &employee = *teamEmployeeRow(db(), teamText(record, "employee_id"));
        // A penalty is due in the Oakrun organisation alone, from 1 October, for a day before or
        // after today but not today itself, from the 15th minute on, and when there is a salary to
        // price it with. Exactly 14 minutes late costs nothing.
        const bool due = record.at("org_id") == jsonString(SeedIds::oakrunOrg())
                         && date >= u"2026-10-01" && date != TeamSeed::today() && minutes > 14
                         && employee.at("base_salary_piastres").is_number();
        // A penalty's id is derived from the id of its attendance record, so one record leads to
        // one known line and no search by employee and date is needed.
        const auto found = penalties.find(
            TeamSeedIds::adjustment(QStringLiteral("late:") + teamText(record, "id")));
        SCOPED_TRACE(::testing::Message() << date.toStdString() << " " << minutes << " minutes");
        // This catches both a penalty that is absent and one that should not exist. It must stop
        // the test on failure, because found is dereferenced further down.
        ASSERT_EQ(found != penalties.end(), due);
        if (!due)
            continue;
        ++priced;
        // The rung: 30 minutes' pay up to half an hour, then a quarter and a half day.
        const std::int64_t salary = employee.at("base_salary_piastres").to_number<std::int64_t>();
        // Lateness is priced by rung, not by the minute: 15 and 30 minutes both cost 30 minutes'
        // pay, 31 to 60 minutes cost 0.25 of a day, and 61 or more cost 0.5.
        const auto expected
            = minutes <= 30
                  ? service.pay->lateDeductionPiastres(QStringLiteral("minutes"), 30, salary, 26,
                                                       480)
                  : service.pay->lateDeductionPiastres(QStringLiteral("day_fraction"),
                                                       minutes <= 60 ? 0.25 : 0.5, salary, 26, 480);
        // A penalty the owner lowered keeps what the rule charged as its original amount.
        const json::object &line = *found->second;
        EXPECT_EQ(line.contains("overridden_at") ? line.at("original_amount_piastres")
                                                 : line.at("amount_piastres"),
                  *expected);
        // The line records the real lateness even though the price is that of the rung, so 20
        // minutes late is stored as 20 and not as 30.
        EXPECT_EQ(line.at("reason_vars").at("minutes"), minutes);
    }
    // Without this the test would pass on a seed in which no record is due, having compared no
    // amounts at all.
    EXPECT_GT(priced, 0);
}

TEST_F(TeamPayrollTest, FinishedMonthsHaveOnePayslipPerPaidEmployee)
{
    // This covers every period in the table of a new service, for all organisations. A period
    // seeded there unfinished would have to meet the same sums.
    for (const MockRow &period : table("payroll_periods").rows()) {
        std::size_t expected = 0;
        for (const MockRow &employee : table("employees").rows()) {
            // The flag may be absent from a row, and an absent or non-boolean flag counts as not
            // on the payroll.
            const json::value *on = employee->if_contains("on_payroll");
            expected += employee->at("org_id") == period->at("org_id") && on && on->is_bool()
                        && on->get_bool()
                        && teamText(*employee, "hire_date") <= teamText(*period, "end_date");
        }
        const QString id = teamText(*period, "id");
        const MockRows slips = table("payslips").where([&](const json::object &slip) {
            return teamText(slip, "payroll_period_id") == id;
        });
        // The count is compared per period, so a person hired in September is expected in
        // September's payslips and not in August's.
        EXPECT_EQ(slips.size(), expected);
        // Each pays its base with the month's bonuses and less its deductions; the month's total
        // is what they pay.
        std::int64_t total = 0;
        for (const MockRow &slip : slips) {
            EXPECT_EQ(payInt(*slip, "net_piastres"), payInt(*slip, "base_salary_piastres")
                                                         + payInt(*slip, "bonuses_piastres")
                                                         - payInt(*slip, "deductions_piastres"));
            total += payInt(*slip, "net_piastres");
        }
        // The total is added up from the payslips rather than from the employees, so it also holds
        // where a salary has changed since the month was paid.
        EXPECT_EQ(payInt(*period, "total_net_piastres"), total);
    }
}

// The legal trail's manual deductions (Sayed's damaged trays in September, Aya's cash shortage in
// October, Quarrow's EGP 185) were in no payroll: September was paid without them and October's
// estimate took none. Each is the payroll's own approved deduction in the run of its month.
TEST_F(TeamPayrollTest, TheLegalTrailsDeductionsAreInThePayRunOfTheirMonth)
{
    // Adds up one person's payslip deductions over the periods that start on the given day. With
    // no matching period or payslip the sum is 0, which fails the checks below rather than passing
    // them by accident.
    const auto deducted = [&](const QString &person, const QString &periodStart) {
        const QString employee = SeedIds::employee(person);
        std::int64_t sum = 0;
        for (const MockRow &period : table("payroll_periods").rows()) {
            if (teamText(*period, "start_date") != periodStart)
                continue;
            for (const MockRow &slip : table("payslips").rows())
                if (teamText(*slip, "payroll_period_id") == teamText(*period, "id")
                    && teamText(*slip, "employee_id") == employee)
                    sum += payInt(*slip, "deductions_piastres");
        }
        return sum;
    };
    // September is a paid month: its stored payslips hold the deduction.
    EXPECT_GE(deducted(QStringLiteral("sayed"), QStringLiteral("2026-09-01")), 15000);
    // At least, not exactly: the same payslip may also hold other deductions, such as penalties,
    // and these would raise the sum.
    EXPECT_GE(deducted(QStringLiteral("mostafa"), QStringLiteral("2026-08-01")), 6000);
    // October is open: the deduction waits in it, approved, for its run.
    bool aya = false;
    for (const MockRow &line : table("adjustments").rows())
        aya = aya
              || (teamText(*line, "employee_id") == SeedIds::employee(u"aya")
                  && teamText(*line, "kind") == u"deduction"
                  && payInt(*line, "amount_piastres") == 3500
                  && payLineIn(*line, QStringLiteral("2026-10-01"), QStringLiteral("2026-10-31")));
    EXPECT_TRUE(aya);
}

// Dates are looked up by the state of the month that covers them. Starting from 10 September, the
// first open day passes over paid September and generated October and stops at 1 November, because
// a draft month still takes changes.
TEST_F(TeamPayrollTest, ClosedMonthsAndTheFirstOpenDay)
{
    // The seed's September is paid.
    EXPECT_EQ(payClosedAt(db(), SeedIds::oakrunOrg(), QStringLiteral("2026-09-15")), true);
    period("2026-10-01", "2026-10-31", "generated");
    period("2026-11-01", "2026-11-30", "draft");
    // The answer has three values: true for a paid month, false for one that is generated but not
    // yet paid, and no value where the month is still a draft. Callers must tell false from no
    // value, since false also means frozen.
    EXPECT_EQ(payClosedAt(db(), SeedIds::oakrunOrg(), QStringLiteral("2026-10-15")), false);
    EXPECT_EQ(payClosedAt(db(), SeedIds::oakrunOrg(), QStringLiteral("2026-11-15")), std::nullopt);
    // A generated and a paid month over one date: paid.
    period("2026-09-01", "2026-09-30", "generated");
    // The last day belongs to the month. The paid month wins over the generated one although it
    // was inserted first, so the answer does not follow the order of the rows.
    EXPECT_EQ(payClosedAt(db(), SeedIds::oakrunOrg(), QStringLiteral("2026-09-30")), true);
    // Past paid September and approved October.
    EXPECT_EQ(payFirstOpenDay(db(), SeedIds::oakrunOrg(), QStringLiteral("2026-09-10")),
              QStringLiteral("2026-11-01"));
}

// Reading the current period creates its row when there is none yet. The test shows that a second
// read finds that row instead of making another.
TEST_F(TeamPayrollTest, TheCurrentPeriodIsMadeOnceThroughThePayPeriodRule)
{
    const MockResponse first = send("GET", QStringLiteral("/staff/payroll/current"));
    ASSERT_EQ(first.status, 200) << first.text().toStdString();
    const json::value answer = jsonOf(first);
    const QString id = textAt(answer.at("period"), "id");
    EXPECT_EQ(answer.at("period").at("status"), "draft");
    // A draft has no stored payslips, so what each person would get is worked out as a preview,
    // and the payslip list stays empty until approval.
    EXPECT_FALSE(answer.at("preview").as_array().empty());
    EXPECT_TRUE(answer.at("payslips").as_array().empty());
    EXPECT_TRUE(answer.at("totals").as_object().contains("missing_salary_count"));
    // The seed's months, newest first.
    ASSERT_EQ(answer.at("history").as_array().size(), 2u);
    EXPECT_EQ(answer.at("history").at(0).at("start_date"), "2026-09-01");
    // The same id on the second read is what proves that the first read's row was reused.
    EXPECT_EQ(
        textAt(jsonOf(send("GET", QStringLiteral("/staff/payroll/current"))).at("period"), "id"),
        id);
    service.actAs(Persona::Manager);
    EXPECT_EQ(send("GET", QStringLiteral("/staff/payroll/current")).status, 403);
}

TEST_F(TeamPayrollTest, AMadePeriodIsNamedByItsDaysAcrossTwoMonths)
{
    // The organisation's own row gives the first day; a branch's row is not the business row.
    table("attendance_settings")
        .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"branch_id", jsonString(SeedIds::zamalek())},
                             {"period_start_day", 10}});
    // This row has no branch_id, which makes it the organisation's own. Taking the branch's day 10
    // instead would give a period that starts on 10 September.
    table("attendance_settings")
        .insert(
            json::object{{"org_id", jsonString(SeedIds::oakrunOrg())}, {"period_start_day", 26}});
    // With a first day of 26 and today early in October, the current period began in the month
    // before: it runs from 26 September to 25 October, and its name has to show both months.
    const json::object &made = payCurrentPeriod(db(), *service.pay, SeedIds::oakrunOrg());
    EXPECT_EQ(textAt(json::value(made), "name"), QStringLiteral("26 Sep – 25 Oct 2026"));
    // The id is built from the organisation and the first day, so the same period gets the same id
    // each time it is worked out.
    EXPECT_EQ(textAt(json::value(made), "id"),
              mockUuid(QStringLiteral("payroll-period:") + SeedIds::oakrunOrg()
                       + QStringLiteral(":2026-09-26")));
    EXPECT_EQ(made.at("status"), "draft");
}

// Follows one month from draft through a refused approval, a successful one, the exports and back
// to draft, watching the advance and the payslips at each step.
TEST_F(TeamPayrollTest, ApprovalFreezesPayslipsAndReopeningGivesInstalmentsBack)
{
    // December lies clear of the seeded months and of the current one, so no other period covers
    // its days.
    const QString periodId = period("2026-12-01", "2026-12-31", "draft");
    const QString generate
        = QStringLiteral("/staff/payroll/periods/") + periodId + QStringLiteral("/generate");
    // A null salary blocks the approval of the whole month; it is not paid as 0.
    person("no-salary", "Nour", nullptr);
    const MockResponse missing = send("POST", generate);
    EXPECT_EQ(missing.status, 409);
    EXPECT_EQ(codeOf(missing), QStringLiteral("SALARY_MISSING"));
    // At least one rather than exactly one, because seeded employees without a salary are still on
    // the payroll at this point and would be listed too.
    EXPECT_TRUE(jsonOf(missing).at("vars").at("employee_ids").as_array().size() >= 1);
    // A refused approval must leave the month as it was, or the second attempt below would meet a
    // frozen period.
    EXPECT_EQ(table("payroll_periods").find(periodId)->at("status"), "draft");

    // This also takes the employee without a salary off the payroll, which is what lets the same
    // request succeed further down.
    onlyOwnPeopleOnPayroll();
    const QString ziad = person("ziad", "Ziad \"Z\" Adel", 30000, {{"pay_method", "cash"}});
    // A salary of 0 is a known salary, so it does not count as missing. It gives a payslip with
    // nothing to pay.
    person("fadi", "Fadi", 0, {{"pay_method", "cash"}});
    person("bank", "Basma", 40000, {{"pay_method", "bank"}, {"pay_account", "EG-1"}});
    person("nomethod", "Mona", 10000);
    // The instalment equals the whole remaining amount, so a single approval takes the advance
    // from 300 to 0 and settles it.
    const QString advanceId
        = textAt(json::value(table("salary_advances")
                                 .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                                      {"employee_id", "ziad"},
                                                      {"status", "approved"},
                                                      {"amount_piastres", 300},
                                                      {"monthly_installment_piastres", 300},
                                                      {"remaining_piastres", 300}})),
                 "id");
    const MockResponse approved = send("POST", generate);
    ASSERT_EQ(approved.status, 200) << approved.text().toStdString();
    EXPECT_EQ(jsonOf(approved).as_array().size(), 4u);
    // This handle is read again after the reopening without another find, so it has to refer to
    // the live row and not to a copy.
    const MockRow advance = table("salary_advances").find(advanceId);
    EXPECT_EQ(advance->at("remaining_piastres"), 0);
    EXPECT_EQ(advance->at("status"), "settled");
    const MockRow frozen = table("payroll_periods").find(periodId);
    EXPECT_EQ(frozen->at("status"), "generated");
    EXPECT_EQ(frozen->at("employee_count"), 4);
    // A generated month cannot be generated again; a second run would take the instalment twice.
    EXPECT_EQ(codeOf(send("POST", generate)), QStringLiteral("PERIOD_FROZEN"));
    // Nothing to pay is paid at once.
    const MockRow fadiSlip = table("payslips").firstWhere([](const json::object &slip) {
        return slip.at("employee_id") == "fadi";
    });
    EXPECT_EQ(fadiSlip->at("paid_method"), "none");
    EXPECT_FALSE(fadiSlip->at("paid_at").is_null());

    // Exports: the bank file lists bank payees, cash only cash ones above 0, the full one all.
    const QString exportPath
        = QStringLiteral("/staff/payroll/periods/") + periodId + QStringLiteral("/export.csv");
    // Amounts are written in pounds with two decimals: 40000 piastres become 400.00. Mona is not
    // listed, because no pay method is set for her.
    EXPECT_EQ(send("GET", exportPath + QStringLiteral("?method=bank")).text(),
              QStringLiteral("employee,account,amount\n\"Basma\",\"EG-1\",400.00\n"));
    // Ziad gets 30000 less the 300 instalment, so 29700 piastres or 297.00. Quotes inside his name
    // are doubled, as CSV requires, and Fadi is left out because he has nothing to receive.
    EXPECT_EQ(send("GET", exportPath + QStringLiteral("?method=cash")).text(),
              QStringLiteral("employee,amount\n\"Ziad \"\"Z\"\" Adel\",297.00\n"));
    // The rows are sorted by name, so after the header come Basma, Fadi, Mona and Ziad at indexes
    // 1 to 4. The text ends with a line end, which makes split return an empty sixth part.
    const QStringList full = send("GET", exportPath).text().split(QLatin1Char('\n'));
    ASSERT_EQ(full.size(), 6); // the header, four slips, the last line end
    EXPECT_TRUE(full[3].startsWith(QStringLiteral("\"Mona\",\"nomethod\",\"\",\"\",100.00,")));
    // Fadi's row. His payment method reads "none" because a payslip of 0 was marked paid on
    // approval.
    EXPECT_TRUE(full[2].contains(QStringLiteral(",0.00,0.0,0.0,\"none\"")))
        << full[2].toStdString();
    EXPECT_EQ(send("GET", exportPath + QStringLiteral("?method=card")).status, 400);

    const QString status
        = QStringLiteral("/staff/payroll/periods/") + periodId + QStringLiteral("/status");
    // A reason made of spaces counts as no reason.
    for (const char *blank : {"", "   "}) {
        const MockResponse refused
            = send("PATCH", status, json::object{{"status", "draft"}, {"reason", blank}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(errorOf(refused), QStringLiteral("Bad request: Reopening needs a reason"));
    }
    // Reopening works here although Fadi's payslip is already marked paid: a payslip with nothing
    // to pay does not count as money handed out.
    ASSERT_EQ(
        send("PATCH", status, json::object{{"status", "draft"}, {"reason", "Wrong month"}}).status,
        200);
    // Reopening undoes what approval did to the advance: the 300 comes back, and the status
    // returns from settled to approved so that the next approval can take it again.
    EXPECT_EQ(advance->at("remaining_piastres"), 300);
    EXPECT_EQ(advance->at("status"), "approved");
    // The frozen payslips are removed, so approving again starts from current salaries and lines
    // rather than from old slips.
    EXPECT_TRUE(table("payslips")
                    .where([&](const json::object &slip) {
                        return teamText(slip, "payroll_period_id") == periodId;
                    })
                    .empty());
}

// A spreadsheet may run a cell that begins with =, +, -, @, a tab or a carriage return. The export
// puts an apostrophe in front of such text, and the order matters: the apostrophe goes inside the
// quotes, and quotes in the text are doubled.
TEST_F(TeamPayrollTest, ExportedTextCellsNeverStartAFormula)
{
    onlyOwnPeopleOnPayroll();
    // Sorted by name in the file; the id order keeps the rows apart.
    const struct
    {
        const char *id;
        const char *name;
        // The whole cell as it stands in the file, including its outer quotes.
        const char *written;
    } cases[] = {
        {"p1", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"p2", "+20 Omar", "\"'+20 Omar\""},
        {"p3", "-Sara", "\"'-Sara\""},
        {"p4", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"p5", "\tTab", "\"'\tTab\""},
        {"p6", "\rCarriage", "\"'\rCarriage\""},
        {"p7", "Nour = Hany-Adel", "\"Nour = Hany-Adel\""},
    };
    // Each person also has an account that begins with =, so the account column is tested together
    // with the name. In the last name the signs stand in the middle, and that text must come out
    // unchanged.
    for (const auto &entry : cases)
        person(entry.id, entry.name, 10000, {{"pay_method", "bank"}, {"pay_account", "=1+1"}});
    const QString periodId = period("2026-12-01", "2026-12-31", "draft");
    const QString base = QStringLiteral("/staff/payroll/periods/") + periodId;
    ASSERT_EQ(send("POST", base + QStringLiteral("/generate")).status, 200);

    const QString bank = send("GET", base + QStringLiteral("/export.csv?method=bank")).text();
    const QString full = send("GET", base + QStringLiteral("/export.csv")).text();
    for (const auto &entry : cases) {
        const QString written = QString::fromUtf8(entry.written);
        // The text runs from the name to the line end, so it proves that the cells sit next to
        // each other in one row. A plain search is used because a name with a carriage return
        // makes splitting into lines unreliable.
        EXPECT_TRUE(bank.contains(written + QStringLiteral(",\"'=1+1\",100.00\n")))
            << entry.id << ": " << bank.toStdString();
        EXPECT_TRUE(full.contains(written + QStringLiteral(",\"") + QLatin1String(entry.id)
                                  + QStringLiteral("\",\"bank\",\"'=1+1\",100.00,")))
            << entry.id << ": " << full.toStdString();
    }
}

// A month becomes paid through its payslips: paying the last one changes the period. The test also
// shows how the reason for refusing a reopening changes along the way.
TEST_F(TeamPayrollTest, PayingEveryPayslipPaysTheMonth)
{
    onlyOwnPeopleOnPayroll();
    person("a", "Aya", 10000);
    person("b", "Badr", 20000);
    const QString periodId = period("2026-12-01", "2026-12-31", "draft");
    const QString base = QStringLiteral("/staff/payroll/periods/") + periodId;
    const auto paid = [&](const char *employee, const char *method) {
        return send("PATCH",
                    base + QStringLiteral("/payslips/") + QString::fromLatin1(employee)
                        + QStringLiteral("/paid"),
                    json::object{{"method", method}});
    };
    // The month is still a draft here, so there is no payslip to pay yet.
    EXPECT_EQ(codeOf(paid("a", "cash")), QStringLiteral("PAYROLL_NOT_APPROVED"));
    // The method is checked before the period is looked up.
    const MockResponse card
        = send("PATCH", QStringLiteral("/staff/payroll/periods/nope/payslips/a/paid"),
               json::object{{"method", "card"}});
    EXPECT_EQ(card.status, 400);
    EXPECT_EQ(codeOf(card), QStringLiteral("PAY_METHOD_INVALID"));
    // With a valid method the same path gets as far as the period lookup, which shows that the
    // refusal before it came from the method alone.
    EXPECT_EQ(codeOf(send("PATCH", QStringLiteral("/staff/payroll/periods/nope/payslips/a/paid"),
                          json::object{{"method", "cash"}})),
              QStringLiteral("PERIOD_NOT_FOUND"));
    ASSERT_EQ(send("POST", base + QStringLiteral("/generate")).status, 200);
    ASSERT_EQ(paid("a", "bank").status, 200);
    // One of two payslips is paid, so the month stays generated.
    EXPECT_EQ(table("payroll_periods").find(periodId)->at("status"), "generated");
    // Another method does not make it a new payment: a paid payslip is refused whatever method is
    // sent.
    EXPECT_EQ(codeOf(paid("a", "cash")), QStringLiteral("PAYSLIP_ALREADY_PAID"));
    // Someone was paid: no reopening.
    EXPECT_EQ(codeOf(send("PATCH", base + QStringLiteral("/status"),
                          json::object{{"status", "draft"}, {"reason", "Oops"}})),
              QStringLiteral("PAYROLL_PAID_NO_REOPEN"));
    const MockResponse last = paid("b", "wallet");
    ASSERT_EQ(last.status, 200);
    EXPECT_EQ(jsonOf(last).at("employee_name"), "Badr");
    EXPECT_EQ(table("payroll_periods").find(periodId)->at("status"), "paid");
    // While the month was generated, the paid payslip blocked the reopening. Now the month itself
    // is paid, and the move from paid to draft is refused as such, with both states in vars.
    const MockResponse move = send("PATCH", base + QStringLiteral("/status"),
                                   json::object{{"status", "draft"}, {"reason", "Oops"}});
    EXPECT_EQ(codeOf(move), QStringLiteral("PERIOD_STATUS_MOVE"));
    EXPECT_EQ(jsonOf(move).at("vars"), (json::object{{"from", "paid"}, {"to", "draft"}}));
    // The status paid cannot be set by hand at all; it comes from the payslips.
    EXPECT_EQ(
        codeOf(send("PATCH", base + QStringLiteral("/status"), json::object{{"status", "paid"}})),
        QStringLiteral("PAID_BY_PAYSLIPS"));
    // Closing is the one status change made by hand that a paid month accepts in this test.
    ASSERT_EQ(
        send("PATCH", base + QStringLiteral("/status"), json::object{{"status", "closed"}}).status,
        200);
    EXPECT_EQ(table("payroll_periods").find(periodId)->at("status"), "closed");
}

// September is picked from the seeded periods by position, so a change in the order of the seed
// would point this test at another month.
TEST_F(TeamPayrollTest, PayslipsNeedThePayrollRightAndOnlyApprovedMonthsExport)
{
    // The seed's September payslips cover every branch.
    const QString september = TeamPaySeed(TeamSeed(db().seed()), *service.pay)
                                  .payrollPeriods()[1]
                                  .at("id")
                                  .as_string()
                                  .c_str();
    const QString path = QStringLiteral("/staff/payroll/periods/") + september;
    const json::value slips = jsonOf(send("GET", path + QStringLiteral("/payslips")));
    const std::size_t all = slips.as_array().size();
    // A paid month's payslips say how each was paid.
    for (const json::value &slip : slips.as_array())
        EXPECT_TRUE(slip.at("paid_method").is_string()) << json::serialize(slip);
    service.actAs(Persona::Manager);
    // The manager cannot read payroll at all.
    EXPECT_EQ(send("GET", path + QStringLiteral("/payslips")).status, 403);
    // The export below needs the payroll right again, so the persona has to be switched back
    // first.
    service.actAs(Persona::Owner);
    // This also makes sure that the loop over the payslips above had something to check.
    EXPECT_GT(all, 0u);
    EXPECT_EQ(send("GET", path + QStringLiteral("/export.csv")).status, 200);
    EXPECT_EQ(codeOf(send("GET", QStringLiteral("/staff/payroll/periods/")
                                     + period("2026-12-01", "2026-12-31", "draft")
                                     + QStringLiteral("/export.csv"))),
              QStringLiteral("PERIOD_NOT_GENERATED"));
}

// Checks the cap on what an employee may owe, who may pass it, and how an advance is split into
// instalments. The advances recorded for one person add up through the test, so the order of the
// steps matters.
TEST_F(TeamPayrollTest, AdvancesStayUnderTheCapUnlessTheOwnerSaysSo)
{
    // The salary of 1,000,000 gives the cap of 500,000 that is checked below, which is half of it.
    person("rich", "Rami", 1000000);
    const auto record = [&](json::object body) {
        return send("POST", QStringLiteral("/staff/advances/record"), body);
    };
    struct Row
    {
        std::int64_t amount;
        json::value installments;
        int status;
        std::int64_t monthly;
    };
    // The monthly instalment is rounded up so that the advance is repaid in the agreed number of
    // months: 10000 over 3 gives 3334, and 100 over 3 gives 34. One to 24 instalments are
    // accepted, and 0, 25 or an amount of 0 is refused.
    for (const Row &row : {Row{10000, 3, 201, 3334}, Row{100, 3, 201, 34}, Row{2400, 24, 201, 100},
                           Row{100, 0, 400, 0}, Row{100, 25, 400, 0}, Row{0, 1, 400, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << row.amount << " in " << json::serialize(row.installments));
        const MockResponse answer = record({{"employee_id", "rich"},
                                            {"amount_piastres", row.amount},
                                            {"installments", row.installments}});
        EXPECT_EQ(answer.status, row.status);
        if (row.status == 201) {
            EXPECT_EQ(jsonOf(answer).at("monthly_installment_piastres"), row.monthly);
        }
    }
    // 12,500 outstanding so far; the owner may pass the cap of 500,000.
    const MockResponse over = record({{"employee_id", "rich"}, {"amount_piastres", 600000}});
    // The owner is not stopped by the cap, but the row says that it was passed: 12,500 and 600,000
    // make 612,500 against 500,000.
    ASSERT_EQ(over.status, 201);
    EXPECT_EQ(jsonOf(over).at("within_cap"), false);
    EXPECT_EQ(jsonOf(over).at("cap_piastres"), 500000);

    service.actAs(Persona::Manager);
    // Even 100 is refused here, because the cap is compared with the whole debt and not with the
    // new amount alone.
    const MockResponse refused = record({{"employee_id", "rich"}, {"amount_piastres", 100}});
    EXPECT_EQ(codeOf(refused), QStringLiteral("ADVANCE_OVER_CAP"));
    EXPECT_EQ(errorOf(refused),
              QStringLiteral("That's over the advance cap. Only the owner can approve it."));
    const json::value list
        = jsonOf(send("GET", QStringLiteral("/staff/payroll/advances?employee_id=rich")));
    ASSERT_FALSE(list.as_array().empty());
    // The manager can list the advances, but the cap is blank for that persona; the salary could
    // be worked out from it.
    EXPECT_TRUE(list.at(0).at("cap_piastres").is_null());

    // Approving a pending advance compares it once, not twice, with the cap.
    service.actAs(Persona::Owner);
    // At half the salary the cap is 250,000. The pending 200,000 fits when counted once; counted
    // both as outstanding and as new it would be 400,000, and the manager's approval would be
    // refused.
    person("modest", "Mahmoud", 500000);
    const QString pending
        = textAt(json::value(table("salary_advances")
                                 .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                                      {"employee_id", "modest"},
                                                      {"status", "pending"},
                                                      {"amount_piastres", 200000},
                                                      {"installments", 4},
                                                      {"remaining_piastres", 200000}})),
                 "id");
    service.actAs(Persona::Manager);
    const QString review = QStringLiteral("/staff/advances/") + pending + QStringLiteral("/review");
    // The refused rejection must leave the advance pending, since the approval that follows
    // expects it undecided.
    EXPECT_EQ(codeOf(send("PATCH", review, json::object{{"approve", false}, {"reason", "  "}})),
              QStringLiteral("REASON_REQUIRED"));
    ASSERT_EQ(send("PATCH", review, json::object{{"approve", true}}).status, 200);
    EXPECT_EQ(codeOf(send("PATCH", review, json::object{{"approve", true}})),
              QStringLiteral("ALREADY_DECIDED"));

    // The owner may record any amount: two at the top of the range sum to the top, not below 0.
    service.actAs(Persona::Owner);
    person("vast", "Vera", 100000);
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    ASSERT_EQ(record({{"employee_id", "vast"}, {"amount_piastres", top}}).status, 201);
    const MockResponse twice = record({{"employee_id", "vast"}, {"amount_piastres", top}});
    ASSERT_EQ(twice.status, 201);
    // Adding the two amounts would overflow a signed 64-bit integer. The sum has to stop at the
    // largest value, because a wrapped negative debt would look as if it were within the cap.
    EXPECT_EQ(jsonOf(twice).at("outstanding_piastres"), top);
    EXPECT_EQ(jsonOf(twice).at("within_cap"), false);
}

// The ban on deciding one's own advance applies to the owner too, both when recording and when
// reviewing.
TEST_F(TeamPayrollTest, NobodyDecidesTheirOwnAdvance)
{
    // The user_id ties this employee to the owner persona; without it the service could not tell
    // that the two are the same person.
    person("me", "Layla", 1000000, {{"user_id", jsonString(personaUserId(Persona::Owner))}});
    const MockResponse own = send("POST", QStringLiteral("/staff/advances/record"),
                                  json::object{{"employee_id", "me"}, {"amount_piastres", 100}});
    EXPECT_EQ(own.status, 403);
    EXPECT_EQ(codeOf(own), QStringLiteral("OWN_ADVANCE"));
    // The row is inserted directly, because recording it through the service is exactly what was
    // refused above.
    const QString pending
        = textAt(json::value(table("salary_advances")
                                 .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                                      {"employee_id", "me"},
                                                      {"status", "pending"},
                                                      {"amount_piastres", 100},
                                                      {"installments", 1}})),
                 "id");
    // A note alone is reason enough to reject, but not one's own.
    EXPECT_EQ(codeOf(send("PATCH",
                          QStringLiteral("/staff/advances/") + pending + QStringLiteral("/review"),
                          json::object{{"approve", false}, {"note", "No"}})),
              QStringLiteral("OWN_ADVANCE"));
}

// An expense advance may be logged with a date in a paid month, but correcting or deleting it
// depends on the month of its date.
TEST_F(TeamPayrollTest, ExpenseAdvancesAreLoggedAndCorrectedOnlyInOpenMonths)
{
    person("ex", "Ezz", 100000);
    person("gone", "Ghada", 100000, {{"employment_status", "terminated"}});
    // Fills in a valid request and lets the caller spoil one field at a time, so each refusal can
    // come from that field alone. The employee and the amount are fixed and overwrite what is
    // passed.
    const auto log = [&](json::object body) {
        body["employee_id"] = "ex";
        if (!body.contains("via"))
            body["via"] = "safe";
        if (!body.contains("purpose"))
            body["purpose"] = "Ice";
        body["amount_piastres"] = 5000;
        return send("POST", QStringLiteral("/staff/expense-advances"), body);
    };
    EXPECT_EQ(codeOf(log({{"given_on", "2026-10-09"}})), QStringLiteral("DATE_IN_FUTURE"));
    EXPECT_EQ(codeOf(log({{"via", "till"}})), QStringLiteral("EXPENSE_VIA_INVALID"));
    EXPECT_EQ(codeOf(log({{"purpose", "   "}})), QStringLiteral("PURPOSE_REQUIRED"));
    const MockResponse today = log({});
    ASSERT_EQ(today.status, 201);
    // Without a date the advance is given today, and without a branch it takes the employee's own.
    EXPECT_EQ(textAt(jsonOf(today), "given_on"), TeamSeed::today());
    EXPECT_EQ(jsonOf(today).at("branch_id"), jsonString(SeedIds::zamalek()));
    // Logging into paid September succeeds; it is the later deletion that is refused. The two rows
    // differ in their month, which is what the checks below compare.
    const MockResponse september = log({{"given_on", "2026-09-10"}});
    ASSERT_EQ(september.status, 201);

    const QString openPath
        = QStringLiteral("/staff/expense-advances/") + textAt(jsonOf(today), "id");
    const QString paidPath
        = QStringLiteral("/staff/expense-advances/") + textAt(jsonOf(september), "id");
    // A DELETE carries its reason in the query string, while a PATCH carries it in the body.
    const MockResponse paid = send("DELETE", paidPath + QStringLiteral("?reason=Typo"));
    EXPECT_EQ(codeOf(paid), QStringLiteral("PERIOD_CLOSED"));
    EXPECT_TRUE(errorOf(paid).contains(QStringLiteral("this expense advance dated 2026-09-10")));
    EXPECT_EQ(codeOf(send("DELETE", openPath)), QStringLiteral("REASON_REQUIRED"));
    // An advance cannot be moved to someone who has left, and the answer names the status that
    // prevented it.
    const MockResponse inactive = send(
        "PATCH", openPath, json::object{{"employee_id", "gone"}, {"reason", "Wrong person"}});
    EXPECT_EQ(codeOf(inactive), QStringLiteral("EMPLOYEE_INACTIVE"));
    EXPECT_EQ(jsonOf(inactive).at("vars").at("status"), "terminated");
    EXPECT_EQ(
        errorOf(send("PATCH", openPath, json::object{{"employee_id", "ex"}, {"reason", "Same"}})),
        QStringLiteral("Bad request: It's already theirs."));
    service.actAs(Persona::Manager);
    // The reason is valid and the month is open, so the persona is the only thing left to refuse.
    // The row must survive this, as the owner deletes it next.
    EXPECT_EQ(codeOf(send("DELETE", openPath + QStringLiteral("?reason=Typo"))),
              QStringLiteral("OWNER_ONLY"));
    service.actAs(Persona::Owner);
    EXPECT_EQ(send("DELETE", openPath + QStringLiteral("?reason=Typo")).status, 204);
}

// A manager's line up to 100,000 piastres is approved at once, and a larger one is stored as
// pending. An owner's line is approved whatever its size here.
TEST_F(TeamPayrollTest, PayLinesAboveTheLimitWaitForTheOwner)
{
    person("pl", "Peter", 1000000);
    // The kind is a bonus unless the row names another one; the employee and the reason are the
    // same for all rows.
    const auto add = [&](json::object body) {
        body["employee_id"] = "pl";
        if (!body.contains("kind"))
            body["kind"] = "bonus";
        body["reason"] = "Good month";
        return send("POST", QStringLiteral("/staff/adjustments"), body);
    };
    struct Row
    {
        const char *name;
        Persona persona;
        json::object body;
        int status;
        const char *outcome; // the status of the line, or the refusal's code
    };
    const Row rows[] = {
        {"at the limit", Persona::Manager, {{"amount_piastres", 100000}}, 201, "approved"},
        {"past the limit", Persona::Manager, {{"amount_piastres", 100001}}, 201, "pending"},
        {"the owner's", Persona::Owner, {{"amount_piastres", 900000}}, 201, "approved"},
        {"a percentage", Persona::Owner, {{"percent_of_base", 10}}, 201, "approved"},
        {"no percentage",
         Persona::Owner,
         {{"percent_of_base", 0}},
         400,
         "AMOUNT_OR_PERCENT_REQUIRED"},
        {"over a hundred percent",
         Persona::Owner,
         {{"percent_of_base", 101}},
         400,
         "AMOUNT_OR_PERCENT_REQUIRED"},
        {"both",
         Persona::Owner,
         {{"percent_of_base", 5}, {"amount_piastres", 5}},
         400,
         "AMOUNT_OR_PERCENT_REQUIRED"},
        {"a deduction as a percentage",
         Persona::Owner,
         {{"kind", "deduction"}, {"percent_of_base", 5}},
         400,
         "DEDUCTION_IS_AN_AMOUNT"},
        {"another kind",
         Persona::Manager,
         {{"kind", "tip"}, {"amount_piastres", 5}},
         400,
         "ADJUSTMENT_KIND_INVALID"},
        {"another kind without either right",
         Persona::Limited,
         {{"kind", "tip"}, {"amount_piastres", 5}},
         403,
         ""},
    };
    // The rows run in one service and their lines pile up on the same employee, so no outcome here
    // may depend on the lines before it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.actAs(row.persona);
        const MockResponse answer = add(row.body);
        EXPECT_EQ(answer.status, row.status) << answer.text().toStdString();
        const QString outcome = QString::fromLatin1(row.outcome);
        if (row.status == 201) {
            EXPECT_EQ(textAt(jsonOf(answer), "status"), outcome);
        } else if (!outcome.isEmpty()) {
            // An empty outcome means that only the status is checked. In that row an invalid kind
            // gives 403 and not 400, which shows that the right is checked before the kind.
            EXPECT_EQ(codeOf(answer), outcome);
        }
    }
    service.actAs(Persona::Owner);
    // A percentage is stored as such and leaves the amount null; its value is worked out from the
    // salary: 10 percent of 1,000,000 is 100,000.
    const json::value percent = jsonOf(add({{"percent_of_base", 10}}));
    EXPECT_EQ(percent.at("value_piastres"), 100000);
    EXPECT_TRUE(percent.at("amount_piastres").is_null());

    // Only the owner decides, once.
    const json::value pending = jsonOf([&] {
        // The switch to the manager has to come before the request, because the same 200,000 from
        // the owner would be approved at once and leave nothing to decide.
        service.actAs(Persona::Manager);
        return add({{"amount_piastres", 200000}});
    }());
    const QString decide = QStringLiteral("/staff/adjustments/bonus/") + textAt(pending, "id")
                           + QStringLiteral("/decision");
    EXPECT_EQ(send("PATCH", decide, json::object{{"approve", true}}).status, 403);
    service.actAs(Persona::Owner);
    EXPECT_EQ(send("PATCH", decide, json::object{{"approve", true}}).status, 200);
    EXPECT_EQ(codeOf(send("PATCH", decide, json::object{{"approve", true}})),
              QStringLiteral("ALREADY_DECIDED"));
}

TEST_F(TeamPayrollTest, APayLineWithoutADateLandsInTheFirstOpenMonth)
{
    person("pl", "Peter", 1000000);
    // October holds today but is already generated, so a line without a date moves on to 1
    // November.
    period("2026-10-01", "2026-10-31", "generated");
    const MockResponse line = send("POST", QStringLiteral("/staff/adjustments"),
                                   json::object{{"employee_id", "pl"},
                                                {"kind", "bonus"},
                                                {"reason", "Late"},
                                                {"amount_piastres", 100},
                                                {"recurring", true}});
    ASSERT_EQ(line.status, 201);
    EXPECT_EQ(jsonOf(line).at("effective_date"), "2026-11-01");
    const QString stop = QStringLiteral("/staff/adjustments/bonus/") + textAt(jsonOf(line), "id")
                         + QStringLiteral("/stop");
    // The current period (October, approved here) ends the line.
    const MockResponse stopped = send("POST", stop, json::object{{"reason", "Done"}});
    ASSERT_EQ(stopped.status, 200);
    // The end lies a day before the line's start on 1 November, so a line stopped this way covers
    // no day at all.
    EXPECT_EQ(jsonOf(stopped).at("ends_on"), "2026-10-31");
    EXPECT_EQ(codeOf(send("POST", stop, json::object{{"reason", "Done"}})),
              QStringLiteral("NOT_A_RUNNING_LINE"));
}

// A deduction made by a rule can be lowered, waived and restored, and through all of it the amount
// first charged has to stay readable.
TEST_F(TeamPayrollTest, DeductionCorrectionsKeepTheFirstAmount)
{
    person("pl", "Peter", 1000000);
    // Inserted directly because the source must be late_penalty, which marks the line as made by a
    // rule and later prevents its deletion.
    const QString id = textAt(json::value(table("adjustments")
                                              .insert(json::object{{"employee_id", "pl"},
                                                                   {"kind", "deduction"},
                                                                   {"source", "late_penalty"},
                                                                   {"status", "approved"},
                                                                   {"effective_date", "2026-10-05"},
                                                                   {"amount_piastres", 50000}})),
                              "id");
    const QString base = QStringLiteral("/staff/payroll/deductions/") + id;
    const auto override = [&](std::int64_t amount) {
        return send("PATCH", base + QStringLiteral("/override"),
                    json::object{{"amount_piastres", amount}, {"reason", "Checked"}});
    };
    service.actAs(Persona::Manager);
    // From the first amount of 50,000, a change to 160,000 is a rise of 110,000 and is refused,
    // while 150,000 is a rise of exactly 100,000 and passes.
    EXPECT_EQ(codeOf(override(160000)), QStringLiteral("ABOVE_LIMIT"));
    ASSERT_EQ(override(150000).status, 200);
    const json::value zero = jsonOf(override(0));
    EXPECT_EQ(zero.at("amount_piastres"), 0);
    // This is the second correction, after 150,000. The original stays at the 50,000 charged first
    // and does not become the amount before the latest change.
    EXPECT_EQ(zero.at("original_amount_piastres"), 50000);
    ASSERT_EQ(
        send("PATCH", base + QStringLiteral("/waive"), json::object{{"reason", "Traffic"}}).status,
        200);
    // A line that is already waived is answered as not found, so a repeated waiver does not write
    // over the first one's reason.
    EXPECT_EQ(
        errorOf(send("PATCH", base + QStringLiteral("/waive"), json::object{{"reason", "Again"}})),
        QStringLiteral("Not found: Deduction not found, or already waived"));
    // While the waiver stands the amount cannot be corrected; the waiver has to be taken back
    // first.
    EXPECT_EQ(codeOf(override(10)), QStringLiteral("WAIVER_FINAL"));
    const json::value unwaived = jsonOf(
        send("PATCH", base + QStringLiteral("/unwaive"), json::object{{"reason", "Mistake"}}));
    // Taking the waiver back sets waived_at to null rather than dropping the key, and the original
    // amount survives the round trip.
    EXPECT_TRUE(unwaived.at("waived_at").is_null());
    EXPECT_EQ(unwaived.at("original_amount_piastres"), 50000);
    EXPECT_EQ(
        codeOf(send("PATCH", base + QStringLiteral("/unwaive"), json::object{{"reason", "Again"}})),
        QStringLiteral("NOT_WAIVED"));
    // A rule made it: it is corrected, never deleted.
    EXPECT_EQ(codeOf(send("DELETE", base)), QStringLiteral("RULE_LINE_NOT_DELETED"));

    // Once its month is paid, nothing changes it.
    service.actAs(Persona::Owner);
    // The paid month covers the deduction's date, 5 October. The request below runs as the owner,
    // so the refusal comes from the month and not from a missing right.
    period("2026-10-01", "2026-10-31", "paid");
    const MockResponse closed
        = send("PATCH", base + QStringLiteral("/waive"), json::object{{"reason", "Traffic"}});
    EXPECT_EQ(codeOf(closed), QStringLiteral("PERIOD_CLOSED"));
    EXPECT_EQ(errorOf(closed),
              QStringLiteral("That month is paid — a waiver dated 2026-10-05 can't change it. Add "
                             "it to the next open month instead."));
}

} // namespace
