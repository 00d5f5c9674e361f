/*
 * Loads a branch's plan and its saved versions, and turns either into the plan the builder edits.
 * Both conversions start from the wire form and share one clean-up, which frees slots whose device
 * isn't in the branch's current view. The saved plan also gets its printer names translated, while
 * an older version also loses categories the menu no longer has. The current BranchPlanView is
 * therefore needed for both, and an older version can't be converted from its own data alone.
 */
#include "admin/data/plan_queries.h"

#include "admin/data/plan_words.h"
#include "state/branch_plan/wire.h"
#include "state/data/stale_paths.h"
#include "state/query/service_read.h"

#include "platform/provider_container.h"

#include <QSet>

namespace velto::admin {

namespace stale {
state::StalePaths planSaved()
{
    return {QStringLiteral("/branch-plan/versions"), QStringLiteral("/kitchen")};
}

state::StalePaths setupCode()
{
    return {QStringLiteral("/devices")};
}
} // namespace stale

namespace {

QCoro::Task<QList<api::PlanVersionView>> loadPlanVersions(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branch-plan/versions"));
    return api->branchPlan().listVersions(branchId);
}

// A set, because the ids are looked up for each slot of the plan, and twice when something has to
// be released.
QSet<QString> planRegisteredIds(const api::BranchPlanView &view)
{
    QSet<QString> ids;
    for (const api::PlanRegisteredDevice &device : view.devices)
        ids.insert(device.id);
    return ids;
}

// The same plan when every bound slot names a registered device.
state::PlanPtr planReleaseUnregistered(const state::PlanPtr &plan, const QSet<QString> &registered)
{
    // A slot without a device is not stray: it has nothing to release.
    const auto stray = [&](const state::BuilderDevice &device) {
        return device.deviceId && !registered.contains(*device.deviceId);
    };
    if (std::none_of(plan->devices.begin(), plan->devices.end(), stray))
        return plan;
    // The slot stays and loses just its binding. With d1 registered, slots bound to d1 and d2 come
    // out as one bound to d1 and one unbound, ready to be bound again.
    return state::sharePlan(plan->mapDevices([&](const state::BuilderDevice &device) {
        return stray(device) ? device.copyWith({.deviceId = std::nullopt}) : device;
    }));
}

} // namespace

BranchPlanNotifier::BranchPlanNotifier(QString branchId)
    : m_branchId(std::move(branchId))
{}

QCoro::Task<api::BranchPlanView> BranchPlanNotifier::build()
{
    const auto api = state::serviceRead(ref(), QStringLiteral("/branch-plan"));
    // The plan comes with the branch's registered devices and its menu's categories and item
    // counts: a device or a menu write elsewhere changes what the builder shows. An open edit
    // keeps the user's changes (PlanDraft follows a newer plan only while clean).
    state::readsPaths(ref(),
                      {QStringLiteral("/devices"), QStringLiteral("/categories"),
                       QStringLiteral("/menu-items"), QStringLiteral("/branch-menu-overrides")});
    return api->branchPlan().getPlan(m_branchId);
}

void BranchPlanNotifier::write(api::BranchPlanView view)
{
    setState(platform::AsyncValue<api::BranchPlanView>::data(std::move(view)));
}

// Each branch id gets its own notifier, so a write() after saving one branch's plan doesn't
// replace the plan held for another.
const platform::Family<platform::AsyncNotifierProvider<BranchPlanNotifier>, QString>
    branchPlanProvider{
        "branchPlanProvider",
        [](const QString &branchId) { return std::make_shared<BranchPlanNotifier>(branchId); },
        platform::kAutoDispose};

const platform::Family<platform::FutureProvider<QList<api::PlanVersionView>>, QString>
    planVersionsProvider{"planVersionsProvider", loadPlanVersions, platform::kAutoDispose};

state::PlanPtr savedPlanOf(const api::BranchPlanView &view, const state::Translator &t)
{
    // The lambda hands each section's name to sectionPrinterName, so a printer renamed here
    // carries the same words that function gives elsewhere.
    const state::PlanPtr plan = state::localizeServerNames(
        state::sharePlan(state::fromWire(view.plan)),
        t(QStringLiteral("builder.kind.receiptPrinter")),
        [&t](const QString &section) { return sectionPrinterName(t, section); });
    // The device list comes from the same answer as the plan, so slots are judged against the
    // devices reported with them.
    return planReleaseUnregistered(plan, planRegisteredIds(view));
}

state::PlanPtr versionPlanOf(const api::PlanVersionView &version, const api::BranchPlanView &view)
{
    // Taken from the branch's current view, not from the version: a version can name a category
    // that has been removed since it was saved.
    QSet<QString> categories;
    for (const api::PlanCategory &category : view.categories)
        categories.insert(category.id);
    const state::PlanPtr released = planReleaseUnregistered(
        state::sharePlan(state::fromWire(version.plan)), planRegisteredIds(view));
    // The order of the remaining ids is kept: a section with a, b, c in a branch that has just a
    // and c ends with a, c. A section left with no category still stays in the plan.
    return state::sharePlan(released->mapSections([&](const state::BuilderSection &section) {
        QList<QString> kept;
        for (const QString &id : section.categoryIds) {
            if (categories.contains(id))
                kept.append(id);
        }
        return section.copyWith({.categoryIds = kept});
    }));
}

} // namespace velto::admin
