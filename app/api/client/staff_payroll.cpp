/*
 * Pairs the payroll structs with their snake_case keys, covering payslips, periods, adjustments,
 * salary advances and expense advances, along with the requests that change them. CurrentPayroll
 * ties several together, carrying a period, preview, payslips, totals, history and unsettled
 * periods in one answer. Keys for like things differ between tables, so they can't be copied
 * across: a PayrollPeriod has start_date, end_date and total_net_piastres, an UnsettledPeriod has
 * starts_on, ends_on and net_total_piastres, and a Payslip has period_start and period_end. Money
 * keys end in _piastres, and that ending has to stay in step with the member's unit.
 */
#include "api/client/staff_payroll.h"

namespace velto::api {

// Close to Payslip but not interchangeable with it. The person's name is under "name" here and
// under "employee_name" there, and this table has base_piastres and salary_missing, which Payslip
// lacks. In turn there is no id, period or payment field, so a computed row is matched to a
// payslip by employee_id. Both base_piastres and base_salary_piastres are listed, as two separate
// amounts, so take care which one a column shows. Code that handles both types needs a mapping for
// these differences, and a field added to one table doesn't appear in the other.
VELTO_API_FIELDS(ComputedPayslip, field<&M::absentDays>("absent_days"),
                 field<&M::advanceInstallmentPiastres>("advance_installment_piastres"),
                 field<&M::basePiastres>("base_piastres"),
                 field<&M::baseSalaryPiastres>("base_salary_piastres"),
                 field<&M::bonusesPiastres>("bonuses_piastres"), field<&M::breakdown>("breakdown"),
                 field<&M::carryOutPiastres>("carry_out_piastres"),
                 field<&M::deductionsPiastres>("deductions_piastres"),
                 field<&M::employeeId>("employee_id"), field<&M::lateMinutes>("late_minutes"),
                 field<&M::leaveDays>("leave_days"), field<&M::name>("name"),
                 field<&M::netPiastres>("net_piastres"),
                 field<&M::overtimeMinutes>("overtime_minutes"),
                 field<&M::overtimePiastres>("overtime_piastres"),
                 field<&M::salaryMissing>("salary_missing"), field<&M::workedDays>("worked_days"))

VELTO_API_FIELDS(PayrollPeriod, field<&M::closedAt>("closed_at"),
                 field<&M::createdAt>("created_at"), field<&M::employeeCount>("employee_count"),
                 field<&M::endDate>("end_date"), field<&M::generatedAt>("generated_at"),
                 field<&M::generatedBy>("generated_by"), field<&M::id>("id"),
                 field<&M::name>("name"), field<&M::orgId>("org_id"), field<&M::paidAt>("paid_at"),
                 field<&M::startDate>("start_date"), field<&M::status>("status"),
                 field<&M::totalNetPiastres>("total_net_piastres"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PayrollTotals, field<&M::advancesPiastres>("advances_piastres"),
                 field<&M::basePiastres>("base_piastres"),
                 field<&M::bonusesPiastres>("bonuses_piastres"),
                 field<&M::carryOutPiastres>("carry_out_piastres"),
                 field<&M::deductionsPiastres>("deductions_piastres"),
                 field<&M::missingSalaryCount>("missing_salary_count"),
                 field<&M::netPiastres>("net_piastres"),
                 field<&M::overtimePiastres>("overtime_piastres"), field<&M::people>("people"))

VELTO_API_FIELDS(Payslip, field<&M::absentDays>("absent_days"),
                 field<&M::advanceInstallmentPiastres>("advance_installment_piastres"),
                 field<&M::baseSalaryPiastres>("base_salary_piastres"),
                 field<&M::bonusesPiastres>("bonuses_piastres"), field<&M::breakdown>("breakdown"),
                 field<&M::carryOutPiastres>("carry_out_piastres"),
                 field<&M::deductionsPiastres>("deductions_piastres"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::generatedAt>("generated_at"), field<&M::id>("id"),
                 field<&M::lateMinutes>("late_minutes"), field<&M::leaveDays>("leave_days"),
                 field<&M::netPiastres>("net_piastres"), field<&M::orgId>("org_id"),
                 field<&M::overtimeMinutes>("overtime_minutes"),
                 field<&M::overtimePiastres>("overtime_piastres"), field<&M::paidAt>("paid_at"),
                 field<&M::paidBy>("paid_by"), field<&M::paidMethod>("paid_method"),
                 field<&M::payAccount>("pay_account"), field<&M::payMethod>("pay_method"),
                 field<&M::payrollPeriodId>("payroll_period_id"),
                 field<&M::periodEnd>("period_end"), field<&M::periodName>("period_name"),
                 field<&M::periodStart>("period_start"), field<&M::workedDays>("worked_days"))

VELTO_API_FIELDS(UnsettledPeriod, field<&M::endsOn>("ends_on"),
                 field<&M::netTotalPiastres>("net_total_piastres"),
                 field<&M::paidCount>("paid_count"), field<&M::people>("people"),
                 field<&M::periodId>("period_id"), field<&M::startsOn>("starts_on"),
                 field<&M::status>("status"))

VELTO_API_FIELDS(CurrentPayroll, field<&M::history>("history"),
                 field<&M::missingSalaryCount>("missing_salary_count"),
                 field<&M::paidCount>("paid_count"), field<&M::payslips>("payslips"),
                 field<&M::period>("period"), field<&M::preview>("preview"),
                 field<&M::totals>("totals"), field<&M::unsettled>("unsettled"))

VELTO_API_FIELDS(PayrollAdjustment, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::createdAt>("created_at"), field<&M::createdBy>("created_by"),
                 field<&M::effectiveDate>("effective_date"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::id>("id"),
                 field<&M::orgId>("org_id"),
                 field<&M::originalAmountPiastres>("original_amount_piastres"),
                 field<&M::overriddenAt>("overridden_at"),
                 field<&M::overrideReason>("override_reason"),
                 field<&M::percentOfBase>("percent_of_base"), field<&M::reason>("reason"),
                 field<&M::source>("source"), field<&M::status>("status"),
                 field<&M::updatedAt>("updated_at"), field<&M::waiveReason>("waive_reason"),
                 field<&M::waivedAt>("waived_at"))

VELTO_API_FIELDS(PeriodStatusRequest, field<&M::reason>("reason"), field<&M::status>("status"))

VELTO_API_FIELDS(OverrideDeductionRequest, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::reason>("reason"))

VELTO_API_FIELDS(Adjustment, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::createdAt>("created_at"), field<&M::createdBy>("created_by"),
                 field<&M::decidedAt>("decided_at"), field<&M::decidedBy>("decided_by"),
                 field<&M::decisionNote>("decision_note"),
                 field<&M::effectiveDate>("effective_date"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::endsOn>("ends_on"),
                 field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::originalAmountPiastres>("original_amount_piastres"),
                 field<&M::overriddenAt>("overridden_at"),
                 field<&M::percentOfBase>("percent_of_base"), field<&M::reason>("reason"),
                 field<&M::reasonCode>("reason_code"), field<&M::reasonVars>("reason_vars"),
                 field<&M::recurring>("recurring"), field<&M::source>("source"),
                 field<&M::status>("status"), field<&M::stopReason>("stop_reason"),
                 field<&M::stoppedAt>("stopped_at"), field<&M::valuePiastres>("value_piastres"),
                 field<&M::waivedAt>("waived_at"))

VELTO_API_FIELDS(NewAdjustment, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::effectiveDate>("effective_date"), field<&M::employeeId>("employee_id"),
                 field<&M::kind>("kind"), field<&M::percentOfBase>("percent_of_base"),
                 field<&M::reason>("reason"), field<&M::recurring>("recurring"))

VELTO_API_FIELDS(DecidePay, field<&M::approve>("approve"), field<&M::reason>("reason"))

VELTO_API_FIELDS(SalaryAdvance, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::capPiastres>("cap_piastres"), field<&M::createdAt>("created_at"),
                 field<&M::decidedAt>("decided_at"), field<&M::decidedBy>("decided_by"),
                 field<&M::decisionNote>("decision_note"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::id>("id"),
                 field<&M::installments>("installments"),
                 field<&M::monthlyInstallmentPiastres>("monthly_installment_piastres"),
                 field<&M::orgId>("org_id"), field<&M::outstandingPiastres>("outstanding_piastres"),
                 field<&M::reason>("reason"), field<&M::remainingPiastres>("remaining_piastres"),
                 field<&M::status>("status"), field<&M::updatedAt>("updated_at"),
                 field<&M::withinCap>("within_cap"))

VELTO_API_FIELDS(RecordAdvance, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::employeeId>("employee_id"), field<&M::installments>("installments"),
                 field<&M::reason>("reason"))

VELTO_API_FIELDS(ReviewAdvance, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::approve>("approve"), field<&M::installments>("installments"),
                 field<&M::note>("note"), field<&M::reason>("reason"))

VELTO_API_FIELDS(ExpenseAdvance, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::branchId>("branch_id"), field<&M::createdAt>("created_at"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::givenOn>("given_on"), field<&M::handedBy>("handed_by"),
                 field<&M::handedByName>("handed_by_name"), field<&M::id>("id"),
                 field<&M::purpose>("purpose"), field<&M::via>("via"))

VELTO_API_FIELDS(NewExpenseAdvance, field<&M::amountPiastres>("amount_piastres"),
                 field<&M::branchId>("branch_id"), field<&M::employeeId>("employee_id"),
                 field<&M::givenOn>("given_on"), field<&M::purpose>("purpose"),
                 field<&M::via>("via"))

VELTO_API_FIELDS(ReassignExpenseAdvance, field<&M::employeeId>("employee_id"),
                 field<&M::reason>("reason"))

VELTO_API_FIELDS(MarkPaid, field<&M::method>("method"))

VELTO_API_FIELDS(WaiveDeductionRequest, field<&M::reason>("reason"))

VELTO_API_FIELDS(StopAdjustment, field<&M::reason>("reason"))

} // namespace velto::api
