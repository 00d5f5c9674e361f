/*
 * Turns a booking's status text into a tone and a pill, and builds the empty state for a page with
 * no branch. The pill's label and tone come from one status string, so they cannot disagree. Both
 * widgets carry a fixed object name for lookups.
 */
#include "selling/status.h"

#include "selling/data/labels.h"

namespace velto::selling {

design::DashTone bookingStatusTone(const QString &status)
{
    // The match is exact and case-sensitive: "Seated" or an empty status falls through to Neutral.
    if (status == QLatin1String("confirmed"))
        return design::DashTone::Accent;
    if (status == QLatin1String("seated"))
        return design::DashTone::Success;
    if (status == QLatin1String("no_show"))
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

kit::DashStatusPill *bookingStatusPill(const state::Translator &t, const QString &status,
                                       QWidget *parent)
{
    auto *pill
        = new kit::DashStatusPill(bookingStatusLabel(t, status), bookingStatusTone(status), parent);
    pill->setObjectName(QStringLiteral("booking-status"));
    return pill;
}

kit::DashEmptyState *branchRequiredState(const state::Translator &t, const QString &messageKey,
                                         const QString &icon, QWidget *parent)
{
    auto *state = new kit::DashEmptyState(t(messageKey), {}, icon, nullptr, false, parent);
    state->setObjectName(QStringLiteral("branch-required"));
    return state;
}

} // namespace velto::selling
