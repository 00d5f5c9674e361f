/*
 * Reads and writes the attendance rules through the service. The two loaders feed the providers,
 * one per branch id and one for the list of branches. A save builds a typed request from the JSON
 * body and sends it; both writes that take a container mark the attendance paths stale once the
 * service has answered.
 */
#include "team/data/rules_queries.h"

#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "platform/provider_container.h"

namespace velto::team {

namespace {

// The settings are moved into a shared constant object, so those who read the provider share one
// copy.
QCoro::Task<StaffSettings> loadBranchSettings(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/settings"));
    auto settings = co_await api->staff().getAttendanceSettings(branchId);
    co_return std::make_shared<const api::AttendanceSettings>(std::move(settings));
}

QCoro::Task<QList<api::BranchRules>> loadBranchRules(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/settings/branches"));
    return api->staff().listBranchRules();
}

} // namespace

// The common beginning of the two paths the loaders above give to serviceRead.
state::StalePaths stale::attendance()
{
    return {QStringLiteral("/staff/attendance")};
}

const platform::Family<platform::FutureProvider<StaffSettings>, QString>
    rulesBranchSettingsProvider{"rulesBranchSettingsProvider", loadBranchSettings,
                                platform::kAutoDispose};
const platform::FutureProvider<QList<api::BranchRules>> rulesBranchesProvider{
    "rulesBranchesProvider", loadBranchRules, platform::kAutoDispose};

QCoro::Task<api::AttendanceSettings> putAttendanceRules(std::shared_ptr<api::DashboardApi> api,
                                                        boost::json::object body)
{
    auto request = state::requestOf<api::PutAttendanceSettingsRequest>(body);
    // A rung's "to_minutes": null (an open end sent as such) is kept through the request model,
    // which would otherwise leave the key out.
    if (const auto *tiers = body.if_contains("late_deduction_tiers");
        tiers && tiers->is_array() && request.lateDeductionTiers) {
        // Rungs are matched by position, so the request must keep the body's order. An absent
        // "to_minutes" is left absent; only a null that was really sent is recorded.
        for (qsizetype i = 0; i < request.lateDeductionTiers->size(); ++i) {
            const auto &tier = tiers->as_array().at(std::size_t(i));
            if (tier.is_object() && tier.as_object().contains("to_minutes")
                && tier.as_object().at("to_minutes").is_null())
                (*request.lateDeductionTiers)[i].explicitNulls.append(QStringLiteral("to_minutes"));
        }
    }
    co_return co_await api->staff().putAttendanceSettings(std::move(request));
}

// The container is a reference, so it is read before the wait and only the marker is used
// afterwards.
QCoro::Task<api::AttendanceSettings> saveAttendanceRules(platform::ProviderContainer &container,
                                                         boost::json::object body)
{
    const state::StaleMarker attendanceStale(container, stale::attendance());
    auto saved = co_await putAttendanceRules(container.read(state::apiProvider), std::move(body));
    // Reached only when the write succeeded: a failure leaves as an exception, and nothing is
    // marked stale.
    attendanceStale();
    co_return saved;
}

// Deletes the branch's own rules and gives back no settings; a failure skips the marking, as in
// the save.
QCoro::Task<void> followBusinessRules(platform::ProviderContainer &container, QString branchId)
{
    const state::StaleMarker attendanceStale(container, stale::attendance());
    const auto api = container.read(state::apiProvider);
    co_await api->staff().deleteBranchRules(branchId);
    attendanceStale();
}

} // namespace velto::team
