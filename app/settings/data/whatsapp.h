// The messaging gateway's link to its WhatsApp account, as the platform operator sees it: the
// status read and the three actions, each answering the new status.
#pragma once

#include "api/client/whatsapp.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/data/stale_paths.h"

#include <QCoroTask>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::settings {

extern const platform::FutureProvider<api::WhatsappStatus> whatsappStatusProvider;

enum class WhatsappAction { Pair, Logout, Pause, Resume };

namespace stale {
// A pairing, a logout or a pause: the link's status.
[[nodiscard]] state::StalePaths whatsapp();
} // namespace stale

// Marks the status stale once the gateway took the action, so the status read follows it even
// after the page that asked has gone.
[[nodiscard]] QCoro::Task<api::WhatsappStatus>
runWhatsappAction(platform::ProviderContainer &container, WhatsappAction action);

// Which of its states the connection card shows.
enum class WhatsappShape { NotConfigured, Unreachable, NotLinked, Pairing, Linked };
[[nodiscard]] WhatsappShape whatsappShapeOf(const api::WhatsappStatus &status);

} // namespace velto::settings
