/*
 * Turns each StaffApi method into one call to a named service operation, from employees and
 * schedules through attendance and payroll to reports. The arguments of call() go by position,
 * operation, path segments, query, body, and unneeded trailing ones are left off. The methods are
 * not coroutines: they return the task from call() directly and their by-value parameters end soon
 * after, so what call() keeps must not point back into them. They store nothing, and a void one
 * brings no new state, so a caller that shows a list has to load it again after such a change.
 */
#include "api/client/staff.h"

namespace velto::api {

// employmentStatus comes first here but department_id comes first in the query. Each value is tied
// to its key by name, so that is harmless, yet both parameters are optional strings and a call
// with the two swapped still compiles.
QCoro::Task<QList<Employee>> StaffApi::listEmployees(std::optional<QString> employmentStatus,
                                                     std::optional<QString> departmentId) const
{
    return call<QList<Employee>>(
        operation("list_employees"), {},
        Query().add("department_id", departmentId).add("employment_status", employmentStatus));
}

QCoro::Task<Employee> StaffApi::createEmployee(CreateEmployeeRequest request) const
{
    // The empty braces keep the places of path and query, so that the body lands in the fourth
    // argument.
    return call<Employee>(operation("create_employee"), {}, {}, jsonBody(request));
}

QCoro::Task<Employee> StaffApi::putEmployee(PutEmployeeRequest request, QString employeeId) const
{
    // The signature takes the request before the id, unlike the updates of ReservationsApi, while
    // call() still wants the path before the body.
    return call<Employee>(operation("put_employee"), {pathSegment(employeeId)}, {},
                          jsonBody(request));
}

QCoro::Task<void> StaffApi::deleteEmployee(QString employeeId) const
{
    return call<void>(operation("delete_employee"), {pathSegment(employeeId)});
}

QCoro::Task<void> StaffApi::revokeDevice(QString employeeId) const
{
    // The id is the employee's; no device id is sent, so a call cannot single out one of several
    // devices.
    return call<void>(operation("revoke_device"), {pathSegment(employeeId)});
}

QCoro::Task<QList<LinkableUser>> StaffApi::linkableUsers() const
{
    return call<QList<LinkableUser>>(operation("linkable_users"));
}

QCoro::Task<void> StaffApi::putEmployeePreferences(Preferences request, QString id) const
{
    return call<void>(operation("put_employee_preferences"), {pathSegment(id)}, {},
                      jsonBody(request));
}

QCoro::Task<QList<PreferenceChange>> StaffApi::preferenceLog(QString id) const
{
    return call<QList<PreferenceChange>>(operation("preference_log"), {pathSegment(id)});
}

QCoro::Task<QList<Department>> StaffApi::listDepartments() const
{
    return call<QList<Department>>(operation("list_departments"));
}

QCoro::Task<Department> StaffApi::createDepartment(UpsertDepartmentRequest request) const
{
    return call<Department>(operation("create_department"), {}, {}, jsonBody(request));
}

QCoro::Task<void> StaffApi::deleteDepartment(QString id) const
{
    return call<void>(operation("delete_department"), {pathSegment(id)});
}

QCoro::Task<QList<WorkShift>> StaffApi::listWorkShifts() const
{
    return call<QList<WorkShift>>(operation("list_work_shifts"));
}

QCoro::Task<WorkShift> StaffApi::createWorkShift(UpsertWorkShiftRequest request) const
{
    return call<WorkShift>(operation("create_work_shift"), {}, {}, jsonBody(request));
}

QCoro::Task<WorkShift> StaffApi::updateWorkShift(UpsertWorkShiftRequest request, QString id) const
{
    // Create and update share UpsertWorkShiftRequest, so a field added to it goes to both
    // operations; the shift to change is named by the path.
    return call<WorkShift>(operation("update_work_shift"), {pathSegment(id)}, {},
                           jsonBody(request));
}

QCoro::Task<void> StaffApi::deleteWorkShift(QString id) const
{
    return call<void>(operation("delete_work_shift"), {pathSegment(id)});
}

QCoro::Task<QList<ScheduleAssignment>> StaffApi::listAssignments() const
{
    return call<QList<ScheduleAssignment>>(operation("list_assignments"));
}

QCoro::Task<ScheduleAssignment> StaffApi::createAssignment(CreateAssignmentRequest request) const
{
    return call<ScheduleAssignment>(operation("create_assignment"), {}, {}, jsonBody(request));
}

QCoro::Task<void> StaffApi::deleteAssignment(QString id) const
{
    return call<void>(operation("delete_assignment"), {pathSegment(id)});
}

QCoro::Task<DayView> StaffApi::putDay(PutDayRequest request) const
{
    return call<DayView>(operation("put_day"), {}, {}, jsonBody(request));
}

QCoro::Task<DayView> StaffApi::resetDay(std::optional<QString> branchId, QString employeeId,
                                        QString onDate) const
{
    // The day is named wholly in the query, without a body, whereas putDay sends a request struct.
    // The optional branchId is the first parameter, and a QString converts to
    // std::optional<QString> without a cast, so a call that starts with employeeId still compiles.
    return call<DayView>(
        operation("reset_day"), {},
        Query().add("employee_id", employeeId).add("on_date", onDate).add("branch_id", branchId));
}

QCoro::Task<MoveView> StaffApi::moveShift(MoveShiftRequest request) const
{
    // The answer is a MoveView, not the DayView of putDay, putTimes and resetDay, so code that
    // refreshes a day from the answer cannot treat the four alike.
    return call<MoveView>(operation("move_shift"), {}, {}, jsonBody(request));
}

QCoro::Task<DayView> StaffApi::putTimes(PutTimesRequest request) const
{
    return call<DayView>(operation("put_times"), {}, {}, jsonBody(request));
}

QCoro::Task<RosterView> StaffApi::roster(QString branchId, QString from, QString to) const
{
    // from and to go out as the strings given; this method checks neither their format nor that
    // from comes before to.
    return call<RosterView>(operation("roster"), {},
                            Query().add("branch_id", branchId).add("from", from).add("to", to));
}

QCoro::Task<void> StaffApi::publish(PublishWeek request) const
{
    return call<void>(operation("publish"), {}, {}, jsonBody(request));
}

QCoro::Task<HolidayView> StaffApi::decideHoliday(HolidayDecision request, QString date) const
{
    // The date identifies the holiday, so it is a path segment and not a field of the query.
    return call<HolidayView>(operation("decide_holiday"), {pathSegment(date)}, {},
                             jsonBody(request));
}

QCoro::Task<QList<OpenShift>> StaffApi::listOpenShifts(QString from, QString to) const
{
    return call<QList<OpenShift>>(operation("list_open_shifts"), {},
                                  Query().add("from", from).add("to", to));
}

QCoro::Task<OpenShift> StaffApi::postOpenShift(PostOpenShift request) const
{
    return call<OpenShift>(operation("post_open_shift"), {}, {}, jsonBody(request));
}

QCoro::Task<void> StaffApi::cancelOpenShift(QString id) const
{
    return call<void>(operation("cancel_open_shift"), {pathSegment(id)});
}

QCoro::Task<ClaimDecision> StaffApi::decideClaim(DecideRoster request, QString id) const
{
    // Shares DecideRoster with decideSwap, but returns a ClaimDecision; after decideSwap, which
    // returns nothing, the caller has to call listSwaps to see what is still open.
    return call<ClaimDecision>(operation("decide_claim"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<Swap>> StaffApi::listSwaps() const
{
    // The status is fixed, so a caller cannot ask for decided swaps through this method.
    // QStringLiteral builds the string data at compile time.
    return call<QList<Swap>>(operation("list_swaps"), {},
                             Query().add("status", QStringLiteral("pending")));
}

QCoro::Task<void> StaffApi::decideSwap(DecideRoster request, QString id) const
{
    return call<void>(operation("decide_swap"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<AttendanceRecord>>
StaffApi::listAttendance(std::optional<QString> from, std::optional<QString> to,
                         std::optional<QString> branchId, std::optional<QString> employeeId,
                         std::optional<QString> status, std::optional<QString> coverStatus,
                         std::optional<QString> overtimeStatus) const
{
    // The compiler cannot tell seven optional strings apart, so count the places. To filter by
    // status alone, pass std::nullopt four times and then the status; with three, the value lands
    // in employeeId and goes out as "employee_id".
    return call<QList<AttendanceRecord>>(operation("list_attendance"), {},
                                         Query()
                                             .add("from", from)
                                             .add("to", to)
                                             .add("branch_id", branchId)
                                             .add("employee_id", employeeId)
                                             .add("status", status)
                                             .add("cover_status", coverStatus)
                                             .add("overtime_status", overtimeStatus));
}

QCoro::Task<AttendanceRecord> StaffApi::createManualRecord(ManualRecordRequest request) const
{
    return call<AttendanceRecord>(operation("create_manual_record"), {}, {}, jsonBody(request));
}

QCoro::Task<AttendanceRecord> StaffApi::punchFor(PunchFor request) const
{
    return call<AttendanceRecord>(operation("punch_for"), {}, {}, jsonBody(request));
}

QCoro::Task<AttendanceRecord> StaffApi::correctRecord(CorrectRecordRequest request,
                                                      QString id) const
{
    return call<AttendanceRecord>(operation("correct_record"), {pathSegment(id)}, {},
                                  jsonBody(request));
}

QCoro::Task<AttendanceRecord> StaffApi::decideCover(Decide request, QString id) const
{
    // Cover and overtime take the same Decide body and a single id, so the operation name is all
    // that separates this call from decideOvertime. A record that needs both decisions takes two
    // calls.
    return call<AttendanceRecord>(operation("decide_cover"), {pathSegment(id)}, {},
                                  jsonBody(request));
}

QCoro::Task<AttendanceRecord> StaffApi::decideOvertime(Decide request, QString id) const
{
    return call<AttendanceRecord>(operation("decide_overtime"), {pathSegment(id)}, {},
                                  jsonBody(request));
}

QCoro::Task<QList<AttendanceSummary>>
StaffApi::attendanceSummary(QString from, QString to, std::optional<QString> branchId,
                            std::optional<QString> employeeId, std::optional<QString> status) const
{
    // from and to are required here, while listAttendance leaves them optional: a summary cannot
    // be requested without naming a period.
    return call<QList<AttendanceSummary>>(operation("attendance_summary"), {},
                                          Query()
                                              .add("from", from)
                                              .add("to", to)
                                              .add("branch_id", branchId)
                                              .add("employee_id", employeeId)
                                              .add("status", status));
}

QCoro::Task<QList<AttendanceFlag>>
StaffApi::listAttendanceFlags(std::optional<QString> branchId) const
{
    return call<QList<AttendanceFlag>>(operation("list_attendance_flags"), {},
                                       Query().add("branch_id", branchId));
}

QCoro::Task<AttendanceFlag> StaffApi::resolveFlag(ResolveFlag request, QString id) const
{
    return call<AttendanceFlag>(operation("resolve_flag"), {pathSegment(id)}, {},
                                jsonBody(request));
}

QCoro::Task<TeamPresence> StaffApi::teamPresence(std::optional<QString> branchId) const
{
    return call<TeamPresence>(operation("team_presence"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<AttendanceSettings>
StaffApi::getAttendanceSettings(std::optional<QString> branchId) const
{
    return call<AttendanceSettings>(operation("get_attendance_settings"), {},
                                    Query().add("branch_id", branchId));
}

QCoro::Task<AttendanceSettings>
StaffApi::putAttendanceSettings(PutAttendanceSettingsRequest request) const
{
    // There is no branch parameter as in getAttendanceSettings; if a branch is to be named, it has
    // to be inside the request.
    return call<AttendanceSettings>(operation("put_attendance_settings"), {}, {},
                                    jsonBody(request));
}

QCoro::Task<QList<BranchRules>> StaffApi::listBranchRules() const
{
    return call<QList<BranchRules>>(operation("list_branch_rules"));
}

QCoro::Task<void> StaffApi::deleteBranchRules(QString branchId) const
{
    // The rules are addressed by their branch, not by an id of their own.
    return call<void>(operation("delete_branch_rules"), {pathSegment(branchId)});
}

QCoro::Task<QList<StaffRequest>> StaffApi::listRequests(std::optional<QString> kind,
                                                        std::optional<QString> status) const
{
    return call<QList<StaffRequest>>(operation("list_requests"), {},
                                     Query().add("kind", kind).add("status", status));
}

QCoro::Task<StaffRequest> StaffApi::createRequestAdmin(CreateStaffRequest request) const
{
    return call<StaffRequest>(operation("create_request_admin"), {}, {}, jsonBody(request));
}

QCoro::Task<StaffRequest> StaffApi::decideRequest(RequestDecision request, QString id) const
{
    return call<StaffRequest>(operation("decide_request"), {pathSegment(id)}, {},
                              jsonBody(request));
}

QCoro::Task<CurrentPayroll> StaffApi::current() const
{
    return call<CurrentPayroll>(operation("current"));
}

QCoro::Task<QList<ComputedPayslip>> StaffApi::previewPeriod(QString id) const
{
    // ComputedPayslip is a different type from the Payslip of listPayslips and generatePeriod, so
    // preview rows cannot be put into a list of generated ones by mistake.
    return call<QList<ComputedPayslip>>(operation("preview_period"), {pathSegment(id)});
}

QCoro::Task<QList<Payslip>> StaffApi::listPayslips(QString id) const
{
    return call<QList<Payslip>>(operation("list_payslips"), {pathSegment(id)});
}

QCoro::Task<QList<Payslip>> StaffApi::generatePeriod(QString id) const
{
    // The id is the whole request, with no body. The answer has the same type as that of
    // listPayslips, so the same code can show both.
    return call<QList<Payslip>>(operation("generate_period"), {pathSegment(id)});
}

QCoro::Task<PayrollPeriod> StaffApi::setPeriodStatus(PeriodStatusRequest request, QString id) const
{
    return call<PayrollPeriod>(operation("set_period_status"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<Payslip> StaffApi::markPaid(MarkPaid request, QString employeeId, QString id) const
{
    // The path wants id first and employeeId second, while the parameters come the other way
    // round. Both are QString, so a swap builds and addresses the wrong pair: employeeId "7" and
    // id "3" must give the segments 3, 7.
    return call<Payslip>(operation("mark_paid"), {pathSegment(id), pathSegment(employeeId)}, {},
                         jsonBody(request));
}

QCoro::Task<QString> StaffApi::exportPeriodCsv(QString id) const
{
    // The answer is one QString and not a list of rows; splitting or saving it is left to the
    // caller.
    return call<QString>(operation("export_period_csv"), {pathSegment(id)});
}

QCoro::Task<PayrollAdjustment> StaffApi::overrideDeduction(OverrideDeductionRequest request,
                                                           QString id) const
{
    return call<PayrollAdjustment>(operation("override_deduction"), {pathSegment(id)}, {},
                                   jsonBody(request));
}

QCoro::Task<PayrollAdjustment> StaffApi::waiveDeduction(WaiveDeductionRequest request,
                                                        QString id) const
{
    return call<PayrollAdjustment>(operation("waive_deduction"), {pathSegment(id)}, {},
                                   jsonBody(request));
}

QCoro::Task<PayrollAdjustment> StaffApi::unwaiveDeduction(WaiveDeductionRequest request,
                                                          QString id) const
{
    // Takes the same request type as waiveDeduction and returns the same type, so the operation
    // name alone makes this the reverse step; a copied line with the old name would build and
    // waive.
    return call<PayrollAdjustment>(operation("unwaive_deduction"), {pathSegment(id)}, {},
                                   jsonBody(request));
}

QCoro::Task<void> StaffApi::deleteDeduction(QString id) const
{
    // No kind is sent, unlike in decideAdjustment and stopAdjustment: the choice between this
    // method and deleteBonus is what tells the service which sort of id it gets.
    return call<void>(operation("delete_deduction"), {pathSegment(id)});
}

QCoro::Task<void> StaffApi::deleteBonus(QString id) const
{
    return call<void>(operation("delete_bonus"), {pathSegment(id)});
}

QCoro::Task<QList<Adjustment>> StaffApi::listAdjustments(std::optional<QString> status) const
{
    return call<QList<Adjustment>>(operation("list_adjustments"), {},
                                   Query().add("status", status));
}

QCoro::Task<Adjustment> StaffApi::createAdjustment(NewAdjustment request) const
{
    return call<Adjustment>(operation("create_adjustment"), {}, {}, jsonBody(request));
}

QCoro::Task<Adjustment> StaffApi::decideAdjustment(DecidePay request, QString id,
                                                   QString kind) const
{
    // kind goes before id in the path, the reverse of the parameter order. Both are strings, so
    // the compiler does not notice a swap: id "7" with kind "x" must give the segments x, 7.
    return call<Adjustment>(operation("decide_adjustment"), {pathSegment(kind), pathSegment(id)},
                            {}, jsonBody(request));
}

QCoro::Task<Adjustment> StaffApi::stopAdjustment(StopAdjustment request, QString id,
                                                 QString kind) const
{
    // Uses the path order of decideAdjustment, kind and then id; keep the two in step.
    return call<Adjustment>(operation("stop_adjustment"), {pathSegment(kind), pathSegment(id)}, {},
                            jsonBody(request));
}

QCoro::Task<QList<SalaryAdvance>> StaffApi::listAdvances() const
{
    return call<QList<SalaryAdvance>>(operation("list_advances"));
}

QCoro::Task<SalaryAdvance> StaffApi::recordAdvance(RecordAdvance request) const
{
    return call<SalaryAdvance>(operation("record_advance"), {}, {}, jsonBody(request));
}

QCoro::Task<SalaryAdvance> StaffApi::reviewAdvance(ReviewAdvance request, QString id) const
{
    return call<SalaryAdvance>(operation("review_advance"), {pathSegment(id)}, {},
                               jsonBody(request));
}

QCoro::Task<QList<ExpenseAdvance>>
StaffApi::listExpenseAdvances(std::optional<QString> branchId) const
{
    return call<QList<ExpenseAdvance>>(operation("list_expense_advances"), {},
                                       Query().add("branch_id", branchId));
}

QCoro::Task<ExpenseAdvance> StaffApi::logExpenseAdvance(NewExpenseAdvance request) const
{
    return call<ExpenseAdvance>(operation("log_expense_advance"), {}, {}, jsonBody(request));
}

QCoro::Task<ExpenseAdvance> StaffApi::reassignExpenseAdvance(ReassignExpenseAdvance request,
                                                             QString id) const
{
    return call<ExpenseAdvance>(operation("reassign_expense_advance"), {pathSegment(id)}, {},
                                jsonBody(request));
}

QCoro::Task<void> StaffApi::clearExpenseAdvance(QString id, QString reason) const
{
    // The reason goes in the query, as this call has no body. The signature requires it, but an
    // empty string is not stopped here.
    return call<void>(operation("clear_expense_advance"), {pathSegment(id)},
                      Query().add("reason", reason));
}

QCoro::Task<AdvancesReport> StaffApi::advances(std::optional<QString> branchId, QString from,
                                               QString to) const
{
    // branchId is the first parameter but the last query entry. A call written as advances(from,
    // to, branchId) builds, and then sends from as "branch_id", to as "from" and the branch as
    // "to". The three reports that follow have the same parameter order.
    return call<AdvancesReport>(operation("advances"), {},
                                Query().add("from", from).add("to", to).add("branch_id", branchId));
}

QCoro::Task<QList<LabourDay>> StaffApi::labourVsSales(std::optional<QString> branchId, QString from,
                                                      QString to) const
{
    return call<QList<LabourDay>>(
        operation("labour_vs_sales"), {},
        Query().add("from", from).add("to", to).add("branch_id", branchId));
}

QCoro::Task<QList<PayrollHistoryRow>> StaffApi::payrollHistory(std::optional<QString> branchId,
                                                               QString from, QString to) const
{
    return call<QList<PayrollHistoryRow>>(
        operation("payroll_history"), {},
        Query().add("from", from).add("to", to).add("branch_id", branchId));
}

QCoro::Task<DisciplineReport> StaffApi::disciplineReport(std::optional<QString> branchId,
                                                         QString from, QString to) const
{
    return call<DisciplineReport>(
        operation("discipline_report"), {},
        Query().add("from", from).add("to", to).add("branch_id", branchId));
}

QCoro::Task<CoverageView> StaffApi::getCoverage(QString branchId) const
{
    // The branch is required here, whereas the reports before it take it as an optional filter.
    return call<CoverageView>(operation("get_coverage"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<void> StaffApi::putCoverage(PutCoverage request) const
{
    // Brings back no CoverageView, so call getCoverage again to show the stored state.
    return call<void>(operation("put_coverage"), {}, {}, jsonBody(request));
}

QCoro::Task<QList<Suggestion>> StaffApi::suggestions(QString branchId, QString weekStart) const
{
    // The first day of the week is sent, not its end; the length of the span is not a parameter.
    return call<QList<Suggestion>>(operation("suggestions"), {},
                                   Query().add("branch_id", branchId).add("week_start", weekStart));
}

QCoro::Task<void> StaffApi::decideSuggestion(DecideSuggestion request) const
{
    // Has no path id, unlike decideClaim and decideSwap, so the request itself has to identify the
    // suggestion.
    return call<void>(operation("decide_suggestion"), {}, {}, jsonBody(request));
}

QCoro::Task<FairnessView> StaffApi::fairness(QString month) const
{
    // The month is a string sent as given, so the caller has to supply it in the format the
    // service expects.
    return call<FairnessView>(operation("fairness"), {}, Query().add("month", month));
}

QCoro::Task<QList<FairnessAudit>> StaffApi::fairnessAudits() const
{
    // Takes no month, unlike fairness(), so narrowing the list is up to the caller.
    return call<QList<FairnessAudit>>(operation("fairness_audits"));
}

} // namespace velto::api
