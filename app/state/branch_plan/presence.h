// Whether a device slot is filled by a registered device that is currently seen, and the names of
// pieces as the builder's texts show them.
#pragma once

#include "api/client/branch_plan.h"
#include "state/branch_plan/model.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace velto::state {

// Seen within this long is online; a last-seen time in the future counts as seen.
inline constexpr std::chrono::microseconds kPresenceWindow = std::chrono::minutes(10);

using RegisteredDevices = QHash<QString, api::PlanRegisteredDevice>;

struct SlotPresence
{
    Presence presence = Presence::Unclaimed;
    std::optional<api::PlanRegisteredDevice> device; // none while unclaimed
};

// Unclaimed without a device id or when the branch lists no such device; offline when it was
// last seen more than ten minutes before `now`; otherwise online.
[[nodiscard]] SlotPresence presenceOf(const std::optional<QString> &deviceId,
                                      const RegisteredDevices &registered, api::ApiDateTime now);

[[nodiscard]] RegisteredDevices registeredById(const QList<api::PlanRegisteredDevice> &devices);

// The tone a presence shows in.
[[nodiscard]] PresenceTone presenceTone(Presence presence);

// The trimmed name of the piece `ref` names; empty when there is no ref or no such piece.
[[nodiscard]] QString pieceName(const BuilderPlan &plan, const std::optional<PieceRef> &ref);

} // namespace velto::state
