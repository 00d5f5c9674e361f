// The home page's reads through its watcher: the state of a provider only when its key exists,
// and the per-build snapshot of the reports the cards share.
#pragma once

#include "home/data/home_queries.h"

#include "platform/widgets/providers.h"

namespace velto::home {

// The watcher's state of the provider when the condition holds; otherwise a settled state with
// no value, and nothing is requested.
template<typename Make>
[[nodiscard]] auto watchIf(platform::widgets::ProviderWatcher &watcher, bool condition,
                           Make provider)
{
    using State = typename decltype(provider())::State;
    if (!condition)
        return State{};
    return watcher.watch(provider());
}

// Watches the branch report (a branch selected) and the comparison (an organisation selected).
[[nodiscard]] HomeData watchHomeData(platform::widgets::ProviderWatcher &watcher,
                                     const state::Scope &scope);

} // namespace velto::home
