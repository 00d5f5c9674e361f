/*
 * Loads what team setup progress is judged from: branches, active employees, work shifts and
 * attendance settings. Three staff providers call the API, and three setup providers wrap them,
 * registering their own path before awaiting the inner read. teamSetupDataProvider watches the
 * branches and the three wrappers and folds them into one TeamSetupData with at most one error,
 * and progress() reduces that to the input of state::setupProgress. retryTeamSetup works back down
 * the same chain, invalidating just the reads whose first load failed.
 */
#include "team/data/setup_data.h"

#include "team/data/staff_queries.h"

#include "state/data/stale_paths.h"
#include "state/query/lifetime.h"
#include "state/query/service_read.h"
#include "state/query/unchanged_answer.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

// Without an organisation the answer is nullopt and listEmployees is not called. The id is
// watched, not read once, so choosing an organisation later runs the load again.
QCoro::Task<std::optional<StaffEmployees>> loadSetupEmployees(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/employees"));
    if (!ref.watch(state::orgIdProvider))
        co_return std::nullopt;
    auto list = co_await api->staff().listEmployees(QStringLiteral("active"));
    // The list moves into a shared pointer to const, so readers share one list that none of them
    // can change through it.
    co_return state::unchangedAnswer(
        ref, std::optional(std::make_shared<const QList<api::Employee>>(std::move(list))));
}

QCoro::Task<std::optional<StaffWorkShifts>> loadSetupShifts(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/work-shifts"));
    if (!ref.watch(state::orgIdProvider))
        co_return std::nullopt;
    auto list = co_await api->staff().listWorkShifts();
    co_return state::unchangedAnswer(
        ref, std::optional(std::make_shared<const QList<api::WorkShift>>(std::move(list))));
}

QCoro::Task<std::optional<StaffSettings>> loadSetupSettings(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/settings"));
    if (!ref.watch(state::orgIdProvider))
        co_return std::nullopt;
    auto settings = co_await api->staff().getAttendanceSettings();
    co_return state::unchangedAnswer(
        ref, std::optional(std::make_shared<const api::AttendanceSettings>(std::move(settings))));
}

// The coroutine frame holds core and path as bare pointers, so what they point at must outlive the
// task; the callers pass namespace-scope providers and string literals.
template<typename T>
QCoro::Task<std::optional<T>> setupRead(platform::Ref ref,
                                        const platform::FutureProvider<std::optional<T>> *core,
                                        const char *path)
{
    state::webCache(ref);
    state::readsPaths(ref, {QString::fromLatin1(path)});
    // Leaving here means core is not watched through this read while no organisation is chosen.
    if (!ref.watch(state::orgIdProvider))
        co_return std::nullopt;
    co_return co_await platform::watchFuture(ref, *core);
}

QCoro::Task<std::optional<StaffEmployees>> setupEmployees(platform::Ref ref)
{
    // Not a coroutine itself: it hands on the task of setupRead, with T deduced from the
    // provider's type.
    return setupRead(std::move(ref), &staffActiveEmployeesProvider, "/staff/employees");
}

QCoro::Task<std::optional<StaffWorkShifts>> setupShifts(platform::Ref ref)
{
    return setupRead(std::move(ref), &staffWorkShiftsProvider, "/staff/work-shifts");
}

QCoro::Task<std::optional<StaffSettings>> setupSettings(platform::Ref ref)
{
    return setupRead(std::move(ref), &staffAttendanceSettingsProvider,
                     "/staff/attendance/settings");
}

// An error beside a value from an earlier load does not count, nor does one that is being retried.
template<typename T> bool firstLoadFailed(const platform::AsyncValue<T> &value)
{
    return value.hasError() && !value.hasValue() && !value.isRetrying();
}

// Two layers can be empty: the read may have no value yet, or its value may be nullopt for want of
// an organisation. Both give a null pointer, which progress() tests for.
template<typename T> T settledValue(const platform::AsyncValue<std::optional<T>> &value)
{
    return value.value() && *value.value() ? **value.value() : T();
}

} // namespace

const platform::FutureProvider<std::optional<StaffEmployees>> staffActiveEmployeesProvider{
    "staffActiveEmployeesProvider", loadSetupEmployees, platform::kAutoDispose};
