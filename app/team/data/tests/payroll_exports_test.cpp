/*
 * Covers what leaves payroll as a document, namely the transfer lists, the CSV name and the
 * payslip, and the small forms used along the way. SlipRow is the common input: payListsConfig
 * sorts rows onto sheets by pay method, payslipDoc turns one row into printable text, and
 * overrideAmountOf looks up a deduction across rows. The forms are checked through a FormDraft, as
 * a user would fill them in.
 */
#include "team/data/payroll_exports.h"
#include "team/data/payroll_forms.h"

#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;
namespace json = boost::json;

namespace {

// The table holds the same English texts under whatever language is asked for, so a test can
// switch the language and still compare with known words.
state::Translator payTexts(const QString &language = QStringLiteral("en"))
{
    state::StringTable table{
        {"sulvane.pay_bank", "Bank"},
        {"sulvane.pay_wallet", "Wallet"},
        {"sulvane.pay_cash", "Cash"},
        {"sulvane.bankList", "Bank transfers"},
        {"sulvane.walletList", "Wallet"},
        {"sulvane.cashList", "Cash"},
        {"staff.name", "Name"},
        {"sulvane.iban", "IBAN"},
        {"sulvane.walletNumber", "Wallet no."},
        {"sulvane.net", "Net pay"},
        {"sulvane.lineCarryOut", "Carried out"},
        {"sulvane.lineSalary", "Salary"},
        {"sulvane.estimate", "Estimate"},
        {"sulvane.estimateHint", "An estimate until the period is approved."},
    };
    return state::Translator(
        std::make_shared<state::Strings>(state::StringTables{{language, table}}), language);
}

SlipRow slipRow(const char *id, const char *name, qint64 net)
{
    SlipRow row;
    row.employeeId = QString::fromLatin1(id);
    row.name = QString::fromUtf8(name);
    row.netPiastres = state::Piastres(net);
    // An empty object stands for a slip without deductions or other details; tests that need them
    // replace it.
    row.breakdown = json::object();
    return row;
}

api::Employee payEmployee(const char *id, const char *method, const char *account = nullptr)
{
    api::Employee employee;
    employee.id = QString::fromLatin1(id);
    employee.payMethod = QString::fromLatin1(method);
    // Without an account the field is left unset, which is not the same as an empty text.
    if (account)
        employee.payAccount = QString::fromLatin1(account);
    return employee;
}

QStringList sheetNamesOf(const state::ExcelSheet &sheet)
{
    QStringList names;
    // Relies on the name being the first cell of a row and being text; std::get throws if the cell
    // holds another type.
    for (const state::ExportRow &row : sheet.rawRows())
        names << std::get<QString>(row.front());
    return names;
}

} // namespace

// Runs five people through the lists, one for each way a row can be placed or left out.
TEST(TeamPayLists, EachMethodItsSheetEmptyIsCashAndAnUnknownOneIsNamed)
{
    QHash<QString, api::Employee> employees;
    for (const api::Employee &e : {payEmployee("bank", "bank", "EG12"), payEmployee("empty", ""),
                                   payEmployee("cheque", "cheque"), payEmployee("zero", "bank")})
        employees.insert(e.id, e);
    // "none" is an employee missing from the list: cash, like an empty method.
    const std::vector<SlipRow> rows{slipRow("bank", "Badr", 1000), slipRow("empty", "Eman", 2000),
                                    slipRow("none", "Nour", 3000), slipRow("cheque", "Chadi", 4000),
                                    slipRow("zero", "Zein", 0)};
    const PayLists lists = payListsConfig(std::nullopt, employees, std::nullopt, rows, payTexts());
    // The sheets come in a fixed order, bank, wallet and cash, and the checks below reach them by
    // that position.
    ASSERT_EQ(lists.config.sheets.size(), 3);
    EXPECT_EQ(lists.config.filePrefix, QStringLiteral("Velto-Payroll-Transfers"));
    // No period: the file is dated by the day it is made.
    ASSERT_TRUE(lists.config.cover);
    EXPECT_FALSE(lists.config.cover->firstDay);
    // Zein is paid by bank as well but has a net of 0, so there is nothing to transfer and no row.
    EXPECT_EQ(sheetNamesOf(lists.config.sheets[0]), QStringList{QStringLiteral("Badr")});
    EXPECT_EQ(lists.config.sheets[0].rawRows().front()[1],
              state::ExportValue(QStringLiteral("EG12")));
    // Nobody by wallet still gives its sheet, with its headers.
    EXPECT_EQ(lists.config.sheets[1].rowCount(), 0);
    // Bank and wallet sheets have a column for the account between the name and the net; the cash
    // sheet has just those two.
    EXPECT_EQ(lists.config.sheets[1].columns().size(), 3);
    EXPECT_EQ(sheetNamesOf(lists.config.sheets[2]),
              (QStringList{QStringLiteral("Eman"), QStringLiteral("Nour")}));
    EXPECT_EQ(lists.config.sheets[2].columns().size(), 2);
    EXPECT_TRUE(lists.config.sheets[2].totals());
    // A positive net with a method the lists do not know is on no sheet, and said so.
    EXPECT_EQ(lists.leftOff, QStringList{QStringLiteral("Chadi")});
    EXPECT_FALSE(lists.empty());
}

