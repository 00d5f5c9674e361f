/*
 * Checks how a plan slot's device id and a last-seen time become a presence, and how plan pieces
 * get their display names. Both tests build small values by hand and pass the current time in as
 * an argument, so the results don't depend on the real clock.
 */
#include "state/branch_plan/presence.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

using std::chrono::microseconds;
using std::chrono::minutes;

TEST(PlanPresenceTest, TenMinutesSeenIsOnline)
{
    const api::ApiDateTime now{microseconds(1'800'000'000'000'000)};
    api::PlanRegisteredDevice till;
    till.id = QStringLiteral("reg");
    till.code = QStringLiteral("T1");
    const std::optional<QString> bound = QStringLiteral("reg");
    struct Case
    {
        const char *name;
        std::optional<QString> deviceId;
        api::ApiDateTime lastSeen;
        Presence presence;
    };
    // The ten-minute limit is inclusive: now minus 10 minutes is Online, and one microsecond
    // earlier is Offline. A last-seen time ahead of now still counts as Online.
    const Case cases[] = {
        {"no device bound", std::nullopt, now, Presence::Unclaimed},
        {"a device the branch no longer lists", QStringLiteral("gone"), now, Presence::Unclaimed},
        {"seen just now", bound, now, Presence::Online},
        {"seen exactly ten minutes ago", bound, now - minutes(10), Presence::Online},
        {"one microsecond more", bound, now - minutes(10) - microseconds(1), Presence::Offline},
        {"seen in the future", bound, now + minutes(30), Presence::Online},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        till.lastSeenAt = c.lastSeen;
        // The lookup is built again for each case because till.lastSeenAt has just changed.
        const SlotPresence presence = presenceOf(c.deviceId, registeredById({till}), now);
        EXPECT_EQ(presence.presence, c.presence);
        // An Offline slot still carries its device; only an Unclaimed one has none.
        EXPECT_EQ(presence.device.has_value(), c.presence != Presence::Unclaimed);
        if (presence.device) {
            EXPECT_EQ(presence.device->code, QStringLiteral("T1"));
        }
    }
}

TEST(PlanPresenceTest, PieceNamesAreTrimmedAndEmptyForMissingPieces)
{
    BuilderPlan plan;
    plan.sections = {{QStringLiteral("s"), QStringLiteral("  Grill "), true, {}, {}, {}, 0, 0}};
    // The name is two spaces, so trimming leaves nothing and the piece reads like a missing one.
    plan.printers = {{QStringLiteral("p"), QStringLiteral("receipt"), QStringLiteral("  "),
                      QStringLiteral("usb"), std::nullopt, std::nullopt, std::nullopt, 80,
                      std::nullopt, 0, 0}};
    EXPECT_EQ(pieceName(plan, PieceRef{PieceKind::Section, QStringLiteral("s")}),
              QStringLiteral("Grill"));
    EXPECT_EQ(pieceName(plan, PieceRef{PieceKind::Printer, QStringLiteral("p")}), QString());
    // The id of a section asked for as a slot: no such slot.
    EXPECT_EQ(pieceName(plan, PieceRef{PieceKind::Device, QStringLiteral("s")}), QString());
    EXPECT_EQ(pieceName(plan, std::nullopt), QString());
    EXPECT_EQ(presenceTone(Presence::Offline), PresenceTone::Offline);
}

} // namespace
} // namespace velto::state
