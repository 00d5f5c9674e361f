// A pay period taken out of the app: the pay lists workbook (one sheet per pay method, whom to
// pay how much), the period CSV's file name, and one payslip as a translated, formatted document
// with its file name. Pure: the page writes and saves them.
#pragma once

#include "team/data/payroll_lines.h"

#include "api/client/staff_payroll.h"
#include "api/client/staff_people.h"
#include "state/exports/excel.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

struct PayLists
{
    state::ExcelConfig config;
    // People owed a positive net whose pay method is none of bank, wallet and cash: on no sheet.
    QStringList leftOff;
    [[nodiscard]] bool empty() const;
};

// The pay method a row is listed under: the employee's, where an unknown employee, no method and
// an empty method are cash.
[[nodiscard]] QString payListMethodOf(const QHash<QString, api::Employee> &employees,
                                      const QString &employeeId);
// Named and headed by `place` (the organisation) and the pay period's days.
[[nodiscard]] PayLists payListsConfig(const std::optional<QString> &logoUrl,
                                      const QHash<QString, api::Employee> &employees,
                                      const std::optional<api::PayrollPeriod> &period,
                                      const std::vector<SlipRow> &rows, const state::Translator &t,
                                      state::ExportCover place = {});

// "payroll-<place>-<start date>_to_<end date>.csv", the place as a file name has it: like every
// export, the file names the organisation and the whole period it covers.
[[nodiscard]] QString payrollCsvName(const api::PayrollPeriod &period, const QString &place);

struct PayslipDocLine
{
    QString label;
    QString amount;
    bool waived = false;
    std::optional<QString> note;
};

struct PayslipDoc
{
    QString orgName;
    QString title;
    QString employeeLabel;
    QString employeeName;
    QString periodLabel;
    QString periodText;
    std::vector<PayslipDocLine> lines;
    QString netLabel;
    QString netText;
    std::optional<QString> carryOutLabel;
    std::optional<QString> carryOutText;
    // While the period is still an estimate: the words that say so under the title, as the
    // sheet shows them; a figure printed then is no settled pay.
    std::optional<QString> estimateMark;
    bool rtl = false;
};

[[nodiscard]] PayslipDoc payslipDoc(const QString &orgName, const state::DashFormat &format,
                                    const std::optional<api::PayrollPeriod> &period,
                                    const SlipRow &row, const state::Translator &t);
// "payslip-<start date>-<name>.pdf", lower case, each run of blanks and characters a file name
// may not hold one "-".
[[nodiscard]] QString payslipFileName(const PayslipDoc &doc,
                                      const std::optional<api::PayrollPeriod> &period);

} // namespace velto::team
