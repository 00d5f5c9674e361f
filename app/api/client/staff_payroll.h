// Payroll periods, payslips, pay lines, salary advances and expense advances. Money in piastres.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Pay worked out for one employee, keyed by employeeId alone. It has no period, generation time or
// payment fields, so code that needs those must work from Payslip. CurrentPayroll carries these
// rows as its preview.
struct ComputedPayslip
{
    // Days are doubles, so part days such as 0.5 fit, while lateness and overtime are whole
    // minutes. The initialisers matter: a built-in number without one would be indeterminate in a
    // default-built object.
    double absentDays = 0;
    Piastres advanceInstallmentPiastres;
    // Held apart from baseSalaryPiastres. Payslip has only the latter, so match that one when
    // comparing the two types.
    Piastres basePiastres;
    Piastres baseSalaryPiastres;
    Piastres bonusesPiastres;
    JsonValue breakdown;
    Piastres carryOutPiastres;
    Piastres deductionsPiastres;
    QString employeeId;
    qint64 lateMinutes = 0;
    double leaveDays = 0;
    QString name;
    Piastres netPiastres;
    qint64 overtimeMinutes = 0;
    Piastres overtimePiastres;
    // Three states: empty, false and true. Test the value as well as presence, since "if
    // (salaryMissing)" is also taken when the optional holds false.
    std::optional<bool> salaryMissing;
    double workedDays = 0;
    VELTO_API_MODEL(ComputedPayslip)
};

struct PayrollPeriod
{
    // closedAt, generatedAt and paidAt can each be empty, so check before dereferencing. The type
    // does not tie them to status, which is separate text.
    std::optional<ApiDateTime> closedAt;
    ApiDateTime createdAt;
    qint64 employeeCount = 0;
    QString endDate;
    std::optional<ApiDateTime> generatedAt;
    std::optional<QString> generatedBy;
    QString id;
    QString name;
    QString orgId;
    std::optional<ApiDateTime> paidAt;
    QString startDate;
    QString status;
    Piastres totalNetPiastres;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(PayrollPeriod)
};

struct PayrollTotals
{
    Piastres advancesPiastres;
    Piastres basePiastres;
    Piastres bonusesPiastres;
    Piastres carryOutPiastres;
    Piastres deductionsPiastres;
    // Empty means no count was given, which is not the same as 0. CurrentPayroll has a plain count
    // of the same name.
    std::optional<qint64> missingSalaryCount;
    Piastres netPiastres;
    Piastres overtimePiastres;
    qint64 people = 0;
    VELTO_API_MODEL(PayrollTotals)
};

struct Payslip
{
    double absentDays = 0;
    Piastres advanceInstallmentPiastres;
    Piastres baseSalaryPiastres;
    Piastres bonusesPiastres;
    JsonValue breakdown;
    Piastres carryOutPiastres;
    Piastres deductionsPiastres;
    QString employeeId;
    std::optional<QString> employeeName;
    ApiDateTime generatedAt;
    QString id;
    qint64 lateMinutes = 0;
    double leaveDays = 0;
    Piastres netPiastres;
    QString orgId;
    qint64 overtimeMinutes = 0;
    Piastres overtimePiastres;
    std::optional<ApiDateTime> paidAt;
    std::optional<QString> paidBy;
    // Easily swapped with payMethod below: both are optional text, so the compiler accepts either
    // one in place of the other.
    std::optional<QString> paidMethod;
    std::optional<QString> payAccount;
    std::optional<QString> payMethod;
    QString payrollPeriodId;
    std::optional<QString> periodEnd;
    std::optional<QString> periodName;
    std::optional<QString> periodStart;
    double workedDays = 0;
    VELTO_API_MODEL(Payslip)
};

// Uses other names than PayrollPeriod for similar values, such as startsOn for startDate and
// netTotalPiastres for totalNetPiastres, so code written for one type does not fit the other.
struct UnsettledPeriod
{
    QString endsOn;
    Piastres netTotalPiastres;
    qint64 paidCount = 0;
    qint64 people = 0;
    QString periodId;
    QString startsOn;
    QString status;
    VELTO_API_MODEL(UnsettledPeriod)
};

// Holds PayrollPeriod and PayrollTotals by value, so both must be fully defined above it.
struct CurrentPayroll
{
    QList<PayrollPeriod> history;
    qint64 missingSalaryCount = 0;
    qint64 paidCount = 0;
    // Payslips and preview are separate lists of different types, and nothing here stops both from
    // being filled or both from being empty.
    QList<Payslip> payslips;
    PayrollPeriod period;
    QList<ComputedPayslip> preview;
    PayrollTotals totals;
    QList<UnsettledPeriod> unsettled;
    VELTO_API_MODEL(CurrentPayroll)
};

