// What the offline transport reads of the scope: the selected branch, which keys saved answers,
// and the zones of the loaded branches and organisation, which let the store cut answers by day.
#pragma once

#include "state/offline/transport.h"

#include "platform/provider_container.h"

namespace velto::state {

// Readers over the container's scope state. They never start a load: a zone is known only once
// the branches or the organisation have been loaded.
[[nodiscard]] RefOfflineHost::ScopeReaders
offlineScopeReaders(platform::ProviderContainer &container);

} // namespace velto::state
