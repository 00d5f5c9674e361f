/*
 * Maps the staff report models to their JSON keys: advances, labour by day, payroll history and
 * discipline. It holds only field lists, with no calls or calculations, so the totals and ranks
 * are read as given and not worked out here. The row models have their own lists, and the report
 * models add what surrounds the rows, such as totals or the range covered.
 */
#include "api/client/staff_reports.h"

namespace velto::api {

// The two kinds of advance row are not interchangeable. This one has purpose and via, while
// SalaryAdvanceRow has installments, remaining_piastres and status. AdvancesReport follows the
// same split: both sides have a given total, but only salary has an outstanding one. In
// DisciplineRow, read rank_in_department together with department_id, as rows of two departments
// may both hold rank 1. PayrollHistoryRow has no carry-out entry, unlike PayrollTotals, so its
// amounts need not add up to net_piastres by themselves.
VELTO_API_FIELDS(ExpenseAdvanceRow, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::givenOn>("given_on"), field<&M::id>("id"), field<&M::purpose>("purpose"),
                 field<&M::via>("via"))

VELTO_API_FIELDS(SalaryAdvanceRow, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::givenOn>("given_on"), field<&M::id>("id"),
                 field<&M::installments>("installments"),
                 field<&M::remainingPiastres>("remaining_piastres"), field<&M::status>("status"))

VELTO_API_FIELDS(AdvancesReport, field<&M::expense>("expense"),
                 field<&M::expenseGivenPiastres>("expense_given_piastres"),
                 field<&M::salary>("salary"),
                 field<&M::salaryGivenPiastres>("salary_given_piastres"),
                 field<&M::salaryOutstandingPiastres>("salary_outstanding_piastres"))

VELTO_API_FIELDS(LabourDay, field<&M::branchId>("branch_id"), field<&M::date>("date"),
                 field<&M::labourPiastres>("labour_piastres"),
                 field<&M::labourShareBp>("labour_share_bp"),
                 field<&M::salesPiastres>("sales_piastres"))

VELTO_API_FIELDS(PayrollHistoryRow, field<&M::advancesPiastres>("advances_piastres"),
                 field<&M::basePiastres>("base_piastres"),
                 field<&M::bonusesPiastres>("bonuses_piastres"),
                 field<&M::deductionsPiastres>("deductions_piastres"),
                 field<&M::endDate>("end_date"), field<&M::name>("name"),
                 field<&M::netPiastres>("net_piastres"),
                 field<&M::overtimeMinutes>("overtime_minutes"),
                 field<&M::overtimePiastres>("overtime_piastres"), field<&M::people>("people"),
                 field<&M::periodId>("period_id"), field<&M::startDate>("start_date"),
                 field<&M::status>("status"))

VELTO_API_FIELDS(DisciplineRow, field<&M::absentDays>("absent_days"),
                 field<&M::coveredByOthers>("covered_by_others"),
                 field<&M::coversGiven>("covers_given"), field<&M::coversPending>("covers_pending"),
                 field<&M::departmentId>("department_id"),
                 field<&M::departmentName>("department_name"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::lateDays>("late_days"),
                 field<&M::presentDays>("present_days"),
                 field<&M::rankInDepartment>("rank_in_department"),
                 field<&M::totalLateMinutes>("total_late_minutes"))

VELTO_API_FIELDS(DisciplineReport, field<&M::from>("from"), field<&M::rows>("rows"),
                 field<&M::to>("to"))

} // namespace velto::api