struct PayrollAdjustment
{
    // This and percentOfBase are both optional, and the type does not say which is set. Check each
    // before use.
    std::optional<Piastres> amountPiastres;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    QString effectiveDate;
    QString employeeId;
    std::optional<QString> employeeName;
    QString id;
    QString orgId;
    std::optional<Piastres> originalAmountPiastres;
    std::optional<ApiDateTime> overriddenAt;
    std::optional<QString> overrideReason;
    std::optional<double> percentOfBase;
    QString reason;
    QString source;
    QString status;
    ApiDateTime updatedAt;
    std::optional<QString> waiveReason;
    std::optional<ApiDateTime> waivedAt;
    VELTO_API_MODEL(PayrollAdjustment)
};

struct PeriodStatusRequest
{
    QString reason;
    QString status;
    VELTO_API_MODEL(PeriodStatusRequest)
};

struct OverrideDeductionRequest
{
    Piastres amountPiastres;
    QString reason;
    VELTO_API_MODEL(OverrideDeductionRequest)
};

// Differs from PayrollAdjustment in having kind, recurrence and decision fields, but has no
// overrideReason or waiveReason, so the two cannot stand in for each other.
struct Adjustment
{
    std::optional<Piastres> amountPiastres;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    std::optional<ApiDateTime> decidedAt;
    std::optional<QString> decidedBy;
    std::optional<QString> decisionNote;
    QString effectiveDate;
    QString employeeId;
    QString employeeName;
    std::optional<QString> endsOn;
    QString id;
    QString kind;
    std::optional<Piastres> originalAmountPiastres;
    std::optional<ApiDateTime> overriddenAt;
    std::optional<double> percentOfBase;
    QString reason;
    std::optional<QString> reasonCode;
    std::optional<JsonObject> reasonVars;
    bool recurring = false;
    QString source;
    QString status;
    std::optional<QString> stopReason;
    std::optional<ApiDateTime> stoppedAt;
    // Present even when amountPiastres is empty, as it may be on a row given by percentOfBase.
    Piastres valuePiastres;
    std::optional<ApiDateTime> waivedAt;
    VELTO_API_MODEL(Adjustment)
};

struct NewAdjustment
{
    std::optional<Piastres> amountPiastres;
    QString effectiveDate;
    QString employeeId;
    QString kind;
    std::optional<double> percentOfBase;
    QString reason;
    bool recurring = false;
    // Goes with the optional members: an empty optional has a single state, which cannot by itself
    // tell a key left out from one sent as null. In this header, request types without optionals
    // do not have it.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(NewAdjustment)
};

struct DecidePay
{
    // Starts false, so a default-built decision does not approve. Set it on purpose.
    bool approve = false;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(DecidePay)
};

struct SalaryAdvance
{
    Piastres amountPiastres;
    std::optional<Piastres> capPiastres;
    ApiDateTime createdAt;
    std::optional<ApiDateTime> decidedAt;
    std::optional<QString> decidedBy;
    std::optional<QString> decisionNote;
    QString employeeId;
    std::optional<QString> employeeName;
    QString id;
    // Starts at 0, so guard any division by it. Prefer monthlyInstallmentPiastres to dividing
    // again: 1000 over 3 gives 333 in whole numbers and loses 1.
    qint64 installments = 0;
    Piastres monthlyInstallmentPiastres;
    QString orgId;
    Piastres outstandingPiastres;
    std::optional<QString> reason;
    Piastres remainingPiastres;
    QString status;
    ApiDateTime updatedAt;
    // False is also the starting value and can stand beside an empty capPiastres, so it does not
    // prove that a cap exists.
    bool withinCap = false;
    VELTO_API_MODEL(SalaryAdvance)
};

struct RecordAdvance
{
    Piastres amountPiastres;
    QString employeeId;
    qint64 installments = 0;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RecordAdvance)
};

struct ReviewAdvance
{
    // Empty differs from a given amount of zero; test has_value() rather than comparing with 0.
    // The same holds for installments.
    std::optional<Piastres> amountPiastres;
    bool approve = false;
    std::optional<qint64> installments;
    std::optional<QString> note;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReviewAdvance)
};

struct ExpenseAdvance
{
    Piastres amountPiastres;
    std::optional<QString> branchId;
    ApiDateTime createdAt;
    QString employeeId;
    QString employeeName;
    QString givenOn;
    std::optional<QString> handedBy;
    // Optional on its own, so handedBy being set does not promise a name to show.
    std::optional<QString> handedByName;
    QString id;
    QString purpose;
    QString via;
    VELTO_API_MODEL(ExpenseAdvance)
};

struct NewExpenseAdvance
{
    Piastres amountPiastres;
    std::optional<QString> branchId;
    QString employeeId;
    QString givenOn;
    QString purpose;
    QString via;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(NewExpenseAdvance)
};

// Names the new employee and the reason but not the advance itself, so the caller must identify
// that separately.
struct ReassignExpenseAdvance
{
    QString employeeId;
    QString reason;
    VELTO_API_MODEL(ReassignExpenseAdvance)
};

struct MarkPaid
{
    QString method;
    VELTO_API_MODEL(MarkPaid)
};

struct WaiveDeductionRequest
{
    QString reason;
    VELTO_API_MODEL(WaiveDeductionRequest)
};

struct StopAdjustment
{
    QString reason;
    VELTO_API_MODEL(StopAdjustment)
};

} // namespace velto::api
