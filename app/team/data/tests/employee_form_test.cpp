/*
 * Covers the forms for adding and editing an employee, from phone and salary rules through field
 * checks to the JSON that is sent. A FormDraft is built from a form spec and a translator, values
 * are set by key, and the checks and request builders read them back from the draft. Which fields
 * are required or sent depends on other values, such as the kind of employee, app access, status
 * and pay method. The phone rule is passed in as a function, so the forms and the builders agree
 * on what a canonical number is.
 */
#include "team/data/employee_form.h"
#include "team/data/employee_rules.h"

#include "api/client/model.h"
#include "api/client/staff_rules.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace velto;
using namespace velto::team;

namespace {

// Just the two texts with a placeholder are defined, to show that the limit and the typed value
// are filled in. Other messages come out as their bare key, which is what the tests expect, so
// adding a text here changes those results.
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
    // The port is static, so the returned function can use it without a capture and stays usable
    // after this call ends.
    static auto till = std::make_shared<state::testing::LocalTillPort>();
    return [](const QString &raw) { return till->phoneCanonical(raw); };
}

// Every check's message, in the form's order.
QStringList problemLines(const state::FormDraft &form)
{
    QStringList lines;
    for (const state::FormField &field : form.spec().fields)
        if (const auto message = form.checkMessage(field.key))
            lines.append(field.key + QLatin1Char('=') + *message);
    return lines;
}

std::string wire(const auto &body)
{
    return boost::json::serialize(body.toJson());
}

// A draft that passes its checks, from which the cases change one thing at a time. The kind is
// left at its default, which is the employee who uses the app and so needs a phone.
state::FormDraft readyApp()
{
    state::FormDraft form(newEmployeeForm(formPhones()), formTexts());
    form.setValue(QStringLiteral("name"), QStringLiteral("Omar"));
    form.setValue(QStringLiteral("phone"), QStringLiteral("010 1234 5678"));
    form.setValue(QStringLiteral("branches"), state::textListValue({QStringLiteral("b1")}));
    return form;
}

void set(state::FormDraft &form, const char *key, const QVariant &value)
{
    form.setValue(QLatin1String(key), value);
}

} // namespace

TEST(EmployeeRules, TheShownPhoneAndIsoDates)
{
    const PhoneRule rule = formPhones();
    // Arabic digits and odd spacing are read as the same number as Latin ones. Text that the rule
    // cannot read is shown as it stands, so nothing the user typed disappears.
    EXPECT_EQ(formatPhoneDisplay(rule, QStringLiteral("٠١٠ ١٢٣٤ ٥٦٧٨")),
              QStringLiteral("+20 101 234 5678"));
    EXPECT_EQ(formatPhoneDisplay(rule, QStringLiteral("not a phone")),
              QStringLiteral("not a phone"));
    // Just the shape is checked, four digits, two and two, so month 13 and day 45 pass. Code that
    // needs a real date cannot rely on this function.
    EXPECT_TRUE(isIsoDate(QStringLiteral("2024-13-45")));
    EXPECT_FALSE(isIsoDate(QStringLiteral("2024-1-5")));
    EXPECT_FALSE(isIsoDate(std::nullopt));
}

