/*
 * Joins the device id a slot holds to the branch's registered devices. registeredById builds the
 * lookup, presenceOf reads it against a time the caller passes in, and presenceTone maps the
 * answer to a tone. pieceName stands apart and reads only the plan.
 */
#include "state/branch_plan/presence.h"

namespace velto::state {

SlotPresence presenceOf(const std::optional<QString> &deviceId, const RegisteredDevices &registered,
                        api::ApiDateTime now)
{
    if (!deviceId)
        return {};
    const auto found = registered.constFind(*deviceId);
    if (found == registered.constEnd())
        return {};
    // The comparison is strict, so a device last seen exactly ten minutes before now is still
    // Online.
    const bool stale = now - found->lastSeenAt > kPresenceWindow;
    return {stale ? Presence::Offline : Presence::Online, *found};
}

RegisteredDevices registeredById(const QList<api::PlanRegisteredDevice> &devices)
{
    RegisteredDevices out;
    for (const api::PlanRegisteredDevice &device : devices)
        out.insert(device.id, device);
    return out;
}

PresenceTone presenceTone(Presence presence)
{
    switch (presence) {
    case Presence::Online:
        return PresenceTone::Online;
    case Presence::Offline:
        return PresenceTone::Offline;
    case Presence::Unclaimed:
        break;
    }
    return PresenceTone::Unclaimed;
}

QString pieceName(const BuilderPlan &plan, const std::optional<PieceRef> &ref)
{
    if (!ref)
        return {};
    switch (ref->kind) {
    case PieceKind::Device:
        // A missing piece leaves the switch and gives the same empty text as a name of spaces.
        if (const BuilderDevice *device = plan.device(ref->id))
            return device->name.trimmed();
        break;
    case PieceKind::Printer:
        if (const BuilderPrinter *printer = plan.printer(ref->id))
            return printer->name.trimmed();
        break;
    case PieceKind::Section:
        if (const BuilderSection *section = plan.section(ref->id))
            return section->name.trimmed();
        break;
    }
    return {};
}

} // namespace velto::state
