/*
 * Turns a scope into the home page's data: each report is watched only when the scope yields its
 * key, and the marks of saved copies are added last.
 */
#include "home/watch.h"

#include "state/offline/saved_reads.h"

namespace velto::home {

HomeData watchHomeData(platform::widgets::ProviderWatcher &watcher, const state::Scope &scope)
{
    const auto branchKey = HomeKeys::branchRange(scope);
    const auto orgKey = HomeKeys::orgRange(scope);
    // The lambda dereferences the key, which holds because watchIf calls it only when the
    // condition is true.
    auto branch = watchIf(watcher, branchKey.has_value(),
                          [&] { return homeBranchSalesProvider(*branchKey); });
    auto comparison
        = watchIf(watcher, orgKey.has_value(), [&] { return homeComparisonProvider(*orgKey); });
    HomeData data(scope, std::move(branch), std::move(comparison));
    const state::SavedReads saved = watcher.watch(state::savedReadsProvider);
    data.setSavedAt(
        branchKey ? state::readMarkOf(saved, homeBranchSalesProvider(*branchKey)) : std::nullopt,
        orgKey ? state::readMarkOf(saved, homeComparisonProvider(*orgKey)) : std::nullopt);
    return data;
}

} // namespace velto::home