TEST(EmployeeRules, RatesAndFirstPayOnTheBusinessBasis)
{
    state::testing::LocalSulvanePort rules;
    const SalaryBasis basis = salaryBasisOf(nullptr);
    // Without settings a month has 26 working days of 8 hours: 520,000 / 26 = 20,000 a day, and
    // 20,000 / 8 = 2,500 an hour.
    EXPECT_EQ(ratesFrom(rules, basis, SalaryKind::Monthly, 520000),
              (state::SalaryRates{520000, 20000, 2500}));
    // 150 pounds a day: 3,900 a month and 18.75 an hour.
    EXPECT_EQ(ratesFrom(rules, basis, SalaryKind::Daily, 15000),
              (state::SalaryRates{390000, 15000, 1875}));
    // The period is March, 31 days, of which 17 to 31 March are 15 counting both ends: 300,000 ×
    // 15 / 31 = 145,161.29, rounded to 145,161.
    EXPECT_EQ(rules.firstPay(300000, QStringLiteral("2025-03-17"), 1),
              (state::FirstPay{QStringLiteral("2025-03-17"), QStringLiteral("2025-03-31"),
                               state::Piastres(145161)}));
    // A period that starts on day 26 runs from 26 February to 25 March, 28 days. Nine of them are
    // left from the 17th: 300,000 × 9 / 28 = 96,428.57, rounded up to 96,429.
    EXPECT_EQ(rules.firstPay(300000, QStringLiteral("2025-03-17"), 26),
              (state::FirstPay{QStringLiteral("2025-03-17"), QStringLiteral("2025-03-25"),
                               state::Piastres(96429)}));

    api::AttendanceSettings settings;
    settings.workingDaysPerMonth = 22;
    settings.limitDayHours = 7.5;
    settings.periodStartDay = 26;
    const SalaryBasis own = salaryBasisOf(&settings);
    EXPECT_EQ(own.workingDaysPerMonth, 22);
    // 7.5 hours × 60 = 450, so half hours survive the change to whole minutes.
    EXPECT_EQ(own.minutesPerDay, 450);
    EXPECT_EQ(own.periodStartDay, 26);
    settings = {};
    // A settings record with nothing filled in falls back to the usual 26 days, 480 minutes and
    // first day of the month, figure by figure, so a business that never set them still gets
    // rates.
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
        std::function<void(state::FormDraft &)> change;
        QStringList problems;
    };
    // One character over the limit of 32. It is declared outside the table because a case's
    // function refers to it while the loop runs.
    const QString phone33(33, QLatin1Char('1'));
    // The kind decides what is required: a manual employee needs no phone, a linked one needs a
    // user, and needs a phone just when given app access. An empty salary is fine, as the ready
    // case shows, but a typed one must be above zero. Lengths are checked whatever the kind.
    for (const Row &row : std::vector<Row>{
             {"ready", [](state::FormDraft &) {}, {}},
             {"app without a phone",
              [](state::FormDraft &f) { set(f, "phone", QString()); },
              {QStringLiteral("phone=sulvane.phoneForApp")}},
             {"manual without a phone",
              [](state::FormDraft &f) {
                  set(f, "kind", QStringLiteral("manual"));
                  set(f, "phone", QString());
              },
              {}},
             {"linked without access needs no phone",
              [](state::FormDraft &f) {
                  set(f, "kind", QStringLiteral("linked"));
                  set(f, "user", QStringLiteral("u1"));
                  set(f, "phone", QString());
              },
              {}},
             {"linked with access needs one",
              [](state::FormDraft &f) {
                  set(f, "kind", QStringLiteral("linked"));
                  set(f, "user", QStringLiteral("u1"));
                  set(f, "appAccess", true);
                  set(f, "phone", QString());
              },
              {QStringLiteral("phone=sulvane.phoneForApp")}},
             {"linked without a user",
              [](state::FormDraft &f) { set(f, "kind", QStringLiteral("linked")); },
              {QStringLiteral("user=sulvane.pickUserError")}},
             // The length comes before the phone's validity.
             {"33-character phone",
              [&](state::FormDraft &f) { set(f, "phone", phone33); },
              {QStringLiteral("phone=at most 32")}},
             // The refusal names the phone as typed.
             {"unreadable phone",
              [](state::FormDraft &f) { set(f, "phone", QStringLiteral("12345")); },
              {QStringLiteral("phone=bad phone 12345")}},
             {"blank name, no branch, zero salary",
              [](state::FormDraft &f) {
                  set(f, "name", QStringLiteral("  "));
                  set(f, "branches", state::textListValue({}));
                  set(f, "salary", QStringLiteral("0"));
              },
              {QStringLiteral("name=sulvane.nameRequired"),
               QStringLiteral("branches=sulvane.pickBranchError"),
               QStringLiteral("salary=common.forms.moreThanZero")}},
             // Text that is no amount gets the salary's example, the rest the grammar's reason.
             {"salary with letters",
              [](state::FormDraft &f) { set(f, "salary", QStringLiteral("12abc")); },
              {QStringLiteral("salary=sulvane.badSalary")}},
             {"salary below zero",
              [](state::FormDraft &f) { set(f, "salary", QStringLiteral("-5")); },
              {QStringLiteral("salary=common.forms.notNegative")}},
             {"salary with a decimal comma",
              [](state::FormDraft &f) { set(f, "salary", QStringLiteral("12,50")); },
              {QStringLiteral("salary=common.forms.commaDecimal")}},
             // A name typed under another kind is still held to its length.
             {"long name under linked",
              [](state::FormDraft &f) {
                  set(f, "kind", QStringLiteral("linked"));
                  set(f, "user", QStringLiteral("u1"));
                  set(f, "name", QString(121, QLatin1Char('a')));
              },
              {QStringLiteral("name=at most 120")}},
         }) {
        SCOPED_TRACE(row.name);
        // Each case starts from its own fresh draft, so changes do not leak into the next.
        state::FormDraft form = readyApp();
        row.change(form);
        EXPECT_EQ(problemLines(form), row.problems);
        // The form is valid exactly when no field has a message; a check that blocked saving
        // without saying why would fail here.
        EXPECT_EQ(form.valid(), row.problems.isEmpty());
    }

    state::FormDraft empty(newEmployeeForm(rule), t);
    // This list is separate from the field messages. It tells a missing phone from one that cannot
    // be read: the same form gives needPhone while empty and needGoodPhone once 0101 is typed.
    EXPECT_EQ(newEmployeeMissing(empty, rule, t),
              (QStringList{QStringLiteral("sulvane.needName"), QStringLiteral("sulvane.needPhone"),
                           QStringLiteral("sulvane.needBranch")}));
    set(empty, "phone", QStringLiteral("0101"));
    EXPECT_EQ(
        newEmployeeMissing(empty, rule, t),
        (QStringList{QStringLiteral("sulvane.needName"), QStringLiteral("sulvane.needGoodPhone"),
                     QStringLiteral("sulvane.needBranch")}));
}

