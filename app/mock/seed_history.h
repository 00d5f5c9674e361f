// The drawn part of the demo seed: thirty days of orders and tills for the four branches of the
// main demo organisation, the lines behind each order and what each customer bought.
#pragma once

#include "mock/packed_row.h"
#include "mock/seed.h"

#include <QHash>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velto::mock {

struct MockSeed::History
{
    using Line = MockSeed::Line;
    struct Agg
    {
        int orders = 0;
        qint64 spent = 0;
        qint64 lastMs = 0;
    };
    // What one branch's drawn day shares with its orders: ids and names made once a day.
    struct Day;
    enum class OrderType : std::uint8_t { DineIn, Takeaway, Delivery };
    // One drawn order as the few facts its JSON is written from (orderJson): a record of about
    // a hundred bytes where the JSON takes kilobytes, so the seed keeps these and writes JSON only
    // for the table that serves it.
    struct Order
    {
        QString id;
        const Day *day = nullptr;
        const seed::SeedPaymentMethod *method = nullptr;
        qint64 at = 0; // created_at
        qint64 subtotal = 0;
        qint64 discount = 0;
        qint64 total = 0;
        qint64 tax = 0;
        std::optional<qint64> tendered;
        std::optional<qint64> tip;
        qint64 voidedAt = 0;
        int number = 0;      // within its till
        int sequence = 0;    // within its branch's day
        int customer = -1;   // into customerPeople; -1: none
        int voidReason = -1; // into seed::voidReasons(); -1: not voided
        std::uint8_t shift = 0;
        OrderType type = OrderType::Takeaway;
        bool mixed = false;
        bool discounted = false;
        std::vector<Line> lines;
    };

    std::vector<std::unique_ptr<const Day>> days;
    std::vector<Order> orders; // by created_at
    // Sorted by "opened_at", packed: the tills tables take them as they are.
    std::vector<MockPackedRowRef> tills;
    QHash<QString, std::size_t> orderIndex;
    std::array<std::optional<Agg>, 200> customerTotals;
    // Names and mobile numbers of the 200 customers.
    std::vector<std::pair<QString, QString>> customerPeople;
    // The orders' JSON in the order of orders, written and packed beside the draws for the
    // first orders table to take.
    std::vector<MockPackedRowRef> orderRows;

    History();
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // The service's JSON of a drawn order, without its lines.
    [[nodiscard]] boost::json::object orderJson(const Order &order) const;
    [[nodiscard]] static bool dineIn(const Order &order) { return order.type == OrderType::DineIn; }
    [[nodiscard]] static const QString &branchIdOf(const Order &order);

    // Draws each branch's days on as many threads as the machine has (up to threads), merging
    // them in branch and day order: the result does not depend on the thread count.
    // With tableRows, orderRows is filled too.
    [[nodiscard]] static std::unique_ptr<History> build(qint64 nowMs, int threads = 0,
                                                        bool tableRows = false);
};

// The 200 customers' names and mobile numbers, from their own stream.
[[nodiscard]] std::vector<std::pair<QString, QString>> seedCustomerPeople();

// A customer's row without what the order history adds (its totals and last order).
struct SeedCustomerDetails
{
    boost::json::object row;
    qint64 createdAtMs = 0;
};
// The 200 customers' drawn details, from their own stream: no order history needed.
[[nodiscard]] std::vector<SeedCustomerDetails> seedCustomerDetails();

} // namespace velto::mock
