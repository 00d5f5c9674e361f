// Staff reports: advances, labour against sales, payroll history and discipline.
#pragma once

#include "api/client/model.h"

namespace velto::api {

struct ExpenseAdvanceRow
{
    qint64 amountPiastres = 0;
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
    qint64 amountPiastres = 0;
    QString employeeId;
    QString employeeName;
    QString givenOn;
    QString id;
    qint64 installments = 0;
    qint64 remainingPiastres = 0;
    QString status;
    VELTO_API_MODEL(SalaryAdvanceRow)
};

struct AdvancesReport
{
    QList<ExpenseAdvanceRow> expense;
    qint64 expenseGivenPiastres = 0;
    QList<SalaryAdvanceRow> salary;
    qint64 salaryGivenPiastres = 0;
    qint64 salaryOutstandingPiastres = 0;
    VELTO_API_MODEL(AdvancesReport)
};

struct LabourDay
{
    QString branchId;
    QString date;
    qint64 labourPiastres = 0;
    std::optional<qint64> labourShareBp;
    qint64 salesPiastres = 0;
    VELTO_API_MODEL(LabourDay)
};

struct PayrollHistoryRow
{
    qint64 advancesPiastres = 0;
    qint64 basePiastres = 0;
    qint64 bonusesPiastres = 0;
    qint64 deductionsPiastres = 0;
    QString endDate;
    QString name;
    qint64 netPiastres = 0;
    qint64 overtimeMinutes = 0;
    qint64 overtimePiastres = 0;
    qint64 people = 0;
    QString periodId;
    QString startDate;
    QString status;
    VELTO_API_MODEL(PayrollHistoryRow)
};

struct DisciplineRow
{
    qint64 absentDays = 0;
    std::optional<qint64> coveredByOthers;
    std::optional<qint64> coversGiven;
    std::optional<qint64> coversPending;
    std::optional<QString> departmentId;
    std::optional<QString> departmentName;
    QString employeeId;
    QString employeeName;
    qint64 lateDays = 0;
    qint64 presentDays = 0;
    qint64 rankInDepartment = 0;
    qint64 totalLateMinutes = 0;
    VELTO_API_MODEL(DisciplineRow)
};

struct DisciplineReport
{
    QString from;
    QList<DisciplineRow> rows;
    QString to;
    VELTO_API_MODEL(DisciplineReport)
};

} // namespace velto::api
