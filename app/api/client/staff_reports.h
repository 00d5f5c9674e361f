// Staff reports: advances, labour against sales, payroll history and discipline.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// One expense advance. It carries no installments, remaining amount or status, unlike
// SalaryAdvanceRow, so nothing in the row tells whether the money was accounted for.
struct ExpenseAdvanceRow
{
    Piastres amountPiastres;
    QString employeeId;
    QString employeeName;
    QString givenOn;
    QString id;
    QString purpose;
    QString via;
    VELTO_API_MODEL(ExpenseAdvanceRow)
};

struct SalaryAdvanceRow
{
    Piastres amountPiastres;
    QString employeeId;
    QString employeeName;
    QString givenOn;
    QString id;
    // Set to 0 because a plain integer member without an initializer would hold an indeterminate
    // value in a default-constructed row.
    qint64 installments = 0;
    // Held apart from amountPiastres, and neither figure is calculated from the other here.
    Piastres remainingPiastres;
    QString status;
    VELTO_API_MODEL(SalaryAdvanceRow)
};

// The totals are separate members that nothing here recomputes from the lists. Code that filters
// or edits expense or salary must not go on showing them as the sum of what is left.
struct AdvancesReport
{
    QList<ExpenseAdvanceRow> expense;
    Piastres expenseGivenPiastres;
    QList<SalaryAdvanceRow> salary;
    Piastres salaryGivenPiastres;
    Piastres salaryOutstandingPiastres;
    VELTO_API_MODEL(AdvancesReport)
};

struct LabourDay
{
    QString branchId;
    QString date;
    Piastres labourPiastres;
    // Optional so that a day without a share stays distinct from a share of 0. Test it before
    // reading: dereferencing an empty std::optional is undefined behaviour, and value_or(0) would
    // merge the two cases.
    std::optional<qint64> labourShareBp;
    Piastres salesPiastres;
    VELTO_API_MODEL(LabourDay)
};

// One payroll period, not one employee: people is a count and periodId the identity. netPiastres
// is a figure of its own, and no code here ties it to the base, overtime, bonus, deduction and
// advance amounts beside it.
struct PayrollHistoryRow
{
    Piastres advancesPiastres;
    Piastres basePiastres;
    Piastres bonusesPiastres;
    Piastres deductionsPiastres;
    QString endDate;
    QString name;
    Piastres netPiastres;
    qint64 overtimeMinutes = 0;
    Piastres overtimePiastres;
    qint64 people = 0;
    QString periodId;
    QString startDate;
    QString status;
    VELTO_API_MODEL(PayrollHistoryRow)
};

struct DisciplineRow
{
    qint64 absentDays = 0;
    // The three cover counters are optional while the day counters default to 0, so an empty one
    // means that no figure was given, not that there were zero covers.
    std::optional<qint64> coveredByOthers;
    std::optional<qint64> coversGiven;
    std::optional<qint64> coversPending;
    std::optional<QString> departmentId;
    std::optional<QString> departmentName;
    QString employeeId;
    QString employeeName;
    qint64 lateDays = 0;
    qint64 presentDays = 0;
    // The default 0 also stands for a row that was never filled, so it should not be taken for a
    // place in the ranking by itself.
    qint64 rankInDepartment = 0;
    // A total, not an average: 40 minutes over 4 late days is 10 a day. Rule out lateDays of 0
    // before dividing.
    qint64 totalLateMinutes = 0;
    VELTO_API_MODEL(DisciplineRow)
};

// The rows carry no dates, so from and to are what gives them a period. A row copied out of the
// report loses it.
struct DisciplineReport
{
    QString from;
    QList<DisciplineRow> rows;
    QString to;
    VELTO_API_MODEL(DisciplineReport)
};

} // namespace velto::api
