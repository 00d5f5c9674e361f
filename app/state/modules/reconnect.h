// When the service is reached again after saved answers were shown (the offline epoch rises), the
// shell reloads organisations, branches, modules, the onboarding decision and the authorisation,
// and announces "/" so every query refetches.
#pragma once

#include "platform/provider_core.h"

namespace velto::state {

// Installs the reaction on the given computation (the shell's transport chain); it lasts as long
// as that computation.
void listenForReconnect(const platform::Ref &ref);

} // namespace velto::state
