// The attendance rules' reads and writes: the organisation's or a branch's effective settings,
// the branches' override summaries, and the save and follow-the-business writes with the staff
// paths they make stale.
#pragma once

#include "team/data/setup_data.h"

#include "state/data/stale_paths.h"

#include "api/client/staff_rules.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>

#include <boost/json/object.hpp>

#include <memory>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::platform {
class ProviderContainer;
}

namespace velto::team {

namespace stale {
[[nodiscard]] state::StalePaths attendance();
} // namespace stale

// A branch's effective settings, run again when "/staff/attendance/settings" is marked stale.
extern const platform::Family<platform::FutureProvider<StaffSettings>, QString>
    rulesBranchSettingsProvider;
// Each branch's name and the rules it overrides.
extern const platform::FutureProvider<QList<api::BranchRules>> rulesBranchesProvider;

// Sends a rules body (the organisation's, or a branch's with its "branch_id") through `api`;
// answers the settings the service saved. A body the request cannot carry (a fractional bound)
// fails as a decoding failure before anything is sent.
[[nodiscard]] QCoro::Task<api::AttendanceSettings>
putAttendanceRules(std::shared_ptr<api::DashboardApi> api, boost::json::object body);
// The same through the app's service, marking the attendance reads stale once it is taken.
[[nodiscard]] QCoro::Task<api::AttendanceSettings>
saveAttendanceRules(platform::ProviderContainer &container, boost::json::object body);
// The branch follows the organisation's rules again.
[[nodiscard]] QCoro::Task<void> followBusinessRules(platform::ProviderContainer &container,
                                                    QString branchId);

} // namespace velto::team
