/*
 * Compares the status exactly and case-sensitively, so "Ordered" or " received" matches no case
 * and falls to the last return, just as "draft" does.
 */
#include "inventory/status_tones.h"

namespace velto::inventory {

design::DashTone poStatusTone(const QString &status)
{
    if (status == u"ordered")
        return design::DashTone::Accent;
    if (status == u"partially_received")
        return design::DashTone::Warning;
    if (status == u"received")
        return design::DashTone::Success;
    if (status == u"cancelled")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

} // namespace velto::inventory
