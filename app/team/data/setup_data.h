// How far an organisation has come in setting up its team, from any team page: its branches with
// a pinned location, active employees, active work shifts and saved attendance rules; with the
// shared staff reads it is gathered from.
#pragma once

#include "state/modules/state.h"
#include "state/scope/state.h"

#include "api/client/staff_people.h"
#include "api/client/staff_rules.h"
#include "api/client/staff_shifts.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <memory>
#include <optional>

namespace velto::team {

using StaffEmployees = std::shared_ptr<const QList<api::Employee>>;
using StaffWorkShifts = std::shared_ptr<const QList<api::WorkShift>>;
using StaffSettings = std::shared_ptr<const api::AttendanceSettings>;

// The organisation's active employees, work shifts and attendance settings; nothing without an
// organisation. Shared by every team page.
extern const platform::FutureProvider<std::optional<StaffEmployees>> staffActiveEmployeesProvider;
extern const platform::FutureProvider<std::optional<StaffWorkShifts>> staffWorkShiftsProvider;
extern const platform::FutureProvider<std::optional<StaffSettings>> staffAttendanceSettingsProvider;

// The same reads for the set-up, run again when a staff revision covers their path.
extern const platform::FutureProvider<std::optional<StaffEmployees>> setupActiveEmployeesProvider;
extern const platform::FutureProvider<std::optional<StaffWorkShifts>> setupWorkShiftsProvider;
extern const platform::FutureProvider<std::optional<StaffSettings>> setupAttendanceSettingsProvider;

struct TeamSetupData
{
    // Each as far as loaded (kept while refreshing or after a failed refresh); null when never.
    state::BranchList branches;
    StaffEmployees employees;
    StaffWorkShifts workShifts;
    StaffSettings settings;
    // The first failure of a first load, in the order branches, employees, shifts, settings.
    std::exception_ptr error;

    [[nodiscard]] state::SetupProgress progress() const;
    bool operator==(const TeamSetupData &) const = default;
};

extern const platform::Provider<TeamSetupData> teamSetupDataProvider;

// Loads again whatever failed on its first load; loaded and loading sources are left alone.
void retryTeamSetup(const platform::Ref &ref);
void retryTeamSetup(platform::ProviderContainer &container);

} // namespace velto::team
