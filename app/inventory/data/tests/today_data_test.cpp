// The inventory day view's rules: the day's bounds in the scope's zone, what a low-stock row
// orders, which orders are still to arrive and how they are named, and what counts as due.
#include "inventory/data/today_data.h"

#include "state/testing/time_port.h"

#include "api/codec.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace today_data_tests {

// The parsed value is dereferenced without a check, so the text passed in has to be a valid date
// and time.
api::ApiDateTime at(const char *iso)
{
    return *api::parseApiDateTime(iso);
}

// Cairo is two hours ahead of UTC on this date, so 22:30 UTC on the 10th is 00:30 on the 11th
// there. That local day runs from 22:00 UTC on the 10th to a millisecond before 22:00 UTC on the
// 11th.
TEST(TodayData, TheDayIsTheZonesNotUtcs)
{
    const api::ApiDateTime now = at("2025-03-10T22:30:00Z");
    // The clock is a function passed in, which pins "now" to the time above and keeps the result
    // independent of when the test runs.
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo",
                                   std::make_shared<state::testing::TzTimePort>(),
                                   [now] { return state::Instant(now); });
    const TodayBounds bounds = todayBounds(format);
    // Already the 11th in Cairo.
    EXPECT_EQ(bounds.startIso, QStringLiteral("2025-03-10T22:00:00.000Z"));
    // The end is the last millisecond inside the day and not the first of the next one.
    EXPECT_EQ(bounds.endIso, QStringLiteral("2025-03-11T21:59:59.999Z"));
}

// Fractions go up, so 2.01 orders 3, and a whole 5 stays 5. The result never falls below 1 here:
// 0, -4 and a value that is not a number all order 1.
TEST(TodayData, ALowStockRowOrdersItsSuggestionRoundedUp)
{
    const std::vector<std::pair<double, double>> rows{{0.2, 1}, {2.01, 3}, {0, 1},
                                                      {-4, 1},  {5, 5},    {std::nan(""), 1}};
    for (const auto &[suggested, ordered] : rows)
        EXPECT_EQ(reorderQuantity(suggested), ordered) << suggested;
}

TEST(TodayData, OnlyOpenOrdersArriveAndAreNamedByHalfTheirId)
{
    const auto order = [](const char *id, const char *status, std::optional<QString> reference) {
        api::PurchaseOrder out;
        out.id = QString::fromLatin1(id);
        out.status = QString::fromLatin1(status);
        out.reference = std::move(reference);
        return out;
    };
    // One order in each status. Just "ordered" and "partially_received" are still to arrive, and
    // the two keep the order they had in the list.
    const QList<api::PurchaseOrder> orders{
        order("a", "ordered", QStringLiteral("PO-1042")), order("b", "draft", std::nullopt),
        order("c", "partially_received", std::nullopt), order("d", "received", std::nullopt),
        order("e", "cancelled", std::nullopt)};
    const QList<api::PurchaseOrder> arriving = arrivingOrders(orders);
    ASSERT_EQ(arriving.size(), 2);
    EXPECT_EQ(arriving[0].id, QStringLiteral("a"));
    EXPECT_EQ(arriving[1].id, QStringLiteral("c"));

    EXPECT_EQ(arrivingReference(orders[0]), QStringLiteral("PO-1042"));
    // Without a reference the name is half of the id, rounded down, and at most 8 characters. An
    // id of 10 gives 5, one of 17 gives 8, and one of 36 would give 18 but is cut to 8.
    const std::vector<std::pair<const char *, const char *>> ids{
        {"0123456789", "#01234"},
        {"0123456789abcdefg", "#01234567"},
        {"0123456789abcdef-0123456789abcdef-01", "#01234567"}};
    for (const auto &[id, shown] : ids)
        EXPECT_EQ(arrivingReference(order(id, "ordered", std::nullopt)),
                  state::ltr(QString::fromLatin1(shown)))
            << id;
}

// The three counts behind the day view, each tested at or around its limit.
TEST(TodayData, WasteOfTodayAndCountsDue)
{
    const auto movement = [](const char *id, const char *created) {
        api::StockMovement out;
        out.id = QString::fromLatin1(id);
        out.createdAt = at(created);
        return out;
    };
    // The start of the day belongs to the day: a movement at exactly 22:00:00 is kept and one a
    // second earlier is dropped.
    const QList<api::StockMovement> today = wasteSince(
        {movement("yesterday", "2025-03-10T21:59:59Z"), movement("start", "2025-03-10T22:00:00Z"),
         movement("later", "2025-03-11T08:00:00Z")},
        at("2025-03-10T22:00:00Z"));
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today[0].id, QStringLiteral("start"));

    const auto stock = [](std::optional<const char *> counted) {
        api::BranchStockRow out;
        if (counted)
            out.lastCountedAt = at(*counted);
        return out;
    };
    // A row that was never counted is due. Of the others, the count 19 days old is due and the one
    // 6 days old is not.
    EXPECT_EQ(countsDue({stock(std::nullopt), stock("2025-02-20T10:00:00Z"),
                         stock("2025-03-05T10:00:00Z")},
                        at("2025-03-11T10:00:00Z")),
              2);

    const auto low = [](double onHand) {
        api::LowStockRow out;
        out.onHand = onHand;
        return out;
    };
    // Critical means nothing left: -0.5 and 0 count, while 0.001 is still stock.
    EXPECT_EQ(criticalCount({low(-0.5), low(0), low(0.001), low(3)}), 2);
}

} // namespace today_data_tests
} // namespace velto::inventory