TEST(NewEmployeeForm, TheRequestSendsWhatItsKindShowsWithNullsForEmptyValues)
{
    const PhoneRule rule = formPhones();
    state::FormDraft values = readyApp();
    set(values, "branches", state::textListValue({QStringLiteral("b2"), QStringLiteral("b1")}));
    set(values, "salary", QStringLiteral("5,200"));
    // The comma in 5,200 is read as a thousands mark, giving 520,000 piastres. The branches keep
    // the order in which they were picked, the phone goes in canonical form, and untouched choices
    // are sent as null.
    EXPECT_EQ(wire(newEmployeeBody(values, rule, true)),
              R"({"app_access":true,"base_salary_piastres":520000,"branch_ids":["b2","b1"],)"
              R"("gender":null,"hire_date":null,"job_title":null,"name":"Omar",)"
              R"("phone":"201012345678"})");
    // Without the pay right the salary never goes; a manual employee without a phone sends null.
    set(values, "kind", QStringLiteral("manual"));
    set(values, "phone", QString());
    set(values, "jobTitle", QStringLiteral("  Barista "));
    set(values, "gender", QStringLiteral("f"));
    // The salary of 5,200 is still in the draft, so its absence from the request comes from the
    // last argument alone. The job title loses its outer spaces.
    const std::string manual = wire(newEmployeeBody(values, rule, false));
    EXPECT_EQ(manual, R"({"app_access":false,"branch_ids":["b2","b1"],"gender":"f",)"
                      R"("hire_date":null,"job_title":"Barista","name":"Omar","phone":null})");
    // A linked employee sends the user, not the name typed under another kind.
    set(values, "kind", QStringLiteral("linked"));
    set(values, "user", QStringLiteral("u7"));
    set(values, "appAccess", true);
    // The phone is still empty, which the form's own check refuses for a linked employee with
    // access. The builder does not repeat that check, so the form has to be valid before a request
    // is made from it.
    const std::string linked = wire(newEmployeeBody(values, rule, true));
    EXPECT_EQ(linked.find("\"name\""), std::string::npos);
    EXPECT_NE(linked.find(R"("user_id":"u7")"), std::string::npos);
    EXPECT_NE(linked.find(R"("app_access":true)"), std::string::npos);
}

