/*
 * Checks how open tickets and bookings become the live state of tables. The first test follows
 * tickets into occupant labels and feeds those labels to isTableTaken, since a label decides
 * whether a table counts as taken. The second builds bookings around a fixed time and checks which
 * give a hint and which already hold the table. No clock or server is involved.
 */
#include "floor/data/floor_queries.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::floor {
namespace {

using namespace std::chrono;

// A null table leaves tableId unset, which stands for a ticket on no table.
api::OpenTicketView ticket(const char *table, const char *status,
                           std::optional<QString> ref = std::nullopt,
                           std::optional<QString> customer = std::nullopt)
{
    api::OpenTicketView value;
    if (table)
        value.tableId = QString::fromLatin1(table);
    value.status = QString::fromLatin1(status);
    value.ticketRef = std::move(ref);
    value.customerName = std::move(customer);
    return value;
}

TEST(FloorLive, OccupantsComeFromTheLastLiveTicketOfEachTable)
{
    const auto labels = occupantLabels({
        ticket("t1", "open", QStringLiteral("A-1")),
        ticket("t1", "ready", std::nullopt, QStringLiteral("Mona")), // a later ticket wins
        ticket("t2", "open"),                                        // nothing to name it by
        ticket("t3", "settled", QStringLiteral("A-3")),              // not live
        ticket(nullptr, "open", QStringLiteral("A-4")),              // on no table
        ticket("t5", "open", QString()),                             // an empty reference
    });
    EXPECT_EQ(labels.value(QStringLiteral("t1")), QStringLiteral("Mona"));
    EXPECT_EQ(labels.value(QStringLiteral("t2")), QStringLiteral("#"));
    EXPECT_FALSE(labels.contains(QStringLiteral("t3")));
    // The three are t1, t2 and t5: an empty reference still makes an entry, while the settled
    // ticket and the one without a table make none.
    EXPECT_EQ(labels.size(), 3);
    // An empty label does not make a free table taken, but the "#" of t2 does. Without that
    // placeholder a live ticket with no name would leave its table looking free.
    EXPECT_FALSE(isTableTaken(QStringLiteral("free"), labels.value(QStringLiteral("t5"))));
    EXPECT_TRUE(isTableTaken(QStringLiteral("seated"), std::nullopt));
    EXPECT_TRUE(isTableTaken(QStringLiteral("free"), labels.value(QStringLiteral("t2"))));
    // An occupant outranks the dirty status, so the table is not up for clearing until the ticket
    // is gone.
    EXPECT_FALSE(needsClearing(QStringLiteral("dirty"), QStringLiteral("#")));
    EXPECT_TRUE(needsClearing(QStringLiteral("dirty"), std::nullopt));
    // The settled ticket comes first in the list, so this shows that it is skipped and not just
    // outvoted.
    EXPECT_EQ(liveTicketOf({ticket("t1", "settled"), ticket("t1", "ready", QStringLiteral("B"))},
                           QStringLiteral("t1"))
                  ->ticketRef,
              QStringLiteral("B"));
}

TEST(FloorLive, OnlyConfirmedBookingsHoldATableFromTheirHoldTime)
{
    const api::ApiDateTime now{seconds(1'700'000'000)};
    // heldIn is relative to now, and the booking starts 15 minutes after its hold begins.
    const auto tableWith = [&](const char *id, const char *status, seconds heldIn) {
        api::FloorTable table;
        table.id = QString::fromLatin1(id);
        api::TableBookingHint hint;
        hint.status = QString::fromLatin1(status);
        hint.guestName = QStringLiteral("Mona");
        hint.heldFrom = now + heldIn;
        hint.startsAt = now + heldIn + minutes(15);
        table.nextBooking = hint;
        return table;
    };
    // The hold time is inclusive: a hold starting exactly now counts, one 59 seconds ahead does
    // not. The formatter returns a fixed text, which keeps the label independent of locale and
    // time zone.
    const auto hints = bookingHints(
        {tableWith("soon", "confirmed", seconds(59)), tableWith("held", "confirmed", seconds(0)),
         tableWith("seated", "seated", seconds(-600))},
        now, [](const api::ApiDateTime &) { return QStringLiteral("7:15 PM"); });
    EXPECT_FALSE(hints.value(QStringLiteral("soon")).held);
    EXPECT_TRUE(hints.value(QStringLiteral("held")).held);
    EXPECT_EQ(hints.value(QStringLiteral("held")).label, QStringLiteral("Mona · 7:15 PM"));
    // A booking whose guests are seated gives no hint at all, even with its hold time long past.
    EXPECT_FALSE(hints.contains(QStringLiteral("seated")));
}

} // namespace
} // namespace velto::floor
