// The staff client: people, shifts, roster, attendance, rules, requests, payroll and reports.
#pragma once

#include "api/client/call.h"
#include "api/client/staff_attendance.h"
#include "api/client/staff_payroll.h"
#include "api/client/staff_people.h"
#include "api/client/staff_reports.h"
#include "api/client/staff_requests.h"
#include "api/client/staff_roster.h"
#include "api/client/staff_rules.h"
#include "api/client/staff_shifts.h"

namespace velto::api {

// Gives callers one asynchronous entry point for staff data: a method takes its filters, ids or
// request struct and hands back a QCoro task that is awaited for the decoded result. The class
// adds no fields of its own and takes its constructors from ClientApi, so whatever state the calls
// share sits in that base. Arguments are taken by value because a coroutine copies them into its
// frame, where a reference could dangle after the first suspension. Where a request struct is
// taken it comes first and the ids follow. A Task<void> carries no fresh model, so callers that
// show the changed data have to read it again.
class StaffApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Both filters are optional, and the department is second, so filtering by department alone
    // takes an explicit std::nullopt first: listEmployees(std::nullopt, departmentId). Passing
    // only the department id would compile and be taken as an employment status.
    [[nodiscard]] QCoro::Task<QList<Employee>>
    listEmployees(std::optional<QString> employmentStatus = std::nullopt,
                  std::optional<QString> departmentId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<Employee> createEmployee(CreateEmployeeRequest request) const;
    // The employee id travels apart from the request struct, so the same struct could be sent for
    // the wrong person without a compile error; take both from the same employee.
    [[nodiscard]] QCoro::Task<Employee> putEmployee(PutEmployeeRequest request,
                                                    QString employeeId) const;
    [[nodiscard]] QCoro::Task<void> deleteEmployee(QString employeeId) const;
    [[nodiscard]] QCoro::Task<void> revokeDevice(QString employeeId) const;
    [[nodiscard]] QCoro::Task<QList<LinkableUser>> linkableUsers() const;
    // Gives nothing back, so a view that shows the preferences or their log needs another read
    // afterwards, for the log through preferenceLog with the same id.
    [[nodiscard]] QCoro::Task<void> putEmployeePreferences(Preferences request, QString id) const;
    [[nodiscard]] QCoro::Task<QList<PreferenceChange>> preferenceLog(QString id) const;
    [[nodiscard]] QCoro::Task<QList<Department>> listDepartments() const;
    [[nodiscard]] QCoro::Task<Department> createDepartment(UpsertDepartmentRequest request) const;
    [[nodiscard]] QCoro::Task<void> deleteDepartment(QString id) const;
    [[nodiscard]] QCoro::Task<QList<WorkShift>> listWorkShifts() const;
    [[nodiscard]] QCoro::Task<WorkShift> createWorkShift(UpsertWorkShiftRequest request) const;
    // Takes the same request type as createWorkShift, and only the extra id marks it as a change
    // to an existing shift. A form can therefore fill one struct and pick the method by whether it
    // holds an id.
    [[nodiscard]] QCoro::Task<WorkShift> updateWorkShift(UpsertWorkShiftRequest request,
                                                         QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteWorkShift(QString id) const;
    [[nodiscard]] QCoro::Task<QList<ScheduleAssignment>> listAssignments() const;
    [[nodiscard]] QCoro::Task<ScheduleAssignment>
    createAssignment(CreateAssignmentRequest request) const;
    [[nodiscard]] QCoro::Task<void> deleteAssignment(QString id) const;
    [[nodiscard]] QCoro::Task<DayView> putDay(PutDayRequest request) const;
    // The branch is optional but has no default, because it stands before two required arguments;
    // callers without one pass std::nullopt. A QString converts to std::optional<QString>, so the
    // three arguments can be put in the wrong order and still compile.
    [[nodiscard]] QCoro::Task<DayView> resetDay(std::optional<QString> branchId, QString employeeId,
                                                QString onDate) const;
    [[nodiscard]] QCoro::Task<MoveView> moveShift(MoveShiftRequest request) const;
    [[nodiscard]] QCoro::Task<DayView> putTimes(PutTimesRequest request) const;
    // Branch, from and to are all plain QStrings, so neither their order nor the date format is
    // checked by the compiler.
    [[nodiscard]] QCoro::Task<RosterView> roster(QString branchId, QString from, QString to) const;
    [[nodiscard]] QCoro::Task<void> publish(PublishWeek request) const;
    // The day is addressed by its date rather than by an id, so the string given here is the key
    // and has to name the same day that the decision is about.
    [[nodiscard]] QCoro::Task<HolidayView> decideHoliday(HolidayDecision request,
                                                         QString date) const;
    [[nodiscard]] QCoro::Task<QList<OpenShift>> listOpenShifts(QString from, QString to) const;
    [[nodiscard]] QCoro::Task<OpenShift> postOpenShift(PostOpenShift request) const;
    [[nodiscard]] QCoro::Task<void> cancelOpenShift(QString id) const;
    // Shares its request type with decideSwap, so the method chosen, not the struct, says whether
    // the id is that of a claim or of a swap.
    [[nodiscard]] QCoro::Task<ClaimDecision> decideClaim(DecideRoster request, QString id) const;
    [[nodiscard]] QCoro::Task<QList<Swap>> listSwaps() const;
    // Unlike decideClaim this returns no decision, so the outcome has to be read back, for
    // instance through listSwaps.
    [[nodiscard]] QCoro::Task<void> decideSwap(DecideRoster request, QString id) const;
    // Seven optional strings in a row make position the only guide. To filter by status alone,
    // pass four std::nullopt values (from, to, branch, employee) and then the status; one too few
    // and the status is taken as an employee id, without a compile error. New filters belong at
    // the end, or existing positional calls change their meaning silently.
    [[nodiscard]] QCoro::Task<QList<AttendanceRecord>>
    listAttendance(std::optional<QString> from = std::nullopt,
                   std::optional<QString> to = std::nullopt,
                   std::optional<QString> branchId = std::nullopt,
                   std::optional<QString> employeeId = std::nullopt,
                   std::optional<QString> status = std::nullopt,
                   std::optional<QString> coverStatus = std::nullopt,
                   std::optional<QString> overtimeStatus = std::nullopt) const;
    [[nodiscard]] QCoro::Task<AttendanceRecord>
    createManualRecord(ManualRecordRequest request) const;
    // The request names the employee and a reason but has no typed time, branch or shift field,
    // unlike ManualRecordRequest, so use createManualRecord when those have to be stated.
    [[nodiscard]] QCoro::Task<AttendanceRecord> punchFor(PunchFor request) const;
    // Works on an existing record found by id. CorrectRecordRequest has no employee, branch or
    // business date, so a record filed under the wrong one of these can't be moved with this call.
    [[nodiscard]] QCoro::Task<AttendanceRecord> correctRecord(CorrectRecordRequest request,
                                                              QString id) const;
    // Has the same signature as decideOvertime, so mixing the two up compiles. The returned record
    // holds the two states in separate fields, coverStatus and overtimeStatus, which lets a caller
    // replace its old copy and show both.
    [[nodiscard]] QCoro::Task<AttendanceRecord> decideCover(Decide request, QString id) const;
    [[nodiscard]] QCoro::Task<AttendanceRecord> decideOvertime(Decide request, QString id) const;
    // The range is required here, while listAttendance lets it be left out. The status is the
    // fifth argument in both methods, but here only two optional filters, branch and employee,
    // come before it.
    [[nodiscard]] QCoro::Task<QList<AttendanceSummary>>
    attendanceSummary(QString from, QString to, std::optional<QString> branchId = std::nullopt,
                      std::optional<QString> employeeId = std::nullopt,
                      std::optional<QString> status = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<AttendanceFlag>>
    listAttendanceFlags(std::optional<QString> branchId = std::nullopt) const;
    // Returns the flag itself, so a list filled by listAttendanceFlags can swap in the one entry
    // by id instead of loading again.
    [[nodiscard]] QCoro::Task<AttendanceFlag> resolveFlag(ResolveFlag request, QString id) const;
    [[nodiscard]] QCoro::Task<TeamPresence> teamPresence(std::optional<QString> branchId
                                                         = std::nullopt) const;
    [[nodiscard]] QCoro::Task<AttendanceSettings>
    getAttendanceSettings(std::optional<QString> branchId = std::nullopt) const;
    // There is no branch argument as there is on getAttendanceSettings, so the scope of the change
    // has to be carried by the request struct.
    [[nodiscard]] QCoro::Task<AttendanceSettings>
    putAttendanceSettings(PutAttendanceSettingsRequest request) const;
    [[nodiscard]] QCoro::Task<QList<BranchRules>> listBranchRules() const;
    [[nodiscard]] QCoro::Task<void> deleteBranchRules(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<StaffRequest>>
    listRequests(std::optional<QString> kind = std::nullopt,
                 std::optional<QString> status = std::nullopt) const;
    [[nodiscard]] QCoro::Task<StaffRequest> createRequestAdmin(CreateStaffRequest request) const;
    [[nodiscard]] QCoro::Task<StaffRequest> decideRequest(RequestDecision request,
                                                          QString id) const;
    [[nodiscard]] QCoro::Task<CurrentPayroll> current() const;
    // Gives ComputedPayslip rows, which have no id and no paid fields, so they can be shown but
    // not treated as stored payslips. listPayslips and generatePeriod give Payslip rows, which do
    // have them.
    [[nodiscard]] QCoro::Task<QList<ComputedPayslip>> previewPeriod(QString id) const;
    [[nodiscard]] QCoro::Task<QList<Payslip>> listPayslips(QString id) const;
    [[nodiscard]] QCoro::Task<QList<Payslip>> generatePeriod(QString id) const;
    [[nodiscard]] QCoro::Task<PayrollPeriod> setPeriodStatus(PeriodStatusRequest request,
                                                             QString id) const;
    // The employee id comes before the other id, and both are QStrings, so swapping them compiles.
    // The struct holds just the payment method; who is being paid is told by the arguments alone.
    [[nodiscard]] QCoro::Task<Payslip> markPaid(MarkPaid request, QString employeeId,
                                                QString id) const;
    // The whole export arrives as one QString instead of a list of models, so it has no field
    // table and is held in memory at once.
    [[nodiscard]] QCoro::Task<QString> exportPeriodCsv(QString id) const;
    [[nodiscard]] QCoro::Task<PayrollAdjustment> overrideDeduction(OverrideDeductionRequest request,
                                                                   QString id) const;
    [[nodiscard]] QCoro::Task<PayrollAdjustment> waiveDeduction(WaiveDeductionRequest request,
                                                                QString id) const;
    // Takes the same struct as waiveDeduction, so undoing a waiver carries a reason as well. The
    // two methods differ in name only, and a mix-up compiles.
    [[nodiscard]] QCoro::Task<PayrollAdjustment> unwaiveDeduction(WaiveDeductionRequest request,
                                                                  QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteDeduction(QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteBonus(QString id) const;
    [[nodiscard]] QCoro::Task<QList<Adjustment>> listAdjustments(std::optional<QString> status
                                                                 = std::nullopt) const;
    [[nodiscard]] QCoro::Task<Adjustment> createAdjustment(NewAdjustment request) const;
    // Needs the kind next to the id. Adjustment carries both fields, so take them from the same
    // listed row; both are QStrings, and the id comes first.
    [[nodiscard]] QCoro::Task<Adjustment> decideAdjustment(DecidePay request, QString id,
                                                           QString kind) const;
    [[nodiscard]] QCoro::Task<Adjustment> stopAdjustment(StopAdjustment request, QString id,
                                                         QString kind) const;
    [[nodiscard]] QCoro::Task<QList<SalaryAdvance>> listAdvances() const;
    [[nodiscard]] QCoro::Task<SalaryAdvance> recordAdvance(RecordAdvance request) const;
    [[nodiscard]] QCoro::Task<SalaryAdvance> reviewAdvance(ReviewAdvance request, QString id) const;
    [[nodiscard]] QCoro::Task<QList<ExpenseAdvance>>
    listExpenseAdvances(std::optional<QString> branchId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<ExpenseAdvance> logExpenseAdvance(NewExpenseAdvance request) const;
    [[nodiscard]] QCoro::Task<ExpenseAdvance> reassignExpenseAdvance(ReassignExpenseAdvance request,
                                                                     QString id) const;
    // The reason is a plain second string here rather than a request struct, so id and reason can
    // be swapped without a compile error.
    [[nodiscard]] QCoro::Task<void> clearExpenseAdvance(QString id, QString reason) const;
    // The branch has no default because the required range follows it; pass std::nullopt to leave
    // it out. labourVsSales, payrollHistory and disciplineReport take the same three arguments in
    // the same order, so one set of report filters serves all four.
    [[nodiscard]] QCoro::Task<AdvancesReport> advances(std::optional<QString> branchId,
                                                       QString from, QString to) const;
    [[nodiscard]] QCoro::Task<QList<LabourDay>> labourVsSales(std::optional<QString> branchId,
                                                              QString from, QString to) const;
    [[nodiscard]] QCoro::Task<QList<PayrollHistoryRow>>
    payrollHistory(std::optional<QString> branchId, QString from, QString to) const;
    [[nodiscard]] QCoro::Task<DisciplineReport> disciplineReport(std::optional<QString> branchId,
                                                                 QString from, QString to) const;
    [[nodiscard]] QCoro::Task<CoverageView> getCoverage(QString branchId) const;
    [[nodiscard]] QCoro::Task<void> putCoverage(PutCoverage request) const;
    // Takes one date, the start of the week, and not a from and to pair as roster does.
    [[nodiscard]] QCoro::Task<QList<Suggestion>> suggestions(QString branchId,
                                                             QString weekStart) const;
    [[nodiscard]] QCoro::Task<void> decideSuggestion(DecideSuggestion request) const;
    [[nodiscard]] QCoro::Task<FairnessView> fairness(QString month) const;
    [[nodiscard]] QCoro::Task<QList<FairnessAudit>> fairnessAudits() const;
};

} // namespace velto::api
