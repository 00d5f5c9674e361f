/*
 * Writes employees, attendance days, adjustment lines and salary advances straight into the mock
 * tables, runs computePayslips over them and checks the money, minutes and days on each slip. Rows
 * have to be in place before the computation, since a slip is a result and not a live view. The
 * org id sits on the employee row alone; the other rows reach a person through employee_id.
 * Amounts are whole piastres, so some cases are chosen to end in a fraction and pin the rounding.
 */
#include "mock/team/payroll.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// One organisation of its own, without rules, so the payroll's defaults hold (26 working days
// of 480 minutes, overtime at 1.35), over November 2026, where the seed has no rows.
class PayslipComputationTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // TeamService.
    TeamService service;
    const QString org = QStringLiteral("org-payslips");
    const QString start = QStringLiteral("2026-11-01");
    const QString end = QStringLiteral("2026-11-30");

    // Salary is a JSON value and not a number so that a test can store null, which the payroll
    // tells apart from 0. Leaving out the hire date stores null, and the base then covers the
    // whole window.
    void person(const char *id, const char *name, json::value salary, json::value hire = nullptr)
    {
        service.db()
            .table(QStringLiteral("employees"))
            .insert(json::object{
                {"id", id},
                {"org_id", jsonString(org)},
                {"name", name},
                {"on_payroll", true},
                {"employment_status", "active"},
                {"hire_date", hire},
                {"base_salary_piastres", salary},
            });
    }
    // The three named keys are written after extra is taken, so a value for them inside extra
    // would be overwritten.
    void day(const char *employee, const char *date, const char *status, json::object extra = {})
    {
        extra["employee_id"] = employee;
        extra["business_date"] = date;
        extra["status"] = status;
        service.db().table(QStringLiteral("attendance_records")).insert(extra);
    }
    // Status and date are filled in only when the caller left them out; the default date lies
    // inside the window, so a bare line counts. A key given as null would count as present and be
    // kept.
    void line(const char *employee, const char *kind, json::object fields)
    {
        fields["employee_id"] = employee;
        fields["kind"] = kind;
        if (!fields.contains("status"))
            fields["status"] = "approved";
        if (!fields.contains("effective_date"))
            fields["effective_date"] = "2026-11-10";
        service.db().table(QStringLiteral("adjustments")).insert(fields);
    }
    // The creation time matters: it decides which advance is repaid first when the money runs
    // short.
    void advance(const char *employee, std::int64_t monthly, std::int64_t remaining,
                 const char *created)
    {
        service.db()
            .table(QStringLiteral("salary_advances"))
            .insert(json::object{
                {"employee_id", employee},
                {"status", "approved"},
                {"monthly_installment_piastres", monthly},
                {"remaining_piastres", remaining},
                {"created_at", created},
            });
    }
    // Copies each slip into a map so a test can pick a person by id. The map sorts by id and so
    // loses the order of the slips; a test of that order has to call computePayslips itself.
    std::map<std::string, json::object> slips()
    {
        std::map<std::string, json::object> byId;
        for (const json::value &slip : computePayslips(service.db(), *service.pay, org, start, end))
            byId.emplace(std::string(slip.at("employee_id").as_string()), slip.as_object());
        return byId;
    }
};

