#include "home/watch.h"

namespace velto::home {

HomeData watchHomeData(platform::widgets::ProviderWatcher &watcher, const state::Scope &scope)
{
    const auto branchKey = HomeKeys::branchRange(scope);
    const auto orgKey = HomeKeys::orgRange(scope);
    auto branch = watchIf(watcher, branchKey.has_value(),
                          [&] { return homeBranchSalesProvider(*branchKey); });
    auto comparison
        = watchIf(watcher, orgKey.has_value(), [&] { return homeComparisonProvider(*orgKey); });
    return HomeData(scope, std::move(branch), std::move(comparison));
}

} // namespace velto::home
