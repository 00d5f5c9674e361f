/*
 * Builds the place texts and day range that label an export from what the container holds at the
 * moment of the call. The scope and reach covers settle on a branch, on all branches or on the
 * organisation, then hand over to the branch or organisation cover, and both of those add the days
 * last. Names not loaded yet do not fail the call: a branch falls back to its id, and the
 * organisation to empty texts. Only the coroutine waits for a read first.
 */
#include "state/providers/export_cover.h"

#include "state/authz/state.h"
#include "state/i18n/providers.h"
#include "state/scope/all_branches.h"
#include "state/scope/state.h"

#include "platform/provider_async.h"

namespace velto::state {

namespace {

// The day is taken in the formatter's zone, not in UTC: 22:30 UTC on 4 March is already 5 March
// two hours ahead. Zero padding keeps the width fixed, as in "2024-03-05".
QString coverDay(const DashFormat &format, Instant instant)
{
    const CivilFields day = civilFields(inZone(format.rules(), instant, format.timezone()));
    return QStringLiteral("%1-%2-%3")
        .arg(day.year, 4, 10, QLatin1Char('0'))
        .arg(day.month, 2, 10, QLatin1Char('0'))
        .arg(day.day, 2, 10, QLatin1Char('0'));
}

ExportCover withDays(ExportCover cover, const std::optional<ExportDays> &days)
{
    // Without days the cover's own day fields stay as they were.
    if (days) {
        cover.firstDay = days->first;
        cover.lastDay = days->last;
    }
    return cover;
}

} // namespace

ExportDays periodDays(const DashFormat &format, const PeriodRange &range)
{
    return {coverDay(format, range.fromInstant()), coverDay(format, range.toInstant())};
}

ExportDays scopePeriodDays(platform::ProviderContainer &container)
{
    return periodDays(container.read(formatProvider), container.read(currentScopeProvider).range);
}

ExportCover branchCover(platform::ProviderContainer &container,
                        const std::optional<QString> &branchId,
                        const std::optional<ExportDays> &days)
{
    const Translator t = container.read(tProvider);
    // The first text is the same in every language; only the second is translated.
    if (!branchId || branchId->isEmpty() || *branchId == kAllBranchesId)
        return withDays({QStringLiteral("all branches"), t(QStringLiteral("scope.allBranches"))},
                        days);
    QString name;
    const auto branches = container.read(branchesProvider);
    // The value can be absent, and one that is present can itself hold no list, so both are tested
    // before the double dereference.
    if (branches.value() && *branches.value()) {
        for (const api::Branch &branch : **branches.value()) {
            if (branch.id == *branchId)
                name = branch.name;
        }
    }
    // A branch not listed yet is named by its id rather than passed off as another.
    if (name.isEmpty())
        name = *branchId;
    return withDays({name, t(QStringLiteral("scope.branch")) + QStringLiteral(": ") + name}, days);
}

ExportCover scopeCover(platform::ProviderContainer &container,
                       const std::optional<ExportDays> &days)
{
    return branchCover(container, container.read(currentScopeProvider).branchId, days);
}

ExportCover reachCover(platform::ProviderContainer &container,
                       const std::optional<ExportDays> &days)
{
    const Authz authz = container.read(authzProvider);
    if (authz.owner() || authz.platform()) {
        ExportCover cover = organisationCover(container, days);
        // The organisation's name not in yet: all its branches, never the branch picked.
        return cover.place.isEmpty() ? branchCover(container, std::nullopt, days) : cover;
    }
    // The first selling branch is remembered but used only when the count ends at 1. With two, or
    // with none because the list is not in yet, the cover is of all branches.
    std::optional<QString> only;
    int selling = 0;
    const auto branches = container.read(branchesProvider);
    if (branches.value() && *branches.value()) {
        for (const api::Branch &branch : **branches.value()) {
            if (isSelling(branch) && ++selling == 1)
                only = branch.id;
        }
    }
    return branchCover(container, selling == 1 ? only : std::nullopt, days);
}

ExportCover organisationCover(platform::ProviderContainer &container,
                              const std::optional<ExportDays> &days)
{
    QString name;
    const auto org = container.read(currentOrgProvider);
    if (org.value() && *org.value())
        name = (*org.value())->name;
    // Both texts stay empty but the days are kept; reachCover tests for the empty place to choose
    // its fallback.
    if (name.isEmpty())
        return withDays({QString(), QString()}, days);
    return withDays({name, name}, days);
}

// The days are taken by value because the caller's may be gone when the coroutine resumes; the
// container is held by reference and must outlive the wait.
QCoro::Task<ExportCover> organisationCoverRead(platform::ProviderContainer &container,
                                               std::optional<ExportDays> days)
{
    try {
        (void)co_await platform::readFuture(container, currentOrgProvider);
    } catch (...) {
        // The cover goes without the name, as one made before the read.
    }
    co_return organisationCover(container, days);
}

} // namespace velto::state
