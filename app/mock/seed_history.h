// The drawn part of the demo seed: thirty days of orders and tills for the four branches of the
// main demo organisation, the lines behind each order and what each customer bought.
#pragma once

#include "mock/seed.h"

#include <QHash>
#include <QString>

#include <boost/json/array.hpp>

#include <array>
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

    boost::json::array orders;
    boost::json::array tills;
    QHash<QString, std::vector<Line>> lines;
    QHash<QString, std::size_t> orderIndex;
    std::array<std::optional<Agg>, 200> customerTotals;
    // Names and mobile numbers of the 200 customers.
    std::vector<std::pair<QString, QString>> customerPeople;
    // A second copy of the orders, made beside the draws, for the first orders table to take.
    std::vector<boost::json::object> orderRows;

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
