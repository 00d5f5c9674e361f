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
    struct Line
    {
        int item = 0; // into the menu table
        int size = 0;
        int quantity = 1;
        std::optional<int> milk;  // into the milk options
        std::optional<int> extra; // into the extra options
    };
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

    [[nodiscard]] static std::unique_ptr<History> build(qint64 nowMs);
};

// The 200 customers' names and mobile numbers, from their own stream.
[[nodiscard]] std::vector<std::pair<QString, QString>> seedCustomerPeople();

} // namespace velto::mock