TEST_F(PayslipComputationTest, BaseIsProratedFromTheHireDateAndOvertimeUsesTheFullSalary)
{
    // Hired on the 11th, Amal is paid for the 11th to the 30th with both days counted, 20 of 30,
    // so 300,000 × 20 ÷ 30 = 200,000.
    person("amal", "Amal", 300000, "2026-11-11");
    person("bassem", "Bassem", 26000);
    // The hire date is one day past the window's end, which leaves the person without a slip, not
    // with a slip of zero.
    person("later", "Later", 300000, "2026-12-01");
    // Present and late count as one worked day each and the half day as 0.5, which makes the 2.5
    // below. Late minutes are 10 + 5 = 15: those on the absent day count, the 40 on 31 October
    // fall outside the window.
    day("bassem", "2026-11-02", "present",
        {{"overtime_status", "approved"}, {"overtime_minutes", 60}});
    day("bassem", "2026-11-03", "late",
        {{"late_minutes", 10}, {"overtime_status", "pending"}, {"overtime_minutes", 90}});
    day("bassem", "2026-11-04", "half_day");
    day("bassem", "2026-11-05", "absent", {{"late_minutes", 5}});
    day("bassem", "2026-11-06", "on_leave");
    day("bassem", "2026-10-31", "present", {{"late_minutes", 40}});
    const auto byId = slips();

    EXPECT_EQ(byId.count("later"), 0u) << "hired after the window";
    const json::object &amal = byId.at("amal");
    EXPECT_EQ(amal.at("breakdown").at("paid_days"), 20);
    EXPECT_EQ(amal.at("breakdown").at("window_days"), 30);
    EXPECT_EQ(amal.at("base_piastres"), 200000);
    EXPECT_EQ(amal.at("net_piastres"), 200000);

    const json::object &bassem = byId.at("bassem");
    EXPECT_EQ(bassem.at("base_piastres"), 26000) << "no hire date: the whole window";
    // 26,000 × 60 × 1.35 ÷ (26 × 480) = 168.75; the unapproved 90 minutes count nowhere.
    EXPECT_EQ(bassem.at("overtime_minutes"), 60);
    EXPECT_EQ(bassem.at("overtime_piastres"), 169);
    EXPECT_EQ(bassem.at("late_minutes"), 15) << "late minutes of every day in the window";
    EXPECT_EQ(bassem.at("worked_days"), 2.5);
    EXPECT_EQ(bassem.at("absent_days"), 1.0);
    EXPECT_EQ(bassem.at("leave_days"), 1.0);
    // With no settings row for the organisation the breakdown shows 0 here, although overtime was
    // divided by the default 26 days.
    EXPECT_EQ(bassem.at("breakdown").at("working_days_per_month"), 0);
    // Either a missing key or an empty list will do when there is no advance. The contains test
    // has to come first, because at() throws on a missing key.
    EXPECT_FALSE(bassem.contains("_applied") && bassem.at("_applied").as_array().size() > 0);
}

TEST_F(PayslipComputationTest, LinesCountByWindowStatusAndWaiver)
{
    // Hired on the 16th, so 15 of 30 days are paid and the base is 15,000. A 10 % bonus of that
    // would be 1,500; the expected 3,000 shows it is taken from the full 30,000.
    person("ehab", "Ehab", 30000, "2026-11-16");
    line("ehab", "bonus", {{"percent_of_base", 10}, {"amount_piastres", nullptr}});
    line("ehab", "bonus", {{"amount_piastres", 700}, {"effective_date", "2026-11-01"}});
    line("ehab", "bonus", {{"amount_piastres", 900}, {"effective_date", "2026-11-30"}});
    // The lines that must not count carry 11, 13, 17 and 19, so if one of them slips in, the
    // surplus in the total tells which.
    line("ehab", "bonus", {{"amount_piastres", 11}, {"effective_date", "2026-12-01"}});
    line("ehab", "bonus", {{"amount_piastres", 13}, {"status", "pending"}});
    line("ehab", "bonus",
         {{"amount_piastres", 100}, {"recurring", true}, {"effective_date", "2026-06-01"}});
    // This line stopped on the day before the window opens, the closest end date that still leaves
    // it out.
    line("ehab", "bonus",
         {{"amount_piastres", 17},
          {"recurring", true},
          {"effective_date", "2026-06-01"},
          {"ends_on", "2026-10-31"}});
    line("ehab", "bonus",
         {{"amount_piastres", 19}, {"recurring", true}, {"effective_date", "2026-12-01"}});
    line("ehab", "deduction",
         {{"amount_piastres", 5000},
          {"waived_at", "2026-11-20T10:00:00Z"},
          {"waive_reason", "Sick"}});
    line("ehab", "deduction", {{"amount_piastres", 250}, {"override_reason", "Half"}});
    const auto byId = slips();
    const json::object &ehab = byId.at("ehab");

    // 10 % of the full salary whatever the prorated base; both window ends are in; a running
    // monthly line counts, a stopped or later one does not.
    EXPECT_EQ(ehab.at("bonuses_piastres"), 3000 + 700 + 900 + 100);
    EXPECT_EQ(ehab.at("breakdown").at("bonuses").as_array().size(), 4u);
    // Both deductions share the default date and are read by position, the waived one first, as
    // they were inserted.
    const json::array &deductions = ehab.at("breakdown").at("deductions").as_array();
    ASSERT_EQ(deductions.size(), 2u);
    EXPECT_EQ(deductions[0].at("waived"), true);
    EXPECT_EQ(deductions[0].at("piastres"), 5000);
    EXPECT_EQ(deductions[1].at("override_reason"), "Half");
    // On a deduction that was not waived the key is absent; it is not stored as false.
    EXPECT_FALSE(deductions[1].as_object().contains("waived"));
    EXPECT_EQ(ehab.at("deductions_piastres"), 250) << "a waived deduction is listed, not taken";
    EXPECT_EQ(ehab.at("net_piastres"), 15000 + 4700 - 250);
}

