// What the branch plan builder reads: a branch's plan with everything the builder shows beside
// it, its saved versions, and the paths a save or a set-up code makes stale; and the builder's
// form of the service's plan (the saved plan in the user's language, or an older version cleaned
// of what the branch no longer has).
#pragma once

#include "api/client/branch_plan.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/branch_plan/model.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

namespace velto::admin {

namespace stale {
// A plan saved: its versions and every kitchen query. The plan itself takes the save's answer
// (BranchPlanNotifier::write) rather than a fetch.
[[nodiscard]] state::StalePaths planSaved();
// A set-up code issued for a slot: every device and code list.
[[nodiscard]] state::StalePaths setupCode();
} // namespace stale

// GET "/branch-plan?branch_id=": the plan, its version, whether it was ever saved, the routing
// mode in force, the menu categories, the registered devices and the per-section counts; read
// again when a device or the menu changes.
class BranchPlanNotifier : public platform::AsyncNotifier<api::BranchPlanView>
{
public:
    explicit BranchPlanNotifier(QString branchId);

    [[nodiscard]] QCoro::Task<api::BranchPlanView> build() override;
    // The answer of a save becomes the value without a fetch.
    void write(api::BranchPlanView view);

private:
    QString m_branchId;
};

extern const platform::Family<platform::AsyncNotifierProvider<BranchPlanNotifier>, QString>
    branchPlanProvider;

// GET "/branch-plan/versions?branch_id=", newest first as the service gives them.
extern const platform::Family<platform::FutureProvider<QList<api::PlanVersionView>>, QString>
    planVersionsProvider;

// The saved plan as the builder edits it: the service's English printer names in the user's
// language, and slots bound to a device the branch no longer lists released.
[[nodiscard]] state::PlanPtr savedPlanOf(const api::BranchPlanView &view,
                                         const state::Translator &t);

// An older version loaded into the draft: printer names as stored, slots bound to unregistered
// devices released, and sections keeping only the categories the branch still has.
[[nodiscard]] state::PlanPtr versionPlanOf(const api::PlanVersionView &version,
                                           const api::BranchPlanView &view);

} // namespace velto::admin