// The transfer lists and the period's CSV were named by the day they were made, so two periods
// exported on one day had one name: they name the organisation and the pay period.
TEST(TeamPayLists, TheListsAndTheCsvNameTheirOrganisationAndPeriod)
{
    api::PayrollPeriod period;
    period.startDate = QStringLiteral("2026-09-01");
    period.endDate = QStringLiteral("2026-09-30");
    // The employee table is empty, so the one row goes to cash; the rows do not matter here, just
    // the cover that the period and the names lead to.
    const PayLists lists
        = payListsConfig(std::nullopt, {}, period, {slipRow("a", "A", 100)}, payTexts(),
                         {QStringLiteral("Oakrun Coffee"), QStringLiteral("Oakrun Coffee")});
    ASSERT_TRUE(lists.config.cover);
    EXPECT_EQ(lists.config.cover->firstDay, std::optional<QString>(period.startDate));
    EXPECT_EQ(lists.config.cover->lastDay, std::optional<QString>(period.endDate));
    // The organisation's name is lowercased with a hyphen for its space. With no name, that part
    // goes together with its hyphen, so no double hyphen is left.
    EXPECT_EQ(payrollCsvName(period, QStringLiteral("Oakrun Coffee")),
              QStringLiteral("payroll-oakrun-coffee-2026-09-01_to_2026-09-30.csv"));
    EXPECT_EQ(payrollCsvName(period, QString()),
              QStringLiteral("payroll-2026-09-01_to_2026-09-30.csv"));
}

TEST(TeamPayLists, NothingOwedIsEmpty)
{
    // A net of zero and a negative one are both nothing to pay out. Neither person counts as left
    // off, since that list is for money that is owed.
    const PayLists lists = payListsConfig(
        std::nullopt, {}, std::nullopt, {slipRow("a", "A", 0), slipRow("b", "B", -50)}, payTexts());
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(lists.leftOff.isEmpty());
}

TEST(TeamPayslipDoc, FileNames)
{
    api::PayrollPeriod period;
    period.startDate = QStringLiteral("2024-05-01");
    struct Case
    {
        const char *name;
        bool withPeriod;
        const char *file;
    };
    // The name is lowercased, outer spaces go, and slashes, colons and runs of spaces become one
    // hyphen. A hyphen typed between spaces ends up as two. A blank name still gives a file name,
    // ending in a bare hyphen, and without a period the date part is left out.
    for (const Case &c :
         {Case{"A B", true, "payslip-2024-05-01-a-b.pdf"},
          Case{"A - B", true, "payslip-2024-05-01-a--b.pdf"},
          Case{" a/b:c  d ", true, "payslip-2024-05-01-a-b-c-d.pdf"},
          Case{"   ", true, "payslip-2024-05-01-.pdf"}, Case{"A B", false, "payslip-a-b.pdf"}}) {
        PayslipDoc doc;
        doc.employeeName = QString::fromUtf8(c.name);
        EXPECT_EQ(payslipFileName(doc, c.withPeriod ? std::optional(period) : std::nullopt),
                  QString::fromLatin1(c.file))
            << c.name;
    }
}

