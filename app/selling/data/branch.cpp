/*
 * Watches the current scope and hands on its branch id alone, empty when none is set.
 */
#include "selling/data/branch.h"

#include "state/scope/state.h"

namespace velto::selling {

const platform::Provider<std::optional<QString>> sellBranchIdProvider{
    "sellBranchIdProvider",
    [](const platform::Ref &ref) { return ref.watch(state::currentScopeProvider).branchId; }};

} // namespace velto::selling
