// The opening of a core over its database file, above every layer it reaches: the store, the
// telemetry and crash reports, the secret key, the integrity check, the selling caches' rebuild
// after a pull and the clean-up of held orders.
#pragma once

#include "core/error.h"
#include "core/session/core.h"

#include "base/async_runtime.h"

#include <memory>
#include <optional>

namespace velto::core::facade {

// With an executor, the service clients wait for their sockets on it (its context must outlive
// the core); without one, each client runs a thread of its own. The secret key comes from
// `keys`, else from the desktop's key store; it is asked here, on the caller's thread.
[[nodiscard]] CoreResult<std::shared_ptr<Core>>
open_core(const CoreConfig &config, std::optional<base::Executor> executor = std::nullopt,
          std::unique_ptr<SecretKeySource> keys = nullptr);

// With nothing sealed in the store (no session, no staff device), the key is replaced: a sealed
// copy a killed sign-in or sign-out left in the store's files no longer opens. Answers whether
// the key was replaced: never while another process holds the key file's claim. The opening calls
// it once the key is loaded.
bool replace_key_without_session(Core &core);

} // namespace velto::core::facade