TEST(TeamPayslipDoc, CarryOutRowOnlyWhenSomethingCarriesAndArabicRunsRightToLeft)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    SlipRow row = slipRow("e1", "Mona", 600000);
    // The row has no carried amount, so the label is unset and not empty, which tells the page to
    // leave the row out.
    const PayslipDoc none
        = payslipDoc(QStringLiteral("Oak"), format, std::nullopt, row, payTexts());
    EXPECT_FALSE(none.carryOutLabel);
    EXPECT_FALSE(none.rtl);
    EXPECT_EQ(none.periodText, QString());
    ASSERT_FALSE(none.lines.empty());
    EXPECT_EQ(none.lines.front().label, QStringLiteral("Salary"));
    // The same row is used again with 500 piastres carried, so the amount accounts for the new
    // line and the language accounts for the direction.
    row.carryOutPiastres = state::Piastres(500);
    const PayslipDoc carried = payslipDoc(QStringLiteral("Oak"), format, std::nullopt, row,
                                          payTexts(QStringLiteral("ar")));
    EXPECT_EQ(carried.carryOutLabel, QStringLiteral("Carried out"));
    // A carried amount is stored as a positive 500 but shown with its sign turned, as money taken
    // off this slip.
    EXPECT_EQ(carried.carryOutText, format.fmtMoneySigned(state::Piastres(-500)));
    // Looks for the digit itself, so that two equally empty texts could not pass the comparison
    // above.
    EXPECT_TRUE(carried.carryOutText->contains(u'5'));
    EXPECT_TRUE(carried.rtl);
}

// A payslip printed while its period is an estimate says so, as the sheet does; once the period
// is approved or paid it carries no such mark.
TEST(TeamPayslipDoc, AnEstimateIsMarkedAsOne)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    const SlipRow row = slipRow("e1", "Mona", 600000);
    // A slip with no period counts as an estimate, like an open one. The statuses generated and
    // paid are both past that stage.
    const struct
    {
        const char *status;
        bool estimate;
    } cases[] = {{nullptr, true}, {"open", true}, {"generated", false}, {"paid", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status ? c.status : "no period");
        std::optional<api::PayrollPeriod> period;
        if (c.status) {
            period.emplace();
            period->status = QString::fromLatin1(c.status);
            period->startDate = QStringLiteral("2026-10-01");
            period->endDate = QStringLiteral("2026-10-31");
        }
        const PayslipDoc doc = payslipDoc(QStringLiteral("Oak"), format, period, row, payTexts());
        // An assertion and not an expectation, because the next step reads the mark and must not
        // run when its presence is wrong.
        ASSERT_EQ(doc.estimateMark.has_value(), c.estimate);
        if (c.estimate) {
            EXPECT_EQ(*doc.estimateMark,
                      QStringLiteral("Estimate · An estimate until the period is approved."));
        }
    }
}

TEST(TeamPayrollForms, InstallmentsAreWholeMonthsFromOneToTwentyFour)
{
    // Fractions are refused and not rounded, so 2.4 does not become 2. The words nan and inf are
    // here because a number parser may accept them.
    for (const char *refused : {"0", "25", "2.5", "2.4", "", "x", "-1", "nan", "inf"})
        EXPECT_FALSE(installmentsOf(QString::fromLatin1(refused))) << refused;
    EXPECT_EQ(installmentsOf(QStringLiteral("1")), 1);
    EXPECT_EQ(installmentsOf(QStringLiteral("24")), 24);
}

