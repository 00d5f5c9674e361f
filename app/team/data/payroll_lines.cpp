/*
 * Turns payslips into rows, and each row's breakdown into signed, labelled lines. Stored and
 * computed payslips both become a SlipRow; payslipLines then reads its JSON in a fixed order:
 * salary, overtime, bonuses, deductions, cap, advances. The JSON is read leniently: a missing or
 * mistyped list, object or number counts as empty or zero. A line carries a translation key, its
 * variables and a plain text, and lineLabel chooses between them later. The remaining functions
 * pick unsettled periods, order rows and do month arithmetic on date texts.
 */
#include "team/data/payroll_lines.h"

#include "team/data/team_format.h"
#include "team/data/week.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

// Keeps an absent or non-string member apart from a string that is present but empty. Ids are read
// this way, so a deduction without one gets no adjustment or waive id.
std::optional<QString> optionalJsonText(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return stringValue(value);
}

std::optional<QString> nonEmptyJsonText(const json::value *value)
{
    const QString text = stringValue(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

const json::object &emptyObject()
{
    static const json::object empty;
    return empty;
}

const json::object &objectOrEmpty(const json::value *value)
{
    return value && value->is_object() ? value->get_object() : emptyObject();
}

// The pointers refer into the array itself, so the JSON must outlive the list. An element that is
// not an object becomes the shared empty object, which keeps one entry per element.
std::vector<const json::object *> objectsOf(const json::value *value)
{
    std::vector<const json::object *> out;
    if (!value || !value->is_array())
        return out;
    for (const json::value &element : value->get_array())
        out.push_back(&objectOrEmpty(&element));
    return out;
}

// Gives null for a code not listed, and the callers then use plain text. A new code needs a row
// here before it can be translated.
const char *reasonKeyOf(const QString &code)
{
    static const std::pair<const char *, const char *> table[] = {
        {"late", "sulvane.reason_late"},
        {"absent_no_punch", "sulvane.reason_absent_no_punch"},
        {"unpaid_leave", "sulvane.reason_unpaid_leave"},
        {"absent_half_unpaid_leave", "sulvane.reason_absent_half_unpaid_leave"},
        {"unpaid_excused_minutes", "sulvane.reason_unpaid_excused_minutes"},
        {"unpaid_excuse", "sulvane.reason_unpaid_excuse"},
        {"left_mid_shift", "sulvane.reason_left_mid_shift"},
    };
    for (const auto &[wire, key] : table)
        if (code == QLatin1String(wire))
            return key;
    return nullptr;
}

QString nameOr(const QString &own, const QString &fallback)
{
    if (!own.isEmpty())
        return own;
    return fallback.isEmpty() ? QStringLiteral("—") : fallback;
}

// Reads "2024-03" as 2024-03-01. A part that is not a whole number, such as "05T12:00", fails, and
// so does a date off the calendar like 2024-02-30.
std::optional<QDate> readDate(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() < 2)
        return std::nullopt;
    bool ok = true;
    int year = 0, month = 0, day = 1;
    year = parts[0].toInt(&ok);
    if (!ok)
        return std::nullopt;
    month = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (parts.size() > 2) {
        day = parts[2].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDate date(year, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString monthText(const QDate &date)
{
    return QStringLiteral("%1-%2")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'));
}

state::Piastres breakdownPiastres(const json::value *value)
{
    return state::Piastres(breakdownInt(value));
}

// A deduction is a carry, a manual entry or a rule's, and that decides which ids the line exposes:
// a manual one is reached as an adjustment, a rule's through waivableId or waivedId.
PayLine deductionLine(const json::object &d)
{
    PayLine line;
    const bool carry = stringValue(d.if_contains("kind")) == u"carry";
    const bool manual = stringValue(d.if_contains("source")) == u"manual";
    const std::optional<QString> id = optionalJsonText(d.if_contains("id"));
    const json::value *waivedValue = d.if_contains("waived");
    line.waived = waivedValue && waivedValue->is_bool() && waivedValue->get_bool();
    line.key = carry ? QStringLiteral("carry") : QStringLiteral("d|") + id.value_or(QString());
    if (carry) {
        line.labelKey = QStringLiteral("sulvane.lineCarry");
        line.text = QStringLiteral("Carried from the last payslip");
    } else {
        // Without a known code the label key stays unset and lineLabel shows the reason text. The
        // variables are copied, so the line does not depend on the breakdown afterwards.
        if (const char *key = reasonKeyOf(stringValue(d.if_contains("reason_code")))) {
            line.labelKey = QString::fromLatin1(key);
            line.vars = objectOrEmpty(d.if_contains("reason_vars"));
        }
        line.text = stringValue(d.if_contains("reason"));
    }
    line.piastres = takenAway(breakdownPiastres(d.if_contains("piastres")));
    // A source that is absent or unknown counts as a rule's too.
    line.fromRule = !carry && !manual;
    if (manual && id) {
        line.adjustmentId = id;
        line.adjustmentKind = QStringLiteral("deduction");
    }
    // The waived flag picks one of the two ids, so a line is never both waivable and waived.
    if (line.fromRule && id) {
        if (line.waived)
            line.waivedId = id;
        else
            line.waivableId = id;
    }
    if (line.waived)
        line.waiveReason = nonEmptyJsonText(d.if_contains("waive_reason"));
    else
        line.overrideReason = nonEmptyJsonText(d.if_contains("override_reason"));
    return line;
}

} // namespace

PayPhase payPhaseOf(const QString &status)
{
    if (status == u"generated")
        return PayPhase::Approved;
    if (status == u"paid" || status == u"closed")
        return PayPhase::Paid;
    return PayPhase::Open;
}

QString phaseKey(PayPhase phase)
{
    switch (phase) {
    case PayPhase::Approved:
        return QStringLiteral("sulvane.phase_approved");
    case PayPhase::Paid:
        return QStringLiteral("sulvane.phase_paid");
    default:
        return QStringLiteral("sulvane.phase_open");
    }
}

// Narrower than the Open and Approved phases together: payPhaseOf calls an unknown status Open,
// yet it is not unsettled here.
bool isUnsettledStatus(const QString &status)
{
    return status == u"draft" || status == u"generated";
}

std::optional<state::Piastres> takenAway(state::Piastres amount)
{
    return state::Piastres::checkedSub(state::Piastres(), amount);
}

qint64 breakdownInt(const json::value *value)
{
    if (!value)
        return 0;
    if (value->is_int64())
        return value->get_int64();
    // Boost.JSON holds integers as signed or unsigned, so both are tested. An unsigned one past
    // the signed maximum would turn negative in the cast, hence the 0.
    if (value->is_uint64())
        return value->get_uint64() > quint64(std::numeric_limits<qint64>::max())
                   ? 0
                   : qint64(value->get_uint64());
    if (!value->is_double())
        return 0;
    // 2.5 gives 3 and -2.5 gives -3. The bound below is 2^63, which a qint64 cannot hold; casting
    // such a double is undefined, so the test has to come before the cast.
    const double rounded = std::round(value->get_double()); // halves away from zero
    // Beyond 64 bits nothing converts: the figure reads as 0.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2233720368547758e18)
        return 0;
    return qint64(rounded);
}

// Leaves basePiastres unset, so payslipSalaryPiastres works the salary out from the other figures;
// salaryMissing stays false.
SlipRow SlipRow::frozen(const api::Payslip &slip, const QString &fallbackName)
{
    SlipRow row;
    row.employeeId = slip.employeeId;
    row.name = nameOr(slip.employeeName.value_or(QString()), fallbackName);
    // settled() only tests that a method is present, so an empty one is dropped here; kept, it
    // would mark the slip as settled.
    if (slip.paidMethod && !slip.paidMethod->isEmpty())
        row.paidMethod = slip.paidMethod;
    row.overtimePiastres = slip.overtimePiastres;
    row.overtimeMinutes = slip.overtimeMinutes;
    row.bonusesPiastres = slip.bonusesPiastres;
    row.deductionsPiastres = slip.deductionsPiastres;
    row.advancePiastres = slip.advanceInstallmentPiastres;
    row.netPiastres = slip.netPiastres;
    row.carryOutPiastres = slip.carryOutPiastres;
    row.breakdown = slip.breakdown;
    return row;
}

// Sets no paid method, so a computed row is not settled and unpaidFirst puts it in the leading
// group.
SlipRow SlipRow::computed(const api::ComputedPayslip &slip, const QString &fallbackName)
{
    SlipRow row;
    row.employeeId = slip.employeeId;
    row.name = nameOr(slip.name, fallbackName);
    row.basePiastres = slip.basePiastres;
    row.overtimePiastres = slip.overtimePiastres;
    row.overtimeMinutes = slip.overtimeMinutes;
    row.bonusesPiastres = slip.bonusesPiastres;
    row.deductionsPiastres = slip.deductionsPiastres;
    row.advancePiastres = slip.advanceInstallmentPiastres;
    row.netPiastres = slip.netPiastres;
    row.carryOutPiastres = slip.carryOutPiastres;
    row.salaryMissing = slip.salaryMissing.value_or(false);
    row.breakdown = slip.breakdown;
    return row;
}

std::optional<state::Piastres> payslipSalaryPiastres(const SlipRow &row)
{
    if (row.basePiastres)
        return row.basePiastres;
    using state::Piastres;
    // Undoes the net: what was taken off is added back, and what was added is taken out. With net
    // 900, deductions 150, advance 50, overtime 60 and bonuses 40, the salary is 900 + 150 + 50 -
    // 60 - 40 = 1000. A step that overflows ends the chain with none.
    std::optional<Piastres> salary = Piastres::checkedAdd(row.netPiastres, row.deductionsPiastres);
    if (salary)
        salary = Piastres::checkedAdd(*salary, row.advancePiastres);
    if (salary)
        salary = Piastres::checkedSub(*salary, row.overtimePiastres);
    if (salary)
        salary = Piastres::checkedSub(*salary, row.bonusesPiastres);
    return salary;
}

// The salary line is pushed in every case, so the result is not empty. The key prefixes keep a
// bonus, a deduction and an advance with the same id apart.
std::vector<PayLine> payslipLines(const SlipRow &row, const state::DashFormat &format)
{
    std::vector<PayLine> lines;
    const json::object &b = objectOrEmpty(&row.breakdown.value());
    const qint64 paid = breakdownInt(b.if_contains("paid_days"));
    const qint64 window = breakdownInt(b.if_contains("window_days"));
    // 12 paid days in a window of 30 are partial, 30 of 30 are not. Missing days read as 0, which
    // fails the test and gives the plain salary label.
    const bool partial = paid >= 1 && paid < window;
    PayLine salary;
    salary.key = QStringLiteral("salary");
    salary.labelKey = partial ? QStringLiteral("sulvane.lineSalaryPartial")
                              : QStringLiteral("sulvane.lineSalary");
    salary.vars = json::object{{"paid", paid}, {"window", window}};
    salary.text = partial ? QStringLiteral("Salary (%1 of %2 days)").arg(paid).arg(window)
                          : QStringLiteral("Salary");
    salary.piastres = payslipSalaryPiastres(row);
    lines.push_back(std::move(salary));
    if (row.overtimePiastres.isPositive()) {
        PayLine ot;
        ot.key = QStringLiteral("ot");
        ot.labelKey = QStringLiteral("sulvane.lineOvertime");
        ot.vars = json::object{{"minutes", row.overtimeMinutes}};
        ot.text = QStringLiteral("Overtime (%1 min)").arg(row.overtimeMinutes);
        ot.piastres = row.overtimePiastres;
        lines.push_back(std::move(ot));
    }
    for (const json::object *bonus : objectsOf(b.if_contains("bonuses"))) {
        PayLine line;
        const QString kind = stringValue(bonus->if_contains("kind"));
        const std::optional<QString> id = optionalJsonText(bonus->if_contains("id"));
        // A bonus without an id takes its kind instead, as in "b|cover".
        line.key = QStringLiteral("b|") + id.value_or(kind);
        if (kind == u"cover") {
            line.labelKey = QStringLiteral("sulvane.lineCover");
            line.text = QStringLiteral("Cover shifts");
        } else if (kind == u"holiday") {
            line.labelKey = QStringLiteral("sulvane.lineHoliday");
            line.text = QStringLiteral("Public holiday worked");
        } else {
            line.text = stringValue(bonus->if_contains("reason"));
        }
        line.piastres = breakdownPiastres(bonus->if_contains("piastres"));
        if (id) {
            line.adjustmentKind = QStringLiteral("bonus");
            line.adjustmentId = id;
        }
        lines.push_back(std::move(line));
    }
    for (const json::object *deduction : objectsOf(b.if_contains("deductions")))
        lines.push_back(deductionLine(*deduction));
    // The breakdown's figure wins whenever it is a number, even a 0, which then hides the line.
    // The row's carried amount is used only when that figure is absent or not a number.
    const json::value *cappedValue = b.if_contains("capped_piastres");
    const state::Piastres capped = cappedValue && cappedValue->is_number()
                                       ? breakdownPiastres(cappedValue)
                                       : row.carryOutPiastres;
    if (capped.isPositive()) {
        PayLine line;
        line.key = QStringLiteral("capped");
        line.labelKey = QStringLiteral("sulvane.lineCapped");
        const QString money = format.fmtMoney(capped);
        line.vars = json::object{{"amount", money.toStdString()}};
        line.text = QStringLiteral("Capped at what was earned (%1 carries)").arg(money);
        line.piastres = capped;
        lines.push_back(std::move(line));
    }
    for (const json::object *advance : objectsOf(b.if_contains("advances"))) {
        const state::Piastres applied = breakdownPiastres(advance->if_contains("applied_piastres"));
        if (applied.isZero())
            continue;
        PayLine line;
        line.key = QStringLiteral("adv|") + stringValue(advance->if_contains("id"));
        line.labelKey = QStringLiteral("sulvane.lineAdvance");
        line.text = QStringLiteral("Advance installment");
        line.piastres = takenAway(applied);
        lines.push_back(std::move(line));
    }
    return lines;
}

QString lineLabel(const PayLine &line, const state::Translator &t)
{
    if (!line.labelKey || !t.exists(*line.labelKey))
        return line.text;
    state::TranslateOptions options;
    if (line.vars)
        options.args = *line.vars;
    return t(*line.labelKey, options);
}

// Shares its table with deductionLine, so a code gets the same translation key in both. No code,
// an unlisted one or a key without a translation ends in the fallback.
QString reasonText(const state::Translator &t, const std::optional<QString> &code,
                   const json::object &vars, const QString &fallback)
{
    const char *key = code ? reasonKeyOf(*code) : nullptr;
    if (!key || !t.exists(QString::fromLatin1(key)))
        return fallback;
    state::TranslateOptions options;
    options.args = vars;
    return t(QString::fromLatin1(key), options);
}

QString waivedText(const PayLine &line, const state::Translator &t)
{
    if (!line.waiveReason)
        return t(QStringLiteral("sulvane.lineWaived"));
    state::TranslateOptions options;
    options.args["reason"] = line.waiveReason->toStdString();
    return t(QStringLiteral("sulvane.lineWaivedWhy"), options);
}

// The service's own list is preferred and keeps its order; the history is filtered only when that
// list is empty. Periods from the history have no paid count, and are sorted oldest first by
// comparing texts, which matches date order for "YYYY-MM-DD".
std::vector<Unsettled> unsettledOf(const std::optional<api::CurrentPayroll> &current)
{
    std::vector<Unsettled> out;
    if (!current)
        return out;
    if (!current->unsettled.isEmpty()) {
        for (const api::UnsettledPeriod &p : current->unsettled)
            out.push_back({p.periodId, p.startsOn, p.endsOn, p.status, p.netTotalPiastres, p.people,
                           p.paidCount});
        return out;
    }
    for (const api::PayrollPeriod &p : current->history)
        if (isUnsettledStatus(p.status))
            out.push_back({p.id, p.startDate, p.endDate, p.status, p.totalNetPiastres,
                           p.employeeCount, std::nullopt});
    std::stable_sort(out.begin(), out.end(), [](const Unsettled &a, const Unsettled &b) {
        return a.startsOn < b.startsOn;
    });
    return out;
}

std::vector<SlipRow> unpaidFirst(std::vector<SlipRow> rows)
{
    std::stable_partition(rows.begin(), rows.end(),
                          [](const SlipRow &row) { return !row.settled(); });
    return rows;
}

QString monthEnd(const QString &date)
{
    const auto day = readDate(date);
    if (!day)
        return {};
    // Goes to the first of the next month and back one day, so QDate settles month lengths and
    // leap years: 2024-02-10 leads to 2024-03-01 and gives 2024-02-29.
    return isoDateText(QDate(day->year(), day->month(), 1).addMonths(1).addDays(-1));
}

QString monthLabel(const state::DashFormat &format, const QString &start, const QString &end)
{
    // Only a whole calendar month gets the month form; 2024-03-01 to 2024-03-30 shows as two
    // dates. The test for an empty end matters because monthEnd returns empty for a start it
    // cannot read, and the two would compare equal.
    if (start.endsWith(QStringLiteral("-01")) && !end.isEmpty() && end == monthEnd(start))
        return format.fmtPeriod(state::readDateText((start + QStringLiteral("T12:00:00Z"))),
                                state::PeriodGranularity::Monthly);
    return format.fmtDate(state::readDateText(start)) + QStringLiteral(" → ")
           + format.fmtDate(state::readDateText(end));
}

QString monthToDate(const QString &month)
{
    return month + QStringLiteral("-01");
}

// A negative n goes back: "2024-01" with -1 gives "2023-12".
QString addMonths(const QString &month, int n)
{
    const auto day = readDate(month);
    if (!day)
        return {};
    return monthText(QDate(day->year(), day->month(), 1).addMonths(n));
}

// With no period this is today's month. A draft's month is still open; any other status moves on
// by one, so a period ending 2024-12-31 gives "2025-01".
QString firstOpenMonth(const std::optional<api::PayrollPeriod> &period, const QString &today)
{
    if (!period)
        return today.left(7);
    if (period->status == u"draft")
        return period->endDate.left(7);
    return addMonths(period->endDate.left(7), 1);
}

// Counts today and the last day: for an end on the 31st, the 30th gives 2, the 31st gives 1 and
// later days 0. A date that does not read gives 0 as well.
int daysStillToCome(const QString &end, const QString &today)
{
    const auto last = readDate(end);
    const auto now = readDate(today);
    if (!last || !now)
        return 0;
    return int(std::max<qint64>(0, now->daysTo(*last) + 1));
}

} // namespace velto::team
