/*
 * Turns slip rows that are already worked out into descriptions of exports, and writes no file
 * itself. payListsConfig passes the rows through methodSheet once per pay method and then once
 * more for those no sheet took; both passes use payListMethodOf and the same positive-net test, so
 * a row owed money ends up on one sheet or in leftOff. payslipDoc lays out a single row as
 * finished text, and payslipFileName reads the name from that document, so the document is built
 * first. The period may be absent except for the CSV name, which is made of its dates.
 */
#include "team/data/payroll_exports.h"

#include "state/exports/exporter.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QRegularExpression>

namespace velto::team {

namespace {

// Without a period the result is empty, so a payslip keeps its period label with no dates beside
// it.
QString periodDates(const state::DashFormat &format,
                    const std::optional<api::PayrollPeriod> &period, const QString &joiner)
{
    if (!period)
        return QString();
    return format.fmtDate(state::readDateText(period->startDate)) + joiner
           + format.fmtDate(state::readDateText(period->endDate));
}

state::ExcelSheet methodSheet(const QString &method, const QHash<QString, api::Employee> &employees,
                              const std::vector<SlipRow> &rows, const state::Translator &t)
{
    // Whatever is neither bank nor wallet takes the cash title, so callers pass one of the three
    // methods. The method also completes a text key: "bank" gives "sulvane.pay_bank".
    const QString title = method == u"bank"     ? QStringLiteral("sulvane.bankList")
                          : method == u"wallet" ? QStringLiteral("sulvane.walletList")
                                                : QStringLiteral("sulvane.cashList");
    state::ExcelSheetData<SlipRow> data{t(QStringLiteral("sulvane.pay_") + method), t(title)};
    data.totals = true;
    data.columns.append({t(QStringLiteral("staff.name")),
                         [](const SlipRow &row) { return state::ExportValue(row.name); },
                         state::ExcelColumnType::Text, 26.0, false});
    // Cash needs no account, so its sheet has two columns where the others have three.
    if (method != u"cash")
        data.columns.append({t(method == u"bank" ? QStringLiteral("sulvane.iban")
                                                 : QStringLiteral("sulvane.walletNumber")),
                             [employees](const SlipRow &row) {
                                 // The lambda holds its own copy of the hash because the sheet may
                                 // read its cells after this call. QHash shares its data, so the
                                 // copy is cheap. An employee with no account keeps the row, with
                                 // a blank cell, so the missing number shows.
                                 const auto found = employees.constFind(row.employeeId);
                                 return state::ExportValue(
                                     found == employees.constEnd()
                                         ? QString()
                                         : found->payAccount.value_or(QString()));
                             },
                             state::ExcelColumnType::Text, 30.0, false});
    // The cell gets the raw count of piastres; the Money column type is what marks it as an
    // amount.
    data.columns.append(
        {t(QStringLiteral("sulvane.net")),
         [](const SlipRow &row) { return state::ExportValue(row.netPiastres.value()); },
         state::ExcelColumnType::Money, 16.0, true});
    // A net of zero or below leaves nothing to hand over, so such a row is on no sheet and is not
    // in leftOff either.
    for (const SlipRow &row : rows)
        if (row.netPiastres.isPositive() && payListMethodOf(employees, row.employeeId) == method)
            data.rows.append(row);
    return state::ExcelSheet(std::move(data));
}

} // namespace

bool PayLists::empty() const
{
    // Counts rows, not sheets, as the three sheets exist even without rows. leftOff is not looked
    // at: this can be true while people are still named there.
    for (const state::ExcelSheet &sheet : config.sheets)
        if (sheet.rowCount() > 0)
            return false;
    return true;
}

// An empty method reads as cash, as a missing one does: the employee's record always carries the
// key, so a method never set and one set empty cannot be told apart.
QString payListMethodOf(const QHash<QString, api::Employee> &employees, const QString &employeeId)
{
    const auto found = employees.constFind(employeeId);
    if (found == employees.constEnd() || found->payMethod.isEmpty())
        return QStringLiteral("cash");
    // Returned unchanged even when it is none of the three known methods; payListsConfig relies on
    // that to find the people to put in leftOff.
    return found->payMethod;
}

PayLists payListsConfig(const std::optional<QString> &logoUrl,
                        const QHash<QString, api::Employee> &employees,
                        const std::optional<api::PayrollPeriod> &period,
                        const std::vector<SlipRow> &rows, const state::Translator &t,
                        state::ExportCover place)
{
    PayLists lists;
    lists.config.filePrefix = QStringLiteral("Velto-Payroll-Transfers");
    // Without a period the cover keeps the days the caller set in it.
    if (period) {
        place.firstDay = period->startDate;
        place.lastDay = period->endDate;
    }
    lists.config.cover = std::move(place);
    lists.config.logoUrl = logoUrl;
    for (const char *method : {"bank", "wallet", "cash"})
        lists.config.sheets.append(methodSheet(QString::fromLatin1(method), employees, rows, t));
    // Repeats the net test of methodSheet. If the two differed, someone could be missing from both
    // the sheets and leftOff, or be named here with nothing owed.
    for (const SlipRow &row : rows) {
        const QString method = payListMethodOf(employees, row.employeeId);
        if (row.netPiastres.isPositive() && method != u"bank" && method != u"wallet"
            && method != u"cash")
            lists.leftOff.append(row.name);
    }
    return lists;
}

QString payrollCsvName(const api::PayrollPeriod &period, const QString &place)
{
    QString name = QStringLiteral("payroll-");
    // The dash comes with the slug, so a place that gives no slug yields
    // "payroll-2025-01-01_to_2025-01-31.csv" with no doubled dash.
    if (const QString slug = state::exportNameSlug(place); !slug.isEmpty())
        name += slug + QLatin1Char('-');
    return name + period.startDate + QStringLiteral("_to_") + period.endDate
           + QStringLiteral(".csv");
}

PayslipDoc payslipDoc(const QString &orgName, const state::DashFormat &format,
                      const std::optional<api::PayrollPeriod> &period, const SlipRow &row,
                      const state::Translator &t)
{
    PayslipDoc doc;
    doc.orgName = orgName;
    doc.title = t(QStringLiteral("sulvane.payslip"));
    doc.employeeLabel = t(QStringLiteral("staff.employee"));
    doc.employeeName = row.name;
    doc.periodLabel = t(QStringLiteral("sulvane.period"));
    doc.periodText = periodDates(format, period, QStringLiteral(" – "));
    for (const PayLine &line : payslipLines(row, format)) {
        PayslipDocLine out;
        out.label = lineLabel(line, t);
        out.amount = format.fmtMoneySigned(line.piastres);
        out.waived = line.waived;
        // The note stays unset for a line that counts, so a note always belongs to a waived line.
        if (line.waived)
            out.note = waivedText(line, t);
        doc.lines.push_back(std::move(out));
    }
    doc.netLabel = t(QStringLiteral("sulvane.net"));
    doc.netText = format.fmtMoney(row.netPiastres);
    // The label and text are set together or not at all. The amount is held as positive and
    // negated for display: 3000 piastres carried out is formatted from -3000.
    if (row.carryOutPiastres.isPositive()) {
        doc.carryOutLabel = t(QStringLiteral("sulvane.lineCarryOut"));
        doc.carryOutText = format.fmtMoneySigned(-row.carryOutPiastres);
    }
    // The sheet's rule: no period yet, or one not approved, is an estimate.
    if (!period || payPhaseOf(period->status) == PayPhase::Open)
        doc.estimateMark = t(QStringLiteral("sulvane.estimate")) + QStringLiteral(" · ")
                           + t(QStringLiteral("sulvane.estimateHint"));
    doc.rtl = t.language() == u"ar";
    return doc;
}

QString payslipFileName(const PayslipDoc &doc, const std::optional<api::PayrollPeriod> &period)
{
    // Compiled once and shared by later calls. A whole run becomes one dash: "Mona  Adel" turns
    // into "Mona-Adel", and with a period starting 2025-01-01 the file is
    // "payslip-2025-01-01-mona-adel.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\s/\\\\:*?\"<>|]+"));
    QString name = doc.employeeName.trimmed();
    name.replace(unsafe, QStringLiteral("-"));
    QStringList parts{QStringLiteral("payslip")};
    if (period)
        parts.append(period->startDate);
    parts.append(name);
    // One pass, left to right: "a---b" becomes "a--b".
    QString joined = parts.join(QLatin1Char('-')).toLower();
    joined.replace(QStringLiteral("--"), QStringLiteral("-"));
    return joined + QStringLiteral(".pdf");
}

} // namespace velto::team