TEST_F(PayslipComputationTest, DeductionsCarryAndAdvancesShareWhatIsLeft)
{
    person("camilia", "Camilia", 100000);
    // The deduction exceeds the pay of 100,000, so 100,000 is taken and 50,000 is carried out.
    // Nothing is left for the advance, which is then missing from the breakdown instead of listed
    // with 0.
    line("camilia", "deduction", {{"amount_piastres", 150000}});
    advance("camilia", 1000, 5000, "2026-09-01T00:00:00Z");
    person("dina", "Dina", 30000);
    line("dina", "deduction", {{"amount_piastres", 29600}});
    advance("dina", 300, 1000, "2026-10-02T00:00:00Z");
    // Inserted second but created earlier, so taking advances in table order would fail. Its
    // instalment of 500 is held down to the 200 still owed.
    advance("dina", 500, 200, "2026-09-02T00:00:00Z");
    const auto byId = slips();

    const json::object &camilia = byId.at("camilia");
    EXPECT_EQ(camilia.at("deductions_piastres"), 100000);
    EXPECT_EQ(camilia.at("carry_out_piastres"), 50000);
    EXPECT_EQ(camilia.at("breakdown").at("capped_piastres"), 50000);
    EXPECT_EQ(camilia.at("net_piastres"), 0);
    EXPECT_EQ(camilia.at("advance_installment_piastres"), 0);
    EXPECT_TRUE(camilia.at("breakdown").at("advances").as_array().empty());

    // Due 200 + 300 = 500 against 400 left: the older advance takes its 200, the newer 200.
    const json::object &dina = byId.at("dina");
    EXPECT_EQ(dina.at("advance_installment_piastres"), 400);
    EXPECT_EQ(dina.at("net_piastres"), 0);
    const json::array &applied = dina.at("breakdown").at("advances").as_array();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].at("applied_piastres"), 200);
    EXPECT_EQ(applied[1].at("applied_piastres"), 200);
    EXPECT_EQ(dina.at("_applied"), dina.at("breakdown").at("advances"));
}

TEST_F(PayslipComputationTest, MissingSalariesAndTheOrganisationsRules)
{
    // Inserted as fadi, Gamal, Amr. A plain byte comparison would put Gamal before fadi, since
    // capitals sort first; the slips are expected as Amr, fadi, Gamal.
    person("fadi", "fadi", 0);
    person("gamal", "Gamal", nullptr);
    person("zero-hours", "Amr", 26000);
    day("zero-hours", "2026-11-02", "present",
        {{"overtime_status", "approved"}, {"overtime_minutes", 60}});
    service.db()
        .table(QStringLiteral("attendance_settings"))
        .insert(json::object{{"org_id", jsonString(org)},
                             {"working_days_per_month", 20},
                             {"overtime_day_multiplier", 2}});
    // Called directly and not through slips(), whose map would hide the order under test.
    const json::array computed = computePayslips(service.db(), *service.pay, org, start, end);

    // Names in order without regard to case.
    ASSERT_EQ(computed.size(), 3u);
    EXPECT_EQ(computed[0].at("name"), "Amr");
    EXPECT_EQ(computed[1].at("name"), "fadi");
    EXPECT_EQ(computed[1].at("salary_missing"), false) << "a stored 0 is a salary";
    // A null salary still yields a slip, with a base of 0 and the flag set.
    EXPECT_EQ(computed[2].at("salary_missing"), true);
    EXPECT_EQ(computed[2].at("base_piastres"), 0);
    // 26,000 × 60 × 2 ÷ (20 × 480).
    EXPECT_EQ(computed[0].at("overtime_piastres"), 325);
    EXPECT_EQ(computed[0].at("breakdown").at("working_days_per_month"), 20);
}

} // namespace

namespace {

// A multiplier is read as the decimal it is written as: 12,480 × 10 × 1.15 ÷ 12,480 is 11.5,
// which rounds to 12, where the binary 1.15 (a hair below) would give 11.
TEST_F(PayslipComputationTest, OvertimeIsPricedAtTheMultiplierAsWritten)
{
    // The salary equals 26 × 480, so one minute at the plain rate is worth exactly 1 piastre and
    // the fraction comes from the multiplier alone.
    person("hani", "Hani", 12480);
    day("hani", "2026-11-02", "present",
        {{"overtime_status", "approved"}, {"overtime_minutes", 10}});
    // Only the multiplier is set, and the expected figure still rests on 26 days: a settings row
    // may leave fields out without losing their defaults.
    service.db()
        .table(QStringLiteral("attendance_settings"))
        .insert(json::object{{"org_id", jsonString(org)}, {"overtime_day_multiplier", 1.15}});
    EXPECT_EQ(slips().at("hani").at("overtime_piastres"), 12);
}

} // namespace