// Follows one record through loading, editing and saving. The expected put request sends a cleared
// phone as empty text, where the request for a new employee sends null.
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
    // This status, the pay method and the gender below are values that the form has no choice for,
    // to see what loading makes of them.
    record.employmentStatus = QStringLiteral("on_leave");
    record.payMethod = QStringLiteral("crypto");
    record.gender = QStringLiteral("x");
    record.salarySet = true;
    record.baseSalaryPiastres = state::Piastres(1250);
    record.deviceModel = QStringLiteral("Pixel");
    state::FormDraft values(employeeForm(rule), t);
    values.load(record.toJson());
    // Values the form does not offer fall back to its defaults.
    EXPECT_EQ(values.text(QStringLiteral("status")), QStringLiteral("active"));
    EXPECT_EQ(values.text(QStringLiteral("payMethod")), QStringLiteral("cash"));
    EXPECT_EQ(values.text(QStringLiteral("gender")), kNoChoice);
    EXPECT_EQ(values.text(QStringLiteral("department")), kNoChoice);
    // The field is filled with two decimals, 12.50 for 1,250 piastres.
    EXPECT_EQ(values.text(QStringLiteral("salary")), QStringLiteral("12.50"));
    EXPECT_EQ(state::textsOf(values.value(QStringLiteral("branches"))),
              QStringList{QStringLiteral("b1")});
    EXPECT_TRUE(problemLines(values).isEmpty());
    // The fallbacks count as the loaded state, so opening such a record does not look like an
    // edit.
    EXPECT_FALSE(values.dirty());

    // Only the formatting changed: the same canonical number.
    set(values, "phone", QStringLiteral("010 1234 5678"));
    // The stored +201012345678 and the typed 010 1234 5678 have the same canonical form, so
    // retyping a number in another style is no change.
    EXPECT_FALSE(phoneChanged(values, record, rule));
    set(values, "phone", QStringLiteral("011 1234 5678"));
    EXPECT_TRUE(phoneChanged(values, record, rule));
    set(values, "phone", QString());
    EXPECT_TRUE(phoneChanged(values, record, rule));
    // The record has app access, so clearing the phone leaves the form with a problem until access
    // is turned off, as the next step does.
    EXPECT_EQ(problemLines(values), QStringList{QStringLiteral("phone=sulvane.phoneForApp")});
    set(values, "appAccess", false);
    EXPECT_TRUE(accessTurnedOff(values, record));

    set(values, "status", QStringLiteral("terminated"));
    set(values, "payMethod", QStringLiteral("bank"));
    set(values, "payAccount", QString(65, QLatin1Char('9')));
    set(values, "notes", QString(2001, QLatin1Char('n')));
    // Each text is one character over its limit. The messages come in the order of the fields, and
    // the phone is no longer among them because app access is off.
    EXPECT_EQ(problemLines(values),
              (QStringList{QStringLiteral("terminationDate=staff.terminationDateRequired"),
                           QStringLiteral("payAccount=at most 64"),
                           QStringLiteral("notes=at most 2000")}));

    set(values, "terminationDate", QStringLiteral("2026-05-01"));
    set(values, "payMethod", QStringLiteral("cash"));
    set(values, "notes", QStringLiteral(" keep "));
    // Cash sends no account even with one typed; texts other than the name go untrimmed.
    EXPECT_EQ(wire(employeeBody(values, rule, false, false)),
              R"({"app_access":false,"branch_ids":["b1"],"department_id":null,)"
              R"("emergency_contact_name":null,"emergency_contact_phone":null,)"
              R"("employee_code":null,"employment_status":"terminated","gender":null,)"
              R"("hire_date":null,"job_title":null,"name":"Mona","national_id":null,)"
              R"("notes":" keep ","pay_account":null,"pay_method":"cash","phone":"",)"
              R"("termination_date":"2026-05-01"})");
    set(values, "status", QStringLiteral("active"));
    set(values, "salary", QStringLiteral("3000"));
    // The two last arguments decide whether the salary and the payroll switch are in the request
    // at all; with both false, as before, neither key is there.
    const std::string paid = wire(employeeBody(values, rule, true, true));
    EXPECT_NE(paid.find(R"("base_salary_piastres":300000)"), std::string::npos);
    EXPECT_NE(paid.find(R"("on_payroll":false)"), std::string::npos);
    // The date typed for the termination is still in the draft, but an active employee sends null,
    // so returning to active clears it.
    EXPECT_NE(paid.find(R"("termination_date":null)"), std::string::npos);
}
