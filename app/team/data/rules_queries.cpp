#include "team/data/rules_queries.h"

#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "platform/provider_container.h"

namespace velto::team {

namespace {

QCoro::Task<StaffSettings> rqLoadBranchSettings(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/settings"));
    auto settings = co_await api->staff().getAttendanceSettings(branchId);
    co_return std::make_shared<const api::AttendanceSettings>(std::move(settings));
}

QCoro::Task<QList<api::BranchRules>> rqLoadBranches(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/settings/branches"));
    return api->staff().listBranchRules();
}

} // namespace

state::StalePaths stale::attendance()
{
    return {QStringLiteral("/staff/attendance")};
}

const platform::Family<platform::FutureProvider<StaffSettings>, QString>
    rulesBranchSettingsProvider{"rulesBranchSettingsProvider", rqLoadBranchSettings,
                                platform::kAutoDispose};
const platform::FutureProvider<QList<api::BranchRules>> rulesBranchesProvider{
    "rulesBranchesProvider", rqLoadBranches, platform::kAutoDispose};

QCoro::Task<api::AttendanceSettings> saveAttendanceRules(platform::ProviderContainer &container,
                                                         boost::json::object body)
{
    const state::StaleMarker attendanceStale(container, stale::attendance());
    auto request = state::requestOf<api::PutAttendanceSettingsRequest>(body);
    const auto api = container.read(state::apiProvider);
    auto saved = co_await api->staff().putAttendanceSettings(std::move(request));
    attendanceStale();
    co_return saved;
}

QCoro::Task<void> followBusinessRules(platform::ProviderContainer &container, QString branchId)
{
    const state::StaleMarker attendanceStale(container, stale::attendance());
    const auto api = container.read(state::apiProvider);
    co_await api->staff().deleteBranchRules(branchId);
    attendanceStale();
}

} // namespace velto::team
