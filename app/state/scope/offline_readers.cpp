/*
 * Gives the offline transport two callbacks that look up the scope when they are called, so that a
 * later change of branch or a finished load is seen without making new readers. Both hold the
 * container by reference, so it must outlive them.
 */
#include "state/scope/offline_readers.h"

#include "state/scope/state.h"

namespace velto::state {

namespace {

// An empty zone counts as unknown, so callers have one case to handle.
std::optional<QString> zoneText(const QString &zone)
{
    return zone.isEmpty() ? std::nullopt : std::optional<QString>(zone);
}

} // namespace

RefOfflineHost::ScopeReaders offlineScopeReaders(platform::ProviderContainer &container)
{
    RefOfflineHost::ScopeReaders readers;
    readers.selectedBranch = [&container]() -> std::optional<QString> {
        return container.read(scopeProvider).branchId;
    };
    readers.zone = [&container](const std::optional<QString> &branchId) -> std::optional<QString> {
        if (!branchId) {
            // The exists() check comes before the read because reading a provider is what would
            // create it and start its load.
            if (!container.exists(currentOrgProvider))
                return std::nullopt;
            const auto org = container.read(currentOrgProvider);
            return org.value() && *org.value() ? zoneText((*org.value())->timezone) : std::nullopt;
        }
        if (!container.exists(branchesProvider))
            return std::nullopt;
        const auto branches = container.read(branchesProvider);
        if (!branches.value() || !*branches.value())
            return std::nullopt;
        for (const auto &branch : **branches.value())
            if (branch.id == *branchId)
                return zoneText(branch.timezone);
        return std::nullopt;
    };
    return readers;
}

} // namespace velto::state
