#include "team/data/employee_form.h"
#include "team/data/employee_rules.h"

#include "api/client/model.h"
#include "api/client/staff_rules.h"
#include "state/i18n/strings.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace velto;
using namespace velto::team;

namespace {

state::Translator formTexts()
{
    state::StringTable table{
        {QStringLiteral("common.atMostChars"), QStringLiteral("at most {{n}}")},
        {QStringLiteral("sulvane.importBadPhone"), QStringLiteral("bad phone {{value}}")},
    };
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

PhoneRule formPhones()
{
    static auto till = std::make_shared<state::testing::LocalTillPort>();
    return [](const QString &raw) { return till->phoneCanonical(raw); };
}

QStringList problemLines(const FieldProblems &problems)
{
    QStringList lines;
    for (const auto &[key, text] : problems)
        lines.append(key + QLatin1Char('=') + text);
    return lines;
}

std::string wire(const auto &body)
{
    return boost::json::serialize(body.toJson());
}

NewEmployeeValues readyApp()
{
    NewEmployeeValues values;
    values.name = QStringLiteral("Omar");
    values.phone = QStringLiteral("010 1234 5678");
    values.branchIds = {QStringLiteral("b1")};
    return values;
}

} // namespace

TEST(EmployeeRules, PhoneProblemsAndTheShownForm)
{
    const PhoneRule rule = formPhones();
    struct Row
    {
        const char *text;
        std::optional<QString> problem;
    };
    for (const Row &row : {
             Row{"010 1234 5678", std::nullopt},
             Row{"   ", std::nullopt},
             Row{"010 1234 567", QStringLiteral("short")},
             Row{"0130", QStringLiteral("prefix")},
             Row{"0020 101 234 56789", QStringLiteral("long")},
             Row{"12345", QStringLiteral("bad")},
             // The native rule reads a ten-digit 013 number, so it has no problem.
             Row{"0131234567", std::nullopt},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(phoneProblem(rule, QString::fromUtf8(row.text)), row.problem);
    }
    EXPECT_EQ(formatPhoneDisplay(rule, QStringLiteral("٠١٠ ١٢٣٤ ٥٦٧٨")),
              QStringLiteral("+20 101 234 5678"));
    EXPECT_EQ(formatPhoneDisplay(rule, QStringLiteral("not a phone")),
              QStringLiteral("not a phone"));
    EXPECT_TRUE(isIsoDate(QStringLiteral("2024-13-45")));
    EXPECT_FALSE(isIsoDate(QStringLiteral("2024-1-5")));
    EXPECT_FALSE(isIsoDate(std::nullopt));
}

TEST(EmployeeRules, RatesAndFirstPayOnTheBusinessBasis)
{
    state::testing::LocalSulvanePort rules;
    const SalaryBasis basis = salaryBasisOf(nullptr);
    EXPECT_EQ(ratesFrom(rules, basis, SalaryKind::Monthly, 520000),
              (state::SalaryRates{520000, 20000, 2500}));
    // 150 pounds a day: 3,900 a month and 18.75 an hour.
    EXPECT_EQ(ratesFrom(rules, basis, SalaryKind::Daily, 15000),
              (state::SalaryRates{390000, 15000, 1875}));
    EXPECT_EQ(
        rules.firstPay(300000, QStringLiteral("2025-03-17"), 1),
        (state::FirstPay{QStringLiteral("2025-03-17"), QStringLiteral("2025-03-31"), 145161}));
    EXPECT_EQ(rules.firstPay(300000, QStringLiteral("2025-03-17"), 26),
              (state::FirstPay{QStringLiteral("2025-03-17"), QStringLiteral("2025-03-25"), 96429}));

    api::AttendanceSettings settings;
    settings.workingDaysPerMonth = 22;
    settings.limitDayHours = 7.5;
    settings.periodStartDay = 26;
    const SalaryBasis own = salaryBasisOf(&settings);
    EXPECT_EQ(own.workingDaysPerMonth, 22);
    EXPECT_EQ(own.minutesPerDay, 450);
    EXPECT_EQ(own.periodStartDay, 26);
    settings = {};
    const SalaryBasis zeros = salaryBasisOf(&settings);
    EXPECT_EQ(zeros.workingDaysPerMonth, 26);
    EXPECT_EQ(zeros.minutesPerDay, 480);
    EXPECT_EQ(zeros.periodStartDay, 1);
}

TEST(NewEmployeeForm, ProblemsFollowTheKindAndMissingTellsWhatIsLeft)
{
    const state::Translator t = formTexts();
    const PhoneRule rule = formPhones();
    struct Row
    {
        const char *name;
        std::function<void(NewEmployeeValues &)> change;
        QStringList problems;
    };
    const QString phone33(33, QLatin1Char('1'));
    for (const Row &row : std::vector<Row>{
             {"ready", [](NewEmployeeValues &) {}, {}},
             {"app without a phone",
              [](NewEmployeeValues &v) { v.phone.clear(); },
              {QStringLiteral("phone=sulvane.phoneForApp")}},
             {"manual without a phone",
              [](NewEmployeeValues &v) {
                  v.kind = QStringLiteral("manual");
                  v.phone.clear();
              },
              {}},
             {"linked without access needs no phone",
              [](NewEmployeeValues &v) {
                  v.kind = QStringLiteral("linked");
                  v.userId = QStringLiteral("u1");
                  v.phone.clear();
              },
              {}},
             {"linked without a user",
              [](NewEmployeeValues &v) { v.kind = QStringLiteral("linked"); },
              {QStringLiteral("user=sulvane.pickUserError")}},
             // The length comes before the phone's validity.
             {"33-character phone",
              [&](NewEmployeeValues &v) { v.phone = phone33; },
              {QStringLiteral("phone=at most 32")}},
             {"unreadable phone",
              [](NewEmployeeValues &v) { v.phone = QStringLiteral("12345"); },
              {QStringLiteral("phone=bad phone 12345")}},
             {"blank name, no branch, zero salary",
              [](NewEmployeeValues &v) {
                  v.name = QStringLiteral("  ");
                  v.branchIds.clear();
                  v.salary = QStringLiteral("0");
              },
              {QStringLiteral("name=sulvane.nameRequired"),
               QStringLiteral("branches=sulvane.pickBranchError"),
               QStringLiteral("salary=sulvane.badSalary")}},
             {"salary with letters",
              [](NewEmployeeValues &v) { v.salary = QStringLiteral("12abc"); },
              {QStringLiteral("salary=sulvane.badSalary")}},
             // A name typed under another kind is still held to its length.
             {"long name under linked",
              [](NewEmployeeValues &v) {
                  v.kind = QStringLiteral("linked");
                  v.userId = QStringLiteral("u1");
                  v.name = QString(121, QLatin1Char('a'));
              },
              {QStringLiteral("name=at most 120")}},
         }) {
        SCOPED_TRACE(row.name);
        NewEmployeeValues values = readyApp();
        row.change(values);
        EXPECT_EQ(problemLines(newEmployeeProblems(values, rule, t)), row.problems);
    }

    NewEmployeeValues empty;
    EXPECT_EQ(newEmployeeMissing(empty, rule, t),
              (QStringList{QStringLiteral("sulvane.needName"), QStringLiteral("sulvane.needPhone"),
                           QStringLiteral("sulvane.needBranch")}));
    empty.phone = QStringLiteral("0101");
    EXPECT_EQ(
        newEmployeeMissing(empty, rule, t),
        (QStringList{QStringLiteral("sulvane.needName"), QStringLiteral("sulvane.needGoodPhone"),
                     QStringLiteral("sulvane.needBranch")}));
}

TEST(NewEmployeeForm, TheRequestSendsWhatItsKindShowsWithNullsForEmptyValues)
{
    const PhoneRule rule = formPhones();
    NewEmployeeValues values = readyApp();
    values.branchIds = withBranchTicked(withBranchTicked({}, QStringLiteral("b2"), true),
                                        QStringLiteral("b1"), true);
    values.salary = QStringLiteral("5,200");
    EXPECT_EQ(wire(newEmployeeBody(values, rule, true)),
              R"({"app_access":true,"base_salary_piastres":520000,"branch_ids":["b2","b1"],)"
              R"("gender":null,"hire_date":null,"job_title":null,"name":"Omar",)"
              R"("phone":"201012345678"})");
    // Without the pay right the salary never goes; a manual employee without a phone sends null.
    values.kind = QStringLiteral("manual");
    values.phone.clear();
    values.jobTitle = QStringLiteral("  Barista ");
    values.gender = QStringLiteral("f");
    const std::string manual = wire(newEmployeeBody(values, rule, false));
    EXPECT_EQ(manual, R"({"app_access":false,"branch_ids":["b2","b1"],"gender":"f",)"
                      R"("hire_date":null,"job_title":"Barista","name":"Omar","phone":null})");
    // A linked employee sends the user, not the name typed under another kind.
    values.kind = QStringLiteral("linked");
    values.userId = QStringLiteral("u7");
    values.appAccess = true;
    const std::string linked = wire(newEmployeeBody(values, rule, true));
    EXPECT_EQ(linked.find("\"name\""), std::string::npos);
    EXPECT_NE(linked.find(R"("user_id":"u7")"), std::string::npos);
    EXPECT_NE(linked.find(R"("app_access":true)"), std::string::npos);
    EXPECT_EQ(
        withBranchTicked({QStringLiteral("b2"), QStringLiteral("b1")}, QStringLiteral("b2"), false),
        QStringList{QStringLiteral("b1")});
}

TEST(EmployeeForm, SeedProblemsAndThePutRequest)
{
    const state::Translator t = formTexts();
    const PhoneRule rule = formPhones();
    api::Employee record;
    record.id = QStringLiteral("e1");
    record.name = QStringLiteral("Mona");
    record.phone = QStringLiteral("+201012345678");
    record.appAccess = true;
    record.branchIds = {QStringLiteral("b1")};
    record.employmentStatus = QStringLiteral("on_leave");
    record.payMethod = QStringLiteral("crypto");
    record.gender = QStringLiteral("x");
    record.salarySet = true;
    record.baseSalaryPiastres = 1250;
    record.deviceModel = QStringLiteral("Pixel");
    EmployeeValues values = EmployeeValues::of(record);
    // Values the form does not offer fall back to its defaults.
    EXPECT_EQ(values.status, QStringLiteral("active"));
    EXPECT_EQ(values.payMethod, QStringLiteral("cash"));
    EXPECT_EQ(values.gender, kNoChoice);
    EXPECT_EQ(values.departmentId, kNoChoice);
    EXPECT_EQ(values.salary, QStringLiteral("12.5"));
    EXPECT_TRUE(employeeProblems(values, rule, t).isEmpty());

    // Only the formatting changed: the same canonical number.
    values.phone = QStringLiteral("010 1234 5678");
    EXPECT_FALSE(phoneChanged(values, record, rule));
    values.phone = QStringLiteral("011 1234 5678");
    EXPECT_TRUE(phoneChanged(values, record, rule));
    values.phone.clear();
    EXPECT_TRUE(phoneChanged(values, record, rule));
    EXPECT_EQ(problemLines(employeeProblems(values, rule, t)),
              QStringList{QStringLiteral("phone=sulvane.phoneForApp")});
    values.appAccess = false;
    EXPECT_TRUE(accessTurnedOff(values, record));

    values.status = QStringLiteral("terminated");
    values.payMethod = QStringLiteral("bank");
    values.payAccount = QString(65, QLatin1Char('9'));
    values.notes = QString(2001, QLatin1Char('n'));
    EXPECT_EQ(problemLines(employeeProblems(values, rule, t)),
              (QStringList{QStringLiteral("terminationDate=staff.terminationDateRequired"),
                           QStringLiteral("notes=at most 2000"),
                           QStringLiteral("payAccount=at most 64")}));

    values.terminationDate = QStringLiteral("2026-05-01");
    values.payMethod = QStringLiteral("cash");
    values.notes = QStringLiteral(" keep ");
    // Cash sends no account even with one typed; texts other than the name go untrimmed.
    EXPECT_EQ(wire(employeeBody(values, rule, false, false)),
              R"({"app_access":false,"branch_ids":["b1"],"department_id":null,)"
              R"("emergency_contact_name":null,"emergency_contact_phone":null,)"
              R"("employee_code":null,"employment_status":"terminated","gender":null,)"
              R"("hire_date":null,"job_title":null,"name":"Mona","national_id":null,)"
              R"("notes":" keep ","pay_account":null,"pay_method":"cash","phone":"",)"
              R"("termination_date":"2026-05-01"})");
    values.status = QStringLiteral("active");
    values.salary = QStringLiteral("3000");
    const std::string paid = wire(employeeBody(values, rule, true, true));
    EXPECT_NE(paid.find(R"("base_salary_piastres":300000)"), std::string::npos);
    EXPECT_NE(paid.find(R"("on_payroll":false)"), std::string::npos);
    EXPECT_NE(paid.find(R"("termination_date":null)"), std::string::npos);
}