TEST(TeamPayrollForms, ReasonsAndAmounts)
{
    const state::Translator t = payTexts();
    // Gives the message a user would see after typing one value into a fresh form, or nothing when
    // the value is accepted. The new draft for each call keeps one value from affecting the next.
    const auto problem
        = [&](const state::FormSpec &spec, const QString &key, const QVariant &value) {
              state::FormDraft draft(spec, t);
              draft.loadNew();
              (void)draft.setValue(key, value);
              return draft.checkMessage(key);
          };
    const QString long501(501, u'x');
    // A required reason: spaces are nothing; the limit is one for every prompt.
    EXPECT_EQ(problem(payrollReasonForm(false), QStringLiteral("reason"), QStringLiteral("   ")),
              QStringLiteral("sulvane.reasonRequired"));
    // The argument says whether the reason may be left out: with false, blank text is refused, and
    // with true, as below, an empty one passes.
    EXPECT_FALSE(
        problem(payrollReasonForm(false), QStringLiteral("reason"), QStringLiteral(" ok ")));
    EXPECT_FALSE(problem(payrollReasonForm(true), QStringLiteral("reason"), QString()));
    EXPECT_EQ(problem(payrollReasonForm(true), QStringLiteral("reason"), long501),
              QStringLiteral("staff.noteTooLong"));
    // The text has four more characters than the limit, all of them outer spaces, so the length is
    // counted after trimming.
    EXPECT_FALSE(
        problem(payrollReasonForm(true), QStringLiteral("reason"),
                QStringLiteral("  ") + QString(kPayrollReasonLimit, u'x') + QStringLiteral("  ")));
    // An override may take nothing; an empty amount is no amount.
    EXPECT_FALSE(problem(overrideForm(), QStringLiteral("amount"), QStringLiteral("0")));
    EXPECT_EQ(problem(overrideForm(), QStringLiteral("amount"), QString()),
              QStringLiteral("sulvane.amountRequired"));
    // The two amount forms differ at zero: an advance has to be above it, with one piastre, 0.01,
    // as the smallest accepted, while an override of zero is a real answer.
    EXPECT_EQ(problem(recordAdvanceForm(), QStringLiteral("amount"), QStringLiteral("0")),
              QStringLiteral("common.forms.moreThanZero"));
    EXPECT_FALSE(problem(recordAdvanceForm(), QStringLiteral("amount"), QStringLiteral("0.01")));
    EXPECT_EQ(markPaidMethodOf(std::nullopt), QStringLiteral("cash"));
    EXPECT_EQ(markPaidMethodOf(QString()), QStringLiteral("cash"));
    // An unknown method becomes cash here, unlike in the transfer lists, where the person is left
    // off and named.
    EXPECT_EQ(markPaidMethodOf(QStringLiteral("cheque")), QStringLiteral("cash"));
    EXPECT_EQ(markPaidMethodOf(QStringLiteral("wallet")), QStringLiteral("wallet"));
}

// Five deductions differ in what allows an override: d1 and d2 are ordinary, w is already waived,
// m was entered by hand and c is carried over.
TEST(TeamPayrollForms, OverrideAmountIsTheLastOverridableLineOfTheDeductionElseTheOneGiven)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    SlipRow first = slipRow("e1", "A", 1000);
    first.breakdown = json::parse(R"({"deductions":[{"id":"d1","piastres":250,"reason":"late"},
        {"id":"d2","piastres":90,"reason":"late"},
        {"id":"w","piastres":40,"reason":"late","waived":true},
        {"id":"m","piastres":30,"reason":"own","source":"manual"},
        {"id":"c","piastres":20,"kind":"carry"}]})");
    SlipRow second = slipRow("e2", "B", 1000);
    // The same d1 again on a later slip, with a fraction, to show both that the last slip wins and
    // that 300.4 is rounded to 300.
    second.breakdown
        = json::parse(R"({"deductions":[{"id":"d1","piastres":300.4,"reason":"late"}]})");
    const std::vector<SlipRow> rows{first, second};
    // The same answer as the payslip's own lines give.
    const auto byLines = [&](const QString &id) {
        // Starts from the same 7 as the fallback below, so an id without an overridable line gives
        // equal answers on both sides; the two values have to change together.
        std::optional<state::Piastres> amount = state::Piastres(7);
        // Goes through the slips in order and keeps overwriting, so the last match stays. An id
        // counts just when the line offers it as waivable.
        for (const SlipRow &row : rows)
            for (const PayLine &line : payslipLines(row, format))
                if (line.waivableId == id)
                    amount = takenAway(line.piastres.value());
        return amount;
    };
    const state::Piastres fallback(7);
    for (const char *id : {"d1", "d2", "w", "m", "c", "gone"})
        EXPECT_EQ(overrideAmountOf(rows, QString::fromLatin1(id), fallback),
                  byLines(QString::fromLatin1(id)))
            << id;
    // Fixed amounts as well, since the loop above proves just that two ways of finding the answer
    // agree.
    EXPECT_EQ(overrideAmountOf(rows, QStringLiteral("d1"), fallback), state::Piastres(300));
    EXPECT_EQ(overrideAmountOf(rows, QStringLiteral("w"), fallback), fallback);
}
