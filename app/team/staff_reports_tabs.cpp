/*
 * Turns the answers of four staff reports into what a tab shows: summary cards, and tables whose
 * columns are functions from a row to a cell. The builders keep nothing between calls; they take
 * the answer by pointer, which may be null, and the read's state, which decides whether a card has
 * a figure, a loading look or neither. The rows are then copied into a ReportModel along with a
 * function that gives a row its key. The column functions outlive the call, so they capture
 * format, translator and language by value instead of the `texts` reference.
 */
#include "team/staff_reports_tabs.h"

#include "team/data/payroll_lines.h"
#include "team/data/team_format.h"

#include <climits>

namespace velto::team {

namespace {

using state::ExportValue;

// Sums that stop at the 64-bit edge instead of wrapping.
template<typename T, typename F> qint64 countSum(const QList<T> *rows, F value)
{
    qint64 total = 0;
    if (!rows)
        return total;
    for (const T &row : *rows) {
        const qint64 add = value(row);
        // On overflow the builtin has already stored the wrapped sum, so total is replaced. A sum
        // overflows only when both sides share a sign, so the sign of add tells which edge was
        // passed: LLONG_MAX plus 1 stays LLONG_MAX. The loop goes on from there, and a later
        // negative row still lowers the total.
        if (__builtin_add_overflow(total, add, &total))
            total = add < 0 ? LLONG_MIN : LLONG_MAX;
    }
    return total;
}

// The amounts of the rows summed; none when the sum passes 64 bits.
template<typename T, typename F>
std::optional<state::Piastres> moneySum(const QList<T> *rows, F value)
{
    std::vector<state::Piastres> amounts;
    if (rows) {
        amounts.reserve(std::size_t(rows->size()));
        for (const T &row : *rows)
            amounts.push_back(value(row));
    }
    return state::checkedSum(amounts);
}

int clampedMinutes(qint64 minutes)
{
    // The clamp comes before the cast, which alone could even change the sign: 3,000,000,000
    // minutes would turn into -1,294,967,296, where the clamp gives 2,147,483,647.
    return int(std::clamp<qint64>(minutes, INT_MIN, INT_MAX));
}

// A date of the answer as the app writes dates; one that does not read stays as it came.
QString reportDate(const state::DashFormat &format, const QString &iso)
{
    // The catch is per date, so one unreadable date costs only its own formatting and the rest of
    // the report still shows.
    try {
        return format.fmtDate(state::readDateText(iso));
    } catch (const std::exception &) {
        return iso;
    }
}

// The translation of `prefix` + code, or the code itself when the tables have no such key.
QString codeText(const state::Translator &t, const QString &prefix, const QString &code)
{
    const QString key = prefix + code;
    return state::textOr(t, key, code);
}

// The base of the money and text cards. While the first answer is awaited the value is set as
// well, with the loading flag beside it; after a failed first read it stays unset, which moneyCard
// takes as its sign to stop. The figure becomes a double, exact for whole numbers up to 2^53.
kit::DashStatCardSpec reportCard(const ReportTexts &texts, const char *label, qint64 value,
                                 kit::DashStatFormat kind, const ReportReadState &state)
{
    kit::DashStatCardSpec spec;
    spec.label = texts.t(QString::fromLatin1(label));
    spec.format = kind;
    spec.loading = state.awaitingFirst;
    // A read that failed before any answer has no figures to show.
    if (!state.failedFirst)
        spec.value = double(value);
    return spec;
}

// A money card; a sum that passed 64 bits shows as missing.
kit::DashStatCardSpec moneyCard(const ReportTexts &texts, const char *label,
                                std::optional<state::Piastres> value, const ReportReadState &state)
{
    // The 0 is a placeholder. If reportCard left the value unset, the first read failed, and the
    // early return below keeps a total made from no rows from passing for a real amount.
    kit::DashStatCardSpec spec = reportCard(texts, label, 0, kit::DashStatFormat::Money, state);
    if (!spec.value)
        return spec;
    if (value)
        spec.value = state::moneyMeasure(*value);
    else {
        spec.value.reset();
        spec.valueText = state::kMissingText;
    }
    return spec;
}

// A money column's figure as the table and its file take it.
ExportValue moneyValue(state::Piastres amount)
{
    // The bare number, which ReportTable wraps as Piastres again when it paints. It does so only
    // in columns flagged money; without the flag the cell would print the raw count, so the two go
    // together.
    return amount.value();
}

kit::DashStatCardSpec textCard(const ReportTexts &texts, const char *label, const QString &text,
                               const ReportReadState &state)
{
    // The 0 is taken out again at once: the card has only its text, and that only once data has
    // arrived, so what callers work out from null rows is not shown.
    kit::DashStatCardSpec spec = reportCard(texts, label, 0, kit::DashStatFormat::Number, state);
    spec.value.reset();
    if (!state.failedFirst && !state.awaitingFirst)
        spec.valueText = text;
    return spec;
}

// The label is translated here, so a new language needs new columns, which ReportTable notices by
// the changed label. Money columns can leave `numeric` false because the table counts money as
// numeric already; plain text sets neither.
template<typename T>
ReportCol<T> tabColumn(const ReportTexts &texts, const char *key, const char *label,
                       std::function<ExportValue(const T &)> value, bool money = false,
                       bool numeric = false, std::optional<double> width = std::nullopt)
{
    return ReportCol<T>{ReportColumn{QString::fromLatin1(key), texts.t(QString::fromLatin1(label)),
                                     money, numeric, width},
                        std::move(value)};
}

template<typename T> QList<T> rowsOf(const QList<T> *rows)
{
    // QList shares its data until written to, so this copy is cheap, and the model does not depend
    // on how long the caller's list lives.
    return rows ? *rows : QList<T>();
}

} // namespace

// Rows are keyed by employee id, so two people of the same name stay apart. The late and absent
// cards add up days, not people: two employees late on 3 and 2 days show 5. Overtime is summed in
// 64 bits and clamped only for fmtHours.
ReportTabContent attendanceReport(const ReportTexts &texts,
                                  const QList<api::AttendanceSummary> *rows,
                                  const ReportReadState &state)
{
    using Row = api::AttendanceSummary;
    const QString language = texts.format.locale();
    const auto hours = [language](qint64 minutes) -> ExportValue {
        return fmtHours(language, clampedMinutes(minutes));
    };
    ReportTabContent content;
    content.perRow = 4;
    const qint64 overtime = countSum(rows, [](const Row &row) { return row.totalOvertimeMinutes; });
    content.cards = {
        reportCard(texts, "sulvane.people", rows ? rows->size() : 0, kit::DashStatFormat::Number,
                   state),
        reportCard(texts, "sulvane.stateLate",
                   countSum(rows, [](const Row &row) { return row.lateDays; }),
                   kit::DashStatFormat::Number, state),
        reportCard(texts, "sulvane.stateAbsent",
                   countSum(rows, [](const Row &row) { return row.absentDays; }),
                   kit::DashStatFormat::Number, state),
        textCard(texts, "sulvane.overtime", fmtHours(language, clampedMinutes(overtime)), state),
    };
    // The hours columns are flagged numeric like the counts, though their cells hold finished text
    // instead of a number.
    std::vector<ReportCol<Row>> columns{
        tabColumn<Row>(texts, "name", "staff.name",
                       [](const Row &row) -> ExportValue { return row.employeeName; }),
        tabColumn<Row>(
            texts, "present", "sulvane.rPresent",
            [](const Row &row) -> ExportValue { return std::int64_t(row.presentDays); }, false,
            true),
        tabColumn<Row>(
            texts, "late", "sulvane.stateLate",
            [](const Row &row) -> ExportValue { return std::int64_t(row.lateDays); }, false, true),
        tabColumn<Row>(
            texts, "absent", "sulvane.stateAbsent",
            [](const Row &row) -> ExportValue { return std::int64_t(row.absentDays); }, false,
            true),
        tabColumn<Row>(
            texts, "leave", "sulvane.state_on_leave",
            [](const Row &row) -> ExportValue { return std::int64_t(row.leaveDays); }, false, true),
        tabColumn<Row>(
            texts, "worked", "sulvane.rWorked",
            [hours](const Row &row) { return hours(row.totalWorkedMinutes); }, false, true),
        tabColumn<Row>(
            texts, "lateMin", "sulvane.rLateTime",
            [hours](const Row &row) { return hours(row.totalLateMinutes); }, false, true),
        tabColumn<Row>(
            texts, "ot", "sulvane.overtime",
            [hours](const Row &row) { return hours(row.totalOvertimeMinutes); }, false, true),
    };
    content.tables.push_back(
        {QString(),
         ReportModel(
             QStringLiteral("attendance"), std::move(columns), rowsOf(rows),
             std::function<QString(const Row &)>([](const Row &row) { return row.employeeId; })),
         texts.t(QStringLiteral("sulvane.rEmpty"))});
    return content;
}

// Rows carry only a branch id, so the name is looked up in `branches`, which may be empty or lack
// the branch without stopping the report.
ReportTabContent labourReport(const ReportTexts &texts, const QList<api::LabourDay> *rows,
                              const QList<api::Branch> &branches, const ReportReadState &state)
{
    using Row = api::LabourDay;
    QHash<QString, QString> names;
    for (const api::Branch &branch : branches)
        names.insert(branch.id, branch.name);
    ReportTabContent content;
    content.perRow = 3;
    const auto sales = moneySum(rows, [](const Row &row) { return row.salesPiastres; });
    const auto labour = moneySum(rows, [](const Row &row) { return row.labourPiastres; });
    // The share is worked out from the two totals, not from the rows' own shares: averaging those
    // would weigh a quiet day like a busy one. Either total may be none after an overflow and goes
    // to labourShare as it is.
    content.cards = {
        moneyCard(texts, "sulvane.rSales", sales, state),
        moneyCard(texts, "sulvane.rLabourCost", labour, state),
        textCard(texts, "sulvane.rShare", state::ltr(labourShare(labour, sales)), state),
    };
    const state::DashFormat format = texts.format;
    std::vector<ReportCol<Row>> columns{
        tabColumn<Row>(
            texts, "date", "sulvane.rDate",
            [format](const Row &row) -> ExportValue { return reportDate(format, row.date); }),
        tabColumn<Row>(texts, "branch", "sulvane.branch",
                       [names](const Row &row) -> ExportValue {
                           // A branch missing from the list shows a dash, and its amounts still
                           // count in the cards.
                           return names.value(row.branchId, QStringLiteral(u"—"));
                       }),
        tabColumn<Row>(
            texts, "sales", "sulvane.rSales",
            [](const Row &row) { return moneyValue(row.salesPiastres); }, true),
        tabColumn<Row>(
            texts, "labour", "sulvane.rLabourCost",
            [](const Row &row) { return moneyValue(row.labourPiastres); }, true),
        tabColumn<Row>(
            texts, "share", "sulvane.rShare",
            [](const Row &row) -> ExportValue { return labourShareBp(row.labourShareBp); }, false,
            true),
    };
    content.tables.push_back(
        {QString(),
         ReportModel(QStringLiteral("labour-vs-sales"), std::move(columns), rowsOf(rows),
                     std::function<QString(const Row &)>([](const Row &row) {
                         // A date can recur across branches and a branch across days, so only the
                         // pair names a row; the bar keeps the two parts apart.
                         return row.date + QLatin1Char('|') + row.branchId;
                     })),
         texts.t(QStringLiteral("sulvane.rEmpty"))});
    return content;
}

// Rows are keyed by period id. The cards add up net pay, overtime and deductions over the periods
// given, each with its own overflow check, so one sum that is too large shows as missing while the
// others stand.
ReportTabContent payrollReport(const ReportTexts &texts, const QList<api::PayrollHistoryRow> *rows,
                               const ReportReadState &state)
{
    using Row = api::PayrollHistoryRow;
    ReportTabContent content;
    content.perRow = 3;
    content.cards = {
        moneyCard(texts, "sulvane.totalNet",
                  moneySum(rows, [](const Row &row) { return row.netPiastres; }), state),
        moneyCard(texts, "sulvane.overtime",
                  moneySum(rows, [](const Row &row) { return row.overtimePiastres; }), state),
        moneyCard(texts, "sulvane.deductions",
                  moneySum(rows, [](const Row &row) { return row.deductionsPiastres; }), state),
    };
    const state::DashFormat format = texts.format;
    const state::Translator t = texts.t;
    const QString language = format.locale();
    // Makes a cell function out of a member pointer, so the money columns differ only by the field
    // they name. The pointer is captured by value and tied to no row.
    const auto money = [](state::Piastres Row::*member) {
        return [member](const Row &row) { return moneyValue(row.*member); };
    };
    // Overtime stands here twice, as time under "otMin" and as money under "ot". The status is
    // mapped to a phase first and the phase's key translated, without codeText's fallback to the
    // raw code.
    std::vector<ReportCol<Row>> columns{
        tabColumn<Row>(
            texts, "period", "sulvane.period",
            [format](const Row &row) -> ExportValue {
                // The two ends are formatted apart, so an unreadable one stays as it came beside a
                // formatted other. The width of 260 makes room for both.
                return reportDate(format, row.startDate) + QStringLiteral(u" – ")
                       + reportDate(format, row.endDate);
            },
            false, false, 260),
        tabColumn<Row>(
            texts, "people", "sulvane.people",
            [](const Row &row) -> ExportValue { return std::int64_t(row.people); }, false, true),
        tabColumn<Row>(texts, "base", "sulvane.salary", money(&Row::basePiastres), true),
        tabColumn<Row>(
            texts, "otMin", "sulvane.rOtTime",
            [language](const Row &row) -> ExportValue {
                return fmtHours(language, clampedMinutes(row.overtimeMinutes));
            },
            false, true, 160),
        tabColumn<Row>(texts, "ot", "sulvane.overtime", money(&Row::overtimePiastres), true),
        tabColumn<Row>(texts, "bonuses", "sulvane.bonuses", money(&Row::bonusesPiastres), true),
        tabColumn<Row>(texts, "deductions", "sulvane.deductions", money(&Row::deductionsPiastres),
                       true),
        tabColumn<Row>(texts, "advances", "sulvane.advancesCollected",
                       money(&Row::advancesPiastres), true),
        tabColumn<Row>(texts, "net", "sulvane.net", money(&Row::netPiastres), true),
        tabColumn<Row>(
            texts, "status", "common.status",
            [t](const Row &row) -> ExportValue { return t(phaseKey(payPhaseOf(row.status))); }),
    };
    content.tables.push_back(
        {QString(),
         ReportModel(
             QStringLiteral("payroll-history"), std::move(columns), rowsOf(rows),
             std::function<QString(const Row &)>([](const Row &row) { return row.periodId; })),
         texts.t(QStringLiteral("sulvane.rEmpty"))});
    return content;
}

// One answer carries both lists and the card totals, so a null report empties both tables at once.
ReportTabContent advancesReport(const ReportTexts &texts, const api::AdvancesReport *report,
                                const ReportReadState &state)
{
    using Salary = api::SalaryAdvanceRow;
    using Expense = api::ExpenseAdvanceRow;
    ReportTabContent content;
    content.perRow = 3;
    content.spacing = 24;
    // The totals come from the answer and are not added up from the rows, so the missing mark for
    // an overflow does not arise here. A null report puts in a default amount, which reportCard's
    // rules still hide after a failed first read.
    content.cards = {
        moneyCard(texts, "sulvane.rSalaryGiven",
                  report ? report->salaryGivenPiastres : state::Piastres(), state),
        moneyCard(texts, "sulvane.rOutstanding",
                  report ? report->salaryOutstandingPiastres : state::Piastres(), state),
        moneyCard(texts, "sulvane.rExpenseGiven",
                  report ? report->expenseGivenPiastres : state::Piastres(), state),
    };
    const state::DashFormat format = texts.format;
    const state::Translator t = texts.t;
    std::vector<ReportCol<Salary>> salary{
        tabColumn<Salary>(texts, "name", "staff.name",
                          [](const Salary &row) -> ExportValue { return row.employeeName; }),
        tabColumn<Salary>(
            texts, "given", "sulvane.rGiven",
            [format](const Salary &row) -> ExportValue { return reportDate(format, row.givenOn); }),
        tabColumn<Salary>(
            texts, "amount", "sulvane.amountEgp",
            [](const Salary &row) { return moneyValue(row.amountPiastres); }, true),
        tabColumn<Salary>(
            texts, "inst", "sulvane.installments",
            [](const Salary &row) -> ExportValue { return std::int64_t(row.installments); }, false,
            true),
        tabColumn<Salary>(
            texts, "left", "sulvane.rLeft",
            [](const Salary &row) { return moneyValue(row.remainingPiastres); }, true),
        tabColumn<Salary>(texts, "status", "common.status",
                          [t](const Salary &row) -> ExportValue {
                              return codeText(t, QStringLiteral("staff.req_"), row.status);
                          }),
    };
    // Expense rows share the name, date and amount columns with the salary table, and have purpose
    // and via in place of instalments, remainder and status.
    std::vector<ReportCol<Expense>> expense{
        tabColumn<Expense>(texts, "name", "staff.name",
                           [](const Expense &row) -> ExportValue { return row.employeeName; }),
        tabColumn<Expense>(texts, "given", "sulvane.rGiven",
                           [format](const Expense &row) -> ExportValue {
                               return reportDate(format, row.givenOn);
                           }),
        tabColumn<Expense>(texts, "purpose", "sulvane.purpose",
                           [](const Expense &row) -> ExportValue { return row.purpose; }),
        tabColumn<Expense>(texts, "via", "sulvane.rVia",
                           [t](const Expense &row) -> ExportValue {
                               return codeText(t, QStringLiteral("sulvane.via_"), row.via);
                           }),
        tabColumn<Expense>(
            texts, "amount", "sulvane.amountEgp",
            [](const Expense &row) { return moneyValue(row.amountPiastres); }, true),
    };
    // The two model names have to differ: a table's CSV file and its error widget are named by
    // them. Rows go by the advance's own id, since one employee can have several.
    content.tables.push_back({texts.t(QStringLiteral("sulvane.salaryAdvances")),
                              ReportModel(QStringLiteral("salary-advances"), std::move(salary),
                                          report ? report->salary : QList<Salary>(),
                                          std::function<QString(const Salary &)>(
                                              [](const Salary &row) { return row.id; })),
                              texts.t(QStringLiteral("sulvane.noAdvances"))});
    content.tables.push_back({texts.t(QStringLiteral("sulvane.expenseAdvances")),
                              ReportModel(QStringLiteral("expense-advances"), std::move(expense),
                                          report ? report->expense : QList<Expense>(),
                                          std::function<QString(const Expense &)>(
                                              [](const Expense &row) { return row.id; })),
                              texts.t(QStringLiteral("sulvane.noExpenses"))});
    return content;
}

} // namespace velto::team