const platform::FutureProvider<std::optional<StaffWorkShifts>> staffWorkShiftsProvider{
    "staffWorkShiftsProvider", loadSetupShifts, platform::kAutoDispose};
const platform::FutureProvider<std::optional<StaffSettings>> staffAttendanceSettingsProvider{
    "staffAttendanceSettingsProvider", loadSetupSettings, platform::kAutoDispose};
const platform::FutureProvider<std::optional<StaffEmployees>> setupActiveEmployeesProvider{
    "setupActiveEmployeesProvider", setupEmployees, platform::kAutoDispose};
const platform::FutureProvider<std::optional<StaffWorkShifts>> setupWorkShiftsProvider{
    "setupWorkShiftsProvider", setupShifts, platform::kAutoDispose};
const platform::FutureProvider<std::optional<StaffSettings>> setupAttendanceSettingsProvider{
    "setupAttendanceSettingsProvider", setupSettings, platform::kAutoDispose};

// A list that has not loaded leaves its field unassigned, while a loaded empty one assigns an
// empty list, so "unknown" and "none" stay apart.
state::SetupProgress TeamSetupData::progress() const
{
    state::SetupData data;
    if (branches)
        data.branches = branches;
    if (employees) {
        QList<QString> statuses;
        for (const api::Employee &employee : *employees)
            statuses.append(employee.employmentStatus);
        data.employeeStatuses = statuses;
    }
    if (workShifts) {
        QList<bool> active;
        for (const api::WorkShift &shift : *workShifts)
            active.append(shift.isActive);
        data.shiftActive = active;
    }
    // Set apart from rulesSavedAt, so settings that loaded without a saved time differ from
    // settings that are absent.
    data.rulesLoaded = settings != nullptr;
    if (settings)
        data.rulesSavedAt = settings->rulesSavedAt;
    return state::setupProgress(data);
}

const platform::Provider<TeamSetupData> teamSetupDataProvider{
    "teamSetupDataProvider",
    [](const platform::Ref &ref) {
        // All four are watched before any branching, so a change in one of them rebuilds the data
        // whatever state the others are in.
        const auto branches = ref.watch(state::branchesProvider);
        const auto employees = ref.watch(setupActiveEmployeesProvider);
        const auto shifts = ref.watch(setupWorkShiftsProvider);
        const auto settings = ref.watch(setupAttendanceSettingsProvider);
        TeamSetupData data;
        if (branches.value())
            data.branches = *branches.value();
        data.employees = settledValue(employees);
        data.workShifts = settledValue(shifts);
        data.settings = settledValue(settings);
        // The first failure in this order wins: if employees and settings both failed, error holds
        // the employees' one. Values that did load stay filled in beside it.
        if (firstLoadFailed(branches))
            data.error = branches.error();
        else if (firstLoadFailed(employees))
            data.error = employees.error();
        else if (firstLoadFailed(shifts))
            data.error = shifts.error();
        else if (firstLoadFailed(settings))
            data.error = settings.error();
        return data;
    },
    platform::kAutoDispose};

namespace {

// R is deduced as const platform::Ref or as platform::ProviderContainer, so both overloads below
// share these steps. Reads that hold a value are left alone.
template<typename R> void retryRead(R &ref)
{
    if (firstLoadFailed(ref.read(state::branchesProvider)))
        ref.invalidate(state::branchesProvider);
    if (firstLoadFailed(ref.read(setupActiveEmployeesProvider))) {
        // The wrapper's error comes from the inner read it awaits, so both are invalidated, the
        // inner one first. Renewing the wrapper alone could hand it the same failed result again.
        ref.invalidate(staffActiveEmployeesProvider);
        ref.invalidate(setupActiveEmployeesProvider);
    }
    if (firstLoadFailed(ref.read(setupWorkShiftsProvider))) {
        ref.invalidate(staffWorkShiftsProvider);
        ref.invalidate(setupWorkShiftsProvider);
    }
    if (firstLoadFailed(ref.read(setupAttendanceSettingsProvider))) {
        ref.invalidate(staffAttendanceSettingsProvider);
        ref.invalidate(setupAttendanceSettingsProvider);
    }
}

} // namespace

void retryTeamSetup(const platform::Ref &ref)
{
    retryRead(ref);
}

void retryTeamSetup(platform::ProviderContainer &container)
{
    retryRead(container);
}

} // namespace velto::team
